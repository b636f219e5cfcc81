#pragma once

// Writing one archive entry to one output file.
//
// Type 32 entries are Size raw bytes. Type 64 entries are a run of chunks,
// each a 16-bit big-endian header followed by its payload: the top bit set
// means the payload is stored raw, clear means it is LZSS data; the low 15
// bits are the payload's length in the archive. Nothing marks the last chunk:
// the run ends once the bytes produced reach Size. Any other Type yields an
// empty file.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "archive/ByteSink.h"
#include "archive/TransferBuffer.h"
#include "archive/format/ArchiveStream.h"

namespace brindle {

// Writes the entry at the archive's current position to sink; returns the
// number of bytes produced.
std::int64_t ExtractEntryTo(ArchiveStream& archive, ByteSink& sink, std::int32_t size,
                            std::int32_t type, TransferBuffer& buffer);

// The Type-64 part: chunks until the bytes produced reach size.
std::int64_t ExtractChunks(ArchiveStream& archive, ByteSink& sink, std::int32_t size,
                           TransferBuffer& buffer);

// Writes the entry into a new file at outputPath, put in place only once it
// is whole: an existing file of that name is replaced then, and stays as it
// was when the entry fails. The folder part of outputPath may pass through
// links; the file's own name is never followed.
void ExtractEntry(ArchiveStream& archive, const std::string& outputPath, std::int32_t size,
                  std::int32_t type, TransferBuffer& buffer);

}  // namespace brindle
