#include "archive/lzss/encoder/LzssMatchFinders.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>

namespace brindle::lzss {
namespace {

// Keeps older chunks' positions out of reach: a gap wider than the window
// lies between one chunk's positions and the next one's.
constexpr std::uint32_t kChunkGap = 2 * kWindowSize;

}  // namespace

namespace {

// Whether chunk is text: nearly all its bytes (all but a 16th) printable
// (0x20 to 0x7E) or line feeds. Many bytes at a time, and it stops as soon
// as there are too many others: this runs over every chunk, at every level.
bool IsText(std::span<const std::uint8_t> chunk) {
  const std::size_t allowed = chunk.size() / 16;
  std::size_t others = 0;
  std::size_t at = 0;
#if defined(__SSE2__)
  // 16 bytes at a time; each lane counts its others (a compare gives -1,
  // taken away), and the lanes are added up every 16 rounds.
  const __m128i zero = _mm_setzero_si128();
  const __m128i belowPrintable = _mm_set1_epi8(0x1F);
  const __m128i pastPrintable = _mm_set1_epi8(0x7F);
  const __m128i lineFeed = _mm_set1_epi8(0x0A);
  while (at + 16 <= chunk.size()) {
    __m128i counters = zero;
    for (int round = 0; round < 16 && at + 16 <= chunk.size(); ++round, at += 16) {
      const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(chunk.data() + at));
      // Signed compares: bytes from 0x80 on are below 0x1F.
      const __m128i printable = _mm_and_si128(_mm_cmpgt_epi8(bytes, belowPrintable),
                                              _mm_cmplt_epi8(bytes, pastPrintable));
      const __m128i text = _mm_or_si128(printable, _mm_cmpeq_epi8(bytes, lineFeed));
      counters = _mm_sub_epi8(counters, _mm_cmpeq_epi8(text, zero));
    }
    const __m128i sums = _mm_sad_epu8(counters, zero);
    others += static_cast<std::size_t>(_mm_cvtsi128_si32(sums)) +
              static_cast<std::size_t>(_mm_extract_epi16(sums, 4));
    if (others > allowed) return false;
  }
#else
  constexpr std::uint64_t kOnes = 0x0101010101010101ull;
  constexpr std::uint64_t kHigh = 0x80 * kOnes;
  constexpr std::uint64_t kLow = 0x7F * kOnes;
  while (at + 8 <= chunk.size()) {
    // Each byte's count goes to its top bit, then to a byte-wide counter;
    // the counters are added up every 31 rounds (their sum, at most 248,
    // fits the top byte of the product below), to see whether to go on.
    std::uint64_t counters = 0;
    for (std::size_t round = 0; round < 31 && at + 8 <= chunk.size(); ++round, at += 8) {
      std::uint64_t word;
      std::memcpy(&word, chunk.data() + at, 8);
      // Below 0x80, the low 7 bits plus 0x60 reach the top bit from 0x20 on,
      // plus 0x01 from 0x7F on; neither carries into the next byte.
      const std::uint64_t low = word & kLow;
      const std::uint64_t printable = (low + 0x60 * kOnes) & ~(low + kOnes) & ~word & kHigh;
      // A line feed is a zero byte of word ^ 0x0A...: one whose low bits
      // plus 0x7F do not reach the top bit, and whose own top bit is clear.
      const std::uint64_t feeds = word ^ (0x0A * kOnes);
      const std::uint64_t lineFeed = ~(((feeds & kLow) + kLow) | feeds) & kHigh;
      counters += (~(printable | lineFeed) & kHigh) >> 7;
    }
    others += static_cast<std::size_t>((counters * kOnes) >> 56);
    if (others > allowed) return false;
  }
#endif
  for (; at < chunk.size(); ++at) {
    const std::uint8_t byte = chunk[at];
    others += (byte >= 0x20 && byte < 0x7F) || byte == '\n' ? 0 : 1;
  }
  return others <= allowed;
}

}  // namespace

void SearchBuffer::Load(std::span<const std::uint8_t> chunk) {
  bytes_.resize(kLead + chunk.size() + kPadding);
  std::memset(bytes_.data(), ' ', kLead);
  if (!chunk.empty()) std::memcpy(bytes_.data() + kLead, chunk.data(), chunk.size());
  std::memset(bytes_.data() + kLead + chunk.size(), 0, kPadding);
  end_ = kLead + chunk.size();
  // Text: nearly all bytes printable or line breaks.
  longKey_ = IsText(chunk) ? 5 : 4;
}

bool SearchBuffer::MadeOfFewBytes() const {
  if (longKey_ == 5) return false;
  // Every fourth byte is counted: as good a measure, for less.
  std::array<std::uint32_t, 256> counts{};
  for (std::size_t at = kLead; at < end_; at += 4) ++counts[bytes_[at]];
  std::nth_element(counts.begin(), counts.begin() + kFewBytes - 1, counts.end(), std::greater<>());
  std::size_t common = 0;
  for (std::size_t i = 0; i < kFewBytes; ++i) common += counts[i];
  const std::size_t counted = (end_ - kLead + 3) / 4;
  return common >= counted - counted / 8;
}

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

Match BinaryTreeMatchFinder::FindAndInsert(std::size_t at) {
  const std::size_t limit = std::min(kMaxMatch, end_ - at);
  // No later position has kMinMatch bytes left either: nothing to insert.
  if (limit < kMinMatch) return {};
  const std::uint8_t* here = bytes_ + at;
  const std::uint32_t current = clock_.Base() + static_cast<std::uint32_t>(at);
  Match best;
  if (limit > kMinMatch) best = SearchAndInsertTree(at, current, limit);
  if (best.length < kMinMatch + 1) best = FindThree(at, current);
  std::uint32_t& threeHead = threeHead_[HashOfFirst(here, kMinMatch, kHashBits)];
  threePrevious_[current % kCyclic] = threeHead;
  threeHead = current;
  return best;
}

Match BinaryTreeMatchFinder::FindThree(std::size_t at, std::uint32_t current) const {
  const std::uint8_t* here = bytes_ + at;
  for (std::uint32_t candidate = threeHead_[HashOfFirst(here, kMinMatch, kHashBits)];;
       candidate = threePrevious_[candidate % kCyclic]) {
    std::uint32_t distance = current - candidate;
    if (distance > kWindowSize) return {};
    const std::uint8_t* there = here - distance;
    if (there[0] == here[0] && there[1] == here[1] && there[2] == here[2]) {
      return {static_cast<std::uint32_t>(kMinMatch), distance};
    }
  }
}

namespace {

// The number of equal bytes at a and b up to limit (at most kMaxMatch), the
// first start of them known to be equal. A tree search compares a position
// with a dozen candidates or more, mostly sharing long prefixes with it: with
// SSE2, the first 16 bytes go in one comparison, without a loop or a
// branch on where they differ, and start serves only without it.
inline std::size_t TreeCommonLength(const std::uint8_t* a, const std::uint8_t* b, std::size_t start,
                                    std::size_t limit) {
#if defined(__SSE2__)
  static_assert(kMaxMatch == 18, "16 bytes at once, then two");
  (void)start;
  const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a));
  const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b));
  const unsigned equal = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(x, y)));
  // Bits 16 and up of ~equal are set: the count stops at 16.
  std::size_t length = static_cast<std::size_t>(__builtin_ctz(~equal));
  if (length == 16) length += a[16] != b[16] ? 0 : a[17] != b[17] ? 1 : 2;
  return std::min(length, limit);
#else
  return CommonLength(a, b, start, limit);
#endif
}

}  // namespace

Match BinaryTreeMatchFinder::SearchAndInsertTree(std::size_t at, std::uint32_t current,
                                                 std::size_t limit) {
  const std::uint8_t* here = bytes_ + at;
  std::uint32_t& root = head_[HashOfFirst(here, 4, kHashBits)];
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
    std::size_t length =
        TreeCommonLength(there, here, std::min(smallerLength, greaterLength), limit);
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
  return best;
}

namespace {

// Empty entries of the 16-bit tables are 0x8080, bytes of 0x80 so that
// memset can write them: half the positions away from the first ones, out of
// reach for the first 32896 positions of a chunk; after those, it names a
// real position of the chunk whose bytes are compared like any other's.
constexpr int kEmptyByte = 0x80;

// Empties a table of 16-bit positions.
template <class Word>
void Empty(std::vector<Word>& table) {
  std::memset(table.data(), kEmptyByte, table.size() * sizeof(Word));
}

}  // namespace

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
