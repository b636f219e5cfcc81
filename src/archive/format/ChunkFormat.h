#pragma once

// The chunks of a Type-64 entry's data. Each chunk is a 16-bit big-endian
// ChunkHeader followed directly by its payload, and the next header follows
// the payload:
//
//   bit 15      1: stored chunk, the payload is raw bytes
//               0: LZSS chunk, the payload is one LZSS stream
//   bits 14-0   the payload's length in the archive (0 to 32767), not the
//               bytes it yields
//
// Nothing marks the last chunk: the run ends at the first chunk boundary at
// which the bytes produced reach the entry's Size. A chunk yields at most
// kMaxChunkDecoded bytes, the size of the transfer buffer every chunk is
// decoded into.
//
// This header includes nothing of the rest of the core, so that whatever
// writes chunks and whatever reads them takes the layout from here.

#include <cstddef>
#include <cstdint>

#include "archive/TransferBuffer.h"

namespace brindle {

inline constexpr std::size_t kChunkHeaderBytes = 2;
inline constexpr std::uint16_t kStoredChunkBit = 0x8000;
inline constexpr std::uint16_t kChunkLengthMask = 0x7FFF;
// The most payload bytes one chunk header can announce (15 bits).
inline constexpr std::size_t kMaxChunkPayload = kChunkLengthMask;
// The most bytes one chunk may decode to: a reader decodes every chunk into
// one transfer buffer, and refuses a chunk that would overflow it.
inline constexpr std::size_t kMaxChunkDecoded = TransferBufferSize;

// The most decoded bytes a writer puts into one chunk (its chunk size): as
// many as a reader can take. The header's 15 bits bound a chunk's payload,
// not what it decodes to, so a larger chunk that does not shrink is stored
// as several stored chunks of at most kMaxChunkPayload bytes, which decode
// to the same bytes one after another.
inline constexpr std::size_t kMaxChunkSize = kMaxChunkDecoded;

// A stored chunk is read into the transfer buffer in one piece.
static_assert(kMaxChunkDecoded >= kMaxChunkPayload,
              "a stored chunk must fit the transfer buffer whole");

struct ChunkHeader {
  bool stored = false;
  std::uint16_t length = 0;  // payload bytes

  static ChunkHeader FromBytes(const std::uint8_t bytes[kChunkHeaderBytes]) {
    const std::uint16_t word = static_cast<std::uint16_t>(bytes[0] << 8 | bytes[1]);
    return FromWord(word);
  }
  static ChunkHeader FromWord(std::uint16_t word) {
    return {(word & kStoredChunkBit) != 0, static_cast<std::uint16_t>(word & kChunkLengthMask)};
  }
  std::uint16_t Word() const {
    return static_cast<std::uint16_t>(length | (stored ? kStoredChunkBit : 0));
  }
  // Writes the header at out; returns the byte behind it.
  std::uint8_t* Put(std::uint8_t* out) const {
    const std::uint16_t word = Word();
    out[0] = static_cast<std::uint8_t>(word >> 8);
    out[1] = static_cast<std::uint8_t>(word & 0xFF);
    return out + kChunkHeaderBytes;
  }
};

}  // namespace brindle
