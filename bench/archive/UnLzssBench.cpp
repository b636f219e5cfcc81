// The LZSS chunk decoder against a textbook decoder of the same format, on
// chunks made by the test encoder. Both read the chunk from an archive in
// memory and write into a TransferBuffer-sized block; the figure is decoded
// bytes per second.

#include <benchmark/benchmark.h>

#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "archive/entry/ChunkWalk.h"
#include "archive/entry/EntryExtraction.h"
#include "archive/lzss/Unlzss32.h"
#include "support/ArchiveWriter.h"
#include "support/LzssEncoder.h"
#include "support/SampleData.h"

namespace {

using brindle::testing::Bytes;

// The decoder as it is usually written: the compressed bytes are fetched one
// call at a time, every decoded byte goes through a 4096-byte ring, and a
// flag register with a marker in its high byte says when the next flag byte
// is due.
class TextbookDecoder {
 public:
  std::size_t Decode(std::span<const std::uint8_t> compressed,
                     std::span<std::uint8_t> destinationSpan) {
    input_ = compressed;
    inputPosition_ = 0;
    std::uint8_t* destination = destinationSpan.data();
    const std::size_t capacity = destinationSpan.size();
    std::memset(ring_, ' ', sizeof ring_);
    unsigned r = 4078;
    unsigned flags = 0;
    std::size_t produced = 0;
    auto put = [&](std::uint8_t c) {
      if (produced == capacity) throw brindle::CorruptChunkFailure();
      destination[produced++] = c;
      ring_[r] = c;
      r = (r + 1) & 0xFFF;
    };
    while (true) {
      if (((flags >>= 1) & 0x100) == 0) {
        int c = GetByte();
        if (c < 0) break;
        flags = static_cast<unsigned>(c) | 0xFF00;
      }
      int c = GetByte();
      if (c < 0) break;
      if (flags & 1) {
        put(static_cast<std::uint8_t>(c));
      } else {
        int j = GetByte();
        if (j < 0) break;
        unsigned p = static_cast<unsigned>(c) | static_cast<unsigned>(j & 0xF0) << 4;
        int length = (j & 0x0F) + 3;
        for (int k = 0; k < length; ++k) put(ring_[(p + static_cast<unsigned>(k)) & 0xFFF]);
      }
    }
    return produced;
  }

 private:
  int GetByte() {
    if (inputPosition_ >= input_.size()) return -1;
    return input_[inputPosition_++];
  }

  std::span<const std::uint8_t> input_;
  std::size_t inputPosition_ = 0;
  std::uint8_t ring_[4096];
};

// One chunk's compressed bytes and what they decode to.
struct Chunk {
  Bytes compressed;
  std::size_t decodedSize = 0;
};

Chunk MakeChunk(const Bytes& data) {
  Chunk chunk{brindle::testing::LzssEncode(data), data.size()};
  if (chunk.compressed.size() > 0x7FFF) throw std::runtime_error("chunk too large");
  if (brindle::testing::ReferenceLzssDecode(chunk.compressed) != data) {
    throw std::runtime_error("encoder round trip failed");
  }
  return chunk;
}

const Chunk& TextChunk() {
  static const Chunk chunk = MakeChunk(brindle::testing::ProseLike(65536, 42));
  return chunk;
}

const Chunk& BinaryChunk() {
  static const Chunk chunk = MakeChunk(brindle::testing::BinaryLike(40000, 7));
  return chunk;
}

template <typename Decode>
void RunDecoder(benchmark::State& state, const Chunk& chunk, Decode decode) {
  brindle::ArchiveStream archive(std::make_unique<brindle::MemorySource>(chunk.compressed));
  brindle::TransferBuffer buffer;
  std::vector<std::uint8_t> room(brindle::kMaxChunkPayload);
  for (auto _ : state) {
    // The chunk's bytes as an extraction takes them from the archive.
    archive.Seek(0);
    const std::span<const std::uint8_t> payload =
        brindle::ReadChunkPayload(archive, chunk.compressed.size(), room.data());
    std::size_t produced = decode(payload, std::span<std::uint8_t>(buffer.data(), buffer.size()));
    if (produced != chunk.decodedSize) state.SkipWithError("wrong decoded size");
    benchmark::DoNotOptimize(buffer.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(chunk.decodedSize) * state.iterations());
  state.counters["ratio"] =
      static_cast<double>(chunk.compressed.size()) / static_cast<double>(chunk.decodedSize);
}

void BM_UnLzssChunk(benchmark::State& state, const Chunk& (*chunk)()) {
  RunDecoder(state, chunk(), brindle::UnLzssChunk);
}

void BM_TextbookUnLzss(benchmark::State& state, const Chunk& (*chunk)()) {
  TextbookDecoder decoder;
  RunDecoder(state, chunk(), [&](auto&&... args) { return decoder.Decode(args...); });
}

BENCHMARK_CAPTURE(BM_UnLzssChunk, text, TextChunk);
BENCHMARK_CAPTURE(BM_TextbookUnLzss, text, TextChunk);
BENCHMARK_CAPTURE(BM_UnLzssChunk, binary, BinaryChunk);
BENCHMARK_CAPTURE(BM_TextbookUnLzss, binary, BinaryChunk);

}  // namespace
