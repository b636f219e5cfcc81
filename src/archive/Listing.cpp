/*
 * Lists a directory through a callback given to the archive's walk, showing one row per entry, and
 * formats the detail texts for listings and single records.
 */
#include "archive/Listing.h"

#include <cstdio>

#include "archive/Failures.h"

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
          EntryRecord tail;
          try {
            // Under NameOnly the archive stands right behind the name, so nothing may move it
            // before this read.
            ReadRecordTail(archive.Archive(), tail);
          } catch (const Failure&) {
            // The display learns the name before the failure passes on to the walk; this entry
            // gets no row.
            entries.RecordFailed(entry.number, entry.record.FileName);
            throw;
          }
          // The row is kept across entries, so its details are created once and then overwritten.
          EntryDetails& details = row.details ? *row.details : row.details.emplace();
          details.type = TypeText(tail.Type);
          details.offset = OffsetText(tail.Offset);
          details.size = SizeText(tail.Size);
        }
        entries.ShowEntry(row);
      },
      RecordFields::NameOnly);
}

std::string LowerCaseName(std::string name) {
  for (char& c : name) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return name;
}

std::string TypeText(std::int32_t type) {
  return type == EntryTypePlain ? "Plain" : "LZSS";
}

std::string OffsetText(std::int32_t offset) {
  char text[16];
  // The unsigned cast shows a negative offset as its 32-bit pattern: -1 gives FFFFFFFF, while 255
  // is padded to 00FF.
  std::snprintf(text, sizeof text, "%04X",
                static_cast<unsigned>(static_cast<std::uint32_t>(offset)));
  return text;
}

std::string SizeText(std::int32_t size) {
  return std::to_string(size);
}

EntryDetails DetailsOf(const EntryRecord& record) {
  return {TypeText(record.Type), OffsetText(record.Offset), SizeText(record.Size)};
}

}  // namespace brindle
