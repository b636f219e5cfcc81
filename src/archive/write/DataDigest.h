#pragma once

// A 128-bit digest of a stream of bytes, fed piece by piece, so that two
// entries' decoded bytes can be compared without holding either: equal
// digests and equal lengths stand for equal bytes.
//
// The core uses the standard library alone, so the digest is written here.
// It is not a cryptographic hash: an archive is compared with another
// archive its own user chose, not defended against one made to collide. It
// is built for speed, so that comparing costs little more than decoding:
// four 64-bit lanes, each taking 8 bytes of every 32 with a multiply and a
// rotation (the round of the well-known 64-bit stream hashes), and a
// finish that folds the four lanes and the length into two 64-bit halves
// by two different mixings. Any single changed byte changes its lane's
// value, and with it both halves; an accidental collision of 128 bits is
// out of reach of any archive.

#include <array>
#include <cstddef>
#include <cstdint>

namespace brindle {

struct DataDigest {
  std::uint64_t high = 0;
  std::uint64_t low = 0;
  bool operator==(const DataDigest&) const = default;
};

class DigestStream {
 public:
  DigestStream();
  void Add(const std::uint8_t* bytes, std::size_t count);
  // The digest of every byte added; the stream may not be fed afterwards.
  DataDigest Finish();

 private:
  void Stripe(const std::uint8_t* bytes);

  std::array<std::uint64_t, 4> lanes_;
  std::array<std::uint8_t, 32> pending_{};
  std::size_t pendingBytes_ = 0;
  std::uint64_t length_ = 0;
};

}  // namespace brindle
