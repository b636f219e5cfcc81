#include "archive/lzss/LzssLength.h"

#include <algorithm>
#include <array>

#include "archive/Failures.h"
#include "archive/lzss/LzssFormat.h"

namespace brindle {
namespace {

constexpr std::size_t kInputBlock = 32000;  // compressed bytes requested per read
using lzss::kLongestGroup;
using lzss::kMinMatch;

// For each flag byte, the shape of its group: how many bytes it takes, how
// many literals it holds, and where (from the flag byte) the second byte of
// each match lies, the one whose low four bits give the match's length.
struct GroupShape {
  std::uint8_t bytes = 1;
  std::uint8_t literals = 0;
  std::uint8_t matches = 0;
  std::uint8_t lengthBytes[8] = {};
};

constexpr std::array<GroupShape, 256> GroupShapes() {
  std::array<GroupShape, 256> shapes{};
  for (unsigned flags = 0; flags < 256; ++flags) {
    GroupShape& shape = shapes[flags];
    for (int item = 0; item < 8; ++item) {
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

constexpr std::array<GroupShape, 256> kGroupShapes = GroupShapes();

// The chunk's compressed bytes, a block at a time, as the decoder reads them.
class ChunkBytes {
 public:
  ChunkBytes(ArchiveStream& archive, std::int32_t compressedLength)
      : archive_(archive), unread_(compressedLength > 0 ? compressedLength : 0) {}

  // The bytes buffered and not yet taken.
  const std::uint8_t* Buffered(std::size_t& count) const {
    count = end_ - at_;
    return bytes_ + at_;
  }
  void Take(std::size_t count) { at_ += count; }

  // The next byte; false once the chunk (or the archive) has ended.
  bool Next(std::uint8_t& byte) {
    if (at_ == end_ && !Refill()) return false;
    byte = bytes_[at_++];
    return true;
  }

 private:
  bool Refill() {
    std::size_t request = std::min(unread_, kInputBlock);
    if (request == 0) return false;
    std::size_t received = archive_.ReadSome(bytes_, request);
    // A short read means the archive has ended: nothing more will come.
    unread_ = received < request ? 0 : unread_ - request;
    at_ = 0;
    end_ = received;
    return received > 0;
  }

  ArchiveStream& archive_;
  std::size_t unread_;
  std::size_t at_ = 0;
  std::size_t end_ = 0;
  std::uint8_t bytes_[kInputBlock];
};

}  // namespace

std::size_t LzssDecodedLength(ArchiveStream& archive, std::int32_t compressedLength,
                              std::size_t capacity) {
  ChunkBytes input(archive, compressedLength);
  std::size_t produced = 0;
  std::uint8_t flags;
  while (true) {
    // Whole groups straight from the buffer while it surely holds them.
    std::size_t available;
    const std::uint8_t* group = input.Buffered(available);
    if (available >= kLongestGroup) {
      const GroupShape& shape = kGroupShapes[group[0]];
      produced += shape.literals + kMinMatch * shape.matches;
      for (int match = 0; match < shape.matches; ++match) {
        produced += group[shape.lengthBytes[match]] & 0x0Fu;
      }
      input.Take(shape.bytes);
      if (produced > capacity) throw CorruptChunkFailure();
      continue;
    }
    // Near the end of the buffer or of the chunk: byte by byte. An item cut
    // short by the end of the input yields nothing, as in the decoder; the
    // rest of the input is still consumed.
    if (!input.Next(flags)) return produced;
    for (int item = 0; item < 8; ++item, flags >>= 1) {
      std::uint8_t c, j;
      if (!input.Next(c)) return produced;
      if (flags & 1u) {
        produced += 1;
      } else {
        if (!input.Next(j)) return produced;
        produced += (j & 0x0Fu) + kMinMatch;
      }
      if (produced > capacity) throw CorruptChunkFailure();
    }
  }
}

}  // namespace brindle
