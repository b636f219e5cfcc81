#include "archive/lzss/LzssLength.h"

#include <array>

#include "archive/Failures.h"
#include "archive/lzss/LzssFormat.h"

namespace brindle {
namespace {

using lzss::kItemsPerGroup;
using lzss::kLongestGroup;
using lzss::kMatchLengthBits;
using lzss::kMinMatch;

constexpr unsigned kFlagValues = 256;

// For each flag byte, the shape of its group: how many bytes it takes, how
// many literals it holds, and where (from the flag byte) the second byte of
// each match lies, the one whose low four bits give the match's length.
struct GroupShape {
  std::uint8_t bytes = 1;
  std::uint8_t literals = 0;
  std::uint8_t matches = 0;
  std::uint8_t lengthBytes[kItemsPerGroup] = {};
};

constexpr std::array<GroupShape, kFlagValues> GroupShapes() {
  std::array<GroupShape, kFlagValues> shapes{};
  for (unsigned flags = 0; flags < kFlagValues; ++flags) {
    GroupShape& shape = shapes[flags];
    for (std::size_t item = 0; item < kItemsPerGroup; ++item) {
      if (flags >> item & 1u) {
        ++shape.literals;
        shape.bytes += 1;
      } else {
        shape.lengthBytes[shape.matches++] = static_cast<std::uint8_t>(shape.bytes + 1);
        shape.bytes += 2;
      }
    }
  }
  return shapes;
}

constexpr std::array<GroupShape, kFlagValues> kGroupShapes = GroupShapes();

}  // namespace

std::size_t LzssDecodedLength(std::span<const std::uint8_t> compressed, std::size_t capacity) {
  const std::uint8_t* in = compressed.data();
  const std::uint8_t* const end = in + compressed.size();
  std::size_t produced = 0;
  // Whole groups by their shape while the input surely holds them.
  while (static_cast<std::size_t>(end - in) >= kLongestGroup) {
    const GroupShape& shape = kGroupShapes[in[0]];
    produced += shape.literals + kMinMatch * shape.matches;
    for (int match = 0; match < shape.matches; ++match) {
      produced += in[shape.lengthBytes[match]] & kMatchLengthBits;
    }
    in += shape.bytes;
    if (produced > capacity) throw CorruptChunkFailure();
  }
  // The last groups byte by byte. An item cut short by the end of the input
  // yields nothing, as in the decoder.
  while (in != end) {
    unsigned flags = *in++;
    for (std::size_t item = 0; item < kItemsPerGroup; ++item, flags >>= 1) {
      if (flags & 1u) {
        if (in == end) return produced;
        ++in;
        produced += 1;
      } else {
        if (end - in < 2) return produced;
        produced += (in[1] & kMatchLengthBits) + kMinMatch;
        in += 2;
      }
      if (produced > capacity) throw CorruptChunkFailure();
    }
  }
  return produced;
}

}  // namespace brindle
