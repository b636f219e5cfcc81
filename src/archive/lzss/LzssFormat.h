#pragma once

// The LZSS stream of one chunk, as the encoder writes it and the decoder and
// the length walk read it:
//
//   window    4096 bytes, all spaces (0x20) at the start of every chunk;
//             the first byte produced goes to position 4078 (4096 - 18)
//   group     one flag byte, then up to eight items, least significant
//             flag bit first
//   item      flag bit 1: one literal byte
//             flag bit 0: a match of two bytes c, j: window position
//             c | (j >> 4) << 8 and length (j & 0x0F) + 3, 3 to 18 bytes,
//             copied one byte at a time (so it may repeat what it has just
//             written)
//
// Nothing marks the end: decoding stops where the input ends, and an item
// cut short by that end produces nothing. Every chunk is a stream of its
// own; nothing carries over from one chunk to the next.

#include <cstddef>
#include <cstdint>

#include "archive/TransferBuffer.h"

namespace brindle::lzss {

inline constexpr std::size_t kWindowSize = 4096;
inline constexpr std::size_t kWindowMask = kWindowSize - 1;
inline constexpr std::size_t kMinMatch = 3;
// The low four bits of j: the length, counted on from kMinMatch.
inline constexpr unsigned kMatchLengthBits = 0x0F;
// The high four bits of j: bits 8 to 11 of the window position.
inline constexpr unsigned kMatchPositionBits = 0xF0;
inline constexpr std::size_t kMaxMatch = kMinMatch + kMatchLengthBits;
inline constexpr std::size_t kFirstWrite = kWindowSize - kMaxMatch;
inline constexpr std::uint8_t kInitialByte = 0x20;
inline constexpr std::size_t kItemsPerGroup = 8;
// The most bytes one group takes: a flag byte with eight matches behind it.
inline constexpr std::size_t kLongestGroup = 1 + kItemsPerGroup * 2;
// The most bytes one stream may decode to. The stream has no limit of its
// own, but every reader decodes a chunk's stream into one transfer buffer
// and refuses one that would overflow it, so no encoder makes a longer one.
inline constexpr std::size_t kMaxDecodedBytes = TransferBufferSize;

// The most bytes a stream decodes to for each byte it takes. A literal gives
// one byte for a byte and an eighth of a flag byte; a match gives at most
// kMaxMatch bytes for its two (a group of eight longest matches: 8 x 18 bytes
// for 17). So no stream yields more than kMaxMatch / 2 = 9 times its length,
// and entries declaring more than that many times the archive's whole size
// can only be entries that share their data.
inline constexpr std::uint64_t kMostExpansion = kMaxMatch / 2;
static_assert(kMostExpansion * 2 == kMaxMatch, "a longest match costs two bytes");

}  // namespace brindle::lzss
