#include "archive/LzssCompression.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <stdexcept>
#include <thread>

#include "archive/internal/LzssChunkEncoder.h"

namespace brindle {
namespace {

constexpr std::uint16_t kStoredChunkBit = 0x8000;

void PutChunkHeader(std::vector<std::uint8_t>& out, bool stored, std::size_t length) {
  std::uint16_t header = static_cast<std::uint16_t>(length) | (stored ? kStoredChunkBit : 0);
  out.push_back(static_cast<std::uint8_t>(header >> 8));
  out.push_back(static_cast<std::uint8_t>(header & 0xFF));
}

// One chunk with its header. A chunk is stored raw when its LZSS stream would
// be no smaller, or too long for the header's 15 bits. A chunk of more than
// kMaxChunkPayload decoded bytes cannot be stored in one piece: it is stored
// as several chunks of at most kMaxChunkPayload bytes each, which decode to
// the same bytes one after another.
void FrameChunk(lzss::ChunkEncoder& encoder, std::span<const std::uint8_t> chunk,
                CompressionLevel level, std::vector<std::uint8_t>& payload,
                std::vector<std::uint8_t>& out) {
  out.clear();
  encoder.Compress(chunk, level, payload);
  if (payload.size() < chunk.size() && payload.size() <= kMaxChunkPayload) {
    PutChunkHeader(out, false, payload.size());
    out.insert(out.end(), payload.begin(), payload.end());
    return;
  }
  for (std::size_t at = 0; at < chunk.size(); at += kMaxChunkPayload) {
    std::size_t length = std::min(kMaxChunkPayload, chunk.size() - at);
    PutChunkHeader(out, true, length);
    out.insert(out.end(), chunk.begin() + static_cast<std::ptrdiff_t>(at),
               chunk.begin() + static_cast<std::ptrdiff_t>(at + length));
  }
}

void CheckChunkSize(std::size_t chunkSize) {
  if (chunkSize == 0 || chunkSize > kMaxChunkDecoded) {
    throw std::invalid_argument("chunk size must be 1 to 65536 bytes");
  }
}

}  // namespace

std::vector<std::uint8_t> LzssCompress(std::span<const std::uint8_t> data, CompressionLevel level) {
  if (!data.empty()) CheckChunkSize(data.size());
  lzss::ChunkEncoder encoder;
  std::vector<std::uint8_t> out;
  encoder.Compress(data, level, out);
  return out;
}

std::vector<std::uint8_t> EncodeChunks(std::span<const std::uint8_t> data, std::size_t chunkSize,
                                       CompressionLevel level, unsigned jobs) {
  CheckChunkSize(chunkSize);
  const std::size_t count = (data.size() + chunkSize - 1) / chunkSize;
  std::vector<std::vector<std::uint8_t>> framed(count);

  // Workers take the next chunk in turn; each chunk's bytes depend on that
  // chunk alone, so the order in which they are done does not matter.
  std::atomic<std::size_t> next{0};
  std::exception_ptr failure;
  std::atomic<bool> failed{false};
  auto work = [&] {
    try {
      lzss::ChunkEncoder encoder;
      std::vector<std::uint8_t> payload;
      for (std::size_t index; !failed && (index = next++) < count;) {
        std::size_t at = index * chunkSize;
        FrameChunk(encoder, data.subspan(at, std::min(chunkSize, data.size() - at)), level, payload,
                   framed[index]);
      }
    } catch (...) {
      if (!failed.exchange(true)) failure = std::current_exception();
    }
  };

  if (jobs == 0) jobs = std::max(1u, std::thread::hardware_concurrency());
  std::size_t threads = std::min<std::size_t>(jobs, count);
  if (threads <= 1) {
    work();
  } else {
    std::vector<std::thread> workers;
    workers.reserve(threads - 1);
    try {
      for (std::size_t t = 1; t < threads; ++t) workers.emplace_back(work);
    } catch (...) {
      // A thread that cannot be started: the others, and this one, finish.
    }
    work();
    for (std::thread& worker : workers) worker.join();
  }
  if (failure) std::rethrow_exception(failure);

  std::size_t total = 0;
  for (const auto& chunk : framed) total += chunk.size();
  std::vector<std::uint8_t> out;
  out.reserve(total);
  for (const auto& chunk : framed) out.insert(out.end(), chunk.begin(), chunk.end());
  return out;
}

}  // namespace brindle
