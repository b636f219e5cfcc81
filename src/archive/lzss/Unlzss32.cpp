#include "archive/lzss/Unlzss32.h"

#include <bit>
#include <cstring>

#include "archive/Failures.h"
#include "archive/lzss/LzssFormat.h"

// The format, as the classic byte-at-a-time decoder reads it:
//
//   ring of 4096 bytes, all spaces, next write at r = 4078
//   repeat until the input ends:
//     a flag byte announces the next eight items, least significant bit first
//     bit 1: one literal byte; it is output and written into the ring at r
//     bit 0: two bytes c, j: ring position p = c | (j >> 4) << 8, length
//            (j & 0x0F) + 3; the ring bytes from p on are output one by one,
//            each also written into the ring at r, so a match may repeat what
//            it has just written
//   an item cut short by the end of the input produces nothing
//
// This decoder produces the same bytes without a ring. Every byte is written
// once, into the destination, in order, so the ring position p of a match is
// simply a distance back into the output: because p and r advance together
// while a match is copied, the distance stays d = ((r - p - 1) & 0xFFF) + 1
// (1 to 4096) for the whole match, and the ring byte at p is the output byte
// d places back. A byte further back than the start of the chunk's output
// was never written into the ring and is still the initial space.
//
// That turns a match into a copy within the destination, which is done in
// wide moves when source and target do not overlap. Whole groups (one flag
// byte and eight items) are decoded without any checks when the input holds a
// full group and the destination has room for its largest output; the last
// groups of a chunk, and those near the end of the destination, are decoded
// item by item with every check in place. Once 4096 bytes have been produced
// no match can reach the initial spaces any more, and that check is dropped
// too.

namespace brindle {
namespace {

using lzss::kFirstWrite;
using lzss::kInitialByte;
using lzss::kItemsPerGroup;
using lzss::kMatchLengthBits;
using lzss::kMatchPositionBits;
using lzss::kMaxMatch;
using lzss::kMinMatch;
using lzss::kWindowMask;
using lzss::kWindowSize;

constexpr std::size_t kGroupInput = lzss::kLongestGroup;
// Literals are moved kWideMove bytes at a time, so the unchecked path may
// read up to kWideMove - 1 bytes past the end of a group: it runs only while
// the input holds that many more.
constexpr std::size_t kWideMove = 8;
constexpr std::size_t kFastInput = kGroupInput + kWideMove - 1;
// A fast copy of a match writes up to this many bytes from the match's start
// (a match of 17 copied in three 8-byte moves), more than the match itself;
// the extra bytes lie inside the room checked for and are overwritten by the
// items that follow.
constexpr std::size_t kMaxCopyWrite = 3 * kWideMove;
// The room a group decoded without checks needs: seven of the longest matches
// and then one more copy.
constexpr std::size_t kFastRoom = (kItemsPerGroup - 1) * kMaxMatch + kMaxCopyWrite;

// The distance back into the output of ring position p, when produced bytes
// have been output so far (the next write goes to ring position
// (kFirstWrite + produced) & kWindowMask).
inline std::size_t MatchDistance(std::size_t produced, std::size_t p) {
  return ((kFirstWrite - 1 + produced - p) & kWindowMask) + 1;
}

inline std::size_t MatchPosition(std::uint8_t c, std::uint8_t j) {
  return std::size_t{c} | std::size_t{j & kMatchPositionBits} << 4;
}

inline std::size_t MatchLength(std::uint8_t j) {
  return (j & kMatchLengthBits) + kMinMatch;
}

// Copies a match of length bytes to out, byte by byte as the ring would:
// first bytes still in the initial window are spaces, and a copy may read what
// it has just written.
inline void CopyMatchExact(std::uint8_t* destination, std::uint8_t* out, std::size_t distance,
                           std::size_t length) {
  std::size_t produced = static_cast<std::size_t>(out - destination);
  for (std::size_t i = 0; i < length; ++i) {
    std::size_t at = produced + i;
    out[i] = at >= distance ? destination[at - distance] : kInitialByte;
  }
}

// Copies the match whose two bytes are at in to out, in wide moves that
// may write up to kMaxCopyWrite bytes; returns its length. Near the start of
// the chunk a match may reach back into the initial spaces.
template <bool kNearStart>
inline std::size_t CopyMatch(const std::uint8_t* in, std::uint8_t* destination, std::uint8_t* out) {
  const std::size_t length = MatchLength(in[1]);
  const std::size_t produced = static_cast<std::size_t>(out - destination);
  const std::size_t distance = MatchDistance(produced, MatchPosition(in[0], in[1]));
  if (kNearStart && distance > produced) {
    // Reaches back before the chunk's first byte, into the spaces.
    CopyMatchExact(destination, out, distance, length);
    return length;
  }
  const std::uint8_t* from = out - distance;
  if (distance >= kMaxMatch) {
    // No overlap is possible: one move of the longest length.
    std::memcpy(out, from, kMaxMatch);
  } else if (distance >= kWideMove) {
    // Each wide move reads only bytes written before it, so a match that
    // repeats its own output is copied correctly.
    for (std::size_t i = 0; i < length; i += kWideMove) {
      std::memcpy(out + i, from + i, kWideMove);
    }
  } else {
    for (std::size_t i = 0; i < length; ++i) out[i] = from[i];
  }
  return length;
}

// Decodes whole groups while the input holds kFastInput bytes and the
// destination has room for the largest group; returns the new output
// position and moves in past the groups decoded. Near the start of the chunk
// (kNearStart) a match may reach back into the initial spaces; once 4096
// bytes have been produced no match can, and that check is left out: the
// near-start version stops there.
template <bool kNearStart>
std::uint8_t* DecodeGroupsUnchecked(const std::uint8_t*& input, const std::uint8_t* inEnd,
                                    std::uint8_t* destination, std::uint8_t* out,
                                    const std::uint8_t* roomLimit) {
  const std::uint8_t* in = input;
  while (static_cast<std::size_t>(inEnd - in) >= kFastInput && out <= roomLimit) {
    if (kNearStart && out - destination >= static_cast<std::ptrdiff_t>(kWindowSize)) break;
    unsigned flags = *in++;
    if (flags == 0) {
      // Eight matches, common in text.
      for (std::size_t item = 0; item < kItemsPerGroup; ++item, in += 2) {
        out += CopyMatch<kNearStart>(in, destination, out);
      }
      continue;
    }
    int items = static_cast<int>(kItemsPerGroup);
    while (true) {
      if (flags & 1u) {
        // The literals up to the next match, moved at once: kWideMove bytes
        // are copied and as many kept as there are literals.
        int literals = std::countr_one(flags);
        std::memcpy(out, in, kWideMove);
        in += literals;
        out += literals;
        items -= literals;
        if (items == 0) break;
        flags >>= literals;
      }
      out += CopyMatch<kNearStart>(in, destination, out);
      in += 2;
      if (--items == 0) break;
      flags >>= 1;
    }
  }
  input = in;
  return out;
}

// Decodes one group item by item, checking the end of the input before every
// byte and the room in the destination before every output; moves in past
// it. Returns false when the input has ended.
bool DecodeGroupChecked(const std::uint8_t*& in, const std::uint8_t* inEnd,
                        std::uint8_t* destination, std::size_t capacity, std::size_t& produced) {
  if (in == inEnd) return false;
  unsigned flags = *in++;
  for (std::size_t item = 0; item < kItemsPerGroup; ++item, flags >>= 1) {
    if (flags & 1u) {
      if (in == inEnd) return false;
      if (produced == capacity) throw CorruptChunkFailure();
      destination[produced++] = *in++;
    } else {
      if (inEnd - in < 2) {
        // A match of which only the first byte (or nothing) is left.
        in = inEnd;
        return false;
      }
      const std::uint8_t c = in[0];
      const std::uint8_t j = in[1];
      in += 2;
      const std::size_t length = MatchLength(j);
      if (length > capacity - produced) throw CorruptChunkFailure();
      CopyMatchExact(destination, destination + produced,
                     MatchDistance(produced, MatchPosition(c, j)), length);
      produced += length;
    }
  }
  return true;
}

}  // namespace

std::size_t UnLzssChunk(std::span<const std::uint8_t> compressed,
                        std::span<std::uint8_t> destination) {
  const std::uint8_t* in = compressed.data();
  const std::uint8_t* const inEnd = in + compressed.size();
  std::uint8_t* const begin = destination.data();
  const std::size_t capacity = destination.size();
  std::size_t produced = 0;
  // Whole groups without checks while input and room allow, near the start
  // and then beyond it; neither comes back once it runs short, so the rest
  // of the chunk is decoded with every check in place.
  if (capacity >= kFastRoom) {
    const std::uint8_t* const roomLimit = begin + (capacity - kFastRoom);
    std::uint8_t* out = DecodeGroupsUnchecked<true>(in, inEnd, begin, begin, roomLimit);
    if (static_cast<std::size_t>(out - begin) >= kWindowSize) {
      out = DecodeGroupsUnchecked<false>(in, inEnd, begin, out, roomLimit);
    }
    produced = static_cast<std::size_t>(out - begin);
  }
  while (DecodeGroupChecked(in, inEnd, begin, capacity, produced)) {
  }
  return produced;
}

}  // namespace brindle
