#pragma once

// LZSS encoder for the archive's chunks: the exact stream UnLzssChunk reads
// (4096-byte window that starts as spaces, first write at 4078, one flag bit
// per item, least significant first, 1 = literal; a match is two bytes c, j
// for window position c | (j >> 4) << 8 and length (j & 0x0F) + 3).
//
// Every chunk is an independent stream, so chunks can be compressed on
// several threads; the output does not depend on how many.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace brindle {

enum class CompressionLevel {
  Fast,     // greedy parse over a few candidates of a hash table
  Default,  // lazy parse over a deeper hash chain
  Best,     // the smallest stream the format allows, for every chunk
};

// The most bytes one chunk may decode to: the extractor's transfer buffer.
inline constexpr std::size_t kMaxChunkDecoded = 65536;
// The most payload bytes one chunk header can announce (15 bits).
inline constexpr std::size_t kMaxChunkPayload = 0x7FFF;

// Compresses data, one chunk of at most kMaxChunkDecoded bytes (else
// std::invalid_argument), as one LZSS stream (no chunk header). The result
// may be larger than data (incompressible input); callers store such chunks
// raw.
std::vector<std::uint8_t> LzssCompress(std::span<const std::uint8_t> data, CompressionLevel level);

// The data of a Type-64 entry: data cut into chunks of chunkSize decoded
// bytes (the last one shorter), each framed by its 16-bit big-endian chunk
// header. A chunk is LZSS-compressed when that makes it smaller and its
// payload fits the header; otherwise it is stored raw. Empty data gives no
// chunks. chunkSize must be 1 to kMaxChunkDecoded (else
// std::invalid_argument). jobs threads compress chunks at once (0: one per
// hardware thread); the bytes are the same for any number of jobs.
std::vector<std::uint8_t> EncodeChunks(std::span<const std::uint8_t> data, std::size_t chunkSize,
                                       CompressionLevel level, unsigned jobs = 1);

// The most bytes EncodeChunks can give for size bytes of data.
std::size_t MaxEncodedSize(std::size_t size, std::size_t chunkSize);

// EncodeChunks into out, which has room for MaxEncodedSize(data.size(),
// chunkSize) bytes; returns the bytes written. For callers that keep one
// buffer from one call to the next.
std::size_t EncodeChunksInto(std::span<const std::uint8_t> data, std::size_t chunkSize,
                             CompressionLevel level, unsigned jobs, std::uint8_t* out);

}  // namespace brindle
