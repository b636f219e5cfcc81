#include "archive/lzss/encoder/LzssSearchBuffer.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace brindle::lzss {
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

}  // namespace brindle::lzss
