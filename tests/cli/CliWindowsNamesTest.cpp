// Entry names that Windows would not keep as they are: there, each is
// refused as an unsafe name is, and names one folder takes for one file are
// reported as collisions; on Linux they are all ordinary files. Run against
// the Windows build (under wine) this is what a player on Windows meets.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "cli/CliFiles.h"
#include "cli/CliRunner.h"
#include "support/ArchiveWriter.h"

namespace brindle::testing {
namespace {

namespace fs = std::filesystem;

// Writes a file, with the folders above it.
void WriteFileIn(const fs::path& path, const Bytes& bytes) {
  fs::create_directories(path.parent_path());
  WriteFile(path, bytes);
}

// Extracts an archive of one directory holding entries into work/out.
CliRun ExtractInto(const TempDir& work, std::vector<TestEntry> entries) {
  ArchiveWriter writer;
  writer.Add({"Dir", std::move(entries)});
  const std::string archive = PutArchive(work, writer);
  std::filesystem::remove_all(work / "out");
  return RunCli({"extract", archive, "0", "-o", (work / "out").string()});
}

TEST(WindowsNames, DeviceAndUnkeepableNamesAreRefusedOnWindowsOnly) {
  TempDir work;
  for (const std::string name :
       {"COM1", "AUX", "NUL", "Nul.Dat", "AUX.TXT", "CON", "A.", "B ", "a<b"}) {
    SCOPED_TRACE(name);
    const std::filesystem::path out = work / "out";
    CliRun run = ExtractInto(work, {TestEntry::Plain(name, BytesOf("data"))});
    if (CliOnWindows) {
      EXPECT_EQ(run.status, 1);
      EXPECT_NE(run.err.find("Refused file name \"" + name + "\""), std::string::npos) << run.err;
      EXPECT_TRUE(std::filesystem::is_empty(out));
    } else {
      EXPECT_EQ(run.status, 0) << run.err;
      EXPECT_EQ(FilesUnder(out), (std::map<std::string, Bytes>{{name, BytesOf("data")}}));
    }
  }
}

TEST(WindowsNames, NamesOneFolderTakesForOneAreCollisionsOnWindowsOnly) {
  TempDir work;
  for (auto [first, second] :
       {std::pair<std::string, std::string>{"README.TXT", "readme.txt"}, {"A", "a"}}) {
    SCOPED_TRACE(first);
    const std::filesystem::path out = work / "out";
    CliRun run = ExtractInto(
        work, {TestEntry::Plain(first, BytesOf("one")), TestEntry::Plain(second, BytesOf("two"))});
    if (CliOnWindows) {
      EXPECT_EQ(run.status, 1);
      EXPECT_NE(run.err.find("collision: \"" + second + "\" was already written in this run"),
                std::string::npos)
          << run.err;
    } else {
      EXPECT_EQ(run.status, 0) << run.err;
      EXPECT_EQ(FilesUnder(out),
                (std::map<std::string, Bytes>{{first, BytesOf("one")}, {second, BytesOf("two")}}));
    }
  }
}

// A path the user typed as brindle-cli prints it back: as typed, but on
// Windows each character of Latin-1 as its byte, the way the program
// prints names (only characters above U+00FF stay in UTF-8 there).
std::string AsPrinted(const std::string& utf8) {
  if (!CliOnWindows) return utf8;
  std::string printed;
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    const auto byte = static_cast<unsigned char>(utf8[i]);
    if ((byte == 0xC2 || byte == 0xC3) && i + 1 < utf8.size()) {
      printed.push_back(static_cast<char>((byte & 0x03) << 6 | (utf8[++i] & 0x3F)));
    } else {
      printed.push_back(utf8[i]);
    }
  }
  return printed;
}

// Paths are the user's text: every character reaches the file system as
// typed and comes back in the messages whole.
TEST(WindowsNames, PathsTheUserTypesKeepEveryCharacter) {
  TempDir work;
  WriteFileIn(work / "in" / "d" / "f", BytesOf("data"));
  const std::string in = (work / "in").string();
  fs::create_directories(work / "na\u00efve");
  for (const std::string output : {"caf\u00e9.dat", "x\u20ac.dat", "na\u00efve/new.dat"}) {
    SCOPED_TRACE(output);
    const std::string path = (work / output).string();
    CliRun run = RunCli({"pack", in, "-o", path});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out.rfind("added\td\tf\t4\t", 0), 0u) << run.out;
    EXPECT_NE(run.out.find(AsPrinted(path) + ": 1 directories"), std::string::npos) << run.out;
    EXPECT_TRUE(fs::is_regular_file(path));
    // An existing output is found under the name typed.
    run = RunCli({"pack", in, "-o", path});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("the output \"" + AsPrinted(path) + "\" exists; --force replaces it"),
              std::string::npos)
        << run.err;
    EXPECT_EQ(RunCli({"pack", in, "-o", path, "--force"}).status, 0);
  }
  EXPECT_EQ(FilesUnder(work.path()).size(), 7u);  // in/, in/d/, in/d/f, three archives, naïve/

  // A missing output folder is made under its own name, and nothing else.
  const std::string archive = (work / "caf\u00e9.dat").string();
  const fs::path out = work / "out\u20ac" / "sub";
  CliRun run = RunCli({"extract", archive, "--all", "-o", out.string()});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(
      FilesUnder(work / "out\u20ac"),
      (std::map<std::string, Bytes>{{"sub/", {}}, {"sub/d/", {}}, {"sub/d/f", BytesOf("data")}}));
  EXPECT_FALSE(fs::exists(work / "out"));

  // A character above U+00FF names no entry, and the message says it whole.
  run =
      RunCli({"repack", archive, in, "-o", (work / "new.dat").string(), "--remove", "d/CAF\u20ac"});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find(": --remove: no entry named \"CAF\u20ac\" in directory 0\n"),
            std::string::npos)
      << run.err;
}

// Paths past MAX_PATH, given plainly or in the \\?\ form, and a last part
// with a space at its end, which Windows takes off.
TEST(WindowsNames, LongAndVerbatimPathsWork) {
  TempDir work;
  ArchiveWriter writer;
  writer.Add({"Dir", {TestEntry::Plain("A", BytesOf("a"))}});
  const std::string archive = PutArchive(work, writer);

  const std::string spaced = (work / "o6 ").string();
  CliRun run = RunCli({"extract", archive, "--all", "-o", spaced});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(FilesUnder(work / (CliOnWindows ? "o6" : "o6 ")),
            (std::map<std::string, Bytes>{{"dir/", {}}, {"dir/A", BytesOf("a")}}));

  if (CliOnWindows) {
    // wine shows the build machine's root as drive Z:.
    std::string verbatim = "\\\\?\\Z:" + (work / "some" / "folder").string();
    std::replace(verbatim.begin(), verbatim.end(), '/', '\\');
    run = RunCli({"extract", archive, "--all", "-o", verbatim});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(FilesUnder(work / "some" / "folder"),
              (std::map<std::string, Bytes>{{"dir/", {}}, {"dir/A", BytesOf("a")}}));

    // The program says that it can take paths past MAX_PATH.
    const Bytes program = ReadFile(BRINDLE_CLI_PATH);
    const std::string aware = "<longPathAware";
    EXPECT_NE(std::search(program.begin(), program.end(), aware.begin(), aware.end()),
              program.end());
  }

  // A folder to pack and an output, each more than 260 characters long.
  fs::path deep = work / "deep";
  for (int i = 0; i < 6; ++i) deep /= std::string(50, static_cast<char>('a' + i));
  WriteFileIn(deep / "in" / "d" / "f", BytesOf("long"));
  const std::string output = (deep / "new.dat").string();
  ASSERT_GT(output.size(), 300u);
  run = RunCli({"pack", (deep / "in").string(), "-o", output});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(fs::is_regular_file(output));
}

// A name may be another file's short (8.3) alias: on Windows (wine gives
// LongFileName.txt the alias LONG~LMQ.TXT) writing under it would replace
// that file, so it is a collision; on Linux it is a name of its own.
TEST(WindowsNames, AShortAliasOfAFileWrittenBeforeIsACollision) {
  TempDir work;
  for (const char* rule : {"replace", "skip", "fail"}) {
    SCOPED_TRACE(rule);
    ArchiveWriter writer;
    writer.Add({"Dir",
                {TestEntry::Plain("LongFileName.txt", BytesOf("long")),
                 TestEntry::Plain("LONG~LMQ.TXT", BytesOf("short"))}});
    const std::string archive = PutArchive(work, writer);
    const fs::path out = work / "out";
    fs::remove_all(out);
    CliRun run = RunCli(
        {"extract", archive, "0", "-o", out.string(), std::string("--on-collision=") + rule});
    if (!CliOnWindows) {
      EXPECT_EQ(run.status, 0) << run.err;
      EXPECT_EQ(FilesUnder(out).size(), 2u);
      continue;
    }
    EXPECT_EQ(run.status, 1);
    const std::string said =
        "collision: \"LONG~LMQ.TXT\" was already written in this run as \"LongFileName.txt\"; ";
    const std::map<std::string, std::string> tails = {
        {"replace", "replaced"},
        {"skip", "skipped"},
        {"fail", "the run stops here (see --on-collision)"}};
    EXPECT_NE(run.err.find(said + tails.at(rule) + "\n"), std::string::npos) << run.err;
    const Bytes kept = std::string(rule) == "replace" ? BytesOf("short") : BytesOf("long");
    EXPECT_EQ(FilesUnder(out), (std::map<std::string, Bytes>{{"LongFileName.txt", kept}}));
  }
}

// What Windows cannot take as it is (device names, a file and a folder whose
// names differ in case only) is refused or told plainly, naming the path; on
// Linux each of these is ordinary.
TEST(WindowsNames, DevicesAndClashesAreToldByName) {
  TempDir work;
  WriteFileIn(work / "in" / "d" / "f", BytesOf("f"));

  // A device name in a folder to pack, and as the output.
  WriteFileIn(work / "devices" / "d" / "CON", BytesOf("c"));
  CliRun run = RunCli({"pack", (work / "devices").string(), "-o", (work / "a.dat").string()});
  if (CliOnWindows) {
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("the file \"" + (work / "devices" / "d").string() +
                           "\\CON\" has a name an archive cannot hold safely"),
              std::string::npos)
        << run.err;
  } else {
    EXPECT_EQ(run.status, 0) << run.err;
  }
  for (const std::string device : {"NUL", "con", "COM1:"}) {
    SCOPED_TRACE(device);
    const std::string output = (work / device).string();
    run = RunCli({"pack", (work / "in").string(), "-o", output});
    if (CliOnWindows) {
      EXPECT_EQ(run.status, 1);
      EXPECT_NE(run.err.find("the output \"" + output + "\" names a device, not a file"),
                std::string::npos)
          << run.err;
    } else {
      EXPECT_EQ(run.status, 0) << run.err;
    }
  }
  run = RunCli({"dirs", "COM1:"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, CliOnWindows ? "brindle-cli: COM1:: Not a regular file (a pipe, device or "
                                    "socket cannot be read as an archive)\n"
                                  : "brindle-cli: COM1:: File not found\n");

  // A file f/G, then the folder f/g of a directory.
  ArchiveWriter writer;
  writer.Add({"F", {TestEntry::Plain("G", BytesOf("file"))}});
  writer.Add({"F\\G", {TestEntry::Plain("X", BytesOf("x"))}});
  const std::string archive = PutArchive(work, writer);
  run = RunCli({"extract", archive, "--all", "-o", (work / "clash").string()});
  if (CliOnWindows) {
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("directory 1 \"f\\g\": collision: the folder \"f/g\" was already "
                           "written in this run as the file \"f/G\"; no folder can be made there"),
              std::string::npos)
        << run.err;
  } else {
    EXPECT_EQ(run.status, 0) << run.err;
  }
}

}  // namespace
}  // namespace brindle::testing
