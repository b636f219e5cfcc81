#pragma once

// A test-only LZSS encoder for the archive's chunk format, and the textbook
// decoder the fast one is checked against.
//
// Both use the decoder's window: 4096 bytes that start out as spaces, the
// first byte written at position 4078, items announced eight at a time by a
// flag byte (least significant bit first, 1 = literal), a match being two
// bytes c, j for window position c | (j >> 4) << 8 and length (j & 0x0F) + 3.

#include <cstddef>
#include <cstdint>

#include "support/ArchiveWriter.h"

namespace brindle::testing {

struct LzssEncodeOptions {
  // Candidates tried per position; more finds longer matches, slower.
  int searchDepth = 128;
  // Matches further back than this are not used (1 to 4096).
  std::size_t maxDistance = 4096;
};

// Encodes data as one LZSS stream, taking at each position the longest match
// found (3 to 18 bytes, also reaching into the initial spaces or overlapping
// the bytes it produces), else a literal.
Bytes LzssEncode(const Bytes& data, const LzssEncodeOptions& options = {});

// Decodes a whole stream byte by byte through a 4096-byte ring, with no limit
// on the output: the reference for what a stream decodes to.
Bytes ReferenceLzssDecode(const Bytes& compressed);

// Encodes data in pieces that each decode to at most maxDecoded bytes and
// whose compressed form fits a chunk (32767 bytes), and frames them as LZSS
// chunks, one after another.
Bytes LzssChunks(const Bytes& data, std::size_t maxDecoded = 65536);

}  // namespace brindle::testing
