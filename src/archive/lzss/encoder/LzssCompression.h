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

#include "archive/lzss/encoder/CompressionLevel.h"

namespace brindle {

// A chunk decodes into one transfer buffer, so no chunk may be larger:
// std::invalid_argument for a chunk size of 0 or above 65536 bytes.
void CheckChunkSize(std::size_t chunkSize);

// Compresses data, one chunk of at most kMaxChunkDecoded (65536) bytes (else
// std::invalid_argument), as one LZSS stream (no chunk header). The result
// may be larger than data (incompressible input); callers store such chunks
// raw.
std::vector<std::uint8_t> LzssCompress(std::span<const std::uint8_t> data, CompressionLevel level);

}  // namespace brindle
