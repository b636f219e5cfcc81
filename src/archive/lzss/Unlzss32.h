#pragma once

// LZSS chunk decoder for the stream LzssFormat.h lays out.

#include <cstddef>
#include <cstdint>
#include <span>

namespace brindle {

// Decodes one chunk's compressed bytes into destination and returns the
// number of bytes decoded. Decoding ends with the input; an item cut short
// by that end produces nothing. Output that would not fit the destination
// fails with CorruptChunkFailure. Nothing is ever read outside compressed or
// written outside destination.
std::size_t UnLzssChunk(std::span<const std::uint8_t> compressed,
                        std::span<std::uint8_t> destination);

}  // namespace brindle
