#include "archive/format/Listing.h"

#include <charconv>

namespace brindle {

std::int32_t ListDirectory(ArchiveState& archive, std::int64_t i, const ListingOptions& options,
                           ProgressHook& progress, EntryDisplay& entries) {
  // The walk hands over each name as soon as it is read; the rest of the
  // record is read here only for an extended listing, and passed over
  // otherwise.
  ListedEntry row;
  return archive.ForEachEntry(
      i, progress,
      [&](const WalkedEntry& entry) {
        row.fileName = entry.record.FileName;
        if (options.extended) {
          // A tail cut short fails with the entry's name as its place.
          EntryRecord tail;
          ReadRecordTail(archive.Archive(), tail);
          EntryDetails& details = row.details ? *row.details : row.details.emplace();
          details.type = TypeText(tail.Type);
          details.offset = OffsetText(tail.Offset);
          details.size = SizeText(tail.Size);
        }
        entries.ShowEntry(row);
      },
      RecordFields::NameOnly);
}

std::string TypeText(std::int32_t type) {
  return type == EntryTypePlain ? "Plain" : "LZSS";
}

// The listing formats two numbers per entry; a hundred thousand entries
// make formatting by hand worth it (printf's machinery costs more than the
// rest of the record).
std::string OffsetText(std::int32_t offset) {
  static const char kDigits[] = "0123456789ABCDEF";
  auto value = static_cast<std::uint32_t>(offset);
  char text[8];
  int length = 0;
  do {
    text[7 - length++] = kDigits[value & 0xF];
    value >>= 4;
  } while (value != 0);
  while (length < 4) text[7 - length++] = '0';
  return std::string(text + 8 - length, static_cast<std::size_t>(length));
}

std::string SizeText(std::int32_t size) {
  char text[16];
  auto result = std::to_chars(text, text + sizeof text, size);
  return std::string(text, result.ptr);
}

}  // namespace brindle
