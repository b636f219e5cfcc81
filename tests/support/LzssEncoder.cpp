/*
 * Compresses bytes into LZSS items and decodes such streams with a plain ring buffer. LzssEncode
 * looks for matches through hash chains over a buffer that holds the initial spaces in front of
 * the data, and hands literals and matches to ItemWriter, which packs them behind flag bytes.
 * LzssChunks runs LzssEncode on one piece after another, each starting from a fresh window.
 */
#include "support/LzssEncoder.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

namespace brindle::testing {
namespace {

constexpr std::size_t kWindow = 4096;
constexpr std::size_t kFirstWrite = 4078;
constexpr std::size_t kMinMatch = 3;
// The length has four bits and is stored less 3, so 15 + 3 = 18 is the longest.
constexpr std::size_t kMaxMatch = 18;
constexpr std::size_t kHashSize = 1 << 14;

// Reads three bytes, so p needs kMinMatch bytes ahead of it. Different triples may share a hash:
// that costs a try, not a wrong match, as the search compares the bytes.
std::size_t HashOf(const std::uint8_t* p) {
  return (std::size_t{p[0]} << 10 ^ std::size_t{p[1]} << 5 ^ p[2]) & (kHashSize - 1);
}

// Collects items into groups of eight behind their flag byte.
class ItemWriter {
 public:
  void Literal(std::uint8_t byte) {
    StartItem(true);
    out_.push_back(byte);
  }
  void Match(std::size_t windowPosition, std::size_t length) {
    StartItem(false);
    out_.push_back(static_cast<std::uint8_t>(windowPosition & 0xFF));
    // Position 4078 (0xFEE) with length 18 gives the bytes 0xEE and 0xFF: the upper four position
    // bits, then 18 - 3.
    out_.push_back(static_cast<std::uint8_t>((windowPosition >> 8) << 4 | (length - kMinMatch)));
  }
  Bytes Take() { return std::move(out_); }

 private:
  void StartItem(bool literal) {
    if (items_ % 8 == 0) {
      // An index, not a pointer, as out_ may reallocate before the group's last bit is set.
      flagAt_ = out_.size();
      out_.push_back(0);
    }
    if (literal) out_[flagAt_] |= static_cast<std::uint8_t>(1u << (items_ % 8));
    ++items_;
  }
  Bytes out_;
  std::size_t items_ = 0;
  std::size_t flagAt_ = 0;
};

}  // namespace

Bytes LzssEncode(const Bytes& data, const LzssEncodeOptions& options) {
  if (options.maxDistance < 1 || options.maxDistance > kWindow) {
    throw std::invalid_argument("maxDistance must be 1 to 4096");
  }
  // The stream as the decoder sees it: the window's 4096 initial spaces, then
  // the data. Data byte n sits at kWindow + n; a match for it may start at any
  // of the 4096 places before.
  Bytes seen(kWindow + data.size(), 0x20);
  std::copy(data.begin(), data.end(), seen.begin() + kWindow);
  std::vector<std::ptrdiff_t> head(kHashSize, -1);
  // Links each position to the previous one with the same hash, so a chain runs from the nearest
  // candidate to the farthest and ends at -1.
  std::vector<std::ptrdiff_t> previous(seen.size(), -1);
  std::size_t inserted = 0;
  auto insertUpTo = [&](std::size_t end) {
    for (; inserted < end && inserted + kMinMatch <= seen.size(); ++inserted) {
      std::size_t h = HashOf(&seen[inserted]);
      previous[inserted] = head[h];
      head[h] = static_cast<std::ptrdiff_t>(inserted);
    }
  };

  ItemWriter writer;
  std::size_t at = kWindow;
  while (at < seen.size()) {
    // Only positions before `at` go in, so a candidate lies at least one byte back. Positions a
    // match skipped are caught up here.
    insertUpTo(at);
    std::size_t longest = std::min(kMaxMatch, seen.size() - at);
    std::size_t bestLength = 0;
    std::size_t bestFrom = 0;
    if (longest >= kMinMatch) {
      int depth = options.searchDepth;
      for (std::ptrdiff_t from = head[HashOf(&seen[at])]; from >= 0 && depth-- > 0;
           from = previous[static_cast<std::size_t>(from)]) {
        auto candidate = static_cast<std::size_t>(from);
        // The rest of the chain is further back still.
        if (at - candidate > options.maxDistance) break;
        std::size_t length = 0;
        // Bytes past `at` are compared too: the decoder copies one byte at a
        // time, so a match may overlap what it writes.
        while (length < longest && seen[candidate + length] == seen[at + length]) ++length;
        // Of equally long matches the nearest wins, being tried first.
        if (length > bestLength) {
          bestLength = length;
          bestFrom = candidate;
          if (length == longest) break;
        }
      }
    }
    if (bestLength >= kMinMatch) {
      // seen index i is data byte i - kWindow, written at window position
      // (kFirstWrite + i - kWindow) & 0xFFF.
      writer.Match((kFirstWrite + bestFrom) & (kWindow - 1), bestLength);
      at += bestLength;
    } else {
      writer.Literal(seen[at]);
      at += 1;
    }
  }
  return writer.Take();
}

Bytes ReferenceLzssDecode(const Bytes& compressed) {
  std::uint8_t ring[kWindow];
  std::fill(std::begin(ring), std::end(ring), 0x20);
  std::size_t r = kFirstWrite;
  unsigned flags = 0;
  std::size_t in = 0;
  auto getByte = [&]() -> int { return in < compressed.size() ? compressed[in++] : -1; };
  Bytes out;
  while (true) {
    // The 0xFF00 set with each flag byte counts its items: after eight shifts no bit is left above
    // the low byte, and the next flag is read.
    flags >>= 1;
    if ((flags & 0xFF00) == 0) {
      int flag = getByte();
      if (flag < 0) break;
      flags = 0xFF00u | static_cast<unsigned>(flag);
    }
    int c = getByte();
    if (c < 0) break;
    if (flags & 1) {
      out.push_back(static_cast<std::uint8_t>(c));
      ring[r] = static_cast<std::uint8_t>(c);
      r = (r + 1) & (kWindow - 1);
      continue;
    }
    int j = getByte();
    if (j < 0) break;
    std::size_t p = static_cast<std::size_t>(c) | static_cast<std::size_t>(j >> 4) << 8;
    std::size_t length = static_cast<std::size_t>(j & 0x0F) + kMinMatch;
    for (std::size_t k = 0; k < length; ++k) {
      // Reading and writing in step lets a match repeat bytes it has just produced.
      std::uint8_t byte = ring[(p + k) & (kWindow - 1)];
      out.push_back(byte);
      ring[r] = byte;
      r = (r + 1) & (kWindow - 1);
    }
  }
  return out;
}

Bytes LzssChunks(const Bytes& data, std::size_t maxDecoded) {
  Bytes framed;
  std::size_t at = 0;
  while (at < data.size()) {
    std::size_t piece = std::min(maxDecoded, data.size() - at);
    while (true) {
      Bytes compressed = LzssEncode(Bytes(data.begin() + static_cast<std::ptrdiff_t>(at),
                                          data.begin() + static_cast<std::ptrdiff_t>(at + piece)));
      if (compressed.size() <= 0x7FFF) {
        PutBytes(framed, LzssChunk(compressed));
        break;
      }
      // Retries from the same start with half the data. 65536 bytes without a match take 73728
      // with their flags, 32768 take 36864, and 16384 take 18432, which fits.
      piece /= 2;
    }
    at += piece;
  }
  return framed;
}

}  // namespace brindle::testing
