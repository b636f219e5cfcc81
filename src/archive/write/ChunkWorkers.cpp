#include "archive/write/ChunkWorkers.h"

#include <algorithm>
#include <cstring>

#include "archive/format/ChunkFormat.h"
#include "archive/lzss/encoder/LzssChunkEncoder.h"

namespace brindle::lzss {
namespace {

// More threads than this gain nothing but their set-up.
constexpr std::size_t kMaxThreads = 64;

std::uint8_t* PutChunkHeader(std::uint8_t* out, bool stored, std::size_t length) {
  return ChunkHeader{stored, static_cast<std::uint16_t>(length)}.Put(out);
}

// One chunk with its header, written at out (room for MaxFramedSize bytes);
// returns the bytes written. A chunk is stored raw when its LZSS stream would
// be no smaller, or too long for the header's 15 bits. A chunk of more than
// kMaxChunkPayload decoded bytes cannot be stored in one piece: it is stored
// as several chunks of at most kMaxChunkPayload bytes each, which decode to
// the same bytes one after another.
std::size_t FrameChunk(std::span<const std::uint8_t> chunk, CompressionLevel level,
                       std::uint8_t* out) {
  const std::span<const std::uint8_t> payload = ThreadEncoder().Compress(chunk, level);
  std::uint8_t* next = out;
  if (payload.size() < chunk.size() && payload.size() <= kMaxChunkPayload) {
    next = PutChunkHeader(next, false, payload.size());
    std::memcpy(next, payload.data(), payload.size());
    return static_cast<std::size_t>(next - out) + payload.size();
  }
  for (std::size_t at = 0; at < chunk.size(); at += kMaxChunkPayload) {
    std::size_t length = std::min(kMaxChunkPayload, chunk.size() - at);
    next = PutChunkHeader(next, true, length);
    std::memcpy(next, chunk.data() + at, length);
    next += length;
  }
  return static_cast<std::size_t>(next - out);
}

}  // namespace

std::size_t MaxFramedSize(std::size_t size) {
  return size + kChunkHeaderBytes * ((size + kMaxChunkPayload - 1) / kMaxChunkPayload);
}

std::size_t ChunkBatch::Compact() {
  const std::size_t slot = MaxFramedSize(chunkSize);
  std::size_t total = 0;
  for (std::size_t index = 0; index < framedSize_.size(); ++index) {
    // Every slot before this one has shrunk or kept its size: the move is
    // never forward, and never onto bytes still to be moved.
    std::memmove(out + total, out + index * slot, framedSize_[index]);
    total += framedSize_[index];
  }
  return total;
}

std::size_t ChunkWorkers::PoolPlaces(const ChunkBatch& batch) {
  return batch.workerLimit - std::min<std::size_t>(batch.workerLimit, batch.ownerHelps_);
}

unsigned ChunkWorkers::HardwareThreads() {
  // Asked once: the answer comes from a file under /sys.
  static const unsigned count = std::max(1u, std::thread::hardware_concurrency());
  return count;
}

ChunkWorkers& ChunkWorkers::Shared() {
  static ChunkWorkers workers;
  return workers;
}

ChunkWorkers::~ChunkWorkers() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    quit_ = true;
  }
  work_.notify_all();
  for (std::thread& thread : threads_) thread.join();
}

void ChunkWorkers::Submit(ChunkBatch& batch, bool ownerHelps) {
  batch.framedSize_.assign(batch.Chunks(), 0);
  batch.failure_ = nullptr;
  batch.next_ = batch.done_ = batch.working_ = 0;
  batch.ownerHelps_ = ownerHelps;
  const std::size_t places = PoolPlaces(batch);
  std::lock_guard<std::mutex> lock(mutex_);
  while (threads_.size() < std::min({places, batch.Chunks(), kMaxThreads})) {
    try {
      threads_.emplace_back([this] { Serve(); });
    } catch (...) {
      break;  // A thread that cannot be started: fewer work (see Finish).
    }
  }
  if (batch.Chunks() == 0) return;
  queue_.push_back(&batch);
  if (places > 0) work_.notify_all();
}

void ChunkWorkers::Finish(ChunkBatch& batch) {
  std::unique_lock<std::mutex> lock(mutex_);
  // Without threads, nobody else would.
  if (batch.ownerHelps_ || threads_.empty()) {
    while (batch.next_ < batch.Chunks()) FrameOne(batch, lock, false);
  }
  done_.wait(lock, [&] { return batch.done_ == batch.Chunks(); });
  if (batch.failure_) std::rethrow_exception(batch.failure_);
}

bool ChunkWorkers::Done(ChunkBatch& batch) {
  std::lock_guard<std::mutex> lock(mutex_);
  return batch.done_ == batch.Chunks();
}

void ChunkWorkers::Withdraw(ChunkBatch& batch) {
  std::unique_lock<std::mutex> lock(mutex_);
  if (batch.done_ == batch.Chunks()) return;
  batch.done_ += batch.Chunks() - batch.next_;
  batch.next_ = batch.Chunks();
  done_.wait(lock, [&] { return batch.working_ == 0; });
  queue_.remove(&batch);
}

void ChunkWorkers::Serve() {
  std::unique_lock<std::mutex> lock(mutex_);
  while (true) {
    ChunkBatch* batch = nullptr;
    work_.wait(lock, [&] { return quit_ || (batch = NextWork()) != nullptr; });
    if (quit_) return;
    FrameOne(*batch, lock, true);
  }
}

ChunkBatch* ChunkWorkers::NextWork() {
  for (ChunkBatch* batch : queue_) {
    if (batch->next_ < batch->Chunks() && batch->working_ < PoolPlaces(*batch)) return batch;
  }
  return nullptr;
}

void ChunkWorkers::FrameOne(ChunkBatch& batch, std::unique_lock<std::mutex>& lock, bool byPool) {
  const std::size_t index = batch.next_++;
  batch.working_ += byPool;
  lock.unlock();
  std::exception_ptr failure;
  std::size_t framed = 0;
  try {
    const std::size_t at = index * batch.chunkSize;
    const std::size_t size = std::min(batch.chunkSize, batch.data.size() - at);
    framed = FrameChunk(batch.data.subspan(at, size), batch.level,
                        batch.out + index * MaxFramedSize(batch.chunkSize));
  } catch (...) {
    failure = std::current_exception();
  }
  lock.lock();
  batch.working_ -= byPool;
  ++batch.done_;
  batch.framedSize_[index] = framed;
  if (failure && !batch.failure_) {
    // The batch has failed: what nobody has taken yet is given up.
    batch.failure_ = failure;
    batch.done_ += batch.Chunks() - batch.next_;
    batch.next_ = batch.Chunks();
  }
  if (batch.done_ == batch.Chunks()) {
    queue_.remove(&batch);
    done_.notify_all();
  } else if (batch.working_ == 0 && batch.next_ == batch.Chunks()) {
    // Withdraw waits for the last chunk under way.
    done_.notify_all();
  }
  // A place under the batch's limit has come free.
  if (byPool && batch.next_ < batch.Chunks()) work_.notify_one();
}

}  // namespace brindle::lzss
