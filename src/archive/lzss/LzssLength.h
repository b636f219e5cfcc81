#pragma once

// The length an LZSS chunk decodes to, found without decoding it: each
// literal yields one byte and each match (j & 0x0F) + 3, so walking the flag
// bits and item sizes is enough. A chunked entry's index needs only these
// lengths, and walking is several times faster than decoding.

#include <cstddef>
#include <cstdint>

#include "archive/format/ArchiveStream.h"

namespace brindle {

// Returns what UnLzssChunk would return for the chunk of compressedLength
// bytes at the archive's current position, and consumes the same bytes.
// Fails with CorruptChunkFailure where UnLzssChunk would: when the chunk
// decodes to more than capacity bytes.
std::size_t LzssDecodedLength(ArchiveStream& archive, std::int32_t compressedLength,
                              std::size_t capacity);

}  // namespace brindle
