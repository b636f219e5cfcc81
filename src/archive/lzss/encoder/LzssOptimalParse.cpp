// Best: the smallest stream the format allows, by a shortest-path parse over
// the longest match at every position (BinaryTreeMatchFinder).

#include <algorithm>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "archive/TransferBuffer.h"
#include "archive/lzss/LzssFormat.h"
#include "archive/lzss/encoder/LzssBinaryTreeMatchFinder.h"
#include "archive/lzss/encoder/LzssChunkEncoder.h"
#include "archive/lzss/encoder/LzssStreamWriter.h"

namespace brindle::lzss {
namespace {

// reach_[p] below: the fewest bits to position p shifted left by kItemBits,
// and the last item's length in the low bits.
constexpr unsigned kItemBits = 5;
// Above every reached value.
constexpr std::uint32_t kUnreached = 0x7FFFFFFF;
// A stream decodes to at most kMaxDecodedBytes (LzssCompress).
static_assert(((std::uint64_t{17} * kMaxDecodedBytes) << kItemBits | 31) < kUnreached);

}  // namespace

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

namespace {

// Offers every match length from kMinMatch to longest (at most kMaxMatch) at
// viaMatch | length to the positions that far on: next[length] keeps the
// smaller. Lengths beyond longest offer nothing. This runs at every position
// of every chunk, so with SSE2 the lengths go four at a time. A signed
// comparison serves: every reached value (at most 17 bits per byte of a
// chunk, shifted by kItemBits) and kUnreached alike lie below 2^31.
[[gnu::always_inline]] inline void OfferMatchLengths(std::uint32_t* next, std::uint32_t viaMatch,
                                                     std::uint32_t longest) {
#if defined(__SSE2__)
  static_assert(kMaxMatch - kMinMatch + 1 == 16, "four groups of four lengths");
  const __m128i via = _mm_set1_epi32(static_cast<int>(viaMatch));
  const __m128i limit = _mm_set1_epi32(static_cast<int>(longest));
  // The group of four lengths from first on.
  auto offerFour = [&](std::uint32_t first) __attribute__((always_inline)) {
    auto* at = reinterpret_cast<__m128i*>(next + first);
    const __m128i lengths =
        _mm_setr_epi32(static_cast<int>(first), static_cast<int>(first + 1),
                       static_cast<int>(first + 2), static_cast<int>(first + 3));
    const __m128i now = _mm_loadu_si128(at);
    // kUnreached beyond longest: all ones but the sign bit.
    const __m128i beyond = _mm_srli_epi32(_mm_cmpgt_epi32(lengths, limit), 1);
    const __m128i offer = _mm_or_si128(_mm_or_si128(via, lengths), beyond);
    const __m128i better = _mm_cmpgt_epi32(now, offer);
    _mm_storeu_si128(at, _mm_or_si128(_mm_and_si128(better, offer), _mm_andnot_si128(better, now)));
  };
  // Groups wholly beyond longest offer nothing: most positions of dense
  // data have no match at all, and a short one needs one group.
  if (longest < kMinMatch) return;
  offerFour(kMinMatch);
  if (longest < kMinMatch + 4) return;
  offerFour(kMinMatch + 4);
  if (longest < kMinMatch + 8) return;
  offerFour(kMinMatch + 8);
  if (longest < kMinMatch + 12) return;
  offerFour(kMinMatch + 12);
#else
  for (std::uint32_t length = kMinMatch; length <= kMaxMatch; ++length) {
    const std::uint32_t offer = length <= longest ? viaMatch | length : kUnreached;
    next[length] = std::min(next[length], offer);
  }
#endif
}

}  // namespace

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
    OfferMatchLengths(next, cost + (kMatchBits << kItemBits), match.length);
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
