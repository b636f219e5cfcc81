#pragma once

// Best's match finder: the longest match at every position, exactly.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "archive/lzss/LzssFormat.h"
#include "archive/lzss/encoder/LzssHashes.h"
#include "archive/lzss/encoder/LzssMatchLength.h"
#include "archive/lzss/encoder/LzssSearchBuffer.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace brindle::lzss {

// Positions are kept as absolute numbers that keep growing from one chunk to
// the next (base + buffer position), so that the tables need no clearing
// between chunks: whatever an older chunk left is too far back to be used.
class PositionClock {
 public:
  // Starts a chunk of end buffer positions; returns true when the tables
  // must be cleared because the numbers would run out.
  bool Start(std::size_t end);
  std::uint32_t Base() const { return base_; }

 private:
  std::uint32_t base_ = 0;
  std::uint32_t next_ = 0;
};

// A binary search tree over the last 4096 positions, as in the classic
// encoders, but rebuilt at the root at every insertion (so a path from the
// root only ever meets older positions, and the first one out of reach cuts
// the rest off) and rooted in one of many small trees by a hash of the first
// four bytes. It finds the longest match at every position, exactly.
class BinaryTreeMatchFinder {
 public:
  BinaryTreeMatchFinder();
  // Starts on a new buffer; inserts the lead spaces.
  void Reset(const SearchBuffer& buffer);
  // The longest match at buffer position at (the nearest of the longest);
  // inserts at. Every position from kLead on must be passed, in order.
  Match FindAndInsert(std::size_t at);

 private:
  static constexpr std::size_t kHashBits = 14;
  static constexpr std::size_t kCyclic = 2 * kWindowSize;
  // The newest position with at least three equal first bytes, for when the
  // tree has no match of four.
  Match FindThree(std::size_t at, std::uint32_t current) const;
  // Finds the longest match in the tree of at's first four bytes and puts
  // at at its root.
  Match SearchAndInsertTree(std::size_t at, std::uint32_t current, std::size_t limit);
  std::vector<std::uint32_t> head_;
  std::vector<std::uint32_t> children_;  // two per cyclic position: smaller, greater
  std::vector<std::uint32_t> threeHead_;
  std::vector<std::uint32_t> threePrevious_;
  const std::uint8_t* bytes_ = nullptr;
  std::size_t end_ = 0;
  PositionClock clock_;
};

// BinaryTreeMatchFinder's search, here so that Best's parse, which calls it at
// every position, has it inlined.

[[gnu::always_inline]] inline Match BinaryTreeMatchFinder::FindAndInsert(std::size_t at) {
  const std::size_t limit = std::min(kMaxMatch, end_ - at);
  // No later position has kMinMatch bytes left either: nothing to insert.
  if (limit < kMinMatch) return {};
  const std::uint8_t* here = bytes_ + at;
  const std::uint32_t current = clock_.Base() + static_cast<std::uint32_t>(at);
  Match best;
  if (limit > kMinMatch) best = SearchAndInsertTree(at, current, limit);
  if (best.length < kMinMatch + 1) best = FindThree(at, current);
  std::uint32_t& threeHead = threeHead_[HashOfFirst(here, kMinMatch, kHashBits)];
  threePrevious_[current % kCyclic] = threeHead;
  threeHead = current;
  return best;
}

inline Match BinaryTreeMatchFinder::FindThree(std::size_t at, std::uint32_t current) const {
  const std::uint8_t* here = bytes_ + at;
  for (std::uint32_t candidate = threeHead_[HashOfFirst(here, kMinMatch, kHashBits)];;
       candidate = threePrevious_[candidate % kCyclic]) {
    std::uint32_t distance = current - candidate;
    if (distance > kWindowSize) return {};
    const std::uint8_t* there = here - distance;
    if (there[0] == here[0] && there[1] == here[1] && there[2] == here[2]) {
      return {static_cast<std::uint32_t>(kMinMatch), distance};
    }
  }
}

// The number of equal bytes at a and b up to limit (at most kMaxMatch), the
// first start of them known to be equal. A tree search compares a position
// with a dozen candidates or more, mostly sharing long prefixes with it: with
// SSE2, the first 16 bytes go in one comparison, without a loop or a
// branch on where they differ, and start serves only without it.
inline std::size_t TreeCommonLength(const std::uint8_t* a, const std::uint8_t* b, std::size_t start,
                                    std::size_t limit) {
#if defined(__SSE2__)
  static_assert(kMaxMatch == 18, "16 bytes at once, then two");
  (void)start;
  const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a));
  const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b));
  const unsigned equal = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(x, y)));
  // Bits 16 and up of ~equal are set: the count stops at 16.
  std::size_t length = static_cast<std::size_t>(__builtin_ctz(~equal));
  if (length == 16) length += a[16] != b[16] ? 0 : a[17] != b[17] ? 1 : 2;
  return std::min(length, limit);
#else
  return CommonLength(a, b, start, limit);
#endif
}

[[gnu::always_inline]] inline Match BinaryTreeMatchFinder::SearchAndInsertTree(
    std::size_t at, std::uint32_t current, std::size_t limit) {
  const std::uint8_t* here = bytes_ + at;
  std::uint32_t& root = head_[HashOfFirst(here, 4, kHashBits)];
  std::uint32_t candidate = root;
  root = current;

  // The tree is split around here: candidates that sort before it go to its
  // smaller side, those after it to its greater side. Every candidate met
  // below shares at least min(smallerLength, greaterLength) bytes with here.
  std::uint32_t* smaller = &children_[2 * (current % kCyclic)];
  std::uint32_t* greater = smaller + 1;
  std::size_t smallerLength = 0;
  std::size_t greaterLength = 0;
  Match best;
  while (true) {
    std::uint32_t distance = current - candidate;
    if (distance > kWindowSize) {
      // Out of reach, and so is everything below it.
      *smaller = 0;
      *greater = 0;
      break;
    }
    const std::uint8_t* there = here - distance;
    std::uint32_t* pair = &children_[2 * (candidate % kCyclic)];
    std::size_t length =
        TreeCommonLength(there, here, std::min(smallerLength, greaterLength), limit);
    if (length > best.length) best = {static_cast<std::uint32_t>(length), distance};
    if (length == kMaxMatch) {
      // The same key: here takes the candidate's place in the tree.
      *smaller = pair[0];
      *greater = pair[1];
      break;
    }
    // Near the end, here may be cut short by the end of the chunk: being a
    // prefix of the candidate, it sorts before it.
    if (length < limit && there[length] < here[length]) {
      *smaller = candidate;
      smaller = pair + 1;
      candidate = *smaller;
      smallerLength = length;
    } else {
      *greater = candidate;
      greater = pair;
      candidate = *greater;
      greaterLength = length;
    }
  }
  return best;
}

}  // namespace brindle::lzss
