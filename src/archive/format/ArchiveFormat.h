#pragma once

// The byte layout of a DAT archive.
//
//   ArchiveHeader   16 bytes: DirectoryCount, then three words never used
//   names           DirectoryCount length-prefixed names
//   blocks          DirectoryCount DirectoryBlocks, back to back:
//                     EntryCount, three words never used, EntryCount EntryRecords
//   EntryRecord     FileName (length-prefixed), Type, Offset, Size, PackedSize
//   entry data      wherever the Offset fields point
//
// Every integer is a big-endian signed 32-bit value; a name is one unsigned
// length byte and that many bytes, with no terminator.

#include <cstddef>
#include <cstdint>
#include <string>

#include "archive/format/ArchiveStream.h"

namespace brindle {

inline constexpr std::int32_t EntryTypePlain = 32;  // raw bytes
inline constexpr std::int32_t EntryTypeLzss = 64;   // chunked, LZSS or stored chunks

// The limits of the layout. Every position and size is a signed 32-bit
// field, so an archive, and every entry's Size and PackedSize, ends at
// 2 GiB - 1 bytes; a name's length is one unsigned byte.
inline constexpr std::int64_t kMaxArchiveBytes = 0x7FFFFFFF;
inline constexpr std::int64_t kMaxEntryBytes = kMaxArchiveBytes;
inline constexpr std::size_t kMaxNameBytes = 255;

// The count that begins the header (DirectoryCount) and each block
// (EntryCount).
inline constexpr std::int64_t kCountBytes = 4;
// The words behind DirectoryCount and behind each EntryCount.
inline constexpr std::int64_t kHeaderTailBytes = 12;
// Type, Offset, Size and PackedSize behind an entry's name.
inline constexpr std::int64_t kRecordTailBytes = 16;

struct EntryRecord {
  std::string FileName;
  std::int32_t Type = 0;
  std::int32_t Offset = 0;
  std::int32_t Size = 0;
  std::int32_t PackedSize = 0;
};

// Reads a big-endian signed 32-bit value; "Read beyond end of file" if fewer
// than four bytes remain.
inline std::int32_t ReadBE32(ArchiveStream& archive) {
  std::uint8_t b[4];
  archive.ReadExact(b, 4);
  return static_cast<std::int32_t>(std::uint32_t{b[0]} << 24 | std::uint32_t{b[1]} << 16 |
                                   std::uint32_t{b[2]} << 8 | std::uint32_t{b[3]});
}

// Reads a length-prefixed name, bytes as they stand.
std::string ReadName(ArchiveStream& archive);
// The same into name, whose storage is kept for the next name: a walk over
// many records reads every name into one string.
void ReadNameInto(ArchiveStream& archive, std::string& name);

// Reads one whole EntryRecord at the current position.
EntryRecord ReadEntryRecord(ArchiveStream& archive);

// Reads the fields behind an EntryRecord's FileName (Type, Offset, Size,
// PackedSize) into record.
void ReadRecordTail(ArchiveStream& archive, EntryRecord& record);

// Reads an entry's FileName and passes over the 16 bytes behind it.
inline void SkipEntryRecord(ArchiveStream& archive) {
  archive.Skip(std::int64_t{archive.ReadByte()} + kRecordTailBytes);
}

// Passes over count EntryRecords, reading only their name lengths. Records
// that lie wholly in the buffer are walked there; the rest go one by one.
inline void SkipEntryRecords(ArchiveStream& archive, std::int32_t count) {
  while (count > 0) {
    std::size_t available;
    const std::uint8_t* p = archive.Buffered(available);
    std::size_t used = 0;
    while (count > 0 && used < available) {
      std::size_t record = 1 + std::size_t{p[used]} + kRecordTailBytes;
      if (record > available - used) break;
      used += record;
      --count;
    }
    archive.Advance(used);
    if (count > 0) {
      SkipEntryRecord(archive);
      --count;
    }
  }
}

}  // namespace brindle
