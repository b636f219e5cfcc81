#include "LzssChunkEncoder.h"

#include <algorithm>

#include "LzssStreamWriter.h"

namespace brindle::lzss {
namespace {

// Fast: the first few candidates of the chain, the longest of them taken.
constexpr int kGreedyDepth = 4;
// Default: a deeper search, and a match is put off by one byte when the next
// position offers a longer one.
constexpr int kLazyDepth = 32;
// A match this long is taken at once: the next position cannot do much better.
constexpr std::size_t kLazyGoodEnough = 16;

}  // namespace

ChunkEncoder::ChunkEncoder() = default;
ChunkEncoder::~ChunkEncoder() = default;

void ChunkEncoder::Compress(std::span<const std::uint8_t> chunk, CompressionLevel level,
                            std::vector<std::uint8_t>& out) {
  buffer_.Load(chunk);
  switch (level) {
    case CompressionLevel::Fast:
      ParseGreedy(out);
      break;
    case CompressionLevel::Default:
      ParseLazy(out);
      break;
    case CompressionLevel::Best:
      ParseOptimal(out);
      break;
  }
}

void ChunkEncoder::ParseGreedy(std::vector<std::uint8_t>& out) {
  if (!chains_) chains_ = std::make_unique<HashChainMatchFinder>();
  HashChainMatchFinder& chains = *chains_;
  chains.Reset(buffer_);
  const std::uint8_t* bytes = buffer_.Bytes();
  const std::size_t end = buffer_.End();
  StreamWriter writer(out, end - kLead);
  std::size_t at = kLead;
  while (at < end) {
    Match match = chains.Find(at, kGreedyDepth, kMaxMatch);
    chains.Insert(at);
    if (match.length == 0) {
      writer.Literal(bytes[at++]);
      continue;
    }
    writer.Match(at - match.distance, match.length);
    for (std::size_t stop = at + match.length; ++at < stop;) chains.Insert(at);
  }
}

void ChunkEncoder::ParseLazy(std::vector<std::uint8_t>& out) {
  if (!chains_) chains_ = std::make_unique<HashChainMatchFinder>();
  HashChainMatchFinder& chains = *chains_;
  chains.Reset(buffer_);
  const std::uint8_t* bytes = buffer_.Bytes();
  const std::size_t end = buffer_.End();
  StreamWriter writer(out, end - kLead);
  std::size_t at = kLead;
  Match match = chains.Find(at, kLazyDepth, kLazyGoodEnough);
  chains.Insert(at);
  while (at < end) {
    if (match.length == 0) {
      writer.Literal(bytes[at++]);
      if (at < end) {
        match = chains.Find(at, kLazyDepth, kLazyGoodEnough);
        chains.Insert(at);
      }
      continue;
    }
    if (match.length < kLazyGoodEnough && at + 1 < end) {
      Match next = chains.Find(at + 1, kLazyDepth, kLazyGoodEnough);
      chains.Insert(at + 1);
      if (next.length > match.length) {
        writer.Literal(bytes[at++]);
        match = next;
        continue;
      }
      writer.Match(at - match.distance, match.length);
      for (std::size_t stop = at + match.length, p = at + 2; p < stop; ++p) chains.Insert(p);
    } else {
      writer.Match(at - match.distance, match.length);
      for (std::size_t stop = at + match.length, p = at + 1; p < stop; ++p) chains.Insert(p);
    }
    at += match.length;
    if (at < end) {
      match = chains.Find(at, kLazyDepth, kLazyGoodEnough);
      chains.Insert(at);
    }
  }
}

// The cheapest stream, exactly. Its size in bytes is one flag byte for every
// eight items (the last group may be short, but its flag byte is whole), one
// byte per literal and two per match. Counting bits (9 per literal, 17 per
// match) would miss that rounding, so the parse tracks, for every position,
// the cheapest cost to reach it with each count of items modulo 8: the cost
// includes a group's flag byte as soon as its first item is placed, and the
// cheapest of the eight at the end is the exact minimum.
//
// Every length from 3 up to the longest match at a position is a match too
// (a prefix of a match is one), so the longest match and its distance are all
// a position needs to offer.
void ChunkEncoder::ParseOptimal(std::vector<std::uint8_t>& out) {
  if (!tree_) tree_ = std::make_unique<BinaryTreeMatchFinder>();
  BinaryTreeMatchFinder& tree = *tree_;
  tree.Reset(buffer_);
  const std::uint8_t* bytes = buffer_.Bytes();
  const std::size_t size = buffer_.End() - kLead;

  constexpr std::uint32_t kUnreached = 1u << 30;
  // Costs of the positions from i to i + 18 at most, in a ring.
  constexpr std::size_t kRing = 32;
  using Costs = std::array<std::uint32_t, 8>;
  std::array<Costs, kRing> cost;
  for (Costs& c : cost) c.fill(kUnreached);
  cost[0][0] = 0;
  lastItem_.resize(size + 1);
  distance_.resize(size);

  auto relax = [&](std::size_t to, const Costs& from, std::uint32_t itemCost, std::uint8_t length) {
    Costs& target = cost[to % kRing];
    std::array<std::uint8_t, 8>& last = lastItem_[to];
    for (std::size_t k = 0; k < 8; ++k) {
      std::uint32_t c = from[k] + itemCost;
      bool better = c < target[k];
      target[k] = better ? c : target[k];
      last[k] = better ? length : last[k];
    }
  };

  for (std::size_t i = 0; i < size; ++i) {
    Match match = tree.FindAndInsert(kLead + i);
    distance_[i] = match.distance;
    // Costs after one more item, indexed by the new count modulo 8; an item
    // that opens a group also pays for its flag byte.
    Costs& here = cost[i % kRing];
    Costs next;
    for (std::size_t k = 0; k < 8; ++k) next[(k + 1) & 7] = here[k] + (k == 0 ? 1 : 0);
    here.fill(kUnreached);  // the slot is reused for position i + kRing
    relax(i + 1, next, 1, 1);
    for (std::uint32_t length = kMinMatch; length <= match.length; ++length) {
      relax(i + length, next, 2, static_cast<std::uint8_t>(length));
    }
  }

  const Costs& final = cost[size % kRing];
  std::size_t k = static_cast<std::size_t>(std::min_element(final.begin(), final.end()) - final.begin());
  items_.clear();
  for (std::size_t at = size; at > 0; k = (k + 7) & 7) {
    std::uint8_t length = lastItem_[at][k];
    at -= length;
    items_.push_back(static_cast<std::uint32_t>(at) << 8 | length);
  }
  StreamWriter writer(out, size);
  for (auto item = items_.rbegin(); item != items_.rend(); ++item) {
    std::size_t at = *item >> 8;
    std::size_t length = *item & 0xFF;
    if (length == 1) {
      writer.Literal(bytes[kLead + at]);
    } else {
      writer.Match(kLead + at - distance_[at], length);
    }
  }
}

}  // namespace brindle::lzss
