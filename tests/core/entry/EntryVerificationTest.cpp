// Verifying entries without writing them: each kind of damage is told apart,
// and sound entries, also those whose data ends exactly at the end of the
// archive, pass.

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>

#include "archive/Failures.h"
#include "archive/GaugeModel.h"
#include "archive/entry/EntryVerification.h"
#include "archive/format/ArchiveState.h"
#include "core/Recorders.h"
#include "support/ArchiveWriter.h"
#include "support/LzssEncoder.h"

namespace brindle {
namespace {

using testing::ArchiveWriter;
using testing::Bytes;
using testing::BytesOf;
using testing::Concat;
using testing::LzssChunk;
using testing::StoredChunk;
using testing::TestDirectory;
using testing::TestEntry;

// A source that fails like a broken disk at failAt and behind it.
class FailingSource : public ByteSource {
 public:
  FailingSource(Bytes bytes, std::size_t failAt) : inner_(std::move(bytes)), failAt_(failAt) {}
  std::size_t Read(std::uint8_t* destination, std::size_t count) override {
    if (position_ >= failAt_) throw IoFailure::FromErrno(EIO);
    std::size_t received = inner_.Read(destination, std::min(count, failAt_ - position_));
    position_ += received;
    return received;
  }
  void Seek(std::int64_t position) override {
    inner_.Seek(position);
    position_ = static_cast<std::size_t>(position);
  }

 private:
  MemorySource inner_;
  std::size_t failAt_;
  std::size_t position_ = 0;
};

struct Loaded {
  ArchiveState state;
  GaugeModel gauge;
  testing::RecordedDirectories directories;

  explicit Loaded(std::unique_ptr<ByteSource> source) {
    state.LoadIndex(std::move(source), gauge, directories);
  }
  Loaded(Bytes bytes, std::size_t maxPerRead = SIZE_MAX)
      : Loaded(std::make_unique<MemorySource>(std::move(bytes), maxPerRead)) {}

  // Every verdict of directory 0, in order.
  std::vector<EntryVerdict> VerifyFirstDirectory() {
    std::vector<EntryVerdict> verdicts;
    TransferBuffer buffer;
    VerifyDirectory(
        state, 0, gauge,
        [&](std::int32_t k, const EntryRecord&, const EntryVerdict& verdict) {
          EXPECT_EQ(k, static_cast<std::int32_t>(verdicts.size()) + 1);
          verdicts.push_back(verdict);
        },
        buffer);
    return verdicts;
  }
};

struct DamageCase {
  const char* name;
  TestEntry entry;       // the last entry of the archive: a cut takes its tail
  std::size_t cutBytes;  // bytes removed from the end of the archive
  EntryDamage damage;
  std::int64_t produced;
};

TestEntry WithOffset(TestEntry entry, std::int32_t offset) {
  entry.offset = offset;
  return entry;
}

TestEntry WithType(TestEntry entry, std::int32_t type, std::int32_t size) {
  entry.type = type;
  entry.size = size;
  return entry;
}

class DamageTest : public ::testing::TestWithParam<DamageCase> {};

TEST_P(DamageTest, IsToldApartAndTheNextEntryStillChecks) {
  const DamageCase& c = GetParam();
  ArchiveWriter w;
  // A sound entry first, so that the walk must come back to the records
  // after the damaged one and the damage is pinned to the right entry.
  w.Add({"DIR", {TestEntry::Plain("FIRST", BytesOf("first")), c.entry}});
  Bytes bytes = w.Build();
  bytes.resize(bytes.size() - c.cutBytes);
  // Short reads from the source must not pass for the end of the archive.
  Loaded loaded(bytes, 7);

  std::vector<EntryVerdict> verdicts = loaded.VerifyFirstDirectory();
  ASSERT_EQ(verdicts.size(), 2u);
  EXPECT_TRUE(verdicts[0].Sound());
  EXPECT_EQ(verdicts[0].produced, 5);
  EXPECT_EQ(verdicts[1].damage, c.damage) << DamageText(verdicts[1], c.entry.size.value_or(-99));
  EXPECT_EQ(verdicts[1].produced, c.produced);
}

INSTANTIATE_TEST_SUITE_P(
    Entries, DamageTest,
    ::testing::Values(
        DamageCase{"PlainEndingAtTheEnd", TestEntry::Plain("P", BytesOf("0123456789")), 0,
                   EntryDamage::None, 10},
        DamageCase{"ChunkedEndingAtTheEnd",
                   TestEntry::Chunked(
                       "C", Concat({StoredChunk(BytesOf("HEL")), LzssChunk({0x03, 'L', 'O'})}), 5),
                   0, EntryDamage::None, 5},
        DamageCase{"OtherTypeWithSizeZero", WithType(TestEntry::Plain("T", {}), 16, 0), 0,
                   EntryDamage::None, 0},
        DamageCase{"PlainCutInside", TestEntry::Plain("P", BytesOf("0123456789")), 4,
                   EntryDamage::CutShort, 6},
        DamageCase{"OffsetBeyondTheEnd",
                   WithOffset(TestEntry::Plain("P", BytesOf("abcd")), 1 << 20), 0,
                   EntryDamage::CutShort, 0},
        DamageCase{"ChunkHeaderMissing", TestEntry::Chunked("C", StoredChunk(BytesOf("abc")), 6), 0,
                   EntryDamage::CutShort, 3},
        DamageCase{"ChunkHeaderHalfThere",
                   TestEntry::Chunked("C", Concat({StoredChunk(BytesOf("abc")), {0x80}}), 6), 0,
                   EntryDamage::CutShort, 3},
        DamageCase{"StoredChunkCutYetReachingSize",
                   TestEntry::Chunked("C", StoredChunk(BytesOf("0123456789")), 5), 3,
                   EntryDamage::CutShort, 7},
        DamageCase{"LzssChunkCut",
                   TestEntry::Chunked("C", LzssChunk({0xFF, 'a', 'b', 'c', 'd'}), 4), 2,
                   EntryDamage::CutShort, 2},
        DamageCase{"CorruptChunk",
                   TestEntry::Chunked("C",
                                      Concat({StoredChunk(BytesOf("ok")),
                                              LzssChunk(testing::ExpandingLzssStream())}),
                                      100000),
                   0, EntryDamage::CorruptChunk, 2},
        DamageCase{
            "ChunksRunPastSize",
            TestEntry::Chunked(
                "C", Concat({StoredChunk(BytesOf("aaaaaa")), StoredChunk(BytesOf("bbbbbb"))}), 10),
            0, EntryDamage::LongerThanSize, 12},
        DamageCase{"OtherTypeWithASize", WithType(TestEntry::Plain("T", BytesOf("abcde")), 16, 5),
                   0, EntryDamage::ShorterThanSize, 0},
        DamageCase{"PlainWithNegativeSize", WithType(TestEntry::Plain("P", BytesOf("abc")), 32, -3),
                   0, EntryDamage::LongerThanSize, 0},
        DamageCase{"NegativeOffset", WithOffset(TestEntry::Plain("P", BytesOf("abc")), -1), 0,
                   EntryDamage::OffsetOutside, 0}),
    [](const auto& info) { return info.param.name; });

TEST(VerifyEntry, OtherFailuresOfTheArchiveFileAreThrown) {
  ArchiveWriter w;
  w.Add({"DIR", {TestEntry::Plain("BIG", Bytes(300000, 'x'))}});
  Bytes bytes = w.Build();
  std::size_t failAt = w.LayoutOf().dataStart + 1000;
  Loaded loaded(std::make_unique<FailingSource>(bytes, failAt));
  try {
    loaded.VerifyFirstDirectory();
    FAIL() << "the disk failure was swallowed";
  } catch (const IoFailure& failure) {
    EXPECT_STREQ(failure.what(), "I/O error 5");
  }
}

TEST(VerifyDirectory, WalksLikeTheBatchAndRefusesWhatItRefuses) {
  ArchiveWriter w;
  TestDirectory negative{"NEG", {}};
  negative.entryCount = -1;
  w.Add(negative);
  Loaded loaded(w.Build());
  EXPECT_THROW(loaded.VerifyFirstDirectory(), RangeFailure);

  // A block head cut by the end of the archive fails even with no entries.
  ArchiveWriter empty;
  empty.Add({"EMPTY", {}});
  Bytes bytes = empty.Build();
  bytes.resize(bytes.size() - 4);
  Loaded cut(bytes);
  EXPECT_THROW(cut.VerifyFirstDirectory(), IoFailure);
}

TEST(VerifyDirectory, PairsEveryRecordWithItsOwnDataAcrossManyRecords) {
  // More records than are read ahead at once, of differing sizes, so that a
  // record paired with the wrong data or a record skipped shows.
  TestDirectory many{"MANY", {}};
  for (int i = 0; i < 2500; ++i) {
    many.entries.push_back(TestEntry::Plain("E" + std::to_string(i), Bytes(i % 7, 'x')));
  }
  many.entries[1800].size = 9;  // runs into the next entry's data: still sound
  many.entries[2400].offset = -4;
  ArchiveWriter w;
  w.Add(many);
  Loaded loaded(w.Build());
  std::vector<EntryRecord> records;
  std::vector<EntryVerdict> verdicts;
  TransferBuffer buffer;
  VerifyDirectory(
      loaded.state, 0, loaded.gauge,
      [&](std::int32_t k, const EntryRecord& record, const EntryVerdict& verdict) {
        EXPECT_EQ(k, static_cast<std::int32_t>(records.size()) + 1);
        EXPECT_EQ(loaded.gauge.Position(), k);
        records.push_back(record);
        verdicts.push_back(verdict);
      },
      buffer);
  ASSERT_EQ(records.size(), 2500u);
  for (std::size_t i = 0; i < records.size(); ++i) {
    EXPECT_EQ(records[i].FileName, "E" + std::to_string(i));
    if (i == 2400) {
      EXPECT_EQ(verdicts[i].damage, EntryDamage::OffsetOutside);
    } else {
      EXPECT_TRUE(verdicts[i].Sound()) << i;
      EXPECT_EQ(verdicts[i].produced, i == 1800 ? 9 : static_cast<std::int64_t>(i % 7)) << i;
    }
  }
}

TEST(VerifyDirectory, ChecksTheEntriesBeforeARecordCutShort) {
  ArchiveWriter w;
  w.Add({"DIR",
         {TestEntry::Plain("ONE", BytesOf("1")), TestEntry::Plain("TWO", BytesOf("22")),
          TestEntry::Plain("THREE", {})}});
  Bytes bytes = w.Build();
  // The records lie before the data: cut into the third one, with no data
  // left behind it.
  bytes.resize(w.LayoutOf().dataStart - 5);
  Loaded loaded(bytes);
  std::vector<std::string> seen;
  TransferBuffer buffer;
  try {
    VerifyDirectory(
        loaded.state, 0, loaded.gauge,
        [&](std::int32_t, const EntryRecord& record, const EntryVerdict& verdict) {
          seen.push_back(record.FileName + ":" + std::to_string(static_cast<int>(verdict.damage)));
        },
        buffer);
    FAIL() << "the cut record was not reported";
  } catch (const IoFailure& failure) {
    EXPECT_STREQ(failure.what(), "Read beyond end of file");
  }
  // The data of both lies beyond the cut, so both are cut short.
  EXPECT_EQ(seen, (std::vector<std::string>{"ONE:2", "TWO:2"}));
  EXPECT_EQ(loaded.gauge.Position(), 3);
}

TEST(VerifyDirectory, KeepsTheEndOfAFileApartFromItsEntries) {
  ArchiveWriter w;
  w.Add({"A", {TestEntry::Plain("ONE", BytesOf("1")), TestEntry::Plain("TWO", BytesOf("22"))}});
  w.Add({"B", {WithOffset(TestEntry::Plain("FAR", BytesOf("333")), 1 << 20)}});
  testing::TempDir dir;
  testing::WriteFile(dir / "GAME.DAT", w.Build());

  ArchiveState state;
  GaugeModel gauge;
  testing::RecordedDirectories directories;
  state.LoadIndex((dir / "GAME.DAT").string(), gauge, directories);
  EXPECT_EQ(directories.names, (std::vector<std::string>{"a", "b"}));
  EXPECT_FALSE(state.Archive().EndMet());

  TransferBuffer buffer;
  std::vector<std::string> seen;
  auto report = [&](std::int32_t, const EntryRecord& record, const EntryVerdict& verdict) {
    seen.push_back(record.FileName + ":" + std::to_string(static_cast<int>(verdict.damage)));
  };
  VerifyDirectory(state, 0, gauge, report, buffer);
  VerifyDirectory(state, 1, gauge, report, buffer);
  EXPECT_EQ(seen, (std::vector<std::string>{"ONE:0", "TWO:0", "FAR:2"}));
  EXPECT_EQ(gauge.Max(), 1);

  EXPECT_THROW(state.LoadIndex((dir / "MISSING.DAT").string(), gauge, directories), IoFailure);
  EXPECT_FALSE(state.Loaded());
}

}  // namespace
}  // namespace brindle

namespace brindle {
namespace {

// Entries sharing a start in every way a run can end, in orders that make
// the shared decoder go on from what it kept and answer from it: each
// verdict must be the one a decoding of that entry alone gives.
TEST(SharedDataVerdicts, GiveWhatEachEntryAloneGives) {
  const Bytes text = BytesOf("the quick brown fox jumps over the lazy dog, again and again");
  const Bytes run = Concat({StoredChunk(BytesOf("HELLO")), StoredChunk({}),
                            LzssChunk(testing::LzssEncode(text)), StoredChunk(BytesOf("WORLD"))});
  const Bytes corrupt =
      Concat({StoredChunk(BytesOf("ok")), LzssChunk(testing::ExpandingLzssStream())});
  // The archive: the sound run, the corrupt run, a plain block, and a run cut
  // by the end of the archive inside its last chunk.
  Bytes archive = Concat({run, corrupt, Bytes(100, 'p'), StoredChunk(BytesOf("CUT-SHORT"))});
  archive.resize(archive.size() - 4);
  const std::int32_t corruptAt = static_cast<std::int32_t>(run.size());
  const std::int32_t plainAt = corruptAt + static_cast<std::int32_t>(corrupt.size());
  const std::int32_t cutAt = plainAt + 100;

  std::vector<EntryRecord> records;
  for (std::int32_t size : {3, 70, 5, 0, 200, 6, 75, 80, 1, -4}) {
    records.push_back({"R", EntryTypeLzss, 0, size, 0});
  }
  for (std::int32_t size : {1, 2, 3, 500})
    records.push_back({"C", EntryTypeLzss, corruptAt, size, 0});
  // 104 comes after 300 has met the end at 107: it is sound all the same.
  for (std::int32_t size : {10, 100, 50, 101, 300, 104, 20}) {
    records.push_back({"P", EntryTypePlain, plainAt, size, 0});
  }
  for (std::int32_t size : {2, 9, 5, 20}) records.push_back({"X", EntryTypeLzss, cutAt, size, 0});
  records.push_back({"N", EntryTypeLzss, -3, 5, 0});
  records.push_back({"T", 16, 0, 5, 0});

  ArchiveStream shared(std::make_unique<MemorySource>(archive));
  ArchiveStream alone(std::make_unique<MemorySource>(archive));
  TransferBuffer buffer;
  SharedDataVerdicts verdicts;
  for (const EntryRecord& record : records) {
    SCOPED_TRACE(record.FileName + " " + std::to_string(record.Size));
    const EntryVerdict expected = VerifyEntry(alone, record, buffer);
    const EntryVerdict got = verdicts.Verify(shared, record, buffer);
    EXPECT_EQ(got.damage, expected.damage);
    EXPECT_EQ(got.produced, expected.produced);
  }
}

}  // namespace
}  // namespace brindle
