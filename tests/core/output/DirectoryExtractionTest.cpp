// Extracting a directory's entries, flat, into one folder.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "archive/GaugeModel.h"
#include "archive/format/ArchiveState.h"
#include "archive/output/DirectoryExtraction.h"
#include "archive/output/Extraction.h"
#include "archive/platform/FileNames.h"
#include "archive/platform/PathRules.h"
#include "support/ArchiveWriter.h"
#include "support/FailureText.h"
#include "support/Platform.h"

namespace brindle {
namespace {

using testing::ArchiveWriter;
using testing::Bytes;
using testing::BytesOf;
using testing::FailureText;
using testing::TestDirectory;
using testing::TestEntry;
namespace fs = std::filesystem;

// Sorted because directory_iterator promises no order, so a listing can be compared with a fixed
// vector. Subfolders are listed like files, which the refused-name test relies on when it expects
// "inner".
std::vector<std::string> FilesIn(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& item : fs::directory_iterator(folder))
    names.push_back(item.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// The archive and the output live in two separate temporary folders, so a listing of out holds
// only what the extraction made. Load must run before Extract, which reads the index held in
// state.
class BatchTest : public ::testing::Test {
 protected:
  void Load(const ArchiveWriter& writer) {
    testing::WriteFile(archiveDir / "game.dat", writer.Build());
    // This local gauge hides the member of the same name, so loading leaves no counts in the gauge
    // that the tests read after extracting.
    GaugeModel progress;
    NoDirectoryDisplay directories;
    state.LoadIndex((archiveDir / "game.dat").string(), progress, directories);
  }
  void Extract(std::int64_t directory, const EntryFilter& wanted) {
    ExtractDirectory(state, directory, out.path().string(), progress, wanted, buffer);
  }

  testing::TempDir archiveDir;
  testing::TempDir out;
  ArchiveState state;
  GaugeModel progress;
  TransferBuffer buffer;
};

const EntryFilter kAll = [](std::int32_t, const EntryRecord&) { return true; };

TEST_F(BatchTest, WritesEveryEntryWithItsBytesAndCountsProgress) {
  Bytes big(70000);
  // The cast keeps the low byte: i = 0 gives 7, and i = 9 gives 286, stored as 30. As 31 is odd,
  // all 256 values occur before the pattern repeats, so lost or shifted bytes would show in the
  // comparison.
  for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<std::uint8_t>(i * 31 + 7);
  // Two chunks of 3 and 2 bytes make up the declared size of 5, so the result is "HELLO" only if
  // reading goes on past the first chunk.
  Bytes chunks = testing::StoredChunk(BytesOf("HEL"));
  testing::PutBytes(chunks, testing::StoredChunk(BytesOf("LO")));
  TestEntry other = TestEntry::Plain("OTHER.BIN", BytesOf("never read"));
  // With this type the entry still yields a file and counts as progress, but the file is empty
  // although the archive holds data for it.
  other.type = 16;
  ArchiveWriter w;
  // Occupies index 0, so that extracting index 1 proves the right directory is chosen; its "x"
  // would otherwise turn up in the listing.
  w.Add({"FIRST", {TestEntry::Plain("x", BytesOf("not this directory"))}});
  w.Add({"DATA",
         {TestEntry::Plain("BIG.RAW", big), TestEntry::Chunked("Hello.txt", chunks, 5), other,
          TestEntry::Plain("EMPTY", {})}});
  Load(w);

  Extract(1, kAll);
  EXPECT_EQ(FilesIn(out.path()),
            (std::vector<std::string>{"BIG.RAW", "EMPTY", "Hello.txt", "OTHER.BIN"}));
  EXPECT_EQ(testing::ReadFile(out / "BIG.RAW"), big);
  EXPECT_EQ(testing::ReadFile(out / "Hello.txt"), BytesOf("HELLO"));
  EXPECT_TRUE(testing::ReadFile(out / "OTHER.BIN").empty());
  EXPECT_TRUE(testing::ReadFile(out / "EMPTY").empty());
  EXPECT_EQ(progress.Max(), 4);
  EXPECT_EQ(progress.Position(), 4);

  // A second run replaces what the first wrote.
  testing::WriteFile(out / "BIG.RAW", BytesOf("stale and much longer than nothing"));
  // Entry positions start at 1, unlike directory indexes, so k == 1 selects BIG.RAW alone.
  Extract(1, [](std::int32_t k, const EntryRecord&) { return k == 1; });
  EXPECT_EQ(testing::ReadFile(out / "BIG.RAW"), big);
}

TEST_F(BatchTest, FilterPicksEntriesByPositionWhileProgressCountsThemAll) {
  ArchiveWriter w;
  w.Add({"D",
         {TestEntry::Plain("A", BytesOf("a")), TestEntry::Plain("B", BytesOf("bb")),
          TestEntry::Plain("C", BytesOf("ccc"))}});
  Load(w);
  std::vector<std::int32_t> asked;
  // The filter records each position it is asked about, so asked shows both the order and the
  // number of passes. It must give the same answer in each pass, or the weighing would cover a
  // different selection from the writing.
  Extract(0, [&](std::int32_t k, const EntryRecord& r) {
    asked.push_back(k);
    return r.FileName != "B";
  });
  // Asked once to weigh the selection against the free space, once to write.
  EXPECT_EQ(asked, (std::vector<std::int32_t>{1, 2, 3, 1, 2, 3}));
  EXPECT_EQ(FilesIn(out.path()), (std::vector<std::string>{"A", "C"}));
  EXPECT_EQ(testing::ReadFile(out / "C"), BytesOf("ccc"));
  EXPECT_EQ(progress.Position(), 3);

  // The first run's files are cleared so that an empty listing proves the all-refusing filter
  // wrote nothing.
  fs::remove_all(out / "A");
  fs::remove_all(out / "C");
  Extract(0, [](std::int32_t, const EntryRecord&) { return false; });
  EXPECT_TRUE(FilesIn(out.path()).empty());
}

struct RefusedName {
  const char* name;      // of the case
  std::string fileName;  // the entry's FileName
};

class RefusedNameTest : public BatchTest, public ::testing::WithParamInterface<RefusedName> {};

TEST_P(RefusedNameTest, EndsTheBatchBeforeWritingAnythingForIt) {
  ArchiveWriter w;
  w.Add({"D",
         {TestEntry::Plain("BEFORE", BytesOf("kept")),
          TestEntry::Plain(GetParam().fileName, BytesOf("x")),
          TestEntry::Plain("AFTER", BytesOf("never"))}});
  Load(w);
  // The target sits one level inside out, so a name such as "../x" that got through would land in
  // out, where the listing below would reveal it.
  fs::path inner = out / "inner";
  fs::create_directory(inner);
  EXPECT_NE(
      FailureText([&] { ExtractDirectory(state, 0, inner.string(), progress, kAll, buffer); }),
      "(no failure)");
  // Names are refused when their turn comes, not up front: BEFORE is already written and stays,
  // while AFTER is never reached.
  EXPECT_EQ(FilesIn(inner), std::vector<std::string>{"BEFORE"});
  EXPECT_EQ(FilesIn(out.path()), std::vector<std::string>{"inner"});
  EXPECT_EQ(testing::ReadFile(inner / "BEFORE"), BytesOf("kept"));
}

// ZeroByte passes its length of 5 because a plain C string would end at the zero byte and leave
// just "NUL". The lambda uses the case's own name since test names cannot hold characters such as
// dots or slashes.
INSTANTIATE_TEST_SUITE_P(Names, RefusedNameTest,
                         ::testing::Values(RefusedName{"Empty", ""}, RefusedName{"Dot", "."},
                                           RefusedName{"DotDot", ".."}, RefusedName{"Slash", "a/b"},
                                           RefusedName{"ParentSlash", "../x"},
                                           RefusedName{"ParentBackslash", "..\\x"},
                                           RefusedName{"DriveColon", "C:X"},
                                           RefusedName{"ZeroByte", std::string("NUL\0X", 5)}),
                         [](const auto& info) { return std::string(info.param.name); });

// One separator, the system's own ('\\' on Windows), so that a refused path
// reads as the system writes it.
TEST(BuildOutputPath, JoinsWithOneSeparatorAndKeepsTheLimit) {
  const std::string separator(1, PathSeparator());
  EXPECT_EQ(BuildOutputPath("/tmp/out", "A.TXT"), "/tmp/out" + separator + "A.TXT");
  // A folder that already ends in a slash gets no second separator, and that slash is kept as
  // given.
  EXPECT_EQ(BuildOutputPath("/", "A.TXT"), "/A.TXT");
  EXPECT_EQ(BuildOutputPath("/tmp/out/", "A.TXT"), "/tmp/out/A.TXT");
  std::string folder = "/" + std::string(200, 'f');
  // The folder has 201 characters and the separator takes 1, so with a limit of 254 the name gets
  // 52. One more "n" makes 255, the first length refused.
  std::string fits(MaxOutputPathLength - folder.size() - 1, 'n');
  EXPECT_EQ(BuildOutputPath(folder, fits).size(), MaxOutputPathLength);
  EXPECT_THROW(BuildOutputPath(folder, fits + "n"), RefusedNameFailure);
  EXPECT_EQ(FailureText([&] { BuildOutputPath(folder, fits + "n"); }),
            "Output path too long (255 bytes, at most 254): " + folder + separator + fits + "n");
}

// A refused name says why: a name that is no plain file name, a name
// Windows reserves for a device, or another name Windows does not take.
TEST(BuildOutputPath, RefusalNamesItsReason) {
  struct Case {
    std::string name;
    std::string reason;
  };
  const std::string plainOnly = "it must name a file directly inside the folder";
  // "nul.txt" shows that neither letter case nor an extension frees a device name, and "COM1 .log"
  // that a space before the dot does not either.
  const std::vector<Case> cases = {
      {"..", plainOnly},
      {"a/b", plainOnly},
      {"CON", "Windows reserves it for a device"},
      {"nul.txt", "Windows reserves it for a device"},
      {"COM1 .log", "Windows reserves it for a device"},
      {"a?b", std::string("Windows does not take it ") + UnsafeNameReason()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(RefusedFileNameReason(c.name), c.reason);
    // The reason is the same on every platform, but BuildOutputPath refuses only names that are
    // unsafe on the running one, so the full message is checked just for those.
    if (!IsSafeFileName(c.name)) {
      EXPECT_EQ(FailureText([&] { BuildOutputPath("out", c.name); }),
                "Refused file name \"" + c.name + "\": " + c.reason);
    }
  }
  // Where devices take these names, they are refused.
  EXPECT_EQ(IsSafeFileName("CON"), !testing::OnWindows);
}

TEST_F(BatchTest, ReadsTheBlockHeadSoACutHeadFailsEvenWithoutEntries) {
  ArchiveWriter w;
  w.Add({"EMPTY", {}});
  Bytes bytes = w.Build();
  bytes.resize(bytes.size() - 4);  // the last of the three words is missing
  testing::WriteFile(archiveDir / "cut.dat", bytes);
  NoDirectoryDisplay directories;
  // Loading runs outside FailureText and has to succeed: the index is intact, and the cut shows
  // only once Extract reads the directory's block.
  state.LoadIndex((archiveDir / "cut.dat").string(), progress, directories);
  EXPECT_EQ(FailureText([&] { Extract(0, kAll); }), "Read beyond end of file");
}

TEST_F(BatchTest, ArchiveCutInsideAnEntryKeepsTheFilesBeforeAndNoPartOfIt) {
  ArchiveWriter w;
  w.Add({"D",
         {TestEntry::Plain("ONE", BytesOf("first")), TestEntry::Plain("TWO", BytesOf("second"))}});
  Bytes bytes = w.Build();
  bytes.resize(bytes.size() - 3);  // "second" loses its last three bytes
  testing::WriteFile(archiveDir / "cut.dat", bytes);
  NoDirectoryDisplay directories;
  state.LoadIndex((archiveDir / "cut.dat").string(), progress, directories);
  // ONE's data lies wholly before the cut, so it is written first; TWO has 3 of its 6 bytes left
  // and fails, leaving no file under its name.
  EXPECT_EQ(FailureText([&] { Extract(0, kAll); }), "Read beyond end of file");
  EXPECT_EQ(testing::ReadFile(out / "ONE"), BytesOf("first"));
  EXPECT_EQ(FilesIn(out.path()), std::vector<std::string>{"ONE"});
}

TEST_F(BatchTest, RefusesNegativeCountsAndUnrecordedDirectories) {
  ArchiveWriter w;
  TestDirectory negative{"NEG", {}};
  // Overrides the count the writer stores, so the index loads normally and the bad value is met
  // only on extraction.
  negative.entryCount = -1;
  w.Add(negative);
  Load(w);
  EXPECT_EQ(FailureText([&] { Extract(0, kAll); }), "Value must be between 1 and 2147483647");
  // The archive records one directory, so index 0 is the last valid one and 1 is the first beyond
  // it.
  EXPECT_EQ(FailureText([&] { Extract(1, kAll); }),
            "The directory index is incomplete; load the archive again");
}

}  // namespace
}  // namespace brindle
