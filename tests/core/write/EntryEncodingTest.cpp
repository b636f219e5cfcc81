// The encoding of new entry data: chunks cut as one pass over the data would
// cut them, whatever the reads and jobs, and the queue that writes each
// entry whole and in turn while later ones are read.

#include "archive/write/EntryEncoding.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "archive/entry/EntryExtraction.h"
#include "archive/format/ArchiveFormat.h"
#include "archive/format/ArchiveStream.h"
#include "support/ArchiveWriter.h"
#include "support/EncodeEntry.h"
#include "support/LzssEncoder.h"
#include "support/SampleData.h"

namespace brindle::testing {
namespace {

// Encodes generated data through EncodeEntryData and EntryEncodingQueue and compares the stored
// bytes with what EncodeChunks makes of the same data with one job. Readers hand out a buffer
// piece by piece and return zero at its end, while writers and hooks append what they are given to
// vectors. The queue tests also record the order of the hook calls and check that an exception
// thrown by a reader or a hook reaches the caller. Readers and hooks hold references, so the
// buffers and result vectors are declared before the queue that uses them.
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

TEST(EntryEncoding, ChunksAreCutAsOnePassWouldCutThemWhateverTheReadsAndJobs) {
  // More than one batch of chunks, read in odd small pieces.
  const Bytes data = ProseLike(5 * 1024 * 1024 + 777, 3);
  // Each run starts with its own read position and its own stored bytes, so two runs differ just
  // in their jobs and read size.
  auto encode = [&](unsigned jobs, std::size_t readPiece) {
    std::size_t at = 0;
    Bytes stored;
    EncodedEntry encoded = EncodeEntryData(
        [&](std::uint8_t* destination, std::size_t count) {
          // At the end of data the last term is zero, and the zero returned ends the input. With a
          // limit of 1000 bytes, chunks straddle reads: 16 reads give 16000 bytes, 384 short of a
          // chunk.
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
  // 5 MiB and 777 bytes make 320 chunks of 16384 and a last one of 777. A chunk cut short where a
  // read or a batch ends would add a header and fail here.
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
  // Ignores the room it is offered, which has to hold the 11 bytes of data, and gives everything
  // on the first call.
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
  // The reader is used up by now and returns zero, so the refusal has to come from the type 16,
  // not from the data.
  EXPECT_THROW(EncodeEntryData(read, 16, {}, write), Failure);
}

// Reads data in pieces of at most piece bytes.
DataReader ReaderOver(const Bytes& data, std::size_t piece = SIZE_MAX) {
  // The position is shared on the heap, so a copy of the reader goes on where the other stopped
  // instead of starting over. The data is held by reference and must outlive every copy.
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
  // The chunk sizes leave different tails: 40000 bytes cut by 4096 end in a chunk of 3136, while
  // 700 cut by 100 come out even in seven.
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
        // Successive writes of one entry count as one event, since their number depends on the
        // batches. Another entry's write in between would give a second line and break the
        // comparison with expected. back() needs the line that begin has already pushed.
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
    // Entries may still be waiting after the last Add; the checks below need all of them written
    // and ended.
    queue.Flush();
  }

  std::vector<std::string> expected;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    expected.push_back("begin " + std::to_string(i));
    // An empty entry still begins and ends, but its write hook is not called.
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
  // A type unrelated to Failure, so catching it shows that the exception arrives as it was thrown.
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
      // The queue lives inside the try block, so unwinding destroys it before the handler runs,
      // while data still exists for its readers.
      EntryEncodingQueue queue;
      for (int i = 0; i < 3; ++i) {
        DataReader read = ReaderOver(data);
        if (i == 2 && c.failRead) {
          read = [read, given = std::size_t{0}](std::uint8_t* destination,
                                                std::size_t count) mutable {
            // With full reads of 1 MiB, five calls pass and the sixth throws although 1 MiB of the
            // 6 is still unread.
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
  // 100000 bytes make 25 chunks, the last of 1696 bytes; after both failures, two jobs must still
  // frame them just as one does.
  EXPECT_EQ(EncodeChunks(small, 4096, CompressionLevel::Fast, 2),
            EncodeChunks(small, 4096, CompressionLevel::Fast, 1));
}

}  // namespace
}  // namespace brindle::testing
