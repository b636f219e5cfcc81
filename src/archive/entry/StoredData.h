#pragma once

// An entry's stored bytes: the data its record points at, as it lies in the
// archive, so that a repacked archive can carry an unchanged entry across
// byte for byte, and learn the shape of a chunked entry it re-encodes.
//
// How far the stored bytes reach depends on the Type:
// - Type 32: Size bytes (none for a negative Size);
// - Type 64: the chunks, headers and payloads, up to the one at which the
//   bytes produced reach Size, walked as an extraction walks them;
// - any other Type: nothing reads its data, so nothing bounds it but the
//   record's PackedSize: that many bytes when PackedSize and Offset are not
//   negative, else none.

#include <cstdint>
#include <functional>

#include "archive/entry/EntryExtraction.h"
#include "archive/format/ArchiveFormat.h"
#include "archive/format/ArchiveStream.h"

namespace brindle {

struct StoredExtent {
  std::int64_t offset = 0;
  std::int64_t bytes = 0;
  bool operator==(const StoredExtent&) const = default;
};

// The extent of record's stored bytes. The data must be whole: data cut
// short by the end of the archive (for Type 64 also a last chunk whose
// payload is cut, even when the bytes it holds reach Size; for another
// Type, PackedSize bytes that the archive does not hold), a negative
// Offset with data owed, or a corrupt compressed chunk fails (Failure, kind
// EndOfArchive or CorruptChunk), since a copy of it would no longer extract
// as the original does. scratch holds the chunk payloads the walk reads.
StoredExtent StoredExtentOf(ArchiveStream& archive, const EntryRecord& record,
                            TransferBuffer& scratch);

// Copies extent's bytes to out, in pieces of at most one buffer. An
// archive that ends before the extent does (it shrank since StoredExtentOf
// measured it) fails with kind EndOfArchive.
std::int64_t CopyStoredBytes(ArchiveStream& archive, const StoredExtent& extent,
                             const std::function<void(const std::uint8_t*, std::size_t)>& out,
                             TransferBuffer& buffer);

// The number of bytes the first chunk of a Type-64 entry decodes to, or 0
// when the entry has no chunk that yields any.
std::size_t FirstChunkDecodedSize(ArchiveStream& archive, const EntryRecord& record,
                                  TransferBuffer& scratch);

}  // namespace brindle
