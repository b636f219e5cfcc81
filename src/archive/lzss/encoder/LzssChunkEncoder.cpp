#include "archive/lzss/encoder/LzssChunkEncoder.h"

#include <algorithm>
#include <cstdint>

#include "archive/lzss/encoder/LzssStreamWriter.h"

namespace brindle::lzss {
namespace {

// Fast: the longest match among a few candidates (the newest kGreedyWays of
// the bucket, and the three-byte one), taken at once. Text offers one way
// fewer: its fourth rarely wins. After a few literals in a row (one, outside
// text), every other position is searched, and among fewer candidates
// (kGreedySkipWays): where nothing matched, little will (noise, packed
// data). Each gives up a little output for a larger gain in speed; the
// README's table has the figures.
template <std::size_t kKey>
constexpr std::size_t kGreedyWays = kKey == 5 ? 3 : HashTableMatchFinder::kWays;
template <std::size_t kKey>
constexpr std::size_t kGreedySkipAfter = kKey == 5 ? 3 : 1;
constexpr std::size_t kGreedySkipWays = 1;
// Default: deeper chains, and a match is put off by one byte when the next
// position offers a longer one (unless it is as long as a match can be).
constexpr int kLazyDepth = 32;
constexpr int kLazyShortDepth = 8;
constexpr std::size_t kLazyEnough = 7;

}  // namespace

ChunkEncoder& ThreadEncoder() {
  thread_local ChunkEncoder encoder;
  return encoder;
}

ChunkEncoder::ChunkEncoder() = default;
ChunkEncoder::~ChunkEncoder() = default;

std::span<const std::uint8_t> ChunkEncoder::Compress(std::span<const std::uint8_t> chunk,
                                                     CompressionLevel level) {
  buffer_.Load(chunk);
  std::uint8_t* out = stream_.Room(StreamWriter::MaxSize(chunk.size()));
  switch (level) {
    case CompressionLevel::Fast:
      return {out, ParseGreedy(out)};
    case CompressionLevel::Default:
      return {out, ParseLazy(out)};
    case CompressionLevel::Best:
      return {out, ParseOptimal(out)};
  }
  return {};
}

std::size_t ChunkEncoder::ParseGreedy(std::uint8_t* out) {
  if (!table_) table_ = std::make_unique<HashTableMatchFinder>();
  table_->Reset(buffer_);
  if (buffer_.LongKey() == 5) {
    return ParseGreedyWith<5>(out);
  } else {
    return ParseGreedyWith<4>(out);
  }
}

template <std::size_t kKey>
std::size_t ChunkEncoder::ParseGreedyWith(std::uint8_t* out) {
  HashTableMatchFinder& table = *table_;
  const std::uint8_t* bytes = buffer_.Bytes();
  const std::size_t end = buffer_.End();
  StreamWriter writer(out);
  std::size_t misses = 0;
  std::size_t at = kLead;
  // One item, for matches of at most limit bytes. Inlined twice: with
  // kMaxMatch as a constant while a whole match fits, so that the search
  // need not weigh the chunk's end, and for the last bytes.
  constexpr std::size_t kSkipAfter = kGreedySkipAfter<kKey>;
  auto step = [&](std::size_t limit) __attribute__((always_inline)) {
    Match match = misses >= kSkipAfter
                      ? table.template FindAndInsert<kKey, kGreedySkipWays>(at, limit)
                      : table.template FindAndInsert<kKey, kGreedyWays<kKey>>(at, limit);
    if (match.length == 0) {
      writer.Literal(bytes[at++]);
      if (++misses >= kSkipAfter && at < end) writer.Literal(bytes[at++]);
      return;
    }
    misses = 0;
    writer.Match(at - match.distance, match.length);
    for (std::size_t stop = at + match.length; ++at < stop;) table.template Insert<kKey>(at);
  };
  while (at + kMaxMatch <= end) step(kMaxMatch);
  while (at + kMinMatch <= end) step(end - at);
  while (at < end) writer.Literal(bytes[at++]);
  return writer.Finish();
}

std::size_t ChunkEncoder::ParseLazy(std::uint8_t* out) {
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
  HashChainMatchFinder& chains = *chains_;
  const std::uint8_t* bytes = buffer_.Bytes();
  const std::size_t end = buffer_.End();
  StreamWriter writer(out);
  // Every position is inserted once, in order; inserted is the next one.
  std::size_t inserted = kLead;
  // Inlined: it runs at nearly every position.
  auto find = [&](std::size_t at, std::size_t longerThan) __attribute__((always_inline)) {
    Match match =
        chains.template Find<kKey>(at, kLazyDepth, kLazyShortDepth, kMaxMatch, longerThan);
    chains.template Insert<kKey>(at);
    inserted = at + 1;
    return match;
  };
  std::size_t at = kLead;
  while (at < end) {
    Match match = find(at, 0);
    if (match.length == 0) {
      writer.Literal(bytes[at++]);
      continue;
    }
    // The match is put off by a byte while the next position offers a
    // longer one.
    while (match.length < kLazyEnough && at + 1 < end) {
      Match next = find(at + 1, match.length);
      if (next.length == 0) break;
      writer.Literal(bytes[at++]);
      match = next;
    }
    writer.Match(at - match.distance, match.length);
    at += match.length;
    for (; inserted < at; ++inserted) chains.template Insert<kKey>(inserted);
  }
  return writer.Finish();
}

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
