#pragma once

// Writes LZSS items: each group of eight behind its flag byte, least
// significant bit first, 1 for a literal.

#include <cstddef>
#include <cstdint>

#include "archive/lzss/LzssFormat.h"
#include "archive/lzss/encoder/LzssSearchBuffer.h"

namespace brindle::lzss {

class StreamWriter {
 public:
  // The most bytes the stream of a chunk of chunkSize bytes can take: all
  // literals.
  static constexpr std::size_t MaxSize(std::size_t chunkSize) {
    return chunkSize + chunkSize / 8 + 1;
  }

  // Writes a stream at out, which has room for MaxSize bytes, so that items
  // are stored without checks.
  explicit StreamWriter(std::uint8_t* out) : start_(out), flag_(out), next_(out + 1) {}

  void Literal(std::uint8_t byte) {
    *next_++ = byte;
    flags_ |= bit_;
    EndItem();
  }

  // A match of length bytes whose source is at buffer position source.
  void Match(std::size_t source, std::size_t length) {
    std::size_t position = WindowPosition(source);
    next_[0] = static_cast<std::uint8_t>(position & 0xFF);
    next_[1] = static_cast<std::uint8_t>((position >> 8) << 4 | (length - kMinMatch));
    next_ += 2;
    EndItem();
  }

  // Ends the stream; returns its size.
  std::size_t Finish() {
    // A group with no items yet has no flag byte.
    if (bit_ == 1) next_ = flag_;
    *flag_ = static_cast<std::uint8_t>(flags_);
    return static_cast<std::size_t>(next_ - start_);
  }

 private:
  // The group's flag byte is reserved when its first item is due and
  // written when its eighth is done (or at the end); its flags are kept
  // here until then.
  void EndItem() {
    bit_ <<= 1;
    if (bit_ == 0x100) {
      *flag_ = static_cast<std::uint8_t>(flags_);
      flag_ = next_++;
      flags_ = 0;
      bit_ = 1;
    }
  }

  std::uint8_t* start_;
  std::uint8_t* flag_;
  std::uint8_t* next_;
  unsigned flags_ = 0;
  unsigned bit_ = 1;
};

}  // namespace brindle::lzss
