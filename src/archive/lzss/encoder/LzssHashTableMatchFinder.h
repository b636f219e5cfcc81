#pragma once

// Fast's match finder: a few candidates per position, no chains.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "archive/lzss/LzssFormat.h"
#include "archive/lzss/encoder/LzssHashes.h"
#include "archive/lzss/encoder/LzssMatchLength.h"
#include "archive/lzss/encoder/LzssSearchBuffer.h"
#include "archive/lzss/encoder/LzssShortPositions.h"

namespace brindle::lzss {

// The fastest finder: a table of the newest kWays positions for each hash of
// the chunk's long key (SearchBuffer::LongKey bytes), of the newest position
// for each hash of three bytes, which offers the shorter matches the long key
// cannot, and of the newest for each hash of kEightKey bytes. No chains are
// followed.
//
// Positions are 16 bits (LzssShortPositions.h), the four of a bucket in one
// 64-bit word (newest in the low bits), so that an insertion is one shift
// and the tables together stay near the size of a first-level cache. The
// tables are emptied for every chunk.
class HashTableMatchFinder {
 public:
  // Positions kept for each hash of the long key.
  static constexpr std::size_t kWays = 4;

  HashTableMatchFinder();
  // Starts on a new buffer, with the sixteen-byte candidate or without.
  void Reset(const SearchBuffer& buffer, bool sixteen);

  // The longest match of at most limit bytes (at most kMaxMatch and the
  // bytes left, at least kMinMatch) among the candidates of at's hashes
  // (the newest kNewest ways of its bucket, the three-byte candidate, the
  // eight-byte one and, with kSixteen, the newest position with the same
  // hash of 16 bytes); inserts at. kKey is the buffer's LongKey, fixed so
  // that the hashes are. kSixteen is for chunks of few bytes
  // (SearchBuffer::MadeOfFewBytes), where many candidates share their first
  // bytes and the one that goes on to 18 lies a row back: there candidates
  // are ranked by 16 first bytes rather than 7, as in text.
  template <std::size_t kKey, bool kSixteen, std::size_t kNewest = kWays>
  [[gnu::always_inline]] Match FindAndInsert(std::size_t at, std::size_t limit) {
    static_assert(kNewest >= 1 && kNewest <= kWays);
    constexpr std::size_t kCandidates = kNewest + (kSixteen ? 3 : 2);
    const std::uint8_t* here = bytes_ + at;
    const std::uint16_t current = static_cast<std::uint16_t>(at);
    std::uint64_t& bucket = long_[HashOfFirst(here, kKey, kLongBits)];
    std::uint16_t& three = three_[HashOfFirst(here, kMinMatch, kThreeBits)];
    std::uint16_t& eight = eight_[HashOfFirst(here, kEightKey, kLongBits)];
    // The bucket's ways, the three-byte candidate and the eight-byte one;
    // with kSixteen, the sixteen-byte one and the eight-byte one first:
    // candidates are ranked by their first bytes only, and of those equal
    // there, the first is taken.
    std::uint32_t distances[kCandidates];
    const std::uint64_t ways = bucket;
    std::size_t next = 0;
    if constexpr (kSixteen) {
      std::uint16_t& sixteen = sixteen_[HashOfFirst16(here, kLongBits)];
      distances[next++] = static_cast<std::uint16_t>(current - sixteen);
      distances[next++] = static_cast<std::uint16_t>(current - eight);
      sixteen = current;
    }
    for (std::size_t way = 0; way < kNewest; ++way) {
      distances[next++] = static_cast<std::uint16_t>(current - (ways >> (16 * way)));
    }
    distances[next++] = static_cast<std::uint16_t>(current - three);
    if constexpr (!kSixteen) distances[next++] = static_cast<std::uint16_t>(current - eight);
    bucket = ways << 16 | current;
    three = current;
    eight = current;
    std::uint32_t bestLength = 0;
    std::uint32_t bestDistance = 0;
    if constexpr (kKey >= 5 || kSixteen) {
      // Text and chunks of few bytes: the first 16 bytes of every
      // candidate, without a branch: the bytes here differ from too many
      // candidates in too unforeseeable a way for branches to pay. A
      // candidate out of reach reads here's own bytes and counts for
      // nothing.
      const Prefix16 head(here);
#pragma GCC unroll 8
      for (std::size_t way = 0; way < kCandidates; ++way) {
        const std::uint32_t distance = distances[way];
        const std::uint32_t inReach = 0u - static_cast<std::uint32_t>(distance - 1 < kWindowSize);
        const std::uint32_t length = head.EqualBytes(here - (distance & inReach)) & inReach;
        const bool longer = length > bestLength;
        bestLength = longer ? length : bestLength;
        bestDistance = longer ? distance : bestDistance;
      }
      if (bestLength == 16 && limit > 16) {
        bestLength = static_cast<std::uint32_t>(CommonLength(here - bestDistance, here, 16, limit));
      }
    } else {
      // Other data: the first 7 bytes, in the same way, ranked by their
      // equal bits rather than bytes, which orders them the same way as far
      // as bytes go and saves a step. Long matches are few, and when there
      // are some, they rarely differ much: the nearest alone goes on.
      std::uint64_t head;
      std::memcpy(&head, here, 8);
      std::uint32_t bestBits = 0;
#pragma GCC unroll 8
      for (std::size_t way = 0; way < kCandidates; ++way) {
        const std::uint32_t distance = distances[way];
        const std::uint32_t inReach = 0u - static_cast<std::uint32_t>(distance - 1 < kWindowSize);
        std::uint64_t there;
        std::memcpy(&there, here - (distance & inReach), 8);
        const std::uint32_t bits = EqualBits63(head, there) & inReach;
        const bool longer = bits > bestBits;
        bestBits = longer ? bits : bestBits;
        bestDistance = longer ? distance : bestDistance;
      }
      bestLength = bestBits / 8;
      if (bestLength == 7 && limit > 7) {
        bestLength = static_cast<std::uint32_t>(CommonLength(here - bestDistance, here, 7, limit));
      }
    }
    bestLength = std::min(bestLength, static_cast<std::uint32_t>(limit));
    if (bestLength < kMinMatch) return {};
    return {bestLength, bestDistance};
  }

  // Inserts at without searching. Positions too near the end for a match
  // may be inserted too: no later search can reach them.
  template <std::size_t kKey, bool kSixteen>
  [[gnu::always_inline]] void Insert(std::size_t at) {
    const std::uint8_t* here = bytes_ + at;
    const std::uint16_t current = static_cast<std::uint16_t>(at);
    std::uint64_t& bucket = long_[HashOfFirst(here, kKey, kLongBits)];
    bucket = bucket << 16 | current;
    three_[HashOfFirst(here, kMinMatch, kThreeBits)] = current;
    eight_[HashOfFirst(here, kEightKey, kLongBits)] = current;
    if constexpr (kSixteen) sixteen_[HashOfFirst16(here, kLongBits)] = current;
  }

 private:
  static constexpr std::size_t kLongBits = 12;
  // Twice as many three-byte slots as long buckets: fewer three-byte
  // candidates are lost to other hashes, so more short matches are found.
  static constexpr std::size_t kThreeBits = 13;
  std::vector<std::uint64_t> long_;
  std::vector<std::uint16_t> three_;
  std::vector<std::uint16_t> eight_;    // by kLongBits of a hash of kEightKey bytes
  std::vector<std::uint16_t> sixteen_;  // by kLongBits of a hash of 16 bytes
  const std::uint8_t* bytes_ = nullptr;
};

}  // namespace brindle::lzss
