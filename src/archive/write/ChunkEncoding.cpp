/*
 * Turns a span of bytes into framed chunks by handing one batch to the shared chunk workers and
 * waiting for it. EncodeChunks sizes its buffer with MaxEncodedSize, has EncodeChunksInto fill it,
 * then trims it to the byte count returned.
 */
#include "archive/write/ChunkEncoding.h"

#include <stdexcept>
#include <string>

#include "archive/format/ChunkFormat.h"
#include "archive/write/ChunkWorkers.h"

namespace brindle {

void CheckChunkSize(std::size_t chunkSize) {
  if (chunkSize == 0 || chunkSize > kMaxChunkSize) {
    throw std::invalid_argument("chunk size must be 1 to " + std::to_string(kMaxChunkSize) +
                                " bytes");
  }
}

std::size_t MaxEncodedSize(std::size_t size, std::size_t chunkSize) {
  CheckChunkSize(chunkSize);
  // Rounds up: 40000 bytes in chunks of 16384 make 3, the last holding 7232. Empty data must
  // return before count - 1 wraps.
  const std::size_t count = (size + chunkSize - 1) / chunkSize;
  if (count == 0) return 0;
  return (count - 1) * lzss::MaxFramedSize(chunkSize) +
         lzss::MaxFramedSize(size - (count - 1) * chunkSize);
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
  lzss::ChunkBatch batch;
  batch.data = data;
  batch.chunkSize = chunkSize;
  batch.level = level;
  batch.out = out;
  batch.workerLimit = jobs == 0 ? lzss::ChunkWorkers::HardwareThreads() : jobs;
  // The calling thread frames chunks too: it is one of the jobs.
  lzss::ChunkWorkers& workers = lzss::ChunkWorkers::Shared();
  // With one job the pool gets no place, so Finish frames every chunk on this thread.
  workers.Submit(batch, true);
  workers.Finish(batch);
  // Slots lie a worst-case chunk apart, so the gaps between them are closed here.
  return batch.Compact();
}

}  // namespace brindle
