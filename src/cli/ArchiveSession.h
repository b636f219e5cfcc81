#pragma once

// What every command shares: opening the archive, finding the directory the
// user named, telling where in the archive a failure struck, and writing
// names to standard output as the bytes they are.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "archive/Failures.h"
#include "archive/format/ArchiveState.h"
#include "archive/format/DirectoryIndex.h"
#include "cli/NameQuoting.h"

namespace brindle::cli {

// A failure of the command line's own: a directory or entry that the
// archive does not have, an output folder that cannot be used.
class CommandFailure : public Failure {
 public:
  using Failure::Failure;
};

// Where a command is in the archive, so that a failure can say where it
// struck: the archive, the directory and the entry, as far as known.
class Whereabouts {
 public:
  explicit Whereabouts(std::string archive) : archive_(std::move(archive)) {}

  void EnterDirectory(std::int64_t number, std::string shownName);
  void LeaveDirectory();
  // Entry k of the directory (counting from 1); 0 when between entries.
  void EnterEntry(std::int32_t k);
  void NameEntry(std::string fileName);

  // For instance: directory 2 "sounds", entry 3 "Boom.WAV"; empty outside
  // any directory. Names are quoted for target (see QuoteName).
  std::string Place(NameTarget target) const;
  // brindle-cli: ARCHIVE[: place]: text
  std::string FailureLine(const std::string& text) const;

 private:
  std::string archive_;
  std::optional<std::int64_t> directory_;
  std::string directoryName_;
  std::int32_t entry_ = 0;
  std::optional<std::string> entryName_;
};

// Opens the archive at path and reads its directory tree.
void LoadArchive(ArchiveState& state, const std::string& path);
// Reads the directory tree of an archive opened already.
void LoadArchive(ArchiveState& state, std::unique_ptr<ByteSource> source);

// The sum of the EntryCounts of directories, for a progress bar. A block
// head that cannot be read counts nothing here; the walk over that directory
// reports it.
std::int64_t CountEntries(ArchiveState& state, const std::vector<std::int64_t>& directories);

// Directory i's name as the tree shows it.
std::string ShownName(const DirectoryIndex& index, std::int64_t i);

// The directory that selector names: a number (as dirs shows it, from 0),
// or a name as the tree shows it (the selector is lower-cased the same way,
// so GAME\SOUNDS finds game\sounds). A name that several directories share
// is refused: the number tells them apart.
std::int64_t ResolveDirectory(const DirectoryIndex& index, const std::string& selector);

// Every directory in archive order when selector is empty, else the one it
// names (see ResolveDirectory).
std::vector<std::int64_t> ChooseDirectories(const DirectoryIndex& index,
                                            const std::string& selector);

// Writes bytes to standard output as they stand.
void Print(std::string_view bytes);

}  // namespace brindle::cli
