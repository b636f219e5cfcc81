/*
 * Parses an entry record from the stream's current position: a name behind its one-byte length, so
 * 0 to 255 bytes of any value, then four 32-bit words whose order is fixed.
 */
#include "archive/ArchiveFormat.h"

namespace brindle {

std::string ReadName(ArchiveStream& archive) {
  std::uint8_t length = archive.ReadByte();
  std::string name(length, '\0');
  archive.ReadExact(name.data(), length);
  return name;
}

EntryRecord ReadEntryRecord(ArchiveStream& archive) {
  EntryRecord record;
  record.FileName = ReadName(archive);
  ReadRecordTail(archive, record);
  return record;
}

void ReadRecordTail(ArchiveStream& archive, EntryRecord& record) {
  record.Type = ReadBE32(archive);
  record.Offset = ReadBE32(archive);
  record.Size = ReadBE32(archive);
  record.PackedSize = ReadBE32(archive);
}

}  // namespace brindle
