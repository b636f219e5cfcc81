// The core's archive writer, the stored extent of an entry, and the
// encoding of new entry data: archives written here are read back by the
// reader, and compared with the tests' own writer where both lay out the
// same archive.

#include <gtest/gtest.h>

#include <memory>

#include "archive/entry/EntryExtraction.h"
#include "archive/entry/StoredData.h"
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

ArchiveStream StreamOver(const Bytes& bytes) {
  return ArchiveStream(std::make_unique<MemorySource>(bytes));
}

class CollectingSink : public ByteSink {
 public:
  void Write(const std::uint8_t* bytes, std::size_t count) override {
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
      directory.entries.push_back(
          {e.name, e.type, 0, static_cast<std::int32_t>(e.stored.size()), e.packedSize});
    }
  }
  return plan;
}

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
  EXPECT_EQ(writer.Size(), TreeBytes(plan));
  for (std::size_t d = 0; d < expected.directories.size(); ++d) {
    for (std::size_t e = 0; e < expected.directories[d].entries.size(); ++e) {
      writer.Entry(d, e).Offset = writer.DataPosition();
      writer.Append(expected.directories[d].entries[e].stored);
    }
  }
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
    if (entry.number != 2) return;
    state.Archive().Seek(entry.record.Offset);
    ExtractEntryTo(state.Archive(), out, entry.record.Size, entry.record.Type, buffer);
  });
  EXPECT_EQ(out.data, text);
}

TEST(ArchiveWriting, RefusesWhatNoArchiveCanHoldBeforeWriting) {
  auto planWith = [](std::size_t directories, std::size_t nameBytes) {
    ArchivePlan plan;
    plan.directories.resize(directories);
    plan.directories.back().name = std::string(nameBytes, 'd');
    plan.directories.back().entries.push_back({std::string(nameBytes, 'e'), 32, 0, 0, 0});
    return plan;
  };
  EXPECT_NO_THROW(CheckPlan(planWith(10000, 255)));
  for (const ArchivePlan& plan : {planWith(10001, 1), planWith(1, 256)}) {
    MemoryArchiveSink sink;
    EXPECT_THROW(brindle::ArchiveWriter(sink, plan), Failure);
    EXPECT_TRUE(sink.bytes.empty());
  }
  ArchivePlan longEntry = planWith(1, 1);
  longEntry.directories[0].entries[0].FileName.assign(256, 'x');
  EXPECT_THROW(CheckPlan(longEntry), Failure);
}

// Counts what it is given and keeps nothing, so that 2 GiB cost no memory.
class CountingArchiveSink : public ArchiveSink {
 public:
  void Write(const std::uint8_t*, std::size_t count) override { written += count; }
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
  for (std::int64_t left = room; left >= static_cast<std::int64_t>(piece.size());
       left -= static_cast<std::int64_t>(piece.size())) {
    writer.Append(piece);
  }
  const std::uint64_t before = sink.written;
  EXPECT_THROW(writer.Append(piece), Failure);
  EXPECT_EQ(sink.written, before);  // nothing of the refused piece was written
  EXPECT_GT(writer.DataPosition(), 0);
  std::vector<std::uint8_t> rest(static_cast<std::size_t>(kMaxArchiveBytes - writer.Size()));
  writer.Append(rest);
  EXPECT_EQ(writer.Size(), kMaxArchiveBytes);
  const std::uint8_t one = 0;
  EXPECT_THROW(writer.Append({&one, 1}), Failure);
}

TEST(StoredData, ExtentFollowsEachTypesRule) {
  // Data at 100: a plain entry, two chunks yielding 6 + 6 for a Size of 10
  // followed by a third that no reader reaches, and bytes for other types.
  Bytes data(100, 0xAA);
  PutBytes(data, BytesOf("0123456789"));                     // 100..109
  PutBytes(data, StoredChunk(BytesOf("aaaaaa")));            // 110..117
  PutBytes(data, LzssChunk(LzssEncode(BytesOf("bbbbbb"))));  // 118..
  const auto third = static_cast<std::int32_t>(data.size());
  PutBytes(data, StoredChunk(BytesOf("cccccc")));
  // Last, a chunk declaring 10 bytes of which the archive holds 5.
  const auto cutPayload = static_cast<std::int32_t>(data.size());
  PutBytes(data, StoredChunk(BytesOf("abcdefghij")));
  data.resize(data.size() - 5);
  ArchiveStream archive = StreamOver(data);
  TransferBuffer scratch;

  struct Case {
    const char* what;
    EntryRecord record;
    StoredExtent extent;
  } cases[] = {
      {"plain", {"p", 32, 100, 10, 0}, {100, 10}},
      {"plain, negative Size", {"p", 32, 100, -5, 0}, {100, 0}},
      {"chunks up to Size", {"c", 64, 110, 10, 0}, {110, third - 110}},
      {"chunks, Size 0", {"c", 64, 110, 0, 0}, {110, 0}},
      {"other type: PackedSize", {"o", 16, 100, 0, 7}, {100, 7}},
      {"other type, negative PackedSize", {"o", 16, 100, 50, -1}, {100, 0}},
      {"other type, negative Offset", {"o", 48, -4, 50, 9}, {-4, 0}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(StoredExtentOf(archive, c.record, scratch), c.extent) << c.what;
  }

  // Data that would not extract whole cannot be carried across.
  const EntryRecord cutPlain{"p", 32, 100, 1000, 0};
  const EntryRecord cutChunks{"c", 64, third, 100, 0};
  // Its bytes reach Size, so a reader takes them; its extent is not whole.
  const EntryRecord cutLastPayload{"cut payload", 64, cutPayload, 3, 0};
  const EntryRecord packedPastTheEnd{"packed past the end", 7, 100, 0, 1000};
  for (const EntryRecord& record : {cutPlain, cutChunks, cutLastPayload, packedPastTheEnd}) {
    try {
      StoredExtentOf(archive, record, scratch);
      ADD_FAILURE() << record.FileName << " should fail";
    } catch (const Failure& failure) {
      EXPECT_EQ(failure.Kind(), FailureKind::EndOfArchive) << failure.what();
    }
  }

  Bytes copied;
  EXPECT_EQ(
      CopyStoredBytes(
          archive, {110, third - 110},
          [&](const std::uint8_t* b, std::size_t n) { copied.insert(copied.end(), b, b + n); },
          scratch),
      third - 110);
  EXPECT_EQ(copied, Bytes(data.begin() + 110, data.begin() + third));
  EXPECT_EQ(FirstChunkDecodedSize(archive, {"c", 64, 110, 10, 0}, scratch), 6u);
}

TEST(StoredData, DataThatWouldNotExtractWholeFailsWithTheKindOfItsDamage) {
  const Bytes archiveBytes = Concat({StoredChunk(BytesOf("ok")), LzssChunk(ExpandingLzssStream()),
                                     StoredChunk(BytesOf("CUT-SHORT"))});
  const std::int32_t cutAt =
      static_cast<std::int32_t>(archiveBytes.size() - StoredChunk(BytesOf("CUT-SHORT")).size());
  ArchiveStream archive(std::make_unique<MemorySource>(archiveBytes));
  TransferBuffer scratch;
  struct Case {
    EntryRecord record;
    FailureKind kind;
    const char* text;
  };
  const Case cases[] = {
      {{"corrupt", 64, 0, 100, 0},
       FailureKind::CorruptChunk,
       "The entry's data cannot be read whole: a compressed chunk behind its first 2 of 100 "
       "bytes is corrupt; the rest reads as zeros"},
      {{"cut", 64, cutAt, 100, 0},
       FailureKind::EndOfArchive,
       "The entry's data cannot be read whole: its data ends after 9 of its 100 bytes (cut "
       "short by the end of the archive); the rest reads as zeros"},
      {{"outside", 64, -7, 100, 0},
       FailureKind::EndOfArchive,
       "The entry's data cannot be read whole: its Offset -7 lies outside the archive; it reads "
       "as zeros"},
  };
  for (const Case& c : cases) {
    for (bool extent : {true, false}) {
      try {
        if (extent) {
          StoredExtentOf(archive, c.record, scratch);
        } else {
          FirstChunkDecodedSize(archive, c.record, scratch);
        }
        ADD_FAILURE() << c.record.FileName << " should fail";
      } catch (const Failure& failure) {
        EXPECT_EQ(failure.Kind(), c.kind) << c.record.FileName;
        EXPECT_STREQ(failure.what(), c.text);
      }
    }
  }
}

TEST(EntryEncoding, ChunksAreCutAsOnePassWouldCutThemWhateverTheReadsAndJobs) {
  // More than one batch of chunks, read in odd small pieces.
  const Bytes data = ProseLike(5 * 1024 * 1024 + 777, 3);
  auto encode = [&](unsigned jobs, std::size_t readPiece) {
    std::size_t at = 0;
    Bytes stored;
    EncodedEntry encoded = EncodeEntryData(
        [&](std::uint8_t* destination, std::size_t count) {
          std::size_t n = std::min({count, readPiece, data.size() - at});
          std::copy_n(data.begin() + static_cast<std::ptrdiff_t>(at), n, destination);
          at += n;
          return n;
        },
        EntryTypeLzss, {CompressionLevel::Fast, 16384, jobs},
        [&](std::span<const std::uint8_t> bytes) {
          stored.insert(stored.end(), bytes.begin(), bytes.end());
        });
    EXPECT_EQ(encoded.size, static_cast<std::int32_t>(data.size()));
    EXPECT_EQ(encoded.storedSize, static_cast<std::int32_t>(stored.size()));
    return stored;
  };
  const Bytes one = encode(1, 1000);
  EXPECT_EQ(one, EncodeChunks(data, 16384, CompressionLevel::Fast, 1));
  EXPECT_EQ(encode(2, 65536), one);

  ArchiveStream archive = StreamOver(one);
  CollectingSink out;
  TransferBuffer buffer;
  ExtractChunks(archive, out, static_cast<std::int32_t>(data.size()), buffer);
  EXPECT_EQ(out.data, data);
}

TEST(EntryEncoding, PlainDataIsStoredAsItIsAndOtherTypesAreRefused) {
  const Bytes data = BytesOf("plain bytes");
  bool given = false;
  Bytes stored;
  auto read = [&](std::uint8_t* destination, std::size_t) {
    if (given) return std::size_t{0};
    given = true;
    std::copy(data.begin(), data.end(), destination);
    return data.size();
  };
  auto write = [&](std::span<const std::uint8_t> b) {
    stored.insert(stored.end(), b.begin(), b.end());
  };
  EncodedEntry encoded = EncodeEntryData(read, EntryTypePlain, {}, write);
  EXPECT_EQ(stored, data);
  EXPECT_EQ(encoded.size, 11);
  EXPECT_EQ(encoded.storedSize, 11);
  EXPECT_THROW(EncodeEntryData(read, 16, {}, write), Failure);
}

// Reads data in pieces of at most piece bytes.
DataReader ReaderOver(const Bytes& data, std::size_t piece = SIZE_MAX) {
  auto at = std::make_shared<std::size_t>(0);
  return [&data, at, piece](std::uint8_t* destination, std::size_t count) {
    std::size_t n = std::min({count, piece, data.size() - *at});
    std::copy_n(data.begin() + static_cast<std::ptrdiff_t>(*at), n, destination);
    *at += n;
    return n;
  };
}

TEST(EntryEncodingQueue, WritesEachEntryWholeAndInTurnWhileLaterOnesAreRead) {
  struct Queued {
    const char* name;
    Bytes data;
    std::int32_t type;
    std::size_t chunkSize;
  };
  const std::vector<Queued> entries = {
      {"empty", {}, EntryTypeLzss, 16384},
      {"one byte", BytesOf("x"), EntryTypeLzss, 16384},
      {"prose", ProseLike(40000, 1), EntryTypeLzss, 4096},
      {"plain", BinaryLike(5 * 1024 * 1024 + 3, 2), EntryTypePlain, 0},
      {"three batches", BinaryLike(9 * 1024 * 1024 + 5, 3), EntryTypeLzss, 32767},
      {"small", ProseLike(700, 4), EntryTypeLzss, 100},
      // Data that fills its last batch (1 MiB) exactly: an empty batch ends it.
      {"whole batches", BinaryLike(2 * 1024 * 1024, 7), EntryTypeLzss, 16384},
      {"plain whole batch", BinaryLike(1024 * 1024, 8), EntryTypePlain, 0},
  };
  std::vector<std::string> events;
  std::vector<Bytes> stored(entries.size());
  std::vector<EncodedEntry> ends(entries.size());
  {
    EntryEncodingQueue queue;
    for (std::size_t i = 0; i < entries.size(); ++i) {
      EntryHooks hooks;
      hooks.begin = [&, i] { events.push_back("begin " + std::to_string(i)); };
      hooks.write = [&, i](std::span<const std::uint8_t> bytes) {
        if (events.back() != "write " + std::to_string(i)) {
          events.push_back("write " + std::to_string(i));
        }
        stored[i].insert(stored[i].end(), bytes.begin(), bytes.end());
      };
      hooks.end = [&, i](const EncodedEntry& encoded) {
        events.push_back("end " + std::to_string(i));
        ends[i] = encoded;
      };
      queue.Add(ReaderOver(entries[i].data, 100000), entries[i].type,
                {CompressionLevel::Fast, entries[i].chunkSize, 2}, std::move(hooks));
      // Nothing of an entry is written before its turn.
      for (const std::string& event : events) EXPECT_LE(event.back() - '0', int(i)) << event;
    }
    queue.Flush();
  }

  std::vector<std::string> expected;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    expected.push_back("begin " + std::to_string(i));
    if (!entries[i].data.empty()) expected.push_back("write " + std::to_string(i));
    expected.push_back("end " + std::to_string(i));
  }
  EXPECT_EQ(events, expected);
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const Queued& entry = entries[i];
    const Bytes want = entry.type == EntryTypePlain
                           ? entry.data
                           : EncodeChunks(entry.data, entry.chunkSize, CompressionLevel::Fast, 1);
    EXPECT_TRUE(stored[i] == want) << entry.name;
    EXPECT_EQ(ends[i].size, static_cast<std::int32_t>(entry.data.size())) << entry.name;
    EXPECT_EQ(ends[i].storedSize, static_cast<std::int32_t>(want.size())) << entry.name;
  }
}

TEST(EntryEncodingQueue, AFailureLeavesNoWorkBehindAndTheWorkersServeOn) {
  struct ReadFailed {};
  const Bytes data = BinaryLike(6 * 1024 * 1024, 5);
  struct Case {
    const char* name;
    bool failRead;   // the third entry's read fails in its second batch
    bool failWrite;  // the second entry's write fails
  };
  for (const Case& c : {Case{"read", true, false}, Case{"write", false, true}}) {
    bool thrown = false;
    try {
      EntryEncodingQueue queue;
      for (int i = 0; i < 3; ++i) {
        DataReader read = ReaderOver(data);
        if (i == 2 && c.failRead) {
          read = [read, given = std::size_t{0}](std::uint8_t* destination,
                                                std::size_t count) mutable {
            if (given >= 5 * 1024 * 1024) throw ReadFailed{};
            std::size_t n = read(destination, std::min<std::size_t>(count, 1024 * 1024));
            given += n;
            return n;
          };
        }
        EntryHooks hooks;
        hooks.write = [&, i](std::span<const std::uint8_t>) {
          if (i == 1 && c.failWrite) throw ReadFailed{};
        };
        queue.Add(read, EntryTypeLzss, {CompressionLevel::Default, 16384, 2}, std::move(hooks));
      }
      queue.Flush();
    } catch (const ReadFailed&) {
      thrown = true;
    }
    EXPECT_TRUE(thrown) << c.name;
  }
  // Chunks of the dropped batches are not framed into freed memory (the
  // sanitizer build would see it), and the workers take new work.
  const Bytes small = ProseLike(100000, 6);
  EXPECT_EQ(EncodeChunks(small, 4096, CompressionLevel::Fast, 2),
            EncodeChunks(small, 4096, CompressionLevel::Fast, 1));
}

}  // namespace
}  // namespace brindle::testing
