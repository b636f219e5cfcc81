#pragma once

// Writing a new archive from a rebuild plan (see RebuildPlan.h): each entry
// copied from ARCHIVE, replaced by its file, or added from a new file, as
// the plan decides, into a temporary file beside the output that takes the
// output's name only once it is whole. What it does is told through a
// RebuildReport, entry by entry and in the order of the new archive.
//
// A pack is a rebuild without an archive: every folder that holds files
// becomes a new directory. The windows' save is a rebuild from files named
// one by one (GivenFiles), read where they are: nothing is copied first.

#include <cstdint>
#include <string>
#include <vector>

#include "archive/Failures.h"
#include "archive/format/ArchiveFormat.h"
#include "archive/format/ArchiveState.h"
#include "archive/write/EntryEncoding.h"
#include "archive/write/RebuildPlan.h"

namespace brindle {

// What a rebuild wrote, once the new archive is in place.
struct RebuildSummary {
  std::string output;  // the new archive's path, as asked
  std::int64_t directories = 0;
  std::int64_t entries = 0;
  std::int64_t replaced = 0;
  std::int64_t added = 0;
  std::int64_t removed = 0;
  std::int64_t copied = 0;
  std::int64_t moved = 0;  // kept layout: copied entries whose data had to move
  std::int64_t bytes = 0;  // the new archive's size
};

// Told what a rebuild does. directoryName is the directory's name as the
// new archive stores it; entry is the entry as written (a removed one: as
// ARCHIVE had it); stored is the count of data bytes written for it (0 for
// a copy that shares the data written for an entry before it).
class RebuildReport {
 public:
  virtual ~RebuildReport() = default;
  // The plan is made: entries entries (removed ones too) will be told, one
  // call each, before Finished. Nothing is written yet.
  virtual void Planned(std::int64_t entries) { (void)entries; }
  virtual void Removed(const std::string& directoryName, const EntryRecord& entry) = 0;
  virtual void Copied(const std::string& directoryName, const EntryRecord& entry,
                      std::int64_t stored) = 0;
  virtual void Replaced(const std::string& directoryName, const EntryRecord& entry,
                        std::int64_t stored) = 0;
  virtual void Added(const std::string& directoryName, const EntryRecord& entry,
                     std::int64_t stored) = 0;
  // Keeping a layout, an entry is copied whose data lay where the grown
  // tree goes: its data moved from the Offset from to the end.
  virtual void Moved(const std::string& directoryName, const EntryRecord& entry, std::int32_t from,
                     std::int64_t stored) {
    (void)from;
    Copied(directoryName, entry, stored);
  }
  // The new archive is in place.
  virtual void Finished(const RebuildSummary& summary) = 0;
  // After Planned, before any entry: a file added as added differs only in
  // case from the entry other of its directory. The game's systems (DOS,
  // Windows) take the two for one file; both are written all the same.
  virtual void DiffersInCase(const std::string& directoryName, const std::string& added,
                             const std::string& other) {
    (void)directoryName;
    (void)added;
    (void)other;
  }

  // For a gauge: the bytes the rebuild expects to read (stored data copied,
  // files compared and encoded), told once after Planned, and how far it
  // has come, told after every piece read (at most about 1 MiB), so that
  // one large entry moves it too. The position never passes the total and
  // never goes back. A report may throw from Progressed to stop the
  // rebuild: nothing is then put in place.
  virtual void PlannedBytes(std::int64_t bytes) { (void)bytes; }
  virtual void Progressed(std::int64_t bytes) { (void)bytes; }

  // Something the rebuild could not tell for sure and decided, at place (as
  // a failure's place: the new archive's entry): text says what it did.
  virtual void Warning(const FailurePlace& place, const std::string& text) {
    (void)place;
    (void)text;
  }
};

struct RebuildRequest {
  // The archive rebuilt, loaded; none for a pack.
  ArchiveState* archive = nullptr;
  Removals removals;
  NumberedRemovals numberedRemovals;
  std::string folder;  // laid out as the extraction of a whole archive writes it;
                       // empty: files
  GivenFiles files;    // when there is no folder, the files named one by one
  std::string output;  // the new archive's path
  EncodingOptions encoding;
  std::int32_t newType = EntryTypeLzss;  // the Type of added entries
  bool replaceExisting = false;          // an existing output may be replaced
  // The folder's names are mapped to entries' names (EntryNameFromFileName);
  // false for a folder laid out with the entries' own bytes as names.
  bool mapNames = true;
  // Keep ARCHIVE's layout: copied entries keep their Offsets and bytes, new
  // data goes behind ARCHIVE's last byte (ArchiveWriter).
  bool keepLayout = false;
};

// The output already exists and the request does not replace it.
class OutputExistsFailure : public Failure {
 public:
  explicit OutputExistsFailure(const std::string& output)
      : Failure("the output \"" + output + "\" exists") {}
};

// An entry whose file replaces it has a Type no entry can be written with.
// Its text ends where the remedies begin: emptying the file keeps the
// entry, or the entry can be removed.
class UnwritableTypeFailure : public Failure {
 public:
  explicit UnwritableTypeFailure(std::int32_t type);
};

// Plans the new archive from request.archive (if any) and request.folder
// (or request.files), writes it and puts it in place under request.output.
// A file named in request.files that cannot be read fails with its path in
// the text; a failure to write the output names the output, and where the
// disk is full, the folder whose disk it is. Nothing is ever
// written over ARCHIVE. A failure while an entry is written carries that
// entry of the new archive as its place (its directory, counting from 0,
// and its number); one outside any entry carries the directory.
void Rebuild(const RebuildRequest& request, RebuildReport& report);

// Writing a plan made elsewhere: a game with mods applied, a mod made from
// a comparison. Entries of source Archive come from archive, those of
// source Other from others; no folder is read. The output is never one of
// the inputs, and is put in place only once whole.
struct PlanWriting {
  ArchiveState* archive = nullptr;
  std::vector<ArchiveState*> others;
  std::string output;
  bool replaceExisting = false;
  bool keepLayout = false;  // archive's layout (see RebuildRequest)
};
void WritePlan(const PlanWriting& writing, RebuildPlan plan, RebuildReport& report);

// The output is one of the archives read.
class OutputIsAnInputFailure : public Failure {
 public:
  explicit OutputIsAnInputFailure(const std::string& output)
      : Failure("the output \"" + output + "\" is one of the archives read") {}
};

}  // namespace brindle
