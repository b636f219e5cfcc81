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
#include "cli/TextOutput.h"

namespace brindle::cli {

// A failure of the command line's own: a directory or entry that the
// archive does not have, an output folder that cannot be used.
class CommandFailure : public Failure {
 public:
  using Failure::Failure;
};

// A place in the archive as a failure line shows it, for instance:
// directory 2 "sounds", entry 3 "Boom.WAV". The directory's name is shown as
// the tree shows it; names are quoted for target (see QuoteName).
std::string PlaceText(const FailurePlace& place, NameTarget target);

// Where a command is, so that a failure can say where it struck: the
// archive, and the directory the command is working on. Where in the
// directory a failure struck is the failure's own record (Failure::Place),
// which the core's walk over the entries sets.
class Whereabouts {
 public:
  explicit Whereabouts(std::string archive) : archive_(std::move(archive)) {}

  // number and name (as stored) of the directory the command works on.
  void EnterDirectory(std::int64_t number, std::string name);
  void LeaveDirectory();

  // Entry k of the directory the command works on, named fileName.
  FailurePlace EntryPlace(std::int32_t k, const std::string& fileName) const;

  // The place a failure struck, as text (see PlaceText): its own record if
  // it has one, else the directory the command is in; empty outside any.
  std::string Place(const std::optional<FailurePlace>& struck, NameTarget target) const;
  // brindle-cli: ARCHIVE[: place]: text
  std::string FailureLine(const std::string& text,
                          const std::optional<FailurePlace>& struck = std::nullopt) const;
  std::string FailureLine(const Failure& failure) const;

 private:
  std::string archive_;
  std::optional<FailurePlace> directory_;
};

// Opens the archive at path and reads its directory tree.
void LoadArchive(ArchiveState& state, const std::string& path);
// Reads the directory tree of an archive opened already.
void LoadArchive(ArchiveState& state, std::unique_ptr<ByteSource> source);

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

}  // namespace brindle::cli
