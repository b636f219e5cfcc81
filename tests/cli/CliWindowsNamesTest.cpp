// Entry names that Windows would not keep as they are: there, each is
// refused as an unsafe name is, and names one folder takes for one file are
// reported as collisions; on Linux they are all ordinary files. Run against
// the Windows build (under wine) this is what a player on Windows meets.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "cli/CliFiles.h"
#include "cli/CliRunner.h"
#include "support/ArchiveWriter.h"

namespace brindle::testing {
namespace {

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

}  // namespace
}  // namespace brindle::testing
