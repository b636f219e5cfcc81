// Best: the smallest stream the format allows, by a shortest-path parse over
// the longest match at every position (BinaryTreeMatchFinder).

#include <algorithm>
#include <cstdint>

#include "archive/lzss/encoder/LzssChunkEncoder.h"
#include "archive/lzss/encoder/LzssStreamWriter.h"

namespace brindle::lzss {

// The cheapest stream, exactly. A stream of L literals and M matches takes
// one flag bit per item, so its size in bytes is L + 2M + ceil((L + M) / 8)
// = ceil((9L + 17M) / 8): the whole flag bytes are the item bits rounded up.
// Rounding up keeps order, so a parse with the fewest bits (9 per literal, 17
// per match) also has the fewest bytes, the last flag byte's unused bits
// included: the parse below counts bits, for every position the cheapest way
// to reach it.
//
// Every length from 3 up to the longest match at a position is a match too
// (a prefix of a match is one), so the longest match and its distance are all
// a position needs to offer.
std::size_t ChunkEncoder::ParseOptimal(std::uint8_t* out) {
  if (!tree_) tree_ = std::make_unique<BinaryTreeMatchFinder>();
  BinaryTreeMatchFinder& tree = *tree_;
  tree.Reset(buffer_);
  return ParseShortest([&](std::size_t at, Match) { return tree.FindAndInsert(at); }, out);
}

template <class FindAt>
std::size_t ChunkEncoder::ParseShortest(FindAt findAt, std::uint8_t* out) {
  const std::uint8_t* bytes = buffer_.Bytes();
  const std::size_t size = buffer_.End() - kLead;
  constexpr std::uint32_t kLiteralBits = 9;
  constexpr std::uint32_t kMatchBits = 17;
  // reach_[p]: the fewest bits for the first p bytes, shifted left by
  // kItemBits, and the length of the last item on that way (1: a literal) in
  // the low bits, so that one comparison keeps both. kMaxMatch more entries
  // than positions let every match length be offered at every position.
  constexpr unsigned kItemBits = 5;
  constexpr std::uint32_t kUnreached = UINT32_MAX;
  reach_.assign(size + 1 + kMaxMatch, kUnreached);
  reach_[0] = 0;
  distance_.resize(size);
  Match match;
  for (std::size_t i = 0; i < size; ++i) {
    match = findAt(kLead + i, match);
    distance_[i] = match.distance;
    const std::uint32_t cost = reach_[i] >> kItemBits << kItemBits;
    std::uint32_t* next = &reach_[i];
    next[1] = std::min(next[1], cost + (kLiteralBits << kItemBits | 1));
    // All lengths at once, without a branch: those beyond the match offer
    // nothing.
    const std::uint32_t viaMatch = cost + (kMatchBits << kItemBits);
    for (std::uint32_t length = kMinMatch; length <= kMaxMatch; ++length) {
      std::uint32_t offer = length <= match.length ? viaMatch | length : kUnreached;
      next[length] = std::min(next[length], offer);
    }
  }

  items_.clear();
  for (std::size_t at = size; at > 0;) {
    std::uint32_t length = reach_[at] & ((1u << kItemBits) - 1);
    at -= length;
    items_.push_back(static_cast<std::uint32_t>(at) << 8 | length);
  }
  StreamWriter writer(out);
  for (auto item = items_.rbegin(); item != items_.rend(); ++item) {
    std::size_t at = *item >> 8;
    std::size_t length = *item & 0xFF;
    if (length == 1) {
      writer.Literal(bytes[kLead + at]);
    } else {
      writer.Match(kLead + at - distance_[at], length);
    }
  }
  return writer.Finish();
}

}  // namespace brindle::lzss
