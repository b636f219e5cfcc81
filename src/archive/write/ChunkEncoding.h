#pragma once

// A Type-64 entry's data made from its bytes: cut into chunks, each
// compressed on the chunk workers and framed by its chunk header.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "archive/lzss/encoder/LzssCompression.h"

namespace brindle {

// The data of a Type-64 entry: data cut into chunks of chunkSize decoded
// bytes (the last one shorter), each framed by its 16-bit big-endian chunk
// header. A chunk is LZSS-compressed when that makes it smaller and its
// payload fits the header; otherwise it is stored raw. Empty data gives no
// chunks. chunkSize must be 1 to kMaxChunkSize (else
// std::invalid_argument). jobs threads compress chunks at once (0: one per
// hardware thread); the bytes are the same for any number of jobs.
std::vector<std::uint8_t> EncodeChunks(std::span<const std::uint8_t> data, std::size_t chunkSize,
                                       CompressionLevel level, unsigned jobs = 1);

// std::invalid_argument unless chunkSize is 1 to kMaxChunkSize.
void CheckChunkSize(std::size_t chunkSize);

// The most bytes EncodeChunks can give for size bytes of data.
std::size_t MaxEncodedSize(std::size_t size, std::size_t chunkSize);

// EncodeChunks into out, which has room for MaxEncodedSize(data.size(),
// chunkSize) bytes; returns the bytes written. For callers that keep one
// buffer from one call to the next.
std::size_t EncodeChunksInto(std::span<const std::uint8_t> data, std::size_t chunkSize,
                             CompressionLevel level, unsigned jobs, std::uint8_t* out);

}  // namespace brindle
