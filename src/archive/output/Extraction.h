#pragma once

// One extraction: entries of the open archive written into a folder. The
// command line's extract and every batch of the windows ("Extract folder",
// "Extract file(s)", the double click's write into the private folder, the
// drag out) are this one function with their own request; the programs
// choose the request and word what the report tells them, and nothing else.
//
// A run has two passes over the chosen entries:
// - the plan walks them without writing: a name asked for that the
//   directory lacks is refused, the collisions are settled (a run under
//   CollisionRule::Fail stops at the first), and the bytes the entries
//   declare are weighed against the folder's free space and, unless shared
//   data is allowed, against the most the archive's bytes can decode to;
// - the write walks them again and writes each through the directory batch
//   (DirectoryExtraction.h), with its rules for the way out, claiming the
//   same names in the same order, so that it settles every collision as
//   the plan did; besides, a name that reaches a file written earlier in
//   the run under another name (a short 8.3 alias) is a collision too.
// What either pass refuses, it refuses before writing anything.

#include <cstdint>
#include <string>
#include <vector>

#include "archive/Hooks.h"
#include "archive/format/ArchiveState.h"
#include "archive/output/DirectoryExtraction.h"
#include "archive/output/OutputClaims.h"

namespace brindle {

struct ExtractionRequest {
  // The directories whose entries are written, in this order.
  std::vector<std::int64_t> directories;
  // Each directory into the folder its name gives below the output folder
  // (OutputLayout.h), as a whole archive is laid out; otherwise every entry
  // goes flat into the output folder.
  bool subfolders = false;
  // Only the entries of these names; each must be an entry of the first
  // directory. Empty: every entry.
  std::vector<std::string> names;
  // Only the entries this accepts, when it is set; it may throw to end the
  // run.
  EntryFilter wanted;

  // The output folder. With makeFolder it is made, with any folders above
  // it that are missing; without, it must exist.
  std::string folder;
  bool makeFolder = false;

  CollisionRule onCollision = CollisionRule::Replace;
  // A failing entry's bytes are kept as NAME.partial.
  bool keepPartial = false;
  // Entries may declare more than the archive's bytes can decode to (see
  // lzss::kMostExpansion): only entries that share their data can, and
  // writing them may take far more room than the archive suggests.
  bool allowShared = false;
  // The plan's walk counts the entries before a record it cannot read (or
  // a filter that throws) and lets the write meet that failure in its
  // turn, after writing what comes before it; otherwise the plan fails
  // there and nothing is written.
  bool weighUpToFailure = false;
};

// The windows' batch into the folder the user chose: directory's entries,
// flat, each under its own name. The description of the windows fixes what
// differs from the command line: a later entry of a name replaces an
// earlier one without a word, nothing limits what the entries may declare,
// the folder is one that exists, and a failure ends the batch where it
// strikes, with the files before it written.
ExtractionRequest ChosenFolderRequest(std::int64_t directory, std::string folder);

// What a run tells as it goes. The defaults say nothing; where a run stops
// (names missing, a collision under CollisionRule::Fail, too many bytes
// declared) a report may throw a failure in its own words, and the run
// throws one of its own when it does not.
class ExtractionReport {
 public:
  virtual ~ExtractionReport() = default;

  // The run works on directory i now, or on none any more. Failures met
  // in the walk over a directory's entries carry their own place.
  virtual void EnterDirectory(std::int64_t /*i*/) {}
  virtual void LeaveDirectory() {}
  // Names asked for that the directory does not have, in byte order;
  // nothing was written.
  virtual void NamesMissing(const std::vector<std::string>& /*names*/) {}
  // The entries chosen declare more than limit times the archive's bytes;
  // nothing was written.
  virtual void TooMuchDeclared(std::uint64_t /*declared*/, std::uint64_t /*archiveBytes*/,
                               std::uint64_t /*limit*/) {}
  // A collision settled by the rule: entry is the entry whose file claimed
  // the name, or null for a directory's folder. Under CollisionRule::Fail the
  // run stops after telling it: in the plan for a collision of names (so
  // nothing was written), in the write for another name of a file written
  // before.
  virtual void Collided(const Collision& /*collision*/, const WalkedEntry* /*entry*/) {}
  // The write pass begins, over these directories.
  virtual void WriteStarting(const std::vector<std::int64_t>& /*directories*/) {}
  // The progress of the write over directory i (ArchiveState::ForEachEntry's
  // rules): asked for once per directory, before its walk.
  virtual ProgressHook& DirectoryProgress(std::int64_t /*i*/) { return noProgress_; }
  // The walk over directory i ended, every entry of it visited.
  virtual void DirectoryWritten(std::int64_t /*i*/) {}
  // entry is about to be written (its name chosen, nothing created yet).
  virtual void Writing(const WalkedEntry& /*entry*/) {}
  // entry was written as the format says, but its output is not what its
  // record declares: a length other than its Size, or data cut short.
  virtual void Damaged(const WalkedEntry& /*entry*/, const EntryVerdict& /*verdict*/) {}

 private:
  NoProgress noProgress_;
};

struct ExtractionSummary {
  std::int64_t written = 0;     // entries written whole
  std::int64_t damaged = 0;     // of those, the ones told as Damaged
  std::int64_t collisions = 0;  // collisions the write settled
};

// Plans and writes request on the open archive. The first failure ends the
// run; files written before it stay (see DirectoryExtraction.h).
// Every extracted byte passes through buffer, or through one of the run's
// own.
ExtractionSummary Extract(ArchiveState& state, const ExtractionRequest& request,
                          ExtractionReport& report);
ExtractionSummary Extract(ArchiveState& state, const ExtractionRequest& request,
                          ExtractionReport& report, TransferBuffer& buffer);

// The windows' batch (ChosenFolderRequest) of directory's entries that wanted
// accepts, into folder, with the walk's progress; nothing else is told.
void ExtractDirectory(ArchiveState& state, std::int64_t directory, const std::string& folder,
                      ProgressHook& progress, const EntryFilter& wanted, TransferBuffer& buffer);

}  // namespace brindle
