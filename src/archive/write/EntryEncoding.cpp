#include "archive/write/EntryEncoding.h"

#include <algorithm>
#include <vector>

#include "archive/Failures.h"
#include "archive/ReusedBuffer.h"
#include "archive/format/ArchiveFormat.h"
#include "archive/write/ChunkWorkers.h"

namespace brindle {
namespace {

// A batch's buffers are touched on first use, page by page, at a kernel's
// fault each (some microseconds apiece on a virtual machine): every batch
// under way at once costs its pages once per process, so batches are kept
// small and few. A megabyte is 64 chunks of 16 KiB, work enough for the
// workers while the thread that adds entries writes one batch and reads the
// next.
constexpr std::size_t kBatchBytes = 1024 * 1024;
// Data read and not yet written, at most: three full batches, one being
// read while two are compressed, or more smaller ones.
constexpr std::size_t kUnderWayBytes = 3 * kBatchBytes;
constexpr std::size_t kMaxBatches = 64;

// Fills destination as far as the data goes.
std::size_t ReadFull(const DataReader& read, std::uint8_t* destination, std::size_t count) {
  std::size_t filled = 0;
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

// An entry's hooks and what has been counted of it so far.
struct EntryEncodingQueue::Entry {
  EntryHooks hooks;
  std::int64_t size = 0;    // bytes read
  std::int64_t stored = 0;  // bytes written
};

// A batch's data and its stored form, kept for the next batch when written.
struct EntryEncodingQueue::Buffers {
  ReusedBuffer input;
  ReusedBuffer output;
};

// Up to kBatchBytes of one entry's data, as read; its chunks, if the entry
// is compressed, are under way on the worker threads.
struct EntryEncodingQueue::Batch {
  std::shared_ptr<Entry> entry;
  bool first = false;  // the entry's first batch
  bool last = false;   // its last
  bool compressed = false;
  std::size_t size = 0;
  std::unique_ptr<Buffers> buffers;
  lzss::ChunkBatch chunks;
};

EntryEncodingQueue::EntryEncodingQueue() = default;

EntryEncodingQueue::~EntryEncodingQueue() {
  // The workers may still be at chunks of batches that are about to go.
  for (const std::unique_ptr<Batch>& batch : batches_) {
    if (batch->compressed) lzss::ChunkWorkers::Shared().Withdraw(batch->chunks);
  }
}

void EntryEncodingQueue::Add(const DataReader& read, std::int32_t type,
                             const EncodingOptions& options, EntryHooks hooks) {
  std::size_t capacity = kBatchBytes;
  if (type == EntryTypeLzss) {
    if (options.chunkSize == 0 || options.chunkSize > kMaxChunkSize) {
      throw Failure("The chunk size must be 1 to " + std::to_string(kMaxChunkSize));
    }
    // A whole number of chunks per batch, so that the chunks are cut where
    // one pass over all the data would cut them.
    capacity = std::max<std::size_t>(1, kBatchBytes / options.chunkSize) * options.chunkSize;
  } else if (type != EntryTypePlain) {
    throw Failure("Brindle cannot write entries of type " + std::to_string(type));
  }
  auto entry = std::make_shared<Entry>();
  entry->hooks = std::move(hooks);
  for (bool first = true;; first = false) {
    WriteFinished();
    MakeRoom(capacity);
    auto batch = std::make_unique<Batch>();
    batch->entry = entry;
    batch->first = first;
    batch->buffers = TakeBuffers();
    std::uint8_t* input = batch->buffers->input.Room(capacity);
    batch->size = ReadFull(read, input, capacity);
    Count(entry->size, batch->size);
    batch->last = batch->size < capacity;
    // An entry that fills its last batch exactly ends with an empty one,
    // which needs no buffers: kept, they would stand idle while another
    // batch took fresh ones, and their pages.
    if (batch->size == 0) spare_.push_back(std::move(batch->buffers));
    if (type == EntryTypeLzss && batch->size > 0) {
      lzss::ChunkBatch& chunks = batch->chunks;
      chunks.data = {input, batch->size};
      chunks.chunkSize = options.chunkSize;
      chunks.level = options.level;
      chunks.out = batch->buffers->output.Room(MaxEncodedSize(capacity, options.chunkSize));
      chunks.workerLimit = options.jobs == 0 ? lzss::ChunkWorkers::HardwareThreads() : options.jobs;
      lzss::ChunkWorkers::Shared().Submit(chunks, false);
      batch->compressed = true;
    }
    underWay_ += batch->size;
    batches_.push_back(std::move(batch));
    if (batches_.back()->last) break;
  }
  WriteFinished();
}

void EntryEncodingQueue::Flush() {
  while (WriteOldest(true)) {
  }
}

void EntryEncodingQueue::WriteFinished() {
  while (WriteOldest(false)) {
  }
}

void EntryEncodingQueue::MakeRoom(std::size_t capacity) {
  while (underWay_ + capacity > kUnderWayBytes || batches_.size() >= kMaxBatches) {
    if (!WriteOldest(true)) break;
  }
}

bool EntryEncodingQueue::WriteOldest(bool wait) {
  if (batches_.empty()) return false;
  Batch& batch = *batches_.front();
  std::span<const std::uint8_t> stored;
  if (batch.buffers) stored = {batch.buffers->input.Data(), batch.size};
  if (batch.compressed) {
    lzss::ChunkWorkers& workers = lzss::ChunkWorkers::Shared();
    if (!wait && !workers.Done(batch.chunks)) return false;
    workers.Finish(batch.chunks);
    batch.compressed = false;  // nothing of it is under way any more
    stored = {batch.chunks.out, batch.chunks.Compact()};
  }
  Entry& entry = *batch.entry;
  if (batch.first && entry.hooks.begin) entry.hooks.begin();
  Count(entry.stored, stored.size());
  if (!stored.empty()) entry.hooks.write(stored);
  if (batch.last && entry.hooks.end) {
    entry.hooks.end(
        {static_cast<std::int32_t>(entry.size), static_cast<std::int32_t>(entry.stored)});
  }
  underWay_ -= batch.size;
  if (batch.buffers) spare_.push_back(std::move(batch.buffers));
  batches_.pop_front();
  return true;
}

std::unique_ptr<EntryEncodingQueue::Buffers> EntryEncodingQueue::TakeBuffers() {
  if (spare_.empty()) return std::make_unique<Buffers>();
  std::unique_ptr<Buffers> buffers = std::move(spare_.back());
  spare_.pop_back();
  return buffers;
}

}  // namespace brindle
