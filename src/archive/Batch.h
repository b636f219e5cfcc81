#pragma once

// Extracting the entries of one directory, flat, into one folder: the work
// behind both of the main window's extraction commands and the command line's
// extract.

#include <cstdint>
#include <functional>
#include <string>

#include "archive/ArchiveFormat.h"
#include "archive/ArchiveState.h"
#include "archive/EntryExtraction.h"
#include "archive/Failures.h"
#include "archive/Hooks.h"

namespace brindle {

// Output paths are kept to this many bytes; a longer one is refused rather
// than cut short, since a cut path would name a different file.
inline constexpr std::size_t MaxOutputPathLength = 254;

// True when fileName names a file directly inside a folder: not empty, not
// "." or "..", and free of '\\', '/', ':' and zero bytes.
bool IsSafeFileName(const std::string& fileName);

// folder, then '/' unless folder already ends with one, then fileName.
// Throws RefusedNameFailure for an unsafe name or a path over
// MaxOutputPathLength bytes.
std::string BuildOutputPath(const std::string& folder, const std::string& fileName);

// Decides, for entry k (counting from 1) of the directory, whether to write
// it. It may throw to end the batch.
using EntryFilter = std::function<bool(std::int32_t k, const EntryRecord& record)>;

// Walks directory's block again (ArchiveState::ForEachEntry) and writes
// every entry that wanted accepts into folder, in archive order. The
// progress maximum is the EntryCount and the position counts every entry,
// written or not. The first failure ends the batch; files written before it
// stay.
void ExtractDirectory(ArchiveState& state, std::int64_t directory, const std::string& folder,
                      ProgressHook& progress, const EntryFilter& wanted, TransferBuffer& buffer);

}  // namespace brindle
