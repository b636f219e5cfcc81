// Listing a directory on demand: its entries' names, with their detail
// texts in an extended listing, and the place of a record cut short.

#include "archive/format/Listing.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "archive/GaugeModel.h"
#include "archive/format/ArchiveState.h"
#include "core/Recorders.h"
#include "core/format/SmallArchive.h"
#include "support/ArchiveWriter.h"
#include "support/FailureText.h"

namespace brindle {
namespace {

using testing::ArchiveWriter;
using testing::Bytes;
using testing::BytesOf;
using testing::FailurePlaceText;
using testing::FailureText;
using testing::RecordedDirectories;
using testing::RecordedEntries;
using testing::TestEntry;

using formattest::LoadBytes;
using formattest::RecordedProgress;
using formattest::SmallArchive;

// Lists directories of archives built in memory and compares the recorded rows, the returned entry
// count and the gauge with what the writer laid out. The archive is loaded first, since the
// listing goes back to the directory's block through the loaded state. A cut record shows that
// rows already handed over stay when a later entry fails. The detail texts are also checked on
// their own, at the edges of their ranges.
TEST(ListDirectory, ShowsNamesOnlyOrWithDetails) {
  ArchiveState state;
  RecordedProgress progress;
  RecordedDirectories directories;
  ArchiveWriter w = SmallArchive();
  LoadBytes(state, w.Build(), progress, directories);
  auto dataStart = w.LayoutOf().dataStart;

  RecordedEntries plain;
  EXPECT_EQ(ListDirectory(state, 0, {.extended = false}, progress, plain), 2);
  EXPECT_EQ(plain.rows, (std::vector<ListedEntry>{{"A.TXT", {}}, {"Packed.Bin", {}}}));
  EXPECT_EQ(progress.maxima.back(), 2);
  EXPECT_EQ(progress.Position(), 2);

  RecordedEntries extended;
  ListDirectory(state, 0, {.extended = true}, progress, extended);
  char offset0[16], offset1[16];
  std::snprintf(offset0, sizeof offset0, "%04zX", dataStart);
  // The second entry's data lies behind the five bytes of "hello", hence dataStart + 5. Its size
  // shows as 3, the unpacked size, although its packed size is 5.
  std::snprintf(offset1, sizeof offset1, "%04zX", dataStart + 5);
  EXPECT_EQ(extended.rows,
            (std::vector<ListedEntry>{{"A.TXT", EntryDetails{"Plain", offset0, "5"}},
                                      {"Packed.Bin", EntryDetails{"LZSS", offset1, "3"}}}));

  RecordedEntries empty;
  EXPECT_EQ(ListDirectory(state, 1, {.extended = true}, progress, empty), 0);
  EXPECT_TRUE(empty.rows.empty());
  // An empty directory still sets the gauge's range, to 0, so the 2 of the listing before does not
  // linger.
  EXPECT_EQ(progress.maxima.back(), 0);
}

// An extended listing of a record cut behind its name fails with the
// entry's number and name as its place.
TEST(ListDirectory, NamesARecordCutBehindItsName) {
  ArchiveWriter w;
  w.Add({"Dir", {TestEntry::Plain("FIRST", {}), TestEntry::Plain("SECOND", {})}});
  Bytes bytes = w.Build();
  // Both entries are empty, so the archive ends with SECOND's record, and the cut leaves one of
  // the four bytes of its last number. The load still succeeds because it reads no further into a
  // record than the name's length byte.
  bytes.resize(bytes.size() - 3);
  ArchiveState state;
  GaugeModel progress;
  RecordedDirectories directories;
  LoadBytes(state, bytes, progress, directories);

  RecordedEntries extended;
  const auto list = [&] { ListDirectory(state, 0, {.extended = true}, progress, extended); };
  EXPECT_EQ(FailureText(list), "Read beyond end of file");
  EXPECT_EQ(extended.rows.size(), 1u);
  // The lambda lists into the same recorder each time, so the row for FIRST from the run above is
  // dropped before the next.
  extended.rows.clear();
  EXPECT_EQ(FailurePlaceText(list), "0 Dir/2 SECOND");

  // Without details the cut lies behind what is read: both names show.
  RecordedEntries names;
  EXPECT_EQ(ListDirectory(state, 0, {}, progress, names), 2);
}

TEST(ListDirectory, DetailTexts) {
  EXPECT_EQ(TypeText(32), "Plain");
  EXPECT_EQ(TypeText(64), "LZSS");
  // 48 is 32 + 16, so Plain goes by the whole value and not by the bit of 32 being set.
  EXPECT_EQ(TypeText(48), "LZSS");
  EXPECT_EQ(TypeText(0), "LZSS");
  EXPECT_EQ(OffsetText(0), "0000");
  EXPECT_EQ(OffsetText(255), "00FF");
  EXPECT_EQ(OffsetText(0xABCD), "ABCD");
  // Four digits are a minimum, not a limit: 65536 takes five. A negative offset shows as its
  // unsigned 32-bit pattern, while a negative size keeps its sign.
  EXPECT_EQ(OffsetText(65536), "10000");
  EXPECT_EQ(OffsetText(-1), "FFFFFFFF");
  EXPECT_EQ(SizeText(0), "0");
  EXPECT_EQ(SizeText(2147483647), "2147483647");
  EXPECT_EQ(SizeText(-5), "-5");
}

}  // namespace
}  // namespace brindle
