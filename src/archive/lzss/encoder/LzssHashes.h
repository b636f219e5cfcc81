#pragma once

// The hashes the match finders key their tables by: of a position's first
// few bytes, read 8 at a time (the search buffer's padding allows that
// anywhere in the chunk).

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace brindle::lzss {

// The hash finders also keep the newest position for each hash of the first
// kEightKey bytes. In data of few distinct bytes (tile maps, flat areas of
// pictures, indentation, silence), the newest positions of a short key all lie
// in the stretch just behind, and the long match, a row or a line back,
// beyond any depth worth searching; a key this long skips to it.
constexpr std::size_t kEightKey = 8;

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

}  // namespace brindle::lzss
