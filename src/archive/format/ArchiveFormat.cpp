/*
 * Decodes names and entry records in sequence from the stream's current position, so a read begun
 * at the wrong byte misreads every field after it.
 */
#include "archive/format/ArchiveFormat.h"

namespace brindle {

std::string ReadName(ArchiveStream& archive) {
  std::string name;
  ReadNameInto(archive, name);
  return name;
}

void ReadNameInto(ArchiveStream& archive, std::string& name) {
  std::uint8_t length = archive.ReadByte();
  // Resized before the read, so a failed read has already lost the previous name; length 0 leaves
  // it empty.
  name.resize(length);
  archive.ReadExact(name.data(), length);
}

EntryRecord ReadEntryRecord(ArchiveStream& archive) {
  EntryRecord record;
  record.FileName = ReadName(archive);
  ReadRecordTail(archive, record);
  return record;
}

void ReadRecordTail(ArchiveStream& archive, EntryRecord& record) {
  // These reads follow the stored field order; swapping two would exchange their values without
  // any error.
  record.Type = ReadBE32(archive);
  record.Offset = ReadBE32(archive);
  record.Size = ReadBE32(archive);
  record.PackedSize = ReadBE32(archive);
}

}  // namespace brindle
