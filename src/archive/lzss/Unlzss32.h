#pragma once

// LZSS chunk decoder: 4096-byte window initially filled with spaces, first
// write at 4078, one flag bit per item (least significant first; 1 = literal
// byte, 0 = two-byte match of 3 to 18 bytes).

#include <cstddef>
#include <cstdint>

#include "archive/format/ArchiveStream.h"

namespace brindle {

// Decodes one chunk of compressedLength bytes, read from the archive's
// current position, into destination (capacity bytes). Consumes exactly
// compressedLength bytes (fewer only when the archive ends first) and returns
// the number of bytes decoded. Output that would exceed capacity fails with
// CorruptChunkFailure; nothing is ever written past the destination.
std::size_t UnLzssChunk(ArchiveStream& archive, std::uint8_t* destination, std::size_t capacity,
                        std::int32_t compressedLength);

}  // namespace brindle
