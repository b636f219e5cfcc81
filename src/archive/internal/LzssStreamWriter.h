#pragma once

// Writes LZSS items: each group of eight behind its flag byte, least
// significant bit first, 1 for a literal.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "archive/internal/LzssMatchFinders.h"

namespace brindle::lzss {

class StreamWriter {
 public:
  // Writes the stream of a chunk of chunkSize bytes into out, replacing its
  // contents; Finish cuts out to the bytes written. out is sized once for
  // the longest stream a chunk can give (all literals), so that items are
  // stored without checks.
  StreamWriter(std::vector<std::uint8_t>& out, std::size_t chunkSize) : out_(out) {
    out_.resize(chunkSize + chunkSize / 8 + 1);
    next_ = out_.data();
  }

  void Literal(std::uint8_t byte) {
    StartItem(1);
    *next_++ = byte;
  }

  // A match of length bytes whose source is at buffer position source.
  void Match(std::size_t source, std::size_t length) {
    StartItem(0);
    std::size_t position = WindowPosition(source);
    next_[0] = static_cast<std::uint8_t>(position & 0xFF);
    next_[1] = static_cast<std::uint8_t>((position >> 8) << 4 | (length - kMinMatch));
    next_ += 2;
  }

  void Finish() { out_.resize(static_cast<std::size_t>(next_ - out_.data())); }

 private:
  void StartItem(unsigned literal) {
    if (bit_ == 0) {
      flag_ = next_++;
      *flag_ = 0;
    }
    *flag_ |= static_cast<std::uint8_t>(literal << bit_);
    bit_ = (bit_ + 1) & 7;
  }

  std::vector<std::uint8_t>& out_;
  std::uint8_t* next_ = nullptr;
  std::uint8_t* flag_ = nullptr;
  unsigned bit_ = 0;
};

}  // namespace brindle::lzss
