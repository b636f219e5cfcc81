#pragma once

// Default's match finder for text and most other data: two levels of hash
// chains.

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

// Hash chains over the last 4096 positions, on two levels: a long chain
// links each position to the previous one with the same hash of its first
// SearchBuffer::LongKey bytes, a short one to the previous one with the same
// first three. Before either, the newest position with the same hash of
// kEightKey bytes is tried.
// Long matches are sought among the long chain's candidates, which mostly
// share their key bytes already, so a few of them suffice where a chain of
// three-byte prefixes would have to be followed far in text; the short chain
// is tried only when the long one offers no match as long as its key.
//
// Positions are 16 bits (LzssShortPositions.h). A position's link is kept in
// the slot of its position modulo the window: the slot is reused only by a
// position a window further on, by when no search reaches the older one.
class HashChainMatchFinder {
 public:
  HashChainMatchFinder();
  void Reset(const SearchBuffer& buffer);

  // kKey is the buffer's LongKey, fixed so that the hashes are.
  template <std::size_t kKey>
  [[gnu::always_inline]] void Insert(std::size_t at) {
    if (end_ - at < kMinMatch) return;
    InsertHashed<kKey>(at, Hashes::Of<kKey>(bytes_ + at));
  }

  // The longest match longer than longerThan bytes among the first
  // longDepth candidates of the long chain, else among the first shortDepth
  // of the short one (none: length 0); stops at goodEnough bytes. Does not
  // insert at.
  template <std::size_t kKey>
  [[gnu::always_inline]] Match Find(std::size_t at, int longDepth, int shortDepth,
                                    std::size_t goodEnough, std::size_t longerThan = 0) const {
    if (end_ - at < kMinMatch) return {};
    return FindHashed<kKey>(at, Hashes::Of<kKey>(bytes_ + at), longDepth, shortDepth, goodEnough,
                            longerThan);
  }

  // Find, then Insert, hashing at's bytes once for both: a search of every
  // position hashes it for three tables, as many hashes as the search itself
  // costs where the chains are short.
  template <std::size_t kKey>
  [[gnu::always_inline]] Match FindAndInsert(std::size_t at, int longDepth, int shortDepth,
                                             std::size_t goodEnough, std::size_t longerThan = 0) {
    if (end_ - at < kMinMatch) return {};
    const Hashes hashes = Hashes::Of<kKey>(bytes_ + at);
    const Match match = FindHashed<kKey>(at, hashes, longDepth, shortDepth, goodEnough, longerThan);
    InsertHashed<kKey>(at, hashes);
    return match;
  }

 private:
  static constexpr std::size_t kHashBits = 13;
  // A position's hashes of its first three, kKey and kEightKey bytes. Each
  // reads 8 bytes, which the padding behind the chunk allows anywhere in it;
  // those of keys longer than the bytes left are not used.
  struct Hashes {
    std::size_t three;
    std::size_t key;
    std::size_t eight;
    template <std::size_t kKey>
    [[gnu::always_inline]] static Hashes Of(const std::uint8_t* p) {
      return {HashOfFirst(p, kMinMatch, kHashBits), HashOfFirst(p, kKey, kHashBits),
              HashOfFirst(p, kEightKey, kHashBits)};
    }
  };

  // Insert, for at with kMinMatch bytes left at least.
  template <std::size_t kKey>
  [[gnu::always_inline]] void InsertHashed(std::size_t at, const Hashes& hashes) {
    const std::size_t left = end_ - at;
    const std::uint16_t current = static_cast<std::uint16_t>(at);
    std::uint16_t& head = short_.head[hashes.three];
    short_.previous[at & kWindowMask] = head;
    head = current;
    if (left < kKey) return;
    std::uint16_t& longHead = long_.head[hashes.key];
    long_.previous[at & kWindowMask] = longHead;
    longHead = current;
    if (left >= kEightKey) eight_[hashes.eight] = current;
  }

  // Find, for at with kMinMatch bytes left at least.
  template <std::size_t kKey>
  [[gnu::always_inline]] Match FindHashed(std::size_t at, const Hashes& hashes, int longDepth,
                                          int shortDepth, std::size_t goodEnough,
                                          std::size_t longerThan) const {
    const std::size_t left = end_ - at;
    Match best{static_cast<std::uint32_t>(longerThan), 0};
    if (best.length < std::min(kMaxMatch, left)) {
      if (left >= kEightKey) {
        // The newest position that shares eight bytes: where the chains
        // are crowded by a few repeated bytes, the long match may lie
        // beyond their depth.
        const std::uint16_t candidate = eight_[hashes.eight];
        const std::uint32_t distance =
            static_cast<std::uint16_t>(static_cast<std::uint16_t>(at) - candidate);
        if (distance - 1 < kWindowSize) {
          const std::uint32_t length =
              std::min(MatchLength18(bytes_ + at - distance, bytes_ + at),
                       static_cast<std::uint32_t>(std::min(kMaxMatch, left)));
          if (length > std::max<std::uint32_t>(best.length, kMinMatch - 1)) {
            best = {length, distance};
          }
        }
      }
      if (left >= kKey) Search(long_, hashes.key, at, longDepth, goodEnough, best);
      if (best.length < kKey) Search(short_, hashes.three, at, shortDepth, goodEnough, best);
    }
    return best.distance == 0 ? Match{} : best;
  }

  struct Chain {
    std::vector<std::uint16_t> head;
    std::vector<std::uint16_t> previous;
  };
  // Follows chain from at's hash (head) for at most depth candidates,
  // improving best.
  [[gnu::always_inline]] void Search(const Chain& chain, std::size_t hash, std::size_t at,
                                     int depth, std::size_t goodEnough, Match& best) const {
    const std::size_t limit = std::min(kMaxMatch, end_ - at);
    const std::uint8_t* here = bytes_ + at;
    const std::uint16_t current = static_cast<std::uint16_t>(at);
    std::size_t bestLength = std::max<std::size_t>(best.length, kMinMatch - 1);
    if (bestLength >= limit) return;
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
        std::size_t length = std::min<std::size_t>(MatchLength18(there, here), limit);
        if (length > bestLength) {
          bestLength = length;
          best = {static_cast<std::uint32_t>(length), distance};
          if (length >= goodEnough || length == limit) break;
          probe = bestLength - 3;
          wanted = Load32(here + probe);
        }
      }
      candidate = chain.previous[candidate & kWindowMask];
    }
  }
  Chain long_;
  Chain short_;
  std::vector<std::uint16_t> eight_;  // heads only: the newest position
  const std::uint8_t* bytes_ = nullptr;
  std::size_t end_ = 0;
};

}  // namespace brindle::lzss
