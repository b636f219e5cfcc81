/*
 * Sizes the tables once, then for each buffer empties the heads and inserts the lead, so that the
 * first searches already have candidates.
 */
#include "archive/lzss/encoder/LzssHashChainMatchFinder.h"

#include <algorithm>

namespace brindle::lzss {

HashChainMatchFinder::HashChainMatchFinder() {
  for (Chain* chain : {&long_, &short_}) {
    chain->head.resize(std::size_t{1} << kHashBits);
    chain->previous.resize(kWindowSize);
  }
  eight_.resize(std::size_t{1} << kHashBits);
}

void HashChainMatchFinder::Reset(const SearchBuffer& buffer) {
  bytes_ = buffer.Bytes();
  end_ = buffer.End();
  // The previous arrays may keep old links: inserting a position rewrites its slot before a head
  // leads there.
  Empty(long_.head);
  Empty(short_.head);
  Empty(eight_);
  for (std::size_t at = 0; at < std::min(kLead, end_); ++at) {
    if (buffer.LongKey() == 5) {
      Insert<5>(at);
    } else {
      Insert<4>(at);
    }
  }
}

}  // namespace brindle::lzss
