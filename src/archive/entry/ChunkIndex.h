#pragma once

// The chunks of a chunked entry, learnt in one walk (ChunkWalk.h) and kept:
// where each payload lies and where its first decoded byte falls in the
// entry. LZSS chunks are measured by the length walk (LzssLength.h), not
// decoded; stored chunks by the payload bytes the archive holds. What the
// walk met, where it ended early, is kept as damage, so that a reader, a
// verification and a copy of the stored bytes each judge the entry from
// the same index.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "archive/entry/EntryDamage.h"
#include "archive/format/ArchiveStream.h"

namespace brindle {

struct ChunkIndex {
  struct Chunk {
    std::int64_t payload = 0;        // archive position of the payload
    std::uint32_t decodedStart = 0;  // entry position of its first byte
    std::uint16_t header = 0;        // the ChunkHeader: stored bit and length
  };
  // The chunks walked that yield bytes; those that yield nothing are left out.
  // Where a cap is set, only every stride-th of them is kept (chunk j of
  // the vector is the (j * stride)-th chunk that yields bytes): each time
  // the vector would pass the cap, every other chunk in it goes and the
  // stride doubles. A reader finds the chunks between two kept ones again by
  // walking on from the first (ChunkGroup); memory stays bounded, whatever
  // the number of chunks.
  std::vector<Chunk> chunks;
  std::size_t stride = 1;
  std::size_t maxChunks = 0;  // 0: every chunk kept
  std::int64_t produced = 0;  // the bytes all the chunks yield
  // Why the walk ended before the bytes it was asked for: OffsetOutside,
  // CutShort (a chunk header cut by the end of the archive) or
  // CorruptChunk; None while the walk may go on.
  EntryDamage stop = EntryDamage::None;
  // The payload of the last chunk kept was cut short by the end of the
  // archive.
  bool lastCut = false;
  std::int64_t walkedTo = 0;  // archive position behind the last chunk walked

  // The bytes chunk i of the vector yields, with the chunks behind it up to
  // the next kept one.
  std::int64_t DecodedLength(std::size_t i) const;
  std::size_t MemoryBytes() const { return sizeof(ChunkIndex) + chunks.size() * sizeof(Chunk); }

  // Walks the chunks of an entry whose data starts at offset until they
  // yield size bytes or the walk stops. room (kMaxChunkPayload bytes at
  // least) serves the payloads the archive's buffer does not hold whole.
  // Failures of the archive file, other than its end, are thrown.
  // maxChunks caps the chunks kept (0: no cap; see stride).
  static ChunkIndex Build(ArchiveStream& archive, std::int64_t offset, std::int32_t size,
                          std::uint8_t* room, std::size_t maxChunks = 0);
  // Walks on behind the last chunk walked until the chunks yield size
  // bytes, unless they do already or the walk has stopped.
  void WalkOn(ArchiveStream& archive, std::int64_t size, std::uint8_t* room);

  // What a reader of the entry meets, for an index built for its Size: the
  // walk's stop, or chunks yielding more than Size. A last chunk cut short
  // is not damage to a reader when the bytes it holds reach Size.
  EntryVerdict ReadVerdict(std::int32_t size) const;
  // What an extraction of size bytes from the entry's start finds, exactly
  // as extracting it alone would (OutputVerdict), for an index walked at
  // least as far as size asks, with every chunk kept.
  EntryVerdict ExtractionVerdict(std::int32_t size) const;
  std::uint64_t yielding = 0;  // chunks walked that yield bytes, kept or not

 private:
  void Keep(const Chunk& chunk);
};

// The chunks of group i of a capped index: chunk i of index.chunks and those
// behind it up to the next kept one, each with its place and decoded start,
// found again by walking on from chunk i. room serves the walk's payloads.
std::vector<ChunkIndex::Chunk> ChunkGroup(ArchiveStream& archive, const ChunkIndex& index,
                                          std::size_t i, std::uint8_t* room);

}  // namespace brindle
