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
  // Appends to out, which is emptied first. sizeHint: the chunk's size.
  StreamWriter(std::vector<std::uint8_t>& out, std::size_t sizeHint) : out_(out) {
    out_.clear();
    out_.reserve(sizeHint + sizeHint / 8 + 2);
  }

  void Literal(std::uint8_t byte) {
    StartItem(1);
    out_.push_back(byte);
  }

  // A match of length bytes whose source is at buffer position source.
  void Match(std::size_t source, std::size_t length) {
    StartItem(0);
    std::size_t position = WindowPosition(source);
    out_.push_back(static_cast<std::uint8_t>(position & 0xFF));
    out_.push_back(static_cast<std::uint8_t>((position >> 8) << 4 | (length - kMinMatch)));
  }

 private:
  void StartItem(unsigned literal) {
    if (bit_ == 0) {
      flagAt_ = out_.size();
      out_.push_back(0);
    }
    out_[flagAt_] |= static_cast<std::uint8_t>(literal << bit_);
    bit_ = (bit_ + 1) & 7;
  }

  std::vector<std::uint8_t>& out_;
  std::size_t flagAt_ = 0;
  unsigned bit_ = 0;
};

}  // namespace brindle::lzss
