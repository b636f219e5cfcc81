#include "archive/lzss/encoder/LzssLongKeyChainMatchFinder.h"

#include <algorithm>

namespace brindle::lzss {

LongKeyChainMatchFinder::LongKeyChainMatchFinder() {
  for (Chain& chain : chains_) {
    chain.head.resize(std::size_t{1} << kHashBits);
    chain.previous.resize(kWindowSize);
  }
}

void LongKeyChainMatchFinder::Reset(const SearchBuffer& buffer) {
  bytes_ = buffer.Bytes();
  end_ = buffer.End();
  for (Chain& chain : chains_) Empty(chain.head);
  // The lead's spaces, inserted without a search (the depths are none).
  constexpr ChainDepths kNone{0, 0, 0, 0};
  for (std::size_t at = 0; at < std::min(kLead, end_); ++at) FindAndInsert(at, kNone, {});
}

}  // namespace brindle::lzss
