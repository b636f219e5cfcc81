#pragma once

// Changes to a loaded archive, kept until they are saved as a new archive:
// entries whose data a file replaces, files added to a directory, entries
// removed. The archive itself is never written.
//
// Saving writes the new archive by the same rebuild as repack, from the
// edited files where they are (nothing is copied first): every entry
// without a file is copied, each file replaces its entry, and the added
// files join their directories where repack would add them, were they laid
// out in its folder as the extraction of a whole archive writes it. So the windows and the
// command line write the same bytes for the same edits. A replacement is
// always applied: repack's rule that takes a file for an earlier entry's
// when the entry itself cannot be read is for a folder's files alone.
//
// Entries are named by their directory (counting from 0) and their number
// in it (counting from 1, in archive order), as a failure's place names
// them. New directories are numbered after the archive's, in the order they
// were made; the new archive has them at its end, as repack adds new
// folders: in byte order of their names, and only those that hold files.

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "archive/Failures.h"
#include "archive/format/ArchiveState.h"
#include "archive/write/ArchiveRebuild.h"

namespace brindle {

// An entry of the archive: its directory and its number in it.
using EntryPlace = std::pair<std::int64_t, std::int64_t>;

// An edit the archive cannot take as asked; nothing is changed.
class EditFailure : public Failure {
 public:
  using Failure::Failure;
};

// A save that failed. Its text begins with what it failed at: the entry,
// as "directory\NAME (entry K)" with the directory as the tree shows it and
// K its number in the loaded archive, or the directory; a failure to read
// an edited file names that file's path. The kind and place are the
// rebuild's failure's.
class SaveFailure : public Failure {
 public:
  SaveFailure(const std::string& text, const Failure& cause);
};

class ArchiveEdits {
 public:
  // The entry a file named name (as the file system names it) in
  // directory's folder would stand for: the one the extraction writes last
  // under that entry name there (another directory's, when both share the
  // folder), names compared as DOS and Windows compare them (README.TXT is
  // readme.txt), on every system. None when the file would be added.
  std::optional<EntryPlace> EntryForFile(ArchiveState& archive, std::int64_t directory,
                                         const std::string& name) const;
  // The name entry place is stored under, as the archive spells it.
  const std::string& EntryName(ArchiveState& archive, const EntryPlace& place) const;

  // The data of entry place comes from file (a path). Fails with
  // EditFailure when the file cannot stand for that entry: another entry of
  // the same name is the one the extraction writes to it, the entry's name is
  // one the extraction refuses, or the entry has a Type no entry is written with;
  // or when the file cannot be read (see RequireReadable). Undoes a removal
  // of the entry.
  void Replace(ArchiveState& archive, const EntryPlace& place, const std::string& file);

  // File (a path) is added to directory under the entry name of fileName,
  // its name as the file system gives it (EntryNameFromFileName: UTF-8 on
  // Linux becomes Latin-1). Fails with EditFailure when the file cannot be
  // read (see RequireReadable), when the name cannot be an entry's (a character above U+00FF,
  // empty, over 255 bytes, a name the extraction refuses), when an entry already takes that name,
  // also in another case (replace that entry instead), or when the directory cannot take new files
  // (it has no folder, or a later directory with the same folder takes them). Adding a name already
  // added, in any case, replaces the file.
  void Add(ArchiveState& archive, std::int64_t directory, const std::string& fileName,
           const std::string& file);

  // A new directory named typed (as BytesFromWide writes typed text: a
  // character above U+00FF is refused; its folder's parts joined by '\', as pack
  // names a new directory), kept until saved; returns its number. Fails
  // with EditFailure when the name cannot be a directory's (empty, over 255
  // bytes, a part the extraction refuses) or when a directory, of the archive or
  // new, has that folder already (names compared as the extraction writes them:
  // "MAPS" is the folder "maps").
  std::int64_t NewDirectory(ArchiveState& archive, const std::string& typed);
  // The new directories' names, by number from the archive's count of
  // directories on.
  const std::vector<std::string>& NewDirectories() const { return newDirectories_; }

  // Leaves the entry out of the new archive; its replacement, if any, goes.
  void Remove(const EntryPlace& place);
  // Takes back an added file; a new directory stays.
  void Unadd(std::int64_t directory, const std::string& name);

  // Every change goes, new directories too. The edits are of one loaded
  // archive (its plan is kept between them): discard them before editing
  // another.
  void Discard();
  // Whether saving would write anything else than a copy: a new directory
  // without files is nothing to save.
  bool Pending() const { return !replaced_.empty() || !added_.empty() || !removed_.empty(); }

  // The file that replaces an entry, if any; whether it is removed.
  const std::string* ReplacementOf(const EntryPlace& place) const;
  bool Removed(const EntryPlace& place) const { return removed_.count(place) != 0; }
  // The files added to a directory, by entry name.
  std::map<std::string, std::string> AddedTo(std::int64_t directory) const;

  // Writes the new archive at output (an existing one only with
  // replaceExisting) from archive and these edits, reading the files where
  // they are. Fails as repack does, with a SaveFailure whose text names the
  // entry or the file; the output is then not written. The report may stop
  // the save by throwing (RebuildReport::Progressed).
  RebuildSummary Save(ArchiveState& archive, const std::string& output, bool replaceExisting,
                      const EncodingOptions& encoding, RebuildReport& report) const;

  // Fails with EditFailure, naming the file, when file cannot give an
  // entry's data: it cannot be opened for reading as a regular file, or it
  // is larger than an entry's Size can state.
  static void RequireReadable(const std::string& file);

 private:
  std::map<EntryPlace, std::string> replaced_;
  // By directory, then entry name: the file added.
  std::map<std::int64_t, std::map<std::string, std::string>> added_;
  std::set<EntryPlace> removed_;
  std::vector<std::string> newDirectories_;
  std::vector<std::vector<std::string>> newFolders_;
  // The archive's plan without any edit, made at the first edit.
  const RebuildPlan& PlanOf(ArchiveState& archive) const;
  mutable std::optional<RebuildPlan> plan_;
};

}  // namespace brindle
