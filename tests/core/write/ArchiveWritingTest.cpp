// The core's archive writer: archives written here are read back by the
// reader, and compared with the tests' own writer where both lay out the
// same archive.

#include <gtest/gtest.h>

#include <memory>

#include "archive/entry/EntryExtraction.h"
#include "archive/format/ArchiveState.h"
#include "archive/write/ArchiveWriting.h"
#include "archive/write/EntryEncoding.h"
#include "support/ArchiveWriter.h"
#include "support/EncodeEntry.h"
#include "support/LzssEncoder.h"
#include "support/MemoryArchiveSink.h"
#include "support/SampleData.h"

namespace brindle::testing {
namespace {

class CollectingSink : public ByteSink {
 public:
  void Write(const std::uint8_t* bytes, std::size_t count) override {
    // Appending keeps the decoded bytes in order when they come in several pieces.
    data.insert(data.end(), bytes, bytes + count);
  }
  Bytes data;
};

// The plan the tests' writer lays out for its directories, with its words.
ArchivePlan PlanOf(const ArchiveWriter& writer) {
  ArchivePlan plan;
  plan.words = {0x11111111, 0x22222222, 0x33333333};
  for (const TestDirectory& d : writer.directories) {
    DirectoryPlan& directory = plan.directories.emplace_back();
    directory.name = d.name;
    directory.words = {0x44444444, 0x55555555, 0x66666666};
    for (const TestEntry& e : d.entries) {
      // Offset starts at 0 and is filled in by the caller once the writer knows where the entry's
      // data begins.
      directory.entries.push_back(
          {e.name, e.type, 0, static_cast<std::int32_t>(e.stored.size()), e.packedSize});
    }
  }
  return plan;
}

// The tree's length follows from the plan alone, so data can be streamed behind it before the
// offsets are known. The result must match the tests' writer byte for byte, including a directory
// without entries and an entry without data.
TEST(ArchiveWriting, StreamsDataBehindTheTreeAndWritesTheTreeLast) {
  const Bytes text = WordText(20000, 7);
  ArchiveWriter expected;
  expected.Add({"Data\\Text",
                {TestEntry::Plain("A.TXT", BytesOf("alpha")),
                 TestEntry::Chunked("B.TXT", LzssChunks(text, 4096), 20000)}});
  expected.Add({"Empty", {}});
  expected.Add({"Misc", {TestEntry::Plain("C", {})}});
  // The tests' writer states Size = stored bytes; give B.TXT its decoded size.
  ArchivePlan plan = PlanOf(expected);
  plan.directories[0].entries[1].Size = 20000;

  MemoryArchiveSink sink;
  brindle::ArchiveWriter writer(sink, plan);
  // Room for the tree is counted from the start, before any data is appended.
  EXPECT_EQ(writer.Size(), TreeBytes(plan));
  for (std::size_t d = 0; d < expected.directories.size(); ++d) {
    for (std::size_t e = 0; e < expected.directories[d].entries.size(); ++e) {
      // The position must be read before Append, which moves it past this entry's data. Read
      // afterwards, it would point at the next entry.
      writer.Entry(d, e).Offset = writer.DataPosition();
      writer.Append(expected.directories[d].entries[e].stored);
    }
  }
  // The offsets have to be in place by now, since this writes the tree that holds them.
  writer.Finish();
  EXPECT_EQ(sink.bytes, expected.Build());

  // And the reader reads it back.
  ArchiveState state;
  NoProgress progress;
  NoDirectoryDisplay directories;
  state.LoadIndex(std::make_unique<MemorySource>(sink.bytes), progress, directories);
  ASSERT_EQ(state.DirectoryCount(), 3);
  TransferBuffer buffer;
  CollectingSink out;
  state.ForEachEntry(0, [&](const WalkedEntry& entry) {
    // Entry numbers count from 1, so 2 is B.TXT, the LZSS entry.
    if (entry.number != 2) return;
    // Extraction is given a size and a type but no offset, so the archive must already stand at
    // the entry's data.
    state.Archive().Seek(entry.record.Offset);
    ExtractEntryTo(state.Archive(), out, entry.record.Size, entry.record.Type, buffer);
  });
  EXPECT_EQ(out.data, text);
}

TEST(ArchiveWriting, RefusesWhatNoArchiveCanHoldBeforeWriting) {
  auto planWith = [](std::size_t directories, std::size_t nameBytes) {
    ArchivePlan plan;
    plan.directories.resize(directories);
    // Only the last directory gets a name and an entry; the others stay unnamed, which the check
    // accepts.
    plan.directories.back().name = std::string(nameBytes, 'd');
    plan.directories.back().entries.push_back({std::string(nameBytes, 'e'), 32, 0, 0, 0});
    return plan;
  };
  // Both limits are met exactly in one plan; the loop below then passes each by one.
  EXPECT_NO_THROW(CheckPlan(planWith(10000, 255)));
  for (const ArchivePlan& plan : {planWith(10001, 1), planWith(1, 256)}) {
    MemoryArchiveSink sink;
    EXPECT_THROW(brindle::ArchiveWriter(sink, plan), Failure);
    // The refusal comes from the constructor, before a single byte reaches the sink.
    EXPECT_TRUE(sink.bytes.empty());
  }
  // The plan with 256-byte names above breaks the limit for directory and entry alike, so here the
  // entry's name alone is too long.
  ArchivePlan longEntry = planWith(1, 1);
  longEntry.directories[0].entries[0].FileName.assign(256, 'x');
  EXPECT_THROW(CheckPlan(longEntry), Failure);
}

// Counts what it is given and keeps nothing, so that 2 GiB cost no memory.
class CountingArchiveSink : public ArchiveSink {
 public:
  void Write(const std::uint8_t*, std::size_t count) override { written += count; }
  // Finish is never called in the test that uses this sink, so nothing written in place needs
  // counting.
  void WriteAt(std::int64_t, const std::uint8_t*, std::size_t) override {}
  std::uint64_t written = 0;
};

TEST(ArchiveWriting, AnArchivePastTwoGibibytesFailsAndNeverWraps) {
  CountingArchiveSink sink;
  ArchivePlan plan;
  plan.directories.push_back({"D", {}, {{"BIG", 32, 0, 0, 0}}});
  brindle::ArchiveWriter writer(sink, plan);
  const std::vector<std::uint8_t> piece(64 * 1024 * 1024);
  const std::int64_t room = kMaxArchiveBytes - writer.Size();
  // Whole pieces are appended while they fit, which leaves less room than one piece and makes the
  // next Append the one that must fail.
  for (std::int64_t left = room; left >= static_cast<std::int64_t>(piece.size());
       left -= static_cast<std::int64_t>(piece.size())) {
    writer.Append(piece);
  }
  const std::uint64_t before = sink.written;
  EXPECT_THROW(writer.Append(piece), Failure);
  EXPECT_EQ(sink.written, before);  // nothing of the refused piece was written
  // A position that had wrapped past 32 bits would show as negative.
  EXPECT_GT(writer.DataPosition(), 0);
  // A refused piece leaves the writer usable: the exact remainder still fits, the limit itself can
  // be reached, and one byte more is refused.
  std::vector<std::uint8_t> rest(static_cast<std::size_t>(kMaxArchiveBytes - writer.Size()));
  writer.Append(rest);
  EXPECT_EQ(writer.Size(), kMaxArchiveBytes);
  const std::uint8_t one = 0;
  EXPECT_THROW(writer.Append({&one, 1}), Failure);
}

}  // namespace
}  // namespace brindle::testing
