#pragma once

// Listing a directory for a person: its entries' names and, in an extended
// listing, the texts of their Type, Offset and Size; and the directory names
// as the tree shows them.

#include <cstdint>
#include <string>

#include "archive/Hooks.h"
#include "archive/format/ArchiveState.h"
#include "archive/format/DirectoryNames.h"

namespace brindle {

struct ListingOptions {
  // Also the Type, Offset and Size texts of each entry. Each entry then
  // costs four reads and three texts instead of one repositioning.
  bool extended = false;
};

// Reads directory i's block again and shows its entries, one call of
// entries.ShowEntry per entry, in archive order; returns the EntryCount. The
// progress maximum is the EntryCount. Failures are those of
// ArchiveState::ForEachEntry.
std::int32_t ListDirectory(ArchiveState& archive, std::int64_t i, const ListingOptions& options,
                           ProgressHook& progress, EntryDisplay& entries);

// The detail texts of an extended listing.
std::string TypeText(std::int32_t type);      // "Plain" for 32, "LZSS" otherwise
std::string OffsetText(std::int32_t offset);  // upper-case hex, at least 4 digits
std::string SizeText(std::int32_t size);      // decimal

}  // namespace brindle
