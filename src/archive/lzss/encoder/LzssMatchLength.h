#pragma once

// How many bytes two positions of the search buffer share: the comparisons
// every match finder measures its candidates with, 8 or 16 bytes at a time.
// They read past the bytes they count, which the search buffer's lead and
// padding allow.

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "archive/lzss/LzssFormat.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace brindle::lzss {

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

}  // namespace brindle::lzss
