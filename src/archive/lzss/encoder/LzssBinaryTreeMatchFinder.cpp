#include "archive/lzss/encoder/LzssBinaryTreeMatchFinder.h"

#include <algorithm>

namespace brindle::lzss {
namespace {

// Keeps older chunks' positions out of reach: a gap wider than the window
// lies between one chunk's positions and the next one's.
constexpr std::uint32_t kChunkGap = 2 * kWindowSize;

}  // namespace

bool PositionClock::Start(std::size_t end) {
  bool exhausted = next_ == 0 || next_ > 0x7FFFFFFFu - end - kChunkGap;
  if (exhausted) next_ = kChunkGap;
  base_ = next_;
  next_ = base_ + static_cast<std::uint32_t>(end) + kChunkGap;
  return exhausted;
}

BinaryTreeMatchFinder::BinaryTreeMatchFinder()
    : head_(std::size_t{1} << kHashBits),
      children_(2 * kCyclic),
      threeHead_(std::size_t{1} << kHashBits),
      threePrevious_(kCyclic) {}

void BinaryTreeMatchFinder::Reset(const SearchBuffer& buffer) {
  bytes_ = buffer.Bytes();
  end_ = buffer.End();
  if (clock_.Start(end_)) {
    std::fill(head_.begin(), head_.end(), 0);
    std::fill(children_.begin(), children_.end(), 0);
    std::fill(threeHead_.begin(), threeHead_.end(), 0);
    std::fill(threePrevious_.begin(), threePrevious_.end(), 0);
  }
  for (std::size_t at = 0; at < std::min(kLead, end_); ++at) FindAndInsert(at);
}

}  // namespace brindle::lzss
