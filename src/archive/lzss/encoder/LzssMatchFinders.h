#pragma once

// Match finders of the LZSS encoder, over a search buffer that holds the
// chunk behind a lead of spaces.
//
// The decoder's window starts as 4096 spaces and its first byte is written at
// position 4078, so a match at the chunk's start may copy spaces from any
// window position not yet written. Of those, every position with 18 or more
// spaces behind it in the stream (window positions up to 4078, as long as they
// are within reach) offers the same bytes as far as a match can go, 18, so one
// of them stands for all: the search buffer begins with kLead = 18 spaces,
// buffer position 0 standing for window position 4078 before any write, and
// buffer positions 1 to 17 for window positions 4079 to 4095. The chunk's
// byte n is at buffer position kLead + n. Distances in the buffer are the
// decoder's distances, so the window position a match names follows from its
// source's buffer position alone (WindowPosition).

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

#include "archive/lzss/LzssFormat.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace brindle::lzss {

constexpr std::size_t kLead = kMaxMatch;
// Zero bytes behind the chunk, so that comparisons may read 8 bytes at a time,
// up to 22 bytes from a position with 3 bytes left (MatchLength21).
constexpr std::size_t kPadding = 24;
// The hash finders also keep the newest position for each hash of the first
// kEightKey bytes. In data of few distinct bytes (tile maps, flat areas of
// pictures, indentation, silence), the newest positions of a short key all lie
// in the stretch just behind, and the long match, a row or a line back,
// beyond any depth worth searching; a key this long skips to it.
constexpr std::size_t kEightKey = 8;

// A chunk is made of few bytes (SearchBuffer::MadeOfFewBytes) when its
// kFewBytes most common byte values make up all but an eighth of it: in 16
// KiB of a tile map 93% to 99%, of a picture with flat areas and dithering
// mostly over 87.5%, of recorded sound, code, records and tables under 80%.
constexpr std::size_t kFewBytes = 16;

struct Match {
  std::uint32_t length = 0;  // 0 when none of at least kMinMatch bytes was found
  std::uint32_t distance = 0;
};

// The window position the decoder reads a match's first byte from, for a
// match whose source is at buffer position source.
inline std::size_t WindowPosition(std::size_t source) {
  return (kFirstWrite - kLead + source) & kWindowMask;
}

// The lead spaces, the chunk and the padding.
class SearchBuffer {
 public:
  void Load(std::span<const std::uint8_t> chunk);
  const std::uint8_t* Bytes() const { return bytes_.data(); }
  // One past the chunk's last byte.
  std::size_t End() const { return end_; }
  // How many first bytes the hash-keyed finders key their longer
  // candidates by, for this chunk: 5 for text, whose common words make
  // shorter keys crowd their tables with candidates that go no further; 4
  // for other data, where matches of four bytes are common and worth finding
  // at once.
  std::size_t LongKey() const { return longKey_; }
  // Whether the chunk is other data than text made of few bytes, kFewBytes
  // values making up all but an eighth of it (tile maps, pictures with flat
  // areas): data in which the same few bytes recur in so many combinations
  // that a shallow search's candidates go no further than their first
  // bytes, and the long match lies a row back. Counted when asked.
  bool MadeOfFewBytes() const;

 private:
  std::vector<std::uint8_t> bytes_;
  std::size_t end_ = 0;
  std::size_t longKey_ = 5;
};

// A hash of bits bits of the first count (1 to 8) bytes at p; reads 8 bytes.
inline std::size_t HashOfFirst(const std::uint8_t* p, std::size_t count, std::size_t bits) {
  std::uint64_t key;
  std::memcpy(&key, p, 8);
  if constexpr (std::endian::native == std::endian::big) key = __builtin_bswap64(key);
  key <<= 64 - 8 * count;
  return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> (64 - bits));
}

// A hash of bits bits of the first 16 bytes at p.
inline std::size_t HashOfFirst16(const std::uint8_t* p, std::size_t bits) {
  std::uint64_t low, high;
  std::memcpy(&low, p, 8);
  std::memcpy(&high, p + 8, 8);
  const std::uint64_t key = (low * 0x9E3779B97F4A7C15ull ^ high) * 0xC2B2AE3D27D4EB4Full;
  return static_cast<std::size_t>(key >> (64 - bits));
}

// How many bytes of two 8-byte loads, in memory order, are equal before the
// first that differs, given their difference x ^ y (8: none differs).
// Little- and big-endian machines number bytes differently.
inline std::uint32_t EqualBytesOf(std::uint64_t diff) {
  if constexpr (std::endian::native == std::endian::little) {
    return static_cast<std::uint32_t>(std::countr_zero(diff)) / 8;
  } else {
    return static_cast<std::uint32_t>(std::countl_zero(diff)) / 8;
  }
}

// The number of equal bytes at a and b, from start up to limit (limit <= 18).
// Reads up to 7 bytes beyond limit on both sides.
inline std::size_t CommonLength(const std::uint8_t* a, const std::uint8_t* b, std::size_t start,
                                std::size_t limit) {
  std::size_t length = start;
  while (length < limit) {
    std::uint64_t x, y;
    std::memcpy(&x, a + length, 8);
    std::memcpy(&y, b + length, 8);
    std::uint64_t diff = x ^ y;
    if (diff != 0) {
      length += EqualBytesOf(diff);
      return length < limit ? length : limit;
    }
    length += 8;
  }
  return limit;
}

// 4 bytes at p, as they lie in memory.
inline std::uint32_t Load32(const std::uint8_t* p) {
  std::uint32_t value;
  std::memcpy(&value, p, 4);
  return value;
}

// How many of the first 63 bits of two 8-byte loads, in memory order, are
// equal before the first that differs (63: all of them); 63 rather than 64 so
// that the count needs no test for all equal.
inline std::uint32_t EqualBits63(std::uint64_t x, std::uint64_t y) {
  std::uint64_t diff = x ^ y;
  if constexpr (std::endian::native == std::endian::little) {
    return static_cast<std::uint32_t>(std::countr_zero(diff | 1ull << 63));
  } else {
    return static_cast<std::uint32_t>(std::countl_zero(diff | 1u));
  }
}

// How many of the first 7 bytes of two 8-byte loads are equal before the
// first that differs (7: all of them).
inline std::uint32_t EqualBytes7(std::uint64_t x, std::uint64_t y) {
  return EqualBits63(x, y) / 8;
}

// The number of equal bytes at a and b, up to 21, without a branch. Reads 22
// bytes on both sides.
inline std::uint32_t MatchLength21(const std::uint8_t* a, const std::uint8_t* b) {
  std::uint64_t a0, a1, a2, b0, b1, b2;
  std::memcpy(&a0, a, 8);
  std::memcpy(&b0, b, 8);
  std::memcpy(&a1, a + 7, 8);
  std::memcpy(&b1, b + 7, 8);
  std::memcpy(&a2, a + 14, 8);
  std::memcpy(&b2, b + 14, 8);
  std::uint32_t length = EqualBytes7(a0, b0);
  const std::uint32_t second = EqualBytes7(a1, b1);
  const std::uint32_t third = EqualBytes7(a2, b2);
  length += length == 7 ? second : 0;
  length += length == 14 ? third : 0;
  return length;
}

// The number of equal bytes at a and b, up to kMaxMatch (18), as far as a
// match can use them. Reads 18 bytes on both sides. With SSE2 the first 16
// go in one comparison; elsewhere MatchLength21's three 8-byte ones.
inline std::uint32_t MatchLength18(const std::uint8_t* a, const std::uint8_t* b) {
#if defined(__SSE2__)
  static_assert(kMaxMatch == 18, "16 bytes at once, then two");
  const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a));
  const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b));
  const unsigned equal = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(x, y)));
  // Bits 16 and up of ~equal are set: the count stops at 16.
  const auto length = static_cast<std::uint32_t>(__builtin_ctz(~equal));
  const std::uint32_t sixteenth = a[16] == b[16];
  const std::uint32_t seventeenth = sixteenth & (a[17] == b[17]);
  return length + (length == 16 ? sixteenth + seventeenth : 0);
#else
  return std::min<std::uint32_t>(MatchLength21(a, b), kMaxMatch);
#endif
}

// The first 16 bytes at a position, to count how many of them other
// positions share. With SSE2 (every x86-64 machine) that is one compare and
// one mask per position; elsewhere two 8-byte compares.
class Prefix16 {
 public:
  explicit Prefix16(const std::uint8_t* p) {
#if defined(__SSE2__)
    bytes_ = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
#else
    std::memcpy(&low_, p, 8);
    std::memcpy(&high_, p + 8, 8);
#endif
  }

  // How many of the 16 bytes at q equal these before the first that
  // differs (16: all of them). Reads 16 bytes.
  std::uint32_t EqualBytes(const std::uint8_t* q) const {
#if defined(__SSE2__)
    const __m128i there = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q));
    const unsigned equal = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes_, there)));
    // Bits 16 and up of ~equal are set: the count stops at 16, and the
    // builtin, which need not weigh a word without set bits, serves.
    return static_cast<std::uint32_t>(__builtin_ctz(~equal));
#else
    std::uint64_t low, high;
    std::memcpy(&low, q, 8);
    std::memcpy(&high, q + 8, 8);
    const std::uint32_t first = EqualBytesOf(low_ ^ low);
    return first < 8 ? first : 8 + EqualBytesOf(high_ ^ high);
#endif
  }

 private:
#if defined(__SSE2__)
  __m128i bytes_;
#else
  std::uint64_t low_, high_;
#endif
};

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
// three bytes. It finds the longest match at every position, exactly.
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

// The fastest finder: a table of the newest kWays positions for each hash of
// the chunk's long key (SearchBuffer::LongKey bytes), of the newest position
// for each hash of three bytes, which offers the shorter matches the long key
// cannot, and of the newest for each hash of kEightKey bytes. No chains are
// followed.
//
// Positions are kept as 16 bits of the buffer position, the four of a bucket
// in one 64-bit word (newest in the low bits), so that an insertion is one
// shift and the tables together (56 KiB) stay near the size of a first-level
// cache. A distance is
// the difference modulo 65536: within a chunk of more than 65536 positions an
// old entry may come back as a near one, but every candidate's bytes are
// compared, so it can only offer a real match of this chunk. The tables are
// cleared for every chunk, so that no chunk's result depends on the chunk
// before it.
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
// Positions are 16 bits, as in HashTableMatchFinder, and for the same
// reasons: the heads are cleared for every chunk, and a link is only ever
// read from a position of the same chunk, written when it was inserted. A
// position's link is kept in the slot of its position modulo the window:
// the slot is reused only by a position a window further on, by when no
// search reaches the older one.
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
// Positions are 16 bits, as in HashTableMatchFinder, and for the same
// reasons: the heads are cleared for every chunk, and a link is only ever
// read from a position of the same chunk, written when it was inserted. A
// position's link is kept in the slot of its position modulo the window:
// the slot is reused only by a position a window further on, by when no
// search reaches the older one.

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
