// Entry names that Windows would not keep as they are: there, each is
// refused as an unsafe name is, and names one folder takes for one file are
// reported as collisions; on Linux they are all ordinary files. Run against
// the Windows build (under wine) this is what a player on Windows meets.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "cli/CliFiles.h"
#include "cli/CliRunner.h"
#include "support/ArchiveWriter.h"

namespace brindle::testing {
namespace {

TEST(WindowsNames, DeviceAndUnkeepableNamesAreRefusedOnWindowsOnly) {
  TempDir work;
  for (const std::string name :
       {"COM1", "AUX", "NUL", "Nul.Dat", "AUX.TXT", "CON", "A.", "B ", "a<b"}) {
    SCOPED_TRACE(name);
    ArchiveWriter writer;
    writer.Add({"Dir", {TestEntry::Plain(name, BytesOf("data"))}});
    const std::string archive = PutArchive(work, writer);
    const std::filesystem::path out = work / "out";
    std::filesystem::remove_all(out);
    CliRun run = RunCli({"extract", archive, "0", "-o", out.string()});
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
    ArchiveWriter writer;
    writer.Add(
        {"Dir",
         {TestEntry::Plain(first, BytesOf("one")), TestEntry::Plain(second, BytesOf("two"))}});
    const std::string archive = PutArchive(work, writer);
    const std::filesystem::path out = work / "out";
    std::filesystem::remove_all(out);
    CliRun run = RunCli({"extract", archive, "0", "-o", out.string()});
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
