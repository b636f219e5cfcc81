#include "archive/entry/EntryExtraction.h"

#include <algorithm>

#include "archive/entry/ChunkWalk.h"
#include "archive/format/ArchiveFormat.h"
#include "archive/lzss/Unlzss32.h"

namespace brindle {
namespace {

// Type 32: size raw bytes, in pieces of at most one buffer. Reads come back
// short only at the end of the archive; data that ends while bytes are still
// owed fails, after what was received has been written.
std::int64_t CopyPlain(ArchiveStream& archive, ByteSink& sink, std::int32_t size,
                       TransferBuffer& buffer) {
  std::int64_t remaining = size;  // a negative Size copies nothing
  std::int64_t produced = 0;
  while (remaining > 0) {
    std::size_t piece = static_cast<std::size_t>(
        std::min<std::int64_t>(remaining, static_cast<std::int64_t>(buffer.size())));
    std::size_t received = archive.ReadSome(buffer.data(), piece);
    if (received == 0) throw IoFailure::ReadBeyondEnd();
    sink.Write(buffer.data(), received);
    remaining -= static_cast<std::int64_t>(received);
    produced += static_cast<std::int64_t>(received);
  }
  return produced;
}

}  // namespace

std::int64_t ExtractChunks(ArchiveStream& archive, ByteSink& sink, std::int32_t size,
                           TransferBuffer& buffer) {
  // Payloads the archive's buffer does not hold whole are read here.
  std::uint8_t room[kMaxChunkPayload];
  const ChunkWalkEnd end = WalkChunks(archive, size, room, [&](const WalkedChunk& chunk) {
    // Every byte produced is written, also past size: the run ends only at a
    // chunk boundary. A stored chunk cut short by the end of the archive
    // yields what is there.
    if (chunk.header.stored) {
      sink.Write(chunk.payload.data(), chunk.payload.size());
      return chunk.payload.size();
    }
    const std::size_t decoded = UnLzssChunk(chunk.payload, {buffer.data(), buffer.size()});
    sink.Write(buffer.data(), decoded);
    return decoded;
  });
  if (end.headerCut) throw IoFailure::ReadBeyondEnd();
  return end.produced;
}

std::int64_t ExtractEntryTo(ArchiveStream& archive, ByteSink& sink, std::int32_t size,
                            std::int32_t type, TransferBuffer& buffer) {
  switch (type) {
    case EntryTypePlain:
      return CopyPlain(archive, sink, size, buffer);
    case EntryTypeLzss:
      return ExtractChunks(archive, sink, size, buffer);
    default:
      return 0;  // any other Type: an empty file, and nothing is read
  }
}

std::int64_t ExtractEntry(ArchiveStream& archive, const HeldFolder& folder, const std::string& name,
                          std::int32_t size, std::int32_t type, TransferBuffer& buffer,
                          const NewFileRule& rule) {
  ReplacingFile file(folder, name);
  std::int64_t produced = 0;
  try {
    produced = ExtractEntryTo(archive, file, size, type, buffer);
  } catch (const Failure& failure) {
    rule.Failed(file, failure);
    throw;
  }
  rule.Whole(file);
  return produced;
}

}  // namespace brindle
