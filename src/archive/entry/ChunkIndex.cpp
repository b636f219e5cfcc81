#include "archive/entry/ChunkIndex.h"

#include <algorithm>

#include "archive/Failures.h"
#include "archive/entry/ChunkWalk.h"
#include "archive/lzss/LzssLength.h"

namespace brindle {

std::int64_t ChunkIndex::DecodedLength(std::size_t i) const {
  const std::int64_t end = i + 1 < chunks.size() ? chunks[i + 1].decodedStart : produced;
  return end - chunks[i].decodedStart;
}

ChunkIndex ChunkIndex::Build(ArchiveStream& archive, std::int64_t offset, std::int32_t size,
                             std::uint8_t* room) {
  ChunkIndex index;
  index.walkedTo = offset;
  if (size <= 0) return index;
  if (offset < 0) {
    index.stop = EntryDamage::OffsetOutside;
    return index;
  }
  index.WalkOn(archive, size, room);
  return index;
}

void ChunkIndex::WalkOn(ArchiveStream& archive, std::int64_t size, std::uint8_t* room) {
  if (stop != EntryDamage::None || produced >= size) return;
  archive.Seek(walkedTo);
  try {
    const ChunkWalkEnd end =
        WalkChunks(archive, size - produced, room, [&](const WalkedChunk& chunk) {
          const std::size_t yielded = chunk.header.stored
                                          ? chunk.payload.size()
                                          : LzssDecodedLength(chunk.payload, kMaxChunkDecoded);
          if (yielded > 0) {
            chunks.push_back(
                {chunk.payloadAt, static_cast<std::uint32_t>(produced), chunk.header.Word()});
            lastCut = chunk.Cut();
          }
          produced += static_cast<std::int64_t>(yielded);
          walkedTo = archive.Tell();
          return yielded;
        });
    if (end.headerCut) stop = EntryDamage::CutShort;
  } catch (const CorruptChunkFailure&) {
    stop = EntryDamage::CorruptChunk;
  }
}

EntryVerdict ChunkIndex::ReadVerdict(std::int32_t size) const {
  EntryVerdict verdict;
  verdict.produced = produced;
  if (stop != EntryDamage::None) {
    verdict.damage = stop;
    if (stop == EntryDamage::OffsetOutside) verdict.offset = static_cast<std::int32_t>(walkedTo);
  } else if (size > 0 && produced > size) {
    // (An entry of no Size reads nothing and walks no chunk.)
    verdict.damage = EntryDamage::LongerThanSize;
  }
  return verdict;
}

EntryVerdict ChunkIndex::ExtractionVerdict(std::int32_t size) const {
  if (size <= 0) return OutputVerdict(false, 0, size);  // nothing is read
  if (produced < size) {
    EntryVerdict verdict;
    verdict.produced = produced;
    verdict.damage = stop;
    return verdict;
  }
  // The chunk at which an extraction of size bytes stops: the last one that
  // starts before size.
  const auto after =
      std::lower_bound(chunks.begin(), chunks.end(), size,
                       [](const Chunk& chunk, std::int64_t at) { return chunk.decodedStart < at; });
  const std::size_t reached = static_cast<std::size_t>(after - chunks.begin()) - 1;
  const bool cut = lastCut && reached + 1 == chunks.size();
  return OutputVerdict(cut, chunks[reached].decodedStart + DecodedLength(reached), size);
}

}  // namespace brindle
