// Fast: a greedy parse. At every position the longest match among a few
// candidates (kFastLevel) is taken at once; only a short one is weighed
// against the next position's. In chunks of few bytes (tile maps, pictures
// with flat areas) the candidates include the newest position with the same
// 16 first bytes and the last match's distance, and matches are weighed
// against the next position's up to a longer length: there the newest
// positions with the same first bytes go no further, and the long match
// lies a row back. In other data than text the last match's distance is a
// candidate too (kFastLevel).

#include <algorithm>

#include "archive/lzss/encoder/LzssChunkEncoder.h"
#include "archive/lzss/encoder/LzssHashTableMatchFinder.h"
#include "archive/lzss/encoder/LzssLevels.h"
#include "archive/lzss/encoder/LzssStreamWriter.h"

namespace brindle::lzss {

std::size_t ChunkEncoder::ParseGreedy(std::uint8_t* out) {
  if (!table_) table_ = std::make_unique<HashTableMatchFinder>();
  const bool fewBytes = buffer_.MadeOfFewBytes();
  table_->Reset(buffer_, fewBytes);
  if (buffer_.LongKey() == 5) {
    return ParseGreedyWith<5, false>(out);
  } else if (fewBytes) {
    return ParseGreedyWith<4, true>(out);
  } else {
    return ParseGreedyWith<4, false>(out);
  }
}

template <std::size_t kKey, bool kFewBytes>
std::size_t ChunkEncoder::ParseGreedyWith(std::uint8_t* out) {
  constexpr std::size_t kWays = kKey == 5 ? kFastLevel.textWays : kFastLevel.otherWays;
  constexpr std::size_t kLazyBelow =
      kFewBytes ? kFastLevel.fewBytesLazyBelow : kFastLevel.lazyBelow;
  constexpr bool kRepeat =
      kFewBytes || (kKey == 5 ? kFastLevel.textRepeat : kFastLevel.otherRepeat);
  HashTableMatchFinder& table = *table_;
  const std::uint8_t* bytes = buffer_.Bytes();
  const std::size_t end = buffer_.End();
  StreamWriter writer(out);
  // Literals in a row.
  std::size_t misses = 0;
  std::size_t at = kLead;
  // The last match's distance (0: none yet), where it is tried.
  std::uint32_t repeat = 0;
  auto find = [&](std::size_t from, std::size_t limit) __attribute__((always_inline)) {
    Match match =
        misses >= kFastLevel.skipAfter
            ? table.template FindAndInsert<kKey, kFewBytes, kFastLevel.skipWays>(from, limit)
            : table.template FindAndInsert<kKey, kFewBytes, kWays>(from, limit);
    // Outside chunks of few bytes, the repeat is weighed only when it goes on
    // for four bytes: one of three is seldom worth the comparison.
    if (kRepeat && repeat != 0 &&
        (kFewBytes || Load32(bytes + from - repeat) == Load32(bytes + from))) {
      const std::uint32_t length = std::min(MatchLength18(bytes + from - repeat, bytes + from),
                                            static_cast<std::uint32_t>(limit));
      if (length >= kMinMatch && length > match.length) match = {length, repeat};
    }
    return match;
  };
  // One item, for matches of at most limit bytes. Inlined twice: with
  // kMaxMatch as a constant while a whole match fits, so that the search
  // need not weigh the chunk's end, and for the last bytes.
  auto step = [&](std::size_t limit) __attribute__((always_inline)) {
    Match match = find(at, limit);
    if (match.length == 0) {
      writer.Literal(bytes[at++]);
      if (++misses >= kFastLevel.skipAfter) {
        for (std::size_t pass = 1 + misses / kFastLevel.accelerateAfter; pass > 0 && at < end;
             --pass) {
          writer.Literal(bytes[at++]);
        }
      }
      return;
    }
    misses = 0;
    // The next position searched (and so inserted) already.
    std::size_t searched = at + 1;
    if (match.length < kLazyBelow && at + 1 + kMinMatch <= end) {
      const Match next = find(at + 1, std::min(kMaxMatch, end - at - 1));
      searched = at + 2;
      if (next.length > match.length) {
        writer.Literal(bytes[at++]);
        match = next;
      }
    }
    writer.Match(at - match.distance, match.length);
    if (kRepeat) repeat = match.distance;
    const std::size_t stop = at + match.length;
    for (std::size_t p = std::max(searched, at + 1); p < stop; ++p) {
      table.template Insert<kKey, kFewBytes>(p);
    }
    at = stop;
  };
  while (at + kMaxMatch <= end) step(kMaxMatch);
  while (at + kMinMatch <= end) step(end - at);
  while (at < end) writer.Literal(bytes[at++]);
  return writer.Finish();
}

}  // namespace brindle::lzss
