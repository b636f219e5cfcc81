#pragma once

// The buffer every match finder searches: the chunk behind a lead of spaces,
// with zero padding behind it, and the two facts about the chunk that decide
// how it is searched (text or not, made of few bytes or not).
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

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "archive/lzss/LzssFormat.h"

namespace brindle::lzss {

constexpr std::size_t kLead = kMaxMatch;
// Zero bytes behind the chunk, so that comparisons may read 8 bytes at a time,
// up to 22 bytes from a position with 3 bytes left (MatchLength21).
constexpr std::size_t kPadding = 24;

// A chunk is made of few bytes (SearchBuffer::MadeOfFewBytes) when its
// kFewBytes most common byte values make up all but an eighth of it: tile
// maps and pictures with flat areas and dithering are, recorded sound, code,
// records and tables are not, as a rule.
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

}  // namespace brindle::lzss
