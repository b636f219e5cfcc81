#include "archive/entry/ChunkIndex.h"

#include <algorithm>

#include "archive/Failures.h"
#include "archive/entry/ChunkWalk.h"
#include "archive/format/ChunkFormat.h"
#include "archive/lzss/LzssLength.h"

namespace brindle {

std::int64_t ChunkIndex::DecodedLength(std::size_t i) const {
  const std::int64_t end = i + 1 < chunks.size() ? chunks[i + 1].decodedStart : produced;
  return end - chunks[i].decodedStart;
}

namespace {

// The bytes a chunk yields, as an extraction would decode it.
std::size_t YieldOf(const WalkedChunk& chunk) {
  return chunk.header.stored ? chunk.payload.size()
                             : LzssDecodedLength(chunk.payload, kMaxChunkDecoded);
}

}  // namespace

ChunkIndex ChunkIndex::Build(ArchiveStream& archive, std::int64_t offset, std::int32_t size,
                             std::uint8_t* room, std::size_t maxChunks) {
  ChunkIndex index;
  index.maxChunks = maxChunks;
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
          const std::size_t yielded = YieldOf(chunk);
          if (yielded > 0) {
            Keep({chunk.payloadAt, static_cast<std::uint32_t>(produced), chunk.header.Word()});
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

void ChunkIndex::Keep(const Chunk& chunk) {
  const std::uint64_t number = yielding++;
  if (number % stride != 0) return;
  if (maxChunks != 0 && chunks.size() == maxChunks) {
    // Every other chunk goes: the kept ones are then the multiples of twice
    // the stride, in place.
    std::size_t kept = 0;
    for (std::size_t j = 0; j < chunks.size(); j += 2) chunks[kept++] = chunks[j];
    chunks.resize(kept);
    stride *= 2;
    if (number % stride != 0) return;
  }
  // Grown by hand under a cap, so that the room never passes it either.
  if (maxChunks != 0 && chunks.size() == chunks.capacity()) {
    chunks.reserve(std::min(maxChunks, std::max<std::size_t>(16, 2 * chunks.capacity())));
  }
  chunks.push_back(chunk);
}

std::vector<ChunkIndex::Chunk> ChunkGroup(ArchiveStream& archive, const ChunkIndex& index,
                                          std::size_t i, std::uint8_t* room) {
  const ChunkIndex::Chunk& first = index.chunks[i];
  if (index.stride == 1) return {first};
  const std::int64_t groupBytes = index.DecodedLength(i);
  std::vector<ChunkIndex::Chunk> group;
  std::int64_t start = first.decodedStart;
  archive.Seek(first.payload - static_cast<std::int64_t>(kChunkHeaderBytes));
  try {
    WalkChunks(archive, groupBytes, room, [&](const WalkedChunk& chunk) {
      const std::size_t yielded = YieldOf(chunk);
      if (yielded > 0) {
        group.push_back({chunk.payloadAt, static_cast<std::uint32_t>(start), chunk.header.Word()});
      }
      start += static_cast<std::int64_t>(yielded);
      return yielded;
    });
  } catch (const CorruptChunkFailure&) {
    // The index's walk stopped at the same chunk: the group ends before it.
  }
  return group;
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
