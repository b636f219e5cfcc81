// extract's own rules for the way out: collisions settled by
// --on-collision, the archive never an output, and a selection that only
// shared data can explain written only when asked for.

#include <gtest/gtest.h>

#include <algorithm>

#include "cli/CliFiles.h"
#include "cli/CliRunner.h"
#include "support/ArchiveWriter.h"

namespace brindle::testing {
namespace {

namespace fs = std::filesystem;

// Two entries of one name, two directories of one folder, and a file and a
// folder of one name.
ArchiveWriter Colliding() {
  ArchiveWriter writer;
  writer.Add(
      {"Data",
       {TestEntry::Plain("A.TXT", BytesOf("one")), TestEntry::Plain("A.TXT", BytesOf("two"))}});
  writer.Add({"DATA", {TestEntry::Plain("A.TXT", BytesOf("three"))}});
  writer.Add({"Top", {TestEntry::Plain("sub", BytesOf("file"))}});
  writer.Add({"Top\\Sub", {TestEntry::Plain("X", BytesOf("x"))}});
  return writer;
}

TEST(OnCollision, EachRuleSettlesEveryKindOfCollision) {
  struct Case {
    const char* rule;
    int status;
    std::map<std::string, Bytes> files;
    std::vector<std::string> warnings;  // each line on standard error, from the directory's number
  };
  const std::vector<Case> cases = {
      {"skip",
       1,
       {{"data/", {}}, {"data/A.TXT", BytesOf("one")}, {"top/", {}}, {"top/sub", BytesOf("file")}},
       {"0 \"data\", entry 2 \"A.TXT\": collision: \"data/A.TXT\" was already written in this run; "
        "skipped",
        "1 \"data\": collision: the folder \"data\" was already written in this run; "
        "skipped",
        "3 \"top\\sub\": collision: the folder \"top/sub\" was already written in this "
        "run as a file; skipped"}},
      {"number",
       1,
       {{"data/", {}},
        {"data/A.TXT", BytesOf("one")},
        {"data/A.TXT~2", BytesOf("two")},
        {"data~2/", {}},
        {"data~2/A.TXT", BytesOf("three")},
        {"top/", {}},
        {"top/sub", BytesOf("file")},
        {"top/sub~2/", {}},
        {"top/sub~2/X", BytesOf("x")}},
       {"0 \"data\", entry 2 \"A.TXT\": collision: \"data/A.TXT\" was already written in this run; "
        "written "
        "as \"data/A.TXT~2\"",
        "1 \"data\": collision: the folder \"data\" was already written in this run; "
        "written as \"data~2\"",
        "3 \"top\\sub\": collision: the folder \"top/sub\" was already written in this "
        "run as a file; written as \"top/sub~2\""}},
      {"fail",
       1,
       {},
       {"0 \"data\", entry 2 \"A.TXT\": collision: \"data/A.TXT\" was already written in this run; "
        "nothing "
        "was written (see --on-collision)"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rule);
    TempDir work;
    const std::string archive = PutArchive(work, Colliding());
    const fs::path out = work / "out";
    CliRun run = RunCli(
        {"extract", archive, "--all", "-o", out.string(), std::string("--on-collision=") + c.rule});
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(FilesUnder(out), c.files);
    std::string expected;
    for (const std::string& warning : c.warnings) {
      expected += "brindle-cli: " + archive + ": directory " + warning + "\n";
    }
    EXPECT_EQ(run.err, expected);
  }
}

// The default replaces, says so once per collision and ends with status 1.
TEST(OnCollision, ReplaceIsTheDefaultAndIsReported) {
  TempDir work;
  ArchiveWriter writer;
  writer.Add(
      {"Data",
       {TestEntry::Plain("A.TXT", BytesOf("one")), TestEntry::Plain("A.TXT", BytesOf("two"))}});
  writer.Add({"DATA", {TestEntry::Plain("A.TXT", BytesOf("three"))}});
  const std::string archive = PutArchive(work, writer);
  CliRun run = RunCli({"extract", archive, "--all", "-o", (work / "out").string()});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(FilesUnder(work / "out"),
            (std::map<std::string, Bytes>{{"data/", {}}, {"data/A.TXT", BytesOf("three")}}));
  const std::string prefix = "brindle-cli: " + archive + ": directory ";
  EXPECT_EQ(run.err, prefix +
                         "0 \"data\", entry 2 \"A.TXT\": collision: \"data/A.TXT\" was already "
                         "written in this run; replaced\n" +
                         prefix +
                         "1 \"data\": collision: the folder \"data\" was already written in "
                         "this run; writing into it\n" +
                         prefix +
                         "1 \"data\", entry 1 \"A.TXT\": collision: \"data/A.TXT\" was already "
                         "written in this run; replaced\n");
}

// An entry whose output would be the archive itself is refused, flat and
// under --all, and the archive stays whole.
TEST(ExtractOutputs, TheArchiveIsNeverReplaced) {
  TempDir work;
  ArchiveWriter writer;
  writer.Add({"X", {TestEntry::Plain("GAME.DAT", BytesOf("would destroy it"))}});
  const Bytes bytes = writer.Build();
  fs::create_directories(work / "x");
  WriteFile(work / "x" / "GAME.DAT", bytes);
  const std::string archive = (work / "x" / "GAME.DAT").string();
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"extract", archive, "x", "-o", (work / "x").string()},
        std::vector<std::string>{"extract", archive, "--all", "-o", work.path().string()}}) {
    CliRun run = RunCli(args);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("Refused to write \"GAME.DAT\": it is the archive being read"),
              std::string::npos)
        << run.err;
    EXPECT_EQ(ReadFile(archive), bytes);
  }
}

// Entries that all point at one piece of data declare far more than the
// archive holds: refused before anything is written unless --allow-shared.
TEST(ExtractOutputs, SharedDataNeedsAllowShared) {
  TempDir work;
  ArchiveWriter writer;
  TestDirectory shared{"Shared", {TestEntry::Plain("E0", Bytes(1000, 's'))}};
  for (int i = 1; i < 100; ++i) {
    TestEntry entry = TestEntry::Plain("E" + std::to_string(i), {});
    entry.size = 1000;
    entry.offset = 0;  // set below, once the layout is known
    shared.entries.push_back(entry);
  }
  writer.Add(shared);
  // E0's bytes are the first data of the archive; every other entry points there.
  const auto dataStart = static_cast<std::int32_t>(writer.LayoutOf().dataStart);
  for (std::size_t i = 1; i < writer.directories[0].entries.size(); ++i) {
    writer.directories[0].entries[i].offset = dataStart;
  }
  const std::string archive = PutArchive(work, writer);
  const fs::path out = work / "out";

  CliRun run = RunCli({"extract", archive, "0", "-o", out.string()});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(
      run.err.find("the entries chosen declare 100000 bytes, more than 9 times the archive's"),
      std::string::npos)
      << run.err;
  // Entries cut short by the end of the archive declare more than it holds too.
  EXPECT_NE(run.err.find("they must share their data, or the archive is cut short"),
            std::string::npos)
      << run.err;
  EXPECT_TRUE(FilesUnder(out).empty());

  run = RunCli({"extract", archive, "0", "-o", out.string(), "--allow-shared"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(FilesUnder(out).size(), 100u);
  EXPECT_EQ(ReadFile(out / "E99"), Bytes(1000, 's'));
}

}  // namespace
}  // namespace brindle::testing

namespace brindle::testing {
namespace {

// A file whose count reads as no directories but that holds more than the
// header is no archive; an archive of no directories is still sound.
TEST(NotAnArchive, ACountOfNothingWithBytesBehindItIsRefused) {
  TempDir work;
  WriteFile(work / "zeros.bin", Bytes(4096, 0));
  CliRun run = RunCli({"verify", (work / "zeros.bin").string()});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "brindle-cli: " + (work / "zeros.bin").string() +
                         ": Not a DAT archive: it declares no directories, yet holds 4096 bytes\n");
  run = RunCli({"verify", PutArchive(work, ArchiveWriter())});
  EXPECT_EQ(run.status, 0) << run.err;
}

// Names holding control bytes reach neither a script's fields nor the
// terminal raw: list, verify and failure lines quote them.
TEST(NamesInText, ControlBytesAreQuoted) {
  if (testing::CliOnWindows)
    GTEST_SKIP() << "Windows: "
                 << "names with control bytes are refused there (WindowsNames)";
  TempDir work;
  ArchiveWriter writer;
  TestEntry cut = TestEntry::Plain("\x1b]0;owned\a", BytesOf("abc"));
  cut.size = 100;  // cut short by the archive's end
  writer.Add({"Dir", {TestEntry::Plain("two\tfields\nlines", BytesOf("x")), cut}});
  const std::string archive = PutArchive(work, writer);
  CliRun run = RunCli({"list", archive, "0"});
  EXPECT_EQ(run.out.find('\x1b'), std::string::npos);
  EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 2) << run.out;
  EXPECT_NE(run.out.find("$'two\\tfields\\nlines'\tPlain"), std::string::npos) << run.out;

  run = RunCli({"verify", archive});
  EXPECT_NE(run.out.find("entry 2 \"$'\\x1b]0;owned\\x07'\""), std::string::npos) << run.out;
  run = RunCli({"extract", archive, "0", "-o", (work / "out").string()});
  EXPECT_EQ(run.err.find('\x1b'), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("entry 2 \"$'\\x1b]0;owned\\x07'\""), std::string::npos) << run.err;
}

}  // namespace
}  // namespace brindle::testing
