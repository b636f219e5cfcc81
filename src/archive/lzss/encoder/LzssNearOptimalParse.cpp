// Default, in chunks of other data than text made of few bytes (tile
// maps, simple pictures): a shortest-path parse, as Best's, over the longest
// match that a shallow search finds at every position (a few candidates on
// each of LongKeyChainMatchFinder's chains), and over the few longest
// lengths of each match rather than all of them (kFewBytesLevel).

#include <algorithm>
#include <cstdint>

#include "archive/lzss/encoder/LzssChunkEncoder.h"
#include "archive/lzss/encoder/LzssLevels.h"
#include "archive/lzss/encoder/LzssLongKeyChainMatchFinder.h"
#include "archive/lzss/encoder/LzssStreamWriter.h"

namespace brindle::lzss {

// Two passes. Forward, the match at every position. Backward, for every
// position the fewest bits from there to the end (9 a literal, 17 a match,
// as in Best's parse): a literal and the rest from the next position, or a
// match of one of its longest lengths and the rest from where it ends. The
// fewest bits from a position hardly ever grow from one position to the next
// (a match's tail is a match one byte shorter), so the longest lengths are
// nearly always where the cheapest rest lies; taking all of them, as Best
// does, costs a comparison per length at every position for next to
// nothing. Then forward again, the items.
std::size_t ChunkEncoder::ParseNearOptimal(std::uint8_t* out) {
  if (!longKeyChains_) longKeyChains_ = std::make_unique<LongKeyChainMatchFinder>();
  LongKeyChainMatchFinder& chains = *longKeyChains_;
  chains.Reset(buffer_);
  const std::uint8_t* bytes = buffer_.Bytes();
  const std::size_t size = buffer_.End() - kLead;
  // match_[i]: the match at the chunk's byte i, its distance above its
  // length's kItemBits bits.
  constexpr unsigned kItemBits = 5;
  constexpr std::uint32_t kLengthMask = (1u << kItemBits) - 1;
  distance_.resize(size);
  Match match;
  std::size_t misses = 0;
  for (std::size_t i = 0; i < size; ++i) {
    match = chains.FindAndInsert(kLead + i, kFewBytesLevel.depths, match);
    distance_[i] = match.distance << kItemBits | match.length;
    if (match.length != 0) {
      misses = 0;
      continue;
    }
    // Long runs of positions without a match: positions are passed over,
    // unsearched and uninserted, the more the longer the run, so that data
    // without matches (packed or random) costs little more than a copy.
    for (std::size_t pass = ++misses / kFewBytesLevel.accelerateAfter; pass > 0 && i + 1 < size;
         --pass) {
      distance_[++i] = 0;
    }
  }

  // reach_[i]: the fewest bits from byte i to the end above kItemBits bits
  // of the first item's length (1: a literal), so that one comparison keeps
  // both.
  constexpr std::uint32_t kLiteral = 9u << kItemBits | 1;
  constexpr std::uint32_t kMatch = 17u << kItemBits;
  reach_.resize(size + 1);
  reach_[size] = 0;
  for (std::size_t i = size; i-- > 0;) {
    std::uint32_t best = (reach_[i + 1] & ~kLengthMask) + kLiteral;
    const std::uint32_t longest = distance_[i] & kLengthMask;
    // A fixed number of lengths, without a branch: those below kMinMatch
    // (all of them where there is no match) offer nothing.
#pragma GCC unroll 8
    for (std::uint32_t shorter = 0; shorter < kFewBytesLevel.lengthsTried; ++shorter) {
      const std::uint32_t length = longest - shorter;
      const bool real = longest >= kMinMatch + shorter;
      const std::uint32_t rest = reach_[i + (real ? length : 1)] & ~kLengthMask;
      best = std::min(best, real ? (rest + kMatch) | length : best);
    }
    reach_[i] = best;
  }

  StreamWriter writer(out);
  for (std::size_t i = 0; i < size;) {
    const std::uint32_t length = reach_[i] & kLengthMask;
    if (length == 1) {
      writer.Literal(bytes[kLead + i]);
    } else {
      writer.Match(kLead + i - (distance_[i] >> kItemBits), length);
    }
    i += length;
  }
  return writer.Finish();
}

}  // namespace brindle::lzss
