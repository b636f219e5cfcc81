#include "LzssMatchFinders.h"

#include <algorithm>

namespace brindle::lzss {
namespace {

// Keeps older chunks' positions out of reach: a gap wider than the window
// lies between one chunk's positions and the next one's.
constexpr std::uint32_t kChunkGap = 2 * kWindowSize;

template <std::size_t kBits>
std::size_t HashOfThree(const std::uint8_t* p) {
  std::uint32_t key = std::uint32_t{p[0]} << 16 | std::uint32_t{p[1]} << 8 | p[2];
  return (key * 2654435761u) >> (32 - kBits);
}

}  // namespace

void SearchBuffer::Load(std::span<const std::uint8_t> chunk) {
  bytes_.assign(kLead, ' ');
  bytes_.insert(bytes_.end(), chunk.begin(), chunk.end());
  bytes_.insert(bytes_.end(), kPadding, 0);
  end_ = kLead + chunk.size();
}

bool PositionClock::Start(std::size_t end) {
  bool exhausted = next_ == 0 || next_ > 0x7FFFFFFFu - end - kChunkGap;
  if (exhausted) next_ = kChunkGap;
  base_ = next_;
  next_ = base_ + static_cast<std::uint32_t>(end) + kChunkGap;
  return exhausted;
}

BinaryTreeMatchFinder::BinaryTreeMatchFinder()
    : head_(std::size_t{1} << kHashBits), children_(2 * kCyclic) {}

void BinaryTreeMatchFinder::Reset(const SearchBuffer& buffer) {
  bytes_ = buffer.Bytes();
  end_ = buffer.End();
  if (clock_.Start(end_)) {
    std::fill(head_.begin(), head_.end(), 0);
    std::fill(children_.begin(), children_.end(), 0);
  }
  for (std::size_t at = 0; at < std::min(kLead, end_); ++at) FindAndInsert(at);
}

Match BinaryTreeMatchFinder::FindAndInsert(std::size_t at) {
  const std::size_t limit = std::min(kMaxMatch, end_ - at);
  // No later position has kMinMatch bytes left either: nothing to insert.
  if (limit < kMinMatch) return {};
  const std::uint8_t* here = bytes_ + at;
  const std::uint32_t current = clock_.Base() + static_cast<std::uint32_t>(at);
  std::uint32_t& root = head_[HashOfThree<kHashBits>(here)];
  std::uint32_t candidate = root;
  root = current;

  // The tree is split around here: candidates that sort before it go to its
  // smaller side, those after it to its greater side. Every candidate met
  // below shares at least min(smallerLength, greaterLength) bytes with here.
  std::uint32_t* smaller = &children_[2 * (current % kCyclic)];
  std::uint32_t* greater = smaller + 1;
  std::size_t smallerLength = 0;
  std::size_t greaterLength = 0;
  Match best;
  while (true) {
    std::uint32_t distance = current - candidate;
    if (distance > kWindowSize) {
      // Out of reach, and so is everything below it.
      *smaller = 0;
      *greater = 0;
      break;
    }
    const std::uint8_t* there = here - distance;
    std::uint32_t* pair = &children_[2 * (candidate % kCyclic)];
    std::size_t length = CommonLength(there, here, std::min(smallerLength, greaterLength), limit);
    if (length > best.length) best = {static_cast<std::uint32_t>(length), distance};
    if (length == kMaxMatch) {
      // The same key: here takes the candidate's place in the tree.
      *smaller = pair[0];
      *greater = pair[1];
      break;
    }
    // Near the end, here may be cut short by the end of the chunk: being a
    // prefix of the candidate, it sorts before it.
    if (length < limit && there[length] < here[length]) {
      *smaller = candidate;
      smaller = pair + 1;
      candidate = *smaller;
      smallerLength = length;
    } else {
      *greater = candidate;
      greater = pair;
      candidate = *greater;
      greaterLength = length;
    }
  }
  if (best.length < kMinMatch) return {};
  return best;
}

HashChainMatchFinder::HashChainMatchFinder()
    : head_(std::size_t{1} << kHashBits), previous_(kCyclic) {}

void HashChainMatchFinder::Reset(const SearchBuffer& buffer) {
  bytes_ = buffer.Bytes();
  end_ = buffer.End();
  if (clock_.Start(end_)) {
    std::fill(head_.begin(), head_.end(), 0);
    std::fill(previous_.begin(), previous_.end(), 0);
  }
  for (std::size_t at = 0; at < std::min(kLead, end_); ++at) Insert(at);
}

void HashChainMatchFinder::Insert(std::size_t at) {
  if (end_ - at < kMinMatch) return;
  const std::uint32_t current = clock_.Base() + static_cast<std::uint32_t>(at);
  std::uint32_t& head = head_[HashOfThree<kHashBits>(bytes_ + at)];
  previous_[current % kCyclic] = head;
  head = current;
}

Match HashChainMatchFinder::Find(std::size_t at, int depth, std::size_t goodEnough) const {
  const std::size_t limit = std::min(kMaxMatch, end_ - at);
  if (limit < kMinMatch) return {};
  const std::uint8_t* here = bytes_ + at;
  const std::uint32_t current = clock_.Base() + static_cast<std::uint32_t>(at);
  std::uint32_t candidate = head_[HashOfThree<kHashBits>(here)];
  Match best;
  std::size_t bestLength = kMinMatch - 1;
  for (; depth > 0; --depth) {
    std::uint32_t distance = current - candidate;
    if (distance > kWindowSize || distance == 0) break;
    const std::uint8_t* there = here - distance;
    // Only a candidate that agrees at the byte that would make it longer
    // can beat the best so far.
    if (there[bestLength] == here[bestLength]) {
      std::size_t length = CommonLength(there, here, 0, limit);
      if (length > bestLength) {
        bestLength = length;
        best = {static_cast<std::uint32_t>(length), distance};
        if (length >= goodEnough || length == limit) break;
      }
    }
    candidate = previous_[candidate % kCyclic];
  }
  return best;
}

}  // namespace brindle::lzss
