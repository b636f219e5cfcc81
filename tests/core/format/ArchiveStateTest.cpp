// Loading the directory tree, and the one way into a directory's block and
// through its records.

#include <gtest/gtest.h>

#include <functional>

#include "archive/Failures.h"
#include "archive/GaugeModel.h"
#include "archive/format/ArchiveState.h"
#include "archive/format/DirectoryIndex.h"
#include "archive/format/Listing.h"
#include "core/Recorders.h"
#include "core/format/SmallArchive.h"
#include "support/ArchiveWriter.h"
#include "support/FailureText.h"
#include "support/IndexProbe.h"

namespace brindle {
namespace {

using testing::ArchiveWriter;
using testing::Bytes;
using testing::BytesOf;
using testing::FailurePlaceText;
using testing::FailureText;
using testing::RecordedDirectories;
using testing::RecordedEntries;
using testing::TestDirectory;
using testing::TestEntry;

using formattest::LoadBytes;
using formattest::RecordedProgress;
using formattest::SmallArchive;

TEST(LoadIndex, ReadsTheTreeWithProgressAndLowerCaseNames) {
  ArchiveWriter w = SmallArchive();
  testing::TempDir dir;
  testing::WriteFile(dir / "GAME.DAT", w.Build());

  ArchiveState state;
  RecordedProgress progress;
  RecordedDirectories directories;
  state.LoadIndex((dir / "GAME.DAT").string(), progress, directories);

  EXPECT_TRUE(state.Loaded());
  EXPECT_EQ(directories.names, (std::vector<std::string>{"abc\\xyz1", "empty", "sounds"}));
  EXPECT_EQ(state.Index().Name(0), "ABC\\XYZ1");
  EXPECT_EQ(state.DirectoryCount(), 3);
  EXPECT_EQ(progress.maxima, std::vector<std::int32_t>{6});
  EXPECT_EQ(progress.Position(), 6);
  auto layout = w.LayoutOf();
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(state.Index().BlockPosition(static_cast<std::int64_t>(i)),
              static_cast<std::int64_t>(layout.blockPositions[i]));
  }
  state.Close();
  EXPECT_FALSE(state.Loaded());
}

// Every walk opens a block the one strict way: the whole head is read, so a
// head cut short fails even for an empty directory, in a listing too.
TEST(OpenDirectory, ReadsTheWholeHeadEvenWithoutEntries) {
  ArchiveWriter w;
  w.Add({"Empty", {}});
  Bytes bytes = w.Build();
  bytes.resize(w.LayoutOf().blockPositions[0] + 10);
  ArchiveState state;
  GaugeModel progress;
  RecordedDirectories directories;
  EXPECT_EQ(FailureText([&] { LoadBytes(state, bytes, progress, directories); }), "(no failure)");
  RecordedEntries rows;
  EXPECT_EQ(FailureText([&] { ListDirectory(state, 0, {}, progress, rows); }),
            "Read beyond end of file");
  EXPECT_EQ(FailureText([&] { state.OpenDirectory(0); }), "Read beyond end of file");
  EXPECT_THROW(state.Index().Name(1), IndexFailure);
}

// The walk hands each record over with where it lies; the visitor may move
// the archive, and the walk still finds the next record.
TEST(ForEachEntry, HandsOverEachRecordWithItsPlace) {
  ArchiveState state;
  GaugeModel progress;
  RecordedDirectories directories;
  ArchiveWriter w = SmallArchive();
  LoadBytes(state, w.Build(), progress, directories);
  const std::int64_t first = static_cast<std::int64_t>(w.LayoutOf().blockPositions[0]) + 16;

  std::vector<std::string> seen;
  std::int64_t expectedPosition = first;
  EXPECT_EQ(state.ForEachEntry(
                0,
                [&](const WalkedEntry& entry) {
                  EXPECT_EQ(entry.position, expectedPosition);
                  EXPECT_EQ(entry.next,
                            expectedPosition + 1 +
                                static_cast<std::int64_t>(entry.record.FileName.size()) + 16);
                  expectedPosition = entry.next;
                  seen.push_back(std::to_string(entry.number) + ":" + entry.record.FileName + ":" +
                                 std::to_string(entry.record.Size));
                  state.Archive().Seek(entry.record.Offset);
                  ReadBE32(state.Archive());
                }),
            2);
  EXPECT_EQ(seen, (std::vector<std::string>{"1:A.TXT:5", "2:Packed.Bin:3"}));
}

// A failure that passes through the walk records where it struck: the
// directory, and the entry with its name once the walk had read its record.
// A walk nested in a visitor keeps the place it gave.
TEST(ForEachEntry, RecordsTheDirectoryAndEntryOfAFailure) {
  ArchiveWriter w;
  w.Add({"Bad", {}, -1});
  w.Add({"Dir", {TestEntry::Plain("FIRST", {}), TestEntry::Plain("SECOND", {})}});
  const Bytes whole = w.Build();
  // Where SECOND's record begins; Dir's block is the archive's last.
  const auto second = static_cast<std::int64_t>(w.LayoutOf().blockPositions[1]) + 16 + 1 + 5 + 16;
  struct Case {
    const char* what;
    std::int64_t keep;  // bytes of the archive kept; -1 for all
    std::int64_t directory;
    RecordFields fields;
    bool throwAtSecond;
    bool nested;
    const char* place;
  };
  const Case cases[] = {
      {"negative EntryCount", -1, 0, RecordFields::All, false, false, "0 Bad"},
      {"name cut", second + 3, 1, RecordFields::All, false, false, "1 Dir/2 -"},
      {"tail cut, whole records", second + 1 + 6 + 4, 1, RecordFields::All, false, false,
       "1 Dir/2 -"},
      {"tail cut, names only", second + 1 + 6 + 4, 1, RecordFields::NameOnly, false, false,
       "(no failure)"},
      {"visitor fails", -1, 1, RecordFields::All, true, false, "1 Dir/2 SECOND"},
      {"nested walk fails", -1, 1, RecordFields::All, false, true, "0 Bad"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ArchiveState state;
    GaugeModel progress;
    RecordedDirectories directories;
    Bytes bytes = whole;
    if (c.keep >= 0) bytes.resize(static_cast<std::size_t>(c.keep));
    LoadBytes(state, bytes, progress, directories);
    EXPECT_EQ(FailurePlaceText([&] {
                state.ForEachEntry(
                    c.directory, progress,
                    [&](const WalkedEntry& entry) {
                      if (c.throwAtSecond && entry.number == 2) throw Failure("refused");
                      if (c.nested) state.ForEachEntry(0, [](const WalkedEntry&) {});
                    },
                    c.fields);
              }),
              c.place);
  }
}

TEST(LoadIndex, ArchiveWithoutDirectoriesLoads) {
  ArchiveState state;
  RecordedProgress progress;
  RecordedDirectories directories;
  LoadBytes(state, ArchiveWriter().Build(), progress, directories);
  EXPECT_TRUE(state.Loaded());
  EXPECT_TRUE(directories.names.empty());
  EXPECT_EQ(progress.Max(), 0);
}

struct CountCase {
  const char* name;
  std::int32_t count;
  std::string failure;  // empty: the load completes with no directories
  std::int32_t rangeMax;
};

class DirectoryCountTest : public ::testing::TestWithParam<CountCase> {};

TEST_P(DirectoryCountTest, DoublesWithWrapAndRefusesWhatIsOutOfRange) {
  // One real directory behind the header, so a load that goes on would show it.
  ArchiveWriter w;
  w.Add({"ONE", {}});
  w.DirectoryCount(GetParam().count);
  ArchiveState state;
  GaugeModel progress;
  RecordedDirectories directories;
  std::string text = FailureText([&] { LoadBytes(state, w.Build(), progress, directories); });
  if (GetParam().failure.empty()) {
    EXPECT_EQ(text, "(no failure)");
    EXPECT_EQ(progress.Max(), GetParam().rangeMax);
  } else {
    EXPECT_EQ(text, GetParam().failure);
  }
  EXPECT_TRUE(directories.names.empty()) << "no name may be read";
  EXPECT_TRUE(state.Loaded());
}

const std::string kRange = "Value must be between 1 and 2147483647";

INSTANTIATE_TEST_SUITE_P(
    Counts, DirectoryCountTest,
    ::testing::Values(CountCase{"DoublesToNegative", 1073741824, kRange, 0},
                      CountCase{"Largest", 2147483647, kRange, 0},
                      CountCase{"MinusOne", -1, kRange, 0},
                      CountCase{"SmallestRefused", -1073741824, kRange, 0},
                      CountCase{"SmallestDoublesToZero", -2147483647 - 1, "", 0},
                      CountCase{"DoublesToTwo", -2147483647, "", 2},
                      CountCase{"TooMany", 10001, "Too many directories: 10001 (at most 10000)", 0},
                      CountCase{"JustBelowRefusal", 1073741823,
                                "Too many directories: 1073741823 (at most 10000)", 0}),
    [](const auto& info) { return info.param.name; });

TEST(LoadIndex, NegativeEntryCountIsPassedOverAndRefusedByTheListing) {
  ArchiveWriter w;
  TestDirectory bad{"BAD", {TestEntry::Plain("hidden", BytesOf("x"))}};
  bad.entryCount = -1;
  w.Add(bad);
  w.Add({"NEXT", {TestEntry::Plain("N.TXT", BytesOf("n"))}});
  Bytes bytes = w.Build();
  // The record the count of -1 hides lies where the next block is taken to
  // begin; remove it so the next block really begins behind the head.
  auto layout = w.LayoutOf();
  std::size_t hidden = layout.blockPositions[0] + 16;
  bytes.erase(bytes.begin() + static_cast<std::ptrdiff_t>(hidden),
              bytes.begin() + static_cast<std::ptrdiff_t>(hidden + 1 + 6 + 16));

  ArchiveState state;
  GaugeModel progress;
  RecordedDirectories directories;
  LoadBytes(state, bytes, progress, directories);
  EXPECT_EQ(state.Index().BlockPosition(1), static_cast<std::int64_t>(hidden));

  RecordedEntries rows;
  EXPECT_EQ(FailureText([&] { ListDirectory(state, 0, {.extended = true}, progress, rows); }),
            kRange);
  // The core refuses the count itself, wherever the block is opened.
  EXPECT_EQ(FailureText([&] { state.OpenDirectory(0); }), kRange);
  EXPECT_TRUE(rows.rows.empty());
  ListDirectory(state, 1, {.extended = false}, progress, rows);
  EXPECT_EQ(rows.rows, (std::vector<ListedEntry>{{"N.TXT", {}}}));
}

// Cuts a small archive at every length and checks how far the load gets:
// which names were shown, which block positions were recorded, and that a
// directory without a recorded position fails to list instead of reading
// anywhere.
TEST(LoadIndex, CutAtEveryPointFailsAtTheStepThatMeetsTheEnd) {
  ArchiveWriter w = SmallArchive();
  const Bytes whole = w.Build();
  auto layout = w.LayoutOf();
  std::vector<std::size_t> nameEnds;
  std::size_t at = layout.namesStart;
  for (const auto& d : w.directories) nameEnds.push_back(at += 1 + d.name.size());
  // The load reads only each block's count and each record's length byte;
  // the rest it passes over, so a cut there shows only at the next read.
  std::vector<std::size_t> blockReadEnds;
  for (std::size_t d = 0; d < w.directories.size(); ++d) {
    std::size_t end = layout.blockPositions[d] + 4;
    std::size_t record = layout.blockPositions[d] + 16;
    for (const auto& e : w.directories[d].entries) {
      end = record + 1;
      record += 1 + e.name.size() + 16;
    }
    blockReadEnds.push_back(end);
  }

  for (std::size_t cut = 0; cut <= whole.size(); ++cut) {
    SCOPED_TRACE("cut at " + std::to_string(cut));
    ArchiveState state;
    GaugeModel progress;
    RecordedDirectories directories;
    std::string text = FailureText([&] {
      LoadBytes(state, Bytes(whole.begin(), whole.begin() + cut), progress, directories);
    });

    std::size_t namesRead = 0;
    while (namesRead < 3 && nameEnds[namesRead] <= cut) ++namesRead;
    std::size_t blocksDone = 0;
    while (blocksDone < 3 && blockReadEnds[blocksDone] <= cut) ++blocksDone;
    bool complete = namesRead == 3 && blocksDone == 3;

    EXPECT_EQ(text, complete ? "(no failure)" : "Read beyond end of file");
    EXPECT_TRUE(state.Loaded());
    EXPECT_EQ(directories.names.size(), namesRead);
    // A position is recorded as its block begins to be read.
    std::size_t recorded = namesRead < 3 ? 0 : std::min<std::size_t>(blocksDone + 1, 3);
    EXPECT_EQ(testing::RecordedBlocks(state.Index()), recorded);
    if (recorded < 3) {
      RecordedEntries rows;
      EXPECT_EQ(FailureText([&] { ListDirectory(state, 2, {.extended = false}, progress, rows); }),
                "The directory index is incomplete; load the archive again");
    }
  }
}

TEST(LoadIndex, AFailedLoadLeavesNoPositionOfTheArchiveBefore) {
  ArchiveState state;
  GaugeModel progress;
  RecordedDirectories directories;
  LoadBytes(state, SmallArchive().Build(), progress, directories);
  state.Close();

  Bytes cut = SmallArchive().Build();
  cut.resize(20);  // inside the names
  EXPECT_EQ(FailureText([&] { LoadBytes(state, cut, progress, directories); }),
            "Read beyond end of file");
  RecordedEntries rows;
  EXPECT_EQ(FailureText([&] { ListDirectory(state, 0, {.extended = false}, progress, rows); }),
            "The directory index is incomplete; load the archive again");
  EXPECT_TRUE(rows.rows.empty());

  // A failed open leaves nothing loaded, and no index either.
  testing::TempDir dir;
  EXPECT_EQ(
      FailureText([&] { state.LoadIndex((dir / "none.dat").string(), progress, directories); }),
      "File not found");
  EXPECT_FALSE(state.Loaded());
  EXPECT_EQ(state.Index().NameCount(), 0u);
}

TEST(LoadIndex, GivesTheSameResultWhenReadsTrickleIn) {
  ArchiveWriter w;
  for (int d = 0; d < 60; ++d) {
    TestDirectory dir{"DIR" + std::to_string(d), {}};
    for (int e = 0; e < d; ++e) {
      auto length = static_cast<std::size_t>(100 + e * 7 % 156);
      dir.entries.push_back(
          TestEntry::Plain(std::string(length, static_cast<char>('a' + e % 26)), {}));
    }
    w.Add(dir);
  }
  Bytes bytes = w.Build();
  ASSERT_GT(bytes.size(), ArchiveStream::kBufferSize);

  std::vector<std::vector<ListedEntry>> expected;
  for (std::size_t maxPerRead : {SIZE_MAX, std::size_t{1}, std::size_t{3}}) {
    ArchiveState state;
    GaugeModel progress;
    RecordedDirectories directories;
    LoadBytes(state, bytes, progress, directories, maxPerRead);
    ASSERT_EQ(directories.names.size(), 60u);
    std::vector<std::vector<ListedEntry>> listings;
    for (int d = 59; d >= 0; --d) {
      RecordedEntries rows;
      ListDirectory(state, d, {.extended = true}, progress, rows);
      ASSERT_EQ(rows.rows.size(), static_cast<std::size_t>(d));
      listings.push_back(rows.rows);
    }
    if (expected.empty()) {
      expected = listings;
    } else {
      EXPECT_EQ(listings, expected) << "maxPerRead " << maxPerRead;
    }
  }
}

}  // namespace
}  // namespace brindle
