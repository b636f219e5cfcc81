// Default: a lazy parse. A match is put off by a byte while the next
// position offers a longer one, over two-level hash chains (kDefaultLevel);
// chunks of few bytes (SearchBuffer::MadeOfFewBytes) go to LzssNearOptimalParse.cpp.

#include <algorithm>

#include "archive/lzss/encoder/LzssChunkEncoder.h"
#include "archive/lzss/encoder/LzssHashChainMatchFinder.h"
#include "archive/lzss/encoder/LzssLevels.h"
#include "archive/lzss/encoder/LzssStreamWriter.h"

namespace brindle::lzss {

std::size_t ChunkEncoder::ParseLazy(std::uint8_t* out) {
  // Where a few bytes recur in many combinations, chains are crowded and
  // runs of short matches are common: a lazy parse loses there what a
  // shortest path finds.
  if (buffer_.MadeOfFewBytes()) return ParseNearOptimal(out);
  if (!chains_) chains_ = std::make_unique<HashChainMatchFinder>();
  chains_->Reset(buffer_);
  if (buffer_.LongKey() == 5) {
    return ParseLazyWith<5>(out);
  } else {
    return ParseLazyWith<4>(out);
  }
}

template <std::size_t kKey>
std::size_t ChunkEncoder::ParseLazyWith(std::uint8_t* out) {
  constexpr int kLongDepth = kKey == 5 ? kDefaultLevel.textLongDepth : kDefaultLevel.otherLongDepth;
  constexpr int kShortDepth =
      kKey == 5 ? kDefaultLevel.textShortDepth : kDefaultLevel.otherShortDepth;
  HashChainMatchFinder& chains = *chains_;
  const std::uint8_t* bytes = buffer_.Bytes();
  const std::size_t end = buffer_.End();
  StreamWriter writer(out);
  // Every position searched or passed over by a match is inserted, in order;
  // inserted is the next one.
  std::size_t inserted = kLead;
  // The last match's distance (0: none yet). Rows of a picture or a map and
  // records of one size repeat at one distance, which the chains, crowded
  // by the same few bytes, may not reach: it is tried at every position.
  std::uint32_t repeat = 0;
  // Inlined: it runs at nearly every position.
  auto find = [&](std::size_t at, std::size_t longerThan) __attribute__((always_inline)) {
    Match match =
        chains.template FindAndInsert<kKey>(at, kLongDepth, kShortDepth, kMaxMatch, longerThan);
    if (repeat != 0) {
      const auto limit = static_cast<std::uint32_t>(std::min(kMaxMatch, end - at));
      const std::uint32_t length = std::min(MatchLength18(bytes + at - repeat, bytes + at), limit);
      if (length >= kMinMatch && length > std::max<std::size_t>(match.length, longerThan)) {
        match = {length, repeat};
      }
    }
    inserted = at + 1;
    return match;
  };
  std::size_t misses = 0;
  std::size_t at = kLead;
  while (at < end) {
    Match match = find(at, 0);
    if (match.length == 0) {
      writer.Literal(bytes[at++]);
      // Long runs of literals: positions are passed over, unsearched and
      // uninserted, the more the longer the run.
      for (std::size_t pass = ++misses / kDefaultLevel.accelerateAfter; pass > 0 && at < end;
           --pass) {
        writer.Literal(bytes[at++]);
      }
      inserted = std::max(inserted, at);
      continue;
    }
    misses = 0;
    // The match is put off by a byte while the next position offers a
    // longer one.
    while (match.length < kDefaultLevel.lazyBelow && at + 1 < end) {
      Match next = find(at + 1, match.length);
      if (next.length == 0) break;
      writer.Literal(bytes[at++]);
      match = next;
    }
    writer.Match(at - match.distance, match.length);
    repeat = match.distance;
    at += match.length;
    for (; inserted < at; ++inserted) chains.template Insert<kKey>(inserted);
  }
  return writer.Finish();
}

}  // namespace brindle::lzss
