#pragma once

// The length an LZSS chunk decodes to, found without decoding it: walking
// the flag bits and each match's length (LzssFormat.h) is enough. A chunked
// entry's index needs only these lengths, and walking them costs a fraction
// of decoding.

#include <cstddef>
#include <cstdint>
#include <span>

namespace brindle {

// Returns what UnLzssChunk would return for these compressed bytes and a
// destination of capacity bytes. Fails with CorruptChunkFailure where
// UnLzssChunk would: when the chunk decodes to more than capacity bytes.
std::size_t LzssDecodedLength(std::span<const std::uint8_t> compressed, std::size_t capacity);

}  // namespace brindle
