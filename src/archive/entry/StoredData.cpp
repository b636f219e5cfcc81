#include "archive/entry/StoredData.h"

#include <algorithm>
#include <cerrno>

#include "archive/Failures.h"
#include "archive/entry/ChunkIndex.h"
#include "archive/format/ChunkFormat.h"

namespace brindle {
namespace {

// Chunk walk of an entry; fails when the chunks cannot yield Size bytes.
ChunkIndex WholeChunks(ArchiveStream& archive, const EntryRecord& record, TransferBuffer& scratch) {
  ChunkIndex index = ChunkIndex::Build(archive, record.Offset, record.Size, scratch.data());
  if (index.produced < record.Size) {
    const EntryVerdict damage = index.ReadVerdict(record.Size);
    throw Failure("The entry's data cannot be read whole: " +
                      DamageText(damage, record.Size, DamageWording::Reading),
                  damage.damage == EntryDamage::CorruptChunk ? FailureKind::CorruptChunk
                                                             : FailureKind::EndOfArchive);
  }
  return index;
}

}  // namespace

StoredExtent StoredExtentOf(ArchiveStream& archive, const EntryRecord& record,
                            TransferBuffer& scratch) {
  StoredExtent extent{record.Offset, 0};
  switch (record.Type) {
    case EntryTypePlain: {
      extent.bytes = std::max(record.Size, 0);
      if (extent.bytes == 0) return extent;
      if (record.Offset < 0) throw IoFailure::FromErrno(EINVAL);
      // The last byte must be there.
      std::uint8_t last;
      archive.Seek(extent.offset + extent.bytes - 1);
      if (archive.ReadSome(&last, 1) != 1) {
        throw IoFailure("The entry's data is cut short by the end of the archive",
                        FailureKind::EndOfArchive);
      }
      return extent;
    }
    case EntryTypeLzss: {
      if (record.Size <= 0) return extent;
      ChunkIndex index = WholeChunks(archive, record, scratch);
      const ChunkIndex::Chunk& last = index.chunks.back();
      extent.bytes = last.payload + ChunkHeader::FromWord(last.header).length - extent.offset;
      return extent;
    }
    default:
      if (record.PackedSize < 0 || record.Offset < 0) return extent;
      extent.bytes = record.PackedSize;
      return extent;
  }
}

std::int64_t CopyStoredBytes(ArchiveStream& archive, const StoredExtent& extent,
                             const std::function<void(const std::uint8_t*, std::size_t)>& out,
                             TransferBuffer& buffer) {
  std::int64_t copied = 0;
  if (extent.bytes <= 0) return 0;
  archive.Seek(extent.offset);
  while (copied < extent.bytes) {
    auto piece = static_cast<std::size_t>(
        std::min<std::int64_t>(extent.bytes - copied, static_cast<std::int64_t>(buffer.size())));
    std::size_t received = archive.ReadSome(buffer.data(), piece);
    if (received == 0) break;
    out(buffer.data(), received);
    copied += static_cast<std::int64_t>(received);
  }
  return copied;
}

std::size_t FirstChunkDecodedSize(ArchiveStream& archive, const EntryRecord& record,
                                  TransferBuffer& scratch) {
  if (record.Type != EntryTypeLzss || record.Size <= 0) return 0;
  ChunkIndex index = WholeChunks(archive, record, scratch);
  return static_cast<std::size_t>(index.DecodedLength(0));
}

}  // namespace brindle
