/*
 * Turns an entry's data into its stored form while it streams from read to write, either copied as
 * it is or compressed batch by batch. Bytes are counted before they are written, so both returned
 * sizes fit 32 bits. Bytes already handed to write stay written when a later step throws, and
 * empty data yields two zero sizes without a call to write.
 */
#include "archive/EntryEncoding.h"

#include <algorithm>
#include <vector>

#include "archive/ArchiveFormat.h"
#include "archive/Failures.h"
#include "archive/internal/ReusedBuffer.h"

namespace brindle {
namespace {

constexpr std::int64_t kMaxEntryBytes = 0x7FFFFFFF;
constexpr std::size_t kBatchBytes = 4 * 1024 * 1024;

// The batch read in and its stored form, for the calling thread.
struct BatchBuffers {
  ReusedBuffer input;
  ReusedBuffer output;
};

// The buffers outlive the call and serve the thread's next LZSS entry; a callback that encoded
// another one on this thread would share them in mid-batch.
BatchBuffers& ThreadBatchBuffers() {
  thread_local BatchBuffers buffers;
  return buffers;
}

// Fills destination as far as the data goes.
std::size_t ReadFull(const DataReader& read, std::uint8_t* destination, std::size_t count) {
  std::size_t filled = 0;
  // A reader may return less than asked before its end. Passing that on as a batch would make
  // EncodeEntryData stop early and lose the rest.
  while (filled < count) {
    std::size_t received = read(destination + filled, count - filled);
    if (received == 0) break;
    filled += received;
  }
  return filled;
}

void Count(std::int64_t& total, std::size_t more) {
  total += static_cast<std::int64_t>(more);
  if (total > kMaxEntryBytes) {
    throw Failure("The data is larger than an entry can be (at most " +
                  std::to_string(kMaxEntryBytes) + " bytes)");
  }
}

}  // namespace

EncodedEntry EncodeEntryData(const DataReader& read, std::int32_t type,
                             const EncodingOptions& options, const DataWriter& write) {
  std::int64_t size = 0;
  std::int64_t stored = 0;
  if (type == EntryTypePlain) {
    std::vector<std::uint8_t> buffer(64 * 1024);
    while (std::size_t received = read(buffer.data(), buffer.size())) {
      Count(size, received);
      write({buffer.data(), received});
    }
    stored = size;
  } else if (type == EntryTypeLzss) {
    if (options.chunkSize == 0 || options.chunkSize > kMaxChunkDecoded) {
      throw Failure("The chunk size must be 1 to " + std::to_string(kMaxChunkDecoded));
    }
    // A whole number of chunks per batch, so that the chunks are cut where
    // one pass over all the data would cut them.
    const std::size_t batch = std::max<std::size_t>(1, kBatchBytes / options.chunkSize);
    // With 16384-byte chunks a batch is 256 chunks, exactly 4 MiB; with 10000-byte chunks it is
    // 419, or 4190000 bytes.
    BatchBuffers& buffers = ThreadBatchBuffers();
    std::uint8_t* input = buffers.input.Room(batch * options.chunkSize);
    std::uint8_t* output =
        buffers.output.Room(MaxEncodedSize(batch * options.chunkSize, options.chunkSize));
    while (std::size_t received = ReadFull(read, input, batch * options.chunkSize)) {
      Count(size, received);
      const std::size_t framed = EncodeChunksInto({input, received}, options.chunkSize,
                                                  options.level, options.jobs, output);
      Count(stored, framed);
      write({output, framed});
      // A batch that is not full means the reader has reported its end, so it is not asked again.
      if (received < batch * options.chunkSize) break;
    }
  } else {
    throw Failure("Brindle cannot write entries of type " + std::to_string(type));
  }
  return {static_cast<std::int32_t>(size), static_cast<std::int32_t>(stored)};
}

}  // namespace brindle
