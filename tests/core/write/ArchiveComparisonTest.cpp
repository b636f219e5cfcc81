// Comparing two archives: the pairing of directories and entries, the
// digest that stands for an entry's bytes, damage, and shared data decoded
// once.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "archive/format/ArchiveState.h"
#include "archive/write/ArchiveComparison.h"
#include "archive/write/DataDigest.h"
#include "support/ArchiveWriter.h"
#include "support/CountingSource.h"
#include "support/LzssEncoder.h"

namespace brindle::testing {
namespace {

// The state takes over the source, so a test that wants to watch the source must take a reference
// to it before the call, as DecodesSharedDataOnce does.
void Load(ArchiveState& state, std::unique_ptr<ByteSource> source) {
  NoProgress progress;
  NoDirectoryDisplay display;
  state.LoadIndex(std::move(source), progress, display);
}

void Load(ArchiveState& state, const ArchiveWriter& writer) {
  Load(state, std::make_unique<MemorySource>(writer.Build()));
}

// Every line the comparison tells: "change directory name" for entries,
// "damaged old|new d/k" for damage, "unreadable old|new d" for directories.
struct RecordedComparison : ComparisonReport {
  std::vector<std::string> lines;
  std::int64_t planned = 0;
  void Planned(std::int64_t entries) override { planned = entries; }
  void Compared(const ComparedEntry& entry) override {
    // Indexed by the numeric value of the change, so the names must stay in the order of its
    // enumerators.
    static const char* const kNames[] = {"same", "added", "removed", "changed"};
    // A removed entry has no new side and is named from the old one. When both sides exist the new
    // spelling is recorded, which is why a pair from "GAME\\SND" and "game\\snd" appears under the
    // latter.
    const ComparedSide& side = entry.now ? *entry.now : *entry.old;
    lines.push_back(std::string(kNames[static_cast<int>(entry.change)]) + " " + side.directoryName +
                    " " + side.record.FileName);
  }
  void Damaged(ComparedArchive which, const FailurePlace& place, const EntryRecord&,
               const EntryVerdict&) override {
    lines.push_back(std::string("damaged ") + (which == ComparedArchive::Old ? "old " : "new ") +
                    std::to_string(place.directory) + "/" + std::to_string(place.entry));
  }
  void Unreadable(ComparedArchive which, const Failure& failure) override {
    // A failure that carries no place is recorded as directory -1, which no real directory number
    // can be mistaken for.
    lines.push_back(std::string("unreadable ") + (which == ComparedArchive::Old ? "old " : "new ") +
                    std::to_string(failure.Place() ? failure.Place()->directory : -1));
  }
};

// Each side is loaded into a state of its own, so the same writer may be passed twice to compare
// an archive with itself.
std::vector<std::string> Compare(const ArchiveWriter& old, const ArchiveWriter& now,
                                 ComparisonTotals* totals = nullptr) {
  ArchiveState oldState;
  ArchiveState newState;
  Load(oldState, old);
  Load(newState, now);
  RecordedComparison report;
  ComparisonTotals found = CompareArchives(oldState, newState, report);
  // The totals are replaced whole and not added to, so one object can serve several comparisons in
  // a row.
  if (totals) *totals = found;
  return report.lines;
}

// The size given is that of the decoded text, not of the chunks: "same bytes" gives 10, however
// long its encoded form is.
TestEntry Lzss(const std::string& name, const std::string& text) {
  const Bytes data = BytesOf(text);
  return TestEntry::Chunked(name, LzssChunks(data, 7), static_cast<std::int32_t>(data.size()));
}

TEST(DataDigest, StandsForTheBytesHoweverTheyArePieced) {
  Bytes data(1000);
  // i * 7 alone would repeat every 256 bytes; i / 13 shifts each repeat. Byte 0 is 0, while byte
  // 256 is 19.
  for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<std::uint8_t>(i * 7 + i / 13);
  const auto digestIn = [&](const Bytes& bytes, std::size_t piece) {
    DigestStream stream;
    // The last piece is cut to what remains: pieces of 33 give thirty whole ones and one of 10.
    // Empty input never enters the loop, so its digest is that of a stream given nothing.
    for (std::size_t at = 0; at < bytes.size(); at += piece) {
      stream.Add(bytes.data() + at, std::min(piece, bytes.size() - at));
    }
    return stream.Finish();
  };
  const DataDigest whole = digestIn(data, data.size());
  for (std::size_t piece : {1, 5, 31, 32, 33, 999})
    EXPECT_EQ(digestIn(data, piece), whole) << piece;
  // One changed byte anywhere, and zeros added at the end, change it.
  for (std::size_t at : {0, 31, 500, 999}) {
    Bytes changed = data;
    // Flipping the lowest bit makes the byte differ whatever it held.
    changed[at] ^= 1;
    EXPECT_NE(digestIn(changed, 64), whole) << at;
  }
  Bytes longer = data;
  longer.push_back(0);
  EXPECT_NE(digestIn(longer, 64), whole);
  // Length counts as well as content: no bytes and a single zero byte must not share a digest.
  EXPECT_NE(digestIn(Bytes{}, 1), digestIn(Bytes{0}, 1));
}

// Pairing goes by name and not by position: KEEP.WAV moves from first to third and changes its
// storage, yet stays the same because its decoded bytes do. Lines follow the new archive's order,
// and what only the old one holds comes last.
TEST(ArchiveComparison, TellsNewOrderThenRemovedByDecodedBytes) {
  ArchiveWriter old;
  old.Add({"GAME\\SND",
           {TestEntry::Plain("KEEP.WAV", BytesOf("same bytes")),
            TestEntry::Plain("GONE.WAV", BytesOf("old")),
            TestEntry::Plain("EDIT.WAV", BytesOf("before"))}});
  old.Add({"Old", {TestEntry::Plain("X", BytesOf("x"))}});
  ArchiveWriter now;
  // Stored LZSS now, and the directory's name in other case: the same.
  now.Add({"game\\snd",
           {TestEntry::Plain("NEW.WAV", BytesOf("new")),
            TestEntry::Plain("EDIT.WAV", BytesOf("after!")), Lzss("KEEP.WAV", "same bytes")}});
  now.Add({"Fresh", {TestEntry::Plain("Y", BytesOf("y"))}});
  ComparisonTotals totals;
  EXPECT_EQ(Compare(old, now, &totals),
            (std::vector<std::string>{"added game\\snd NEW.WAV", "changed game\\snd EDIT.WAV",
                                      "same game\\snd KEEP.WAV", "added Fresh Y",
                                      "removed GAME\\SND GONE.WAV", "removed Old X"}));
  EXPECT_EQ(totals.added, 2);
  EXPECT_EQ(totals.removed, 2);
  EXPECT_EQ(totals.changed, 1);
  EXPECT_EQ(totals.same, 1);
  EXPECT_FALSE(totals.Same());
}

// The nth entry of a name meets the nth of that name on the other side. "1" meets "1" and is the
// same, "2" meets "two" and is changed, and "third" has no partner left, so it is added.
// Directories pair likewise: the second "D" meets "d", or B would be told as removed and added.
TEST(ArchiveComparison, PairsSeveralOfOneNameInOrder) {
  ArchiveWriter old;
  old.Add({"D", {TestEntry::Plain("A", BytesOf("1")), TestEntry::Plain("A", BytesOf("2"))}});
  old.Add({"D", {TestEntry::Plain("B", BytesOf("3"))}});
  ArchiveWriter now;
  now.Add({"D",
           {TestEntry::Plain("A", BytesOf("1")), TestEntry::Plain("A", BytesOf("two")),
            TestEntry::Plain("A", BytesOf("third"))}});
  now.Add({"d", {TestEntry::Plain("B", BytesOf("3"))}});
  EXPECT_EQ(Compare(old, now),
            (std::vector<std::string>{"same D A", "changed D A", "added D A", "same d B"}));
}

TEST(ArchiveComparison, TheSameArchiveIsTheSame) {
  ArchiveWriter archive;
  archive.Add({"D", {TestEntry::Plain("A", BytesOf("1")), Lzss("B", "some text, some text")}});
  ComparisonTotals totals;
  EXPECT_EQ(Compare(archive, archive, &totals), (std::vector<std::string>{"same D A", "same D B"}));
  EXPECT_TRUE(totals.Same());
}

// Damage is recorded apart from the change. An entry can be "same" on both sides while Same() is
// false, because bytes that cannot be read in full cannot prove two archives equal. In these
// places directories count from 0 and entries from 1, so "0/1" is the first entry of the first
// directory.
TEST(ArchiveComparison, DamageIsToldWithItsPlaceAndMakesTheArchivesDiffer) {
  ArchiveWriter old;
  TestEntry cut = TestEntry::Plain("A", BytesOf("abc"));
  cut.size = 10;  // runs past the end of the archive
  old.Add({"D", {cut}});
  ArchiveWriter now;
  // In NEW the cut entry reads on into B's data: changed.
  now.Add({"D", {cut, TestEntry::Plain("B", BytesOf("b"))}});
  ComparisonTotals totals;
  EXPECT_EQ(
      Compare(old, now, &totals),
      (std::vector<std::string>{"damaged new 0/1", "damaged old 0/1", "changed D A", "added D B"}));
  // Damage is counted per side, so entry A, cut in both archives, counts twice.
  EXPECT_EQ(totals.damaged, 2);
  EXPECT_FALSE(totals.Same());
  // Damaged alike on both sides: the same entry, its damage told all the
  // same, and the archives differ.
  EXPECT_EQ(Compare(old, old, &totals),
            (std::vector<std::string>{"damaged new 0/1", "damaged old 0/1", "same D A"}));
  EXPECT_FALSE(totals.Same());

  ArchiveWriter unreadable;
  // The -1 stands in for the entry count. The directory after it must still be read and compared,
  // so one bad directory does not end the comparison.
  unreadable.Add({"Bad", {}, -1});  // no directory holds fewer than no entries
  unreadable.Add({"D", {TestEntry::Plain("A", BytesOf("abc"))}});
  EXPECT_EQ(Compare(unreadable, unreadable, &totals),
            (std::vector<std::string>{"unreadable old 0", "unreadable new 0", "same D A"}));
  EXPECT_FALSE(totals.Same());
}

TEST(ArchiveComparison, DecodesSharedDataOnce) {
  // With 51 entries over the same 200,000 bytes, reading the data for each would hand out about 10
  // million bytes; the test allows less than twice the archive's size.
  const Bytes data(200000, 'z');
  ArchiveWriter writer;
  TestDirectory directory{"D", {TestEntry::Plain("FIRST", data)}};
  for (int i = 0; i < 50; ++i) {
    // The sharers store no bytes of their own and only claim FIRST's size, so the archive holds
    // the data once.
    TestEntry sharing = TestEntry::Plain("S" + std::to_string(i), {});
    sharing.size = static_cast<std::int32_t>(data.size());
    directory.entries.push_back(sharing);
  }
  writer.Add(directory);
  // Every sharer points at FIRST's data.
  const std::size_t dataStart = writer.LayoutOf().dataStart;
  for (std::size_t e = 1; e < writer.directories[0].entries.size(); ++e) {
    writer.directories[0].entries[e].offset = static_cast<std::int32_t>(dataStart);
  }
  const Bytes bytes = writer.Build();
  ArchiveState old;
  ArchiveState now;
  auto counted = std::make_unique<CountingSource>(std::make_unique<MemorySource>(bytes));
  // Taken before the move below, and valid as long as the old state keeps the source.
  CountingSource& counter = *counted;
  Load(old, std::move(counted));
  Load(now, std::make_unique<MemorySource>(bytes));
  RecordedComparison report;
  EXPECT_TRUE(CompareArchives(old, now, report).Same());
  // The count also includes what loading the index read, so the bound leaves room for more than
  // the data itself.
  EXPECT_LT(counter.BytesHandedOut(), 2 * bytes.size());
}

}  // namespace
}  // namespace brindle::testing
