#pragma once

// The one walk over the chunks of a Type-64 entry (ChunkFormat.h): header
// after header, each followed by its payload, until the chunks have yielded
// the bytes owed. Extraction decodes each chunk as the walk hands it over;
// the chunk index learns where each lies and how many bytes it yields;
// verification and an entry's stored extent take their answers from that
// index.
//
// The walk reads with the archive's end in mind: a payload cut short by the
// end of the archive yields the bytes that are there (the next header then
// cannot be read), and a header cut short ends the walk.

#include <cstddef>
#include <cstdint>
#include <span>

#include "archive/format/ArchiveStream.h"
#include "archive/format/ChunkFormat.h"

namespace brindle {

// The payload of length bytes at the archive's position, consumed: the
// stream's own buffered bytes when it holds them all, else read into room
// (at least kMaxChunkPayload bytes). Fewer than length bytes only when the
// archive ends first. The bytes stay valid until the archive is read again.
inline std::span<const std::uint8_t> ReadChunkPayload(ArchiveStream& archive, std::size_t length,
                                                      std::uint8_t* room) {
  std::size_t available = 0;
  const std::uint8_t* buffered = archive.Buffered(available);
  if (available >= length) {
    archive.Advance(length);
    return {buffered, length};
  }
  return {room, archive.ReadSome(room, length)};
}

// One chunk as the walk hands it over.
struct WalkedChunk {
  ChunkHeader header;
  std::int64_t payloadAt = 0;             // archive position of the payload
  std::span<const std::uint8_t> payload;  // the payload bytes the archive holds

  // The payload ran into the end of the archive.
  bool Cut() const { return payload.size() < header.length; }
};

struct ChunkWalkEnd {
  std::int64_t produced = 0;  // the bytes the chunks walked yielded
  bool headerCut = false;     // a chunk header was cut short by the end of the archive
};

// Walks the chunks from the archive's current position until they have
// yielded owed bytes (nothing for owed <= 0), every byte of the last chunk
// counted, or a header is cut short. onChunk(const WalkedChunk&) returns
// the bytes the chunk yields; what it throws ends the walk. room serves
// ReadChunkPayload.
template <typename OnChunk>
ChunkWalkEnd WalkChunks(ArchiveStream& archive, std::int64_t owed, std::uint8_t* room,
                        OnChunk&& onChunk) {
  ChunkWalkEnd end;
  while (end.produced < owed) {
    std::uint8_t headerBytes[kChunkHeaderBytes];
    if (archive.ReadSome(headerBytes, kChunkHeaderBytes) != kChunkHeaderBytes) {
      end.headerCut = true;
      return end;
    }
    WalkedChunk chunk;
    chunk.header = ChunkHeader::FromBytes(headerBytes);
    chunk.payloadAt = archive.Tell();
    chunk.payload = ReadChunkPayload(archive, chunk.header.length, room);
    end.produced += static_cast<std::int64_t>(onChunk(static_cast<const WalkedChunk&>(chunk)));
  }
  return end;
}

}  // namespace brindle
