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

#include "archive/ArchiveStream.h"

namespace brindle {

inline constexpr std::size_t TransferBufferSize = 65536;

// The block through which every byte of an extracted entry passes; one per
// batch, released when the batch ends.
class TransferBuffer {
 public:
  TransferBuffer() : bytes_(new std::uint8_t[TransferBufferSize]) {}
  std::uint8_t* data() { return bytes_.get(); }
  static constexpr std::size_t size() { return TransferBufferSize; }

 private:
  std::unique_ptr<std::uint8_t[]> bytes_;
};

// Where extracted bytes go: an output file, or anything else that wants them.
class ByteSink {
 public:
  virtual ~ByteSink() = default;
  virtual void Write(const std::uint8_t* bytes, std::size_t count) = 0;
};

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
