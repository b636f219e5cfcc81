/*
 * Computes a digest that depends on the bytes but not on how the Add calls divide them. Add
 * gathers input into 32-byte stripes, carrying an incomplete one over in pending_; Stripe mixes
 * each into the lanes, and Finish pads the remainder and folds lanes and length together.
 */
#include "archive/write/DataDigest.h"

#include <algorithm>
#include <cstring>

namespace brindle {
namespace {

constexpr std::uint64_t kPrime1 = 0x9E3779B185EBCA87ULL;
constexpr std::uint64_t kPrime2 = 0xC2B2AE3D27D4EB4FULL;
constexpr std::uint64_t kPrime3 = 0x165667B19E3779F9ULL;
constexpr std::uint64_t kPrime4 = 0x85EBCA77C2B2AE63ULL;

constexpr std::uint64_t Rotated(std::uint64_t value, int bits) {
  // bits must stay within 1 to 63: at 0 the right shift would be by 64, which is undefined.
  return (value << bits) | (value >> (64 - bits));
}

// Little-endian, whatever the host: the digest of given bytes is the same
// on every machine.
std::uint64_t Word(const std::uint8_t* bytes) {
  std::uint64_t word = 0;
  for (int i = 7; i >= 0; --i) word = (word << 8) | bytes[i];
  return word;
}

constexpr std::uint64_t Round(std::uint64_t lane, std::uint64_t word) {
  return Rotated(lane + word * kPrime2, 31) * kPrime1;
}

// Each step is reversible (the multipliers are odd), so distinct inputs stay distinct.
constexpr std::uint64_t Avalanche(std::uint64_t value) {
  value ^= value >> 33;
  value *= kPrime2;
  value ^= value >> 29;
  value *= kPrime3;
  value ^= value >> 32;
  return value;
}

}  // namespace

// The subtraction wraps modulo 2^64. Distinct starting values keep lanes fed the same words from
// ending up equal.
DigestStream::DigestStream() : lanes_{kPrime1 + kPrime2, kPrime2, 0, 0 - kPrime1} {}

void DigestStream::Stripe(const std::uint8_t* bytes) {
  for (std::size_t lane = 0; lane < 4; ++lane)
    lanes_[lane] = Round(lanes_[lane], Word(bytes + 8 * lane));
}

void DigestStream::Add(const std::uint8_t* bytes, std::size_t count) {
  length_ += count;
  if (pendingBytes_ > 0) {
    // Adding 20 bytes and then 50 takes 12 here, hashes 32 straight from the caller's memory and
    // leaves 6 pending.
    const std::size_t taken = std::min(count, pending_.size() - pendingBytes_);
    std::memcpy(pending_.data() + pendingBytes_, bytes, taken);
    pendingBytes_ += taken;
    bytes += taken;
    count -= taken;
    if (pendingBytes_ < pending_.size()) return;
    Stripe(pending_.data());
    pendingBytes_ = 0;
  }
  for (; count >= pending_.size(); bytes += pending_.size(), count -= pending_.size())
    Stripe(bytes);
  std::memcpy(pending_.data(), bytes, count);
  pendingBytes_ = count;
}

DataDigest DigestStream::Finish() {
  // The last stripe is padded with zeros; the length, folded in below,
  // tells the padding from bytes that were zeros.
  if (pendingBytes_ > 0) {
    std::memset(pending_.data() + pendingBytes_, 0, pending_.size() - pendingBytes_);
    Stripe(pending_.data());
    pendingBytes_ = 0;
  }
  DataDigest digest;
  std::uint64_t high = length_ * kPrime4;
  std::uint64_t low = length_ ^ kPrime3;
  for (std::size_t lane = 0; lane < 4; ++lane) {
    high = Rotated(high ^ Round(0, lanes_[lane]), 27) * kPrime1 + kPrime4;
    // high has already taken in this lane, so swapping these two lines would change low.
    low = Rotated(low + lanes_[lane] * kPrime3, 29) * kPrime2 ^ high;
  }
  digest.high = Avalanche(high);
  digest.low = Avalanche(low ^ Rotated(high, 17));
  return digest;
}

}  // namespace brindle
