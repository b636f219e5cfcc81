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

// Fails unless the archive holds the extent's last byte.
void RequireLastByte(ArchiveStream& archive, const StoredExtent& extent, const char* text) {
  std::uint8_t last;
  archive.Seek(extent.offset + extent.bytes - 1);
  if (archive.ReadSome(&last, 1) != 1) {
    throw IoFailure(text, FailureKind::EndOfArchive);
  }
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
      RequireLastByte(archive, extent, "The entry's data is cut short by the end of the archive");
      return extent;
    }
    case EntryTypeLzss: {
      if (record.Size <= 0) return extent;
      ChunkIndex index = WholeChunks(archive, record, scratch);
      // The extent is whole only when every chunk of it is: a reader takes
      // the bytes a last chunk cut by the archive's end still holds when
      // they reach Size, but a copy of its extent would run on into
      // whatever follows it in the new archive.
      if (index.lastCut) {
        throw IoFailure(
            "The entry's data cannot be read whole: its last chunk is cut short by the end of "
            "the archive",
            FailureKind::EndOfArchive);
      }
      const ChunkIndex::Chunk& last = index.chunks.back();
      extent.bytes = last.payload + ChunkHeader::FromWord(last.header).length - extent.offset;
      return extent;
    }
    default:
      if (record.PackedSize < 0 || record.Offset < 0) return extent;
      extent.bytes = record.PackedSize;
      if (extent.bytes > 0) {
        RequireLastByte(archive, extent,
                        "The entry's data cannot be read whole: its PackedSize reaches past the "
                        "end of the archive");
      }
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
    if (received == 0) {
      // StoredExtentOf found the extent whole: the archive has shrunk since.
      throw IoFailure("The entry's data is cut short by the end of the archive",
                      FailureKind::EndOfArchive);
    }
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
