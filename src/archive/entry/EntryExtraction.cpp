#include "archive/entry/EntryExtraction.h"

#include <algorithm>

#include "archive/Failures.h"
#include "archive/format/ArchiveFormat.h"
#include "archive/format/ChunkFormat.h"
#include "archive/lzss/Unlzss32.h"
#include "archive/platform/HeldFolder.h"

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

ChunkHeader ReadChunkHeader(ArchiveStream& archive) {
  std::uint8_t header[kChunkHeaderBytes];
  archive.ReadExact(header, kChunkHeaderBytes);
  return ChunkHeader::FromBytes(header);
}

}  // namespace

std::int64_t ExtractChunks(ArchiveStream& archive, ByteSink& sink, std::int32_t size,
                           TransferBuffer& buffer) {
  std::int64_t remaining = size;
  std::int64_t produced = 0;
  while (remaining > 0) {
    const ChunkHeader header = ReadChunkHeader(archive);
    const std::size_t length = header.length;
    std::size_t chunkBytes;
    if (header.stored) {
      // A stored chunk always fits: 32767 bytes at most. One cut short by
      // the end of the archive yields what is there.
      chunkBytes = archive.ReadSome(buffer.data(), length);
    } else {
      chunkBytes =
          UnLzssChunk(archive, buffer.data(), buffer.size(), static_cast<std::int32_t>(length));
    }
    // Every byte produced is written, also past size: the run ends only at a
    // chunk boundary.
    sink.Write(buffer.data(), chunkBytes);
    remaining -= static_cast<std::int64_t>(chunkBytes);
    produced += static_cast<std::int64_t>(chunkBytes);
  }
  return produced;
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

void ExtractEntry(ArchiveStream& archive, const std::string& outputPath, std::int32_t size,
                  std::int32_t type, TransferBuffer& buffer) {
#ifdef _WIN32
  // Windows takes either slash, and "C:\\" is a folder where "C:" is not.
  const std::string::size_type slash = outputPath.find_last_of("/\\");
  const bool atRoot = slash == 0 || (slash != std::string::npos && outputPath[slash - 1] == ':');
#else
  const std::string::size_type slash = outputPath.rfind('/');
  const bool atRoot = slash == 0;
#endif
  const std::string folder = slash == std::string::npos ? "."
                             : atRoot                   ? outputPath.substr(0, slash + 1)
                                                        : outputPath.substr(0, slash);
  const std::string name = slash == std::string::npos ? outputPath : outputPath.substr(slash + 1);
  const HeldFolder output = HeldFolder::Open(folder);
  ReplacingFile file(output, name);
  ExtractEntryTo(archive, file, size, type, buffer);
  file.Commit();
}

}  // namespace brindle
