#pragma once

// LZSS encoder for the archive's chunks: the exact stream UnLzssChunk reads
// (the layout is in LzssFormat.h).
//
// Every chunk is an independent stream, so chunks can be compressed on
// several threads; the output does not depend on how many.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "archive/lzss/encoder/CompressionLevel.h"

namespace brindle {

// Compresses data, at most lzss::kMaxDecodedBytes of it (else
// std::invalid_argument), as one LZSS stream (no chunk header). The result
// may be larger than data (incompressible input); callers store such chunks
// raw.
std::vector<std::uint8_t> LzssCompress(std::span<const std::uint8_t> data, CompressionLevel level);

}  // namespace brindle
