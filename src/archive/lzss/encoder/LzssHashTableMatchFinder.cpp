#include "archive/lzss/encoder/LzssHashTableMatchFinder.h"

#include <algorithm>

namespace brindle::lzss {

HashTableMatchFinder::HashTableMatchFinder()
    : long_(std::size_t{1} << kLongBits),
      three_(std::size_t{1} << kThreeBits),
      eight_(std::size_t{1} << kLongBits),
      sixteen_(std::size_t{1} << kLongBits) {}

void HashTableMatchFinder::Reset(const SearchBuffer& buffer, bool sixteen) {
  bytes_ = buffer.Bytes();
  const std::size_t end = buffer.End();
  Empty(long_);
  Empty(three_);
  Empty(eight_);
  if (sixteen) Empty(sixteen_);
  // The lead's spaces, newest last: position 0 is the one with the most
  // spaces behind it.
  for (std::size_t at = std::min(kLead, end); at-- > 0;) {
    if (buffer.LongKey() == 5) {
      Insert<5, false>(at);
    } else if (sixteen) {
      Insert<4, true>(at);
    } else {
      Insert<4, false>(at);
    }
  }
}

}  // namespace brindle::lzss
