#include "archive/LzssCompression.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <exception>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "archive/internal/LzssChunkEncoder.h"

namespace brindle {
namespace {

constexpr std::uint16_t kStoredChunkBit = 0x8000;
// More threads than this gain nothing but their set-up.
constexpr std::size_t kMaxThreads = 64;

std::uint8_t* PutChunkHeader(std::uint8_t* out, bool stored, std::size_t length) {
  std::uint16_t header = static_cast<std::uint16_t>(length) | (stored ? kStoredChunkBit : 0);
  out[0] = static_cast<std::uint8_t>(header >> 8);
  out[1] = static_cast<std::uint8_t>(header & 0xFF);
  return out + 2;
}

// The most bytes a chunk of size bytes takes framed: stored, in pieces of at
// most kMaxChunkPayload bytes with a header each (a compressed chunk is
// always smaller).
std::size_t MaxFramedSize(std::size_t size) {
  return size + 2 * ((size + kMaxChunkPayload - 1) / kMaxChunkPayload);
}

// One chunk with its header, written at out (room for MaxFramedSize bytes);
// returns the bytes written. A chunk is stored raw when its LZSS stream would
// be no smaller, or too long for the header's 15 bits. A chunk of more than
// kMaxChunkPayload decoded bytes cannot be stored in one piece: it is stored
// as several chunks of at most kMaxChunkPayload bytes each, which decode to
// the same bytes one after another.
std::size_t FrameChunk(lzss::ChunkEncoder& encoder, std::span<const std::uint8_t> chunk,
                       CompressionLevel level, std::uint8_t* out) {
  const std::span<const std::uint8_t> payload = encoder.Compress(chunk, level);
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

// Threads that help compress chunks, kept from one call to the next: an
// archive of many small entries would otherwise start threads, and warm
// their encoders, for every entry.
class HelperThreads {
 public:
  static HelperThreads& Shared() {
    static HelperThreads threads;
    return threads;
  }

  ~HelperThreads() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      quit_ = true;
    }
    wake_.notify_all();
    for (std::thread& thread : threads_) thread.join();
  }

  // Runs task on the calling thread and on up to helpers other threads at
  // once, and returns when every run has returned. task must not throw, and
  // must leave nothing undone when the caller's own run returns but what
  // runs already under way finish (each run takes work from a shared
  // counter). One call at a time: a second caller waits.
  void Run(std::size_t helpers, const std::function<void()>& task) {
    std::lock_guard<std::mutex> oneCall(callMutex_);
    std::unique_lock<std::mutex> lock(mutex_);
    while (threads_.size() < helpers) {
      try {
        threads_.emplace_back([this] { Serve(); });
      } catch (...) {
        break;  // A thread that cannot be started: fewer help.
      }
    }
    task_ = &task;
    unclaimed_ = std::min(helpers, threads_.size());
    lock.unlock();
    wake_.notify_all();
    task();
    lock.lock();
    // Helpers that have not started by now would find nothing left to do.
    unclaimed_ = 0;
    done_.wait(lock, [&] { return running_ == 0; });
    task_ = nullptr;
  }

 private:
  HelperThreads() = default;

  void Serve() {
    std::unique_lock<std::mutex> lock(mutex_);
    while (true) {
      wake_.wait(lock, [&] { return quit_ || unclaimed_ > 0; });
      if (quit_) return;
      --unclaimed_;
      ++running_;
      const std::function<void()>* task = task_;
      lock.unlock();
      (*task)();
      lock.lock();
      if (--running_ == 0) done_.notify_all();
    }
  }

  std::mutex callMutex_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable done_;
  std::vector<std::thread> threads_;
  const std::function<void()>* task_ = nullptr;
  std::size_t unclaimed_ = 0;
  std::size_t running_ = 0;
  bool quit_ = false;
};

// The encoder of the calling thread, kept from one call to the next so that
// its tables are allocated once per thread.
lzss::ChunkEncoder& ThreadEncoder() {
  thread_local lzss::ChunkEncoder encoder;
  return encoder;
}

unsigned HardwareThreads() {
  // Asked once: the answer comes from a file under /sys.
  static const unsigned count = std::max(1u, std::thread::hardware_concurrency());
  return count;
}

void CheckChunkSize(std::size_t chunkSize) {
  if (chunkSize == 0 || chunkSize > kMaxChunkDecoded) {
    throw std::invalid_argument("chunk size must be 1 to 65536 bytes");
  }
}

}  // namespace

std::vector<std::uint8_t> LzssCompress(std::span<const std::uint8_t> data, CompressionLevel level) {
  if (!data.empty()) CheckChunkSize(data.size());
  const std::span<const std::uint8_t> stream = ThreadEncoder().Compress(data, level);
  return {stream.begin(), stream.end()};
}

std::size_t MaxEncodedSize(std::size_t size, std::size_t chunkSize) {
  CheckChunkSize(chunkSize);
  const std::size_t count = (size + chunkSize - 1) / chunkSize;
  if (count == 0) return 0;
  return (count - 1) * MaxFramedSize(chunkSize) + MaxFramedSize(size - (count - 1) * chunkSize);
}

std::vector<std::uint8_t> EncodeChunks(std::span<const std::uint8_t> data, std::size_t chunkSize,
                                       CompressionLevel level, unsigned jobs) {
  std::vector<std::uint8_t> out(MaxEncodedSize(data.size(), chunkSize));
  out.resize(EncodeChunksInto(data, chunkSize, level, jobs, out.data()));
  return out;
}

std::size_t EncodeChunksInto(std::span<const std::uint8_t> data, std::size_t chunkSize,
                             CompressionLevel level, unsigned jobs, std::uint8_t* out) {
  CheckChunkSize(chunkSize);
  const std::size_t count = (data.size() + chunkSize - 1) / chunkSize;
  if (jobs == 0) jobs = HardwareThreads();
  std::size_t threads = std::min({std::size_t{jobs}, count, kMaxThreads});

  if (threads <= 1) {
    // One thread: each chunk is framed right behind the one before.
    lzss::ChunkEncoder& encoder = ThreadEncoder();
    std::size_t total = 0;
    for (std::size_t at = 0; at < data.size(); at += chunkSize) {
      std::span<const std::uint8_t> chunk = data.subspan(at, std::min(chunkSize, data.size() - at));
      total += FrameChunk(encoder, chunk, level, out + total);
    }
    return total;
  }

  // Each chunk is framed in its own slot of out, as large as the chunk can
  // take framed (the last slot may be smaller, as its chunk may be); the
  // chunks are then moved together, in order.
  const std::size_t slot = MaxFramedSize(chunkSize);
  std::vector<std::size_t> framedSize(count);

  // Workers take the next chunk in turn; each chunk's bytes depend on that
  // chunk alone, so the order in which they are done does not matter.
  std::atomic<std::size_t> next{0};
  std::exception_ptr failure;
  std::atomic<bool> failed{false};
  auto work = [&] {
    try {
      lzss::ChunkEncoder& encoder = ThreadEncoder();
        for (std::size_t index; !failed && (index = next++) < count;) {
        std::size_t at = index * chunkSize;
        framedSize[index] =
            FrameChunk(encoder, data.subspan(at, std::min(chunkSize, data.size() - at)), level,
                       out + index * slot);
      }
    } catch (...) {
      if (!failed.exchange(true)) failure = std::current_exception();
    }
  };

  HelperThreads::Shared().Run(threads - 1, work);
  if (failure) std::rethrow_exception(failure);

  std::size_t total = 0;
  for (std::size_t index = 0; index < count; ++index) {
    // Every slot before this one has shrunk or kept its size: the move is
    // never forward, and never onto bytes still to be moved.
    std::memmove(out + total, out + index * slot, framedSize[index]);
    total += framedSize[index];
  }
  return total;
}

}  // namespace brindle
