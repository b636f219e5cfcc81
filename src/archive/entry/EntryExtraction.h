#pragma once

// Writing one archive entry.
//
// Type 32 entries are Size raw bytes. Type 64 entries are a run of chunks
// (ChunkFormat.h), walked until the bytes produced reach Size
// (ChunkWalk.h). Any other Type yields an empty file.

#include <cstddef>
#include <cstdint>
#include <string>

#include "archive/ByteSink.h"
#include "archive/Failures.h"
#include "archive/TransferBuffer.h"
#include "archive/format/ArchiveStream.h"
#include "archive/platform/HeldFolder.h"

namespace brindle {

// Writes the entry at the archive's current position to sink; returns the
// number of bytes produced. The sink may be handed bytes that lie in the
// archive's own buffer: it must not read the archive.
std::int64_t ExtractEntryTo(ArchiveStream& archive, ByteSink& sink, std::int32_t size,
                            std::int32_t type, TransferBuffer& buffer);

// The Type-64 part: chunks until the bytes produced reach size.
std::int64_t ExtractChunks(ArchiveStream& archive, ByteSink& sink, std::int32_t size,
                           TransferBuffer& buffer);

// What becomes of an entry's new file (ExtractEntry).
class NewFileRule {
 public:
  virtual ~NewFileRule() = default;
  // The entry is written whole: puts the file in place, or refuses to by
  // throwing (the file is then dropped).
  virtual void Whole(ReplacingFile& file) const = 0;
  // The entry failed part-way with failure: may keep the bytes received
  // under another name and throw the failure told again to say so. When it
  // returns, the failure goes on as it was and the file is dropped.
  virtual void Failed(ReplacingFile& /*file*/, const Failure& /*failure*/) const {}
};

// Puts the file in place under its own name, replacing what stands there;
// a failed entry's file is dropped.
class ReplaceWhenWhole : public NewFileRule {
 public:
  void Whole(ReplacingFile& file) const override { file.Commit(); }
};

// Writes the entry at the archive's current position into a new file name
// of folder (ReplacingFile: never through what stands under name), which
// rule puts in place once it is whole; returns the number of bytes
// produced. Until then an existing file of that name stays as it was, and
// it stays so when the entry fails.
std::int64_t ExtractEntry(ArchiveStream& archive, const HeldFolder& folder, const std::string& name,
                          std::int32_t size, std::int32_t type, TransferBuffer& buffer,
                          const NewFileRule& rule = ReplaceWhenWhole());

}  // namespace brindle
