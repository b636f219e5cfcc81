#pragma once

// Extracting the entries of one directory into one folder: the write of
// every extraction (Extraction.h), the windows' batches and the command
// line's extract alike.
//
// Every rule about the way out lives here, so that both programs keep it:
// - each entry is written into a new temporary file in the folder and
//   renamed over its name only when it is whole (ReplacingFile): a failed
//   entry leaves the earlier file of its name untouched, and a link, FIFO or
//   device standing under the name is replaced, never written through or
//   blocked on;
// - the folder is held by its descriptor (HeldFolder), so a folder swapped
//   for a link during the run does not carry the writes elsewhere;
// - an entry whose output would be the archive being read (the same device
//   and inode, through any name) is refused before anything is written;
// - the bytes the chosen entries declare are weighed against the folder's
//   free space before the first file is written.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "archive/Failures.h"
#include "archive/Hooks.h"
#include "archive/entry/EntryExtraction.h"
#include "archive/entry/EntryVerification.h"
#include "archive/format/ArchiveFormat.h"
#include "archive/format/ArchiveState.h"
#include "archive/platform/FileNames.h"
#include "archive/platform/HeldFolder.h"

namespace brindle {

// Output paths are kept to this many bytes; a longer one is refused rather
// than cut short, since a cut path would name a different file.
inline constexpr std::size_t MaxOutputPathLength = 254;

// folder, then PathSeparator() unless folder already ends with a separator,
// then fileName.
// Throws RefusedNameFailure for an unsafe name or a path over
// MaxOutputPathLength bytes.
std::string BuildOutputPath(const std::string& folder, const std::string& fileName);

// Decides, for entry k (counting from 1) of the directory, whether to write
// it. It may throw to end the batch.
using EntryFilter = std::function<bool(std::int32_t k, const EntryRecord& record)>;

// The name an entry is written under, or nothing when it is not written.
// It may throw to end the batch.
using OutputNamer = std::function<std::optional<std::string>(const WalkedEntry& entry)>;

// What a batch tells besides its failures. The defaults say nothing.
class BatchReport {
 public:
  virtual ~BatchReport() = default;
  // entry is about to be written (its name chosen, nothing created yet).
  virtual void Writing(const WalkedEntry& /*entry*/) {}
  // entry was written as the format says, but its output is not what its
  // record declares: a length other than its Size, or data cut short.
  virtual void Damaged(const WalkedEntry& /*entry*/, const EntryVerdict& /*verdict*/) {}
};

struct BatchOptions {
  // A failing entry's bytes are kept as NAME.partial (see PartialName)
  // instead of being dropped.
  bool keepPartial = false;
  BatchReport* report = nullptr;
};

// The name under which a failing entry's bytes are kept, or nothing when
// that name would be unsafe or its path too long in folder.
std::optional<std::string> PartialName(const std::string& folder, const std::string& fileName);

// Fails, before anything is written, when declared bytes would not fit the
// free space of folder's file system.
void RequireFreeSpace(const HeldFolder& folder, std::uint64_t declared);

// Walks directory's block again (ArchiveState::ForEachEntry) and writes
// every entry that namer names into folder, in archive order. The progress
// maximum is the EntryCount and the position counts every entry, written or
// not. The first failure ends the batch; files written before it stay.
void ExtractDirectoryInto(ArchiveState& state, std::int64_t directory, const HeldFolder& folder,
                          ProgressHook& progress, const OutputNamer& namer, TransferBuffer& buffer,
                          const BatchOptions& options = {});

}  // namespace brindle
