#pragma once

// The hash finders of the faster levels (HashTableMatchFinder,
// HashChainMatchFinder, LongKeyChainMatchFinder) keep positions as 16 bits of
// the buffer position, so that their tables stay small enough to be kept in
// the nearest caches. A distance is the difference modulo 65536: within a
// chunk of more than 65536 positions an old entry may come back as a near
// one, but every candidate's bytes are compared, so it can only offer a real
// match of this chunk. The tables' heads are emptied for every chunk, so that
// no chunk's result depends on the chunk before it, and a chain's link is
// only ever read from a position of the same chunk, written when it was
// inserted.

#include <cstring>
#include <vector>

namespace brindle::lzss {

// Empty entries of the 16-bit tables are 0x8080, bytes of 0x80 so that
// memset can write them: half the positions away from the first ones, out of
// reach for the first 32896 positions of a chunk; after those, it names a
// real position of the chunk whose bytes are compared like any other's.
constexpr int kEmptyByte = 0x80;

// Empties a table of 16-bit positions.
template <class Word>
void Empty(std::vector<Word>& table) {
  std::memset(table.data(), kEmptyByte, table.size() * sizeof(Word));
}

}  // namespace brindle::lzss
