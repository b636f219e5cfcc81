#pragma once

// Generated contents for entries in tests and benchmarks. Every generator is
// deterministic for its seed.

#include <cstddef>
#include <cstdint>

#include "support/ArchiveWriter.h"

namespace brindle::testing {

// Words from a short list, spaces and line breaks: LZSS finds long matches.
Bytes WordText(std::size_t size, std::uint32_t seed);

// Prose-like text: sentences of words drawn, the common ones more often, from
// a vocabulary of a few hundred made-up words, with punctuation and line
// breaks. LZSS packs it to about a third, as it does real prose.
Bytes ProseLike(std::size_t size, std::uint32_t seed);

// Game-like binary data: records of small integers, offsets and flags with
// noise between them, as tables, sprites and sound headers look. LZSS packs
// it to about two thirds, with many literals and short matches.
Bytes BinaryLike(std::size_t size, std::uint32_t seed);

// Uniformly random bytes: LZSS finds next to nothing.
Bytes RandomBytes(std::size_t size, std::uint32_t seed);

}  // namespace brindle::testing
