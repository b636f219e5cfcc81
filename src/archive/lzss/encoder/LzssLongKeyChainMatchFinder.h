#pragma once

// Default's match finder for chunks of few bytes: four levels of hash chains,
// the longest key first.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "archive/lzss/LzssFormat.h"
#include "archive/lzss/encoder/LzssHashes.h"
#include "archive/lzss/encoder/LzssMatchLength.h"
#include "archive/lzss/encoder/LzssSearchBuffer.h"
#include "archive/lzss/encoder/LzssShortPositions.h"

namespace brindle::lzss {

// How many candidates LongKeyChainMatchFinder follows on each of its chains.
struct ChainDepths {
  int sixteen;  // positions that share 16 first bytes
  int eight;    // 8
  int four;     // 4
  int three;    // 3
};

// Hash chains over the last 4096 positions, on four levels, for chunks of
// few bytes (SearchBuffer::MadeOfFewBytes): each position
// is linked to the previous one with the same hash of its first 16 bytes, of
// its first 8, of its first 4 and of its first 3.
// A search follows the longest key's chain first, and a shorter key's only
// while the best match so far is shorter than the longer key: any longer
// match shares the longer key and so lies on its chain. The long keys are
// what finds the long matches in data of few distinct bytes (tile maps, flat
// areas of pictures, indentation, silence): there the short keys' chains are
// crowded by the same few bytes over and over, and the long match, a row or a
// line back, lies far beyond any depth worth following; on a chain of 16
// bytes it is among the first few. The short chains then offer the short
// matches, which are only worth a few candidates.
//
// Positions are 16 bits (LzssShortPositions.h). A position's link is kept in
// the slot of its position modulo the window: the slot is reused only by a
// position a window further on, by when no search reaches the older one.
class LongKeyChainMatchFinder {
 public:
  LongKeyChainMatchFinder();
  void Reset(const SearchBuffer& buffer);

  // The longest match among the first depths of each chain and previous's
  // distance (the match found one position before, which is worth one
  // comparison: it goes on here one byte shorter at least, and in rows and
  // runs often as long); inserts at. Every position from kLead on must be
  // passed, in order, but runs of them may be passed over, not inserted
  // (and a position whose previous match goes on to kMaxMatch is not).
  [[gnu::always_inline]] Match FindAndInsert(std::size_t at, const ChainDepths& depths,
                                             Match previous) {
    const std::size_t left = end_ - at;
    // No later position has kMinMatch bytes left either: nothing to insert.
    if (left < kMinMatch) return {};
    const auto limit = static_cast<std::uint32_t>(std::min(kMaxMatch, left));
    const std::uint8_t* here = bytes_ + at;
    Match best{static_cast<std::uint32_t>(kMinMatch - 1), 0};
    if (previous.distance != 0) {
      const std::uint32_t length = std::min(MatchLength18(here - previous.distance, here), limit);
      if (length > best.length) best = {length, previous.distance};
      // The previous position's match goes on as far as a match can: here
      // lies within a repeat (a run, a row as the one before), whose
      // positions offer what the ones before them do. Neither searched nor
      // inserted.
      if (length == kMaxMatch) return best;
    }
    const std::size_t hash16 = left >= 16 ? HashOfFirst16(here, kHashBits) : 0;
    const std::size_t hash8 = HashOfFirst(here, 8, kHashBits);
    const std::size_t hashKey = HashOfFirst(here, kKey, kHashBits);
    const std::size_t hash3 = HashOfFirst(here, kMinMatch, kHashBits);
    // Longest key first, and a shorter key's chain only while the best match
    // is shorter than the longer key: a match longer than that shares the
    // longer key and so lies on its chain.
    if (best.length < limit) {
      if (left >= 16) Search(chains_[0], hash16, at, limit, depths.sixteen, best);
      if (best.length < std::min<std::uint32_t>(16, limit)) {
        if (left >= 8) Search(chains_[1], hash8, at, limit, depths.eight, best);
        if (best.length < std::min<std::uint32_t>(8, limit)) {
          if (left >= kKey) Search(chains_[2], hashKey, at, limit, depths.four, best);
          if (best.length < std::min<std::uint32_t>(kKey, limit)) {
            Search(chains_[3], hash3, at, limit, depths.three, best);
          }
        }
      }
    }
    const std::uint16_t current = static_cast<std::uint16_t>(at);
    const std::size_t slot = at & kWindowMask;
    auto link = [&](Chain& chain, std::size_t hash) {
      std::uint16_t& head = chain.head[hash];
      chain.previous[slot] = head;
      head = current;
    };
    link(chains_[3], hash3);
    if (left >= kKey) link(chains_[2], hashKey);
    if (left >= 8) link(chains_[1], hash8);
    if (left >= 16) link(chains_[0], hash16);
    return best.distance == 0 ? Match{} : best;
  }

 private:
  // The middle key, as SearchBuffer::LongKey for other data than text.
  static constexpr std::size_t kKey = 4;
  static constexpr std::size_t kHashBits = 13;
  // The chains of 16, 8, LongKey and 3 bytes.
  static constexpr std::size_t kLevels = 4;
  struct Chain {
    std::vector<std::uint16_t> head;
    std::vector<std::uint16_t> previous;
  };
  // Follows chain from at's hash (head) for at most depth candidates,
  // improving best (of at least kMinMatch - 1 bytes).
  [[gnu::always_inline]] void Search(const Chain& chain, std::size_t hash, std::size_t at,
                                     std::uint32_t limit, int depth, Match& best) const {
    const std::uint8_t* here = bytes_ + at;
    const std::uint16_t current = static_cast<std::uint16_t>(at);
    std::uint32_t bestLength = best.length;
    // Only a candidate that agrees in the 4 bytes up to the one that would
    // make it longer can beat the best so far (in the first 4 bytes while
    // there is no best).
    std::size_t probe = bestLength >= 3 ? bestLength - 3 : 0;
    std::uint32_t wanted = Load32(here + probe);
    std::uint16_t candidate = chain.head[hash];
    for (; depth > 0; --depth) {
      const std::uint32_t distance = static_cast<std::uint16_t>(current - candidate);
      if (distance - 1 >= kWindowSize) break;
      const std::uint8_t* there = here - distance;
      if (Load32(there + probe) == wanted || bestLength < 3) {
        const std::uint32_t length = std::min(MatchLength18(there, here), limit);
        if (length > bestLength) {
          bestLength = length;
          best = {length, distance};
          if (length == limit) break;
          probe = bestLength - 3;
          wanted = Load32(here + probe);
        }
      }
      candidate = chain.previous[candidate & kWindowMask];
    }
  }
  Chain chains_[kLevels];
  const std::uint8_t* bytes_ = nullptr;
  std::size_t end_ = 0;
};

}  // namespace brindle::lzss
