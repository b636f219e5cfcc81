#pragma once

// The plan of a repacked or packed archive: which directories and entries
// it holds, in which order, and where each entry's data comes from. It is
// made from ARCHIVE's records (read through the entry walk) and either from
// the folder laid out as the extraction of a whole archive writes it (Extract
// with subfolders, output/Extraction.h), or from files named one by
// one (the edits of the windows); nothing is written yet.

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "archive/Failures.h"
#include "archive/format/ArchiveState.h"
#include "archive/platform/HeldFolder.h"
#include "archive/write/ArchiveWriting.h"

namespace brindle {

// Where an entry of the new archive takes its data from.
enum class EntrySource {
  Archive,  // its stored bytes, copied
  Folder,   // its file, if there: copied when the file is what the entry
            // extracts to, replaced otherwise
  NewFile,  // a file that is no entry: added
  Other,    // the stored bytes of another archive's entry (a mod's), copied:
            // it replaces the entry, or is added
};

struct PlannedEntry {
  EntryRecord record;  // the entry as ARCHIVE has it; a new one: name and type
  EntrySource source = EntrySource::Archive;
  // Its number in ARCHIVE's directory (from 1, removed entries counted); 0
  // for a new entry.
  std::int64_t number = 0;
  // The path of the file that gives its data, when it was named as such
  // (AddGivenFiles): it replaces the entry unless it holds what the entry
  // itself extracts to, and it has no rivals. Empty: the folder's file.
  std::string file;
  // For an entry of source Folder: the entries of ARCHIVE that the
  // extraction wrote to the same file before it (removed ones too). When this
  // entry cannot be read, its file may be theirs.
  std::vector<EntryRecord> rivals;
  // For an entry of source Other: which of the other archives holds it, and
  // whether it is new to the archive (else it replaces the entry; record is
  // the other archive's).
  std::size_t other = 0;
  bool adds = false;
  // For a new file: its name in the folder, where it differs from the
  // entry's name (a UTF-8 name on Linux, whose entry holds its Latin-1
  // bytes).
  std::string folderName;
};

struct PlannedDirectory {
  std::string name;  // as stored
  SkippedWords words{};
  std::optional<std::vector<std::string>> folder;  // its parts below FOLDER, if it can have one
  std::vector<PlannedEntry> entries;
  std::vector<EntryRecord> removed;
};

struct RebuildPlan {
  SkippedWords words{};
  std::vector<PlannedDirectory> directories;
};

// The entries to leave out of the new archive: directory number and entry
// name (every entry of that name in the directory).
using Removals = std::set<std::pair<std::int64_t, std::string>>;
// The same by directory number and entry number (counting from 1, in
// archive order, as a failure's place counts): one entry, whatever its name
// holds.
using NumberedRemovals = std::set<std::pair<std::int64_t, std::int64_t>>;

// A removal that names no entry of ARCHIVE: nothing is written.
class RemovalFailure : public Failure {
 public:
  RemovalFailure(std::int64_t directory, const std::string& name);
  RemovalFailure(std::int64_t directory, std::int64_t number);
};

// The directories and entries of ARCHIVE, each entry marked with where its
// data will come from. A folder gets its file from the extraction only for
// the entry that it writes last under that name (names compared as the
// folder compares them, by CollisionKey: on Windows README.TXT and
// readme.txt are one file), so only that entry is compared with it (and
// learns the others as its rivals); the others, and entries with names
// the extraction refuses, are copied. Fails with RemovalFailure when a removal
// names no entry; a failure to read a directory carries the directory as its place.
RebuildPlan PlanFromArchive(ArchiveState& state, const Removals& removals,
                            const NumberedRemovals& numbered = {});

// Adds the files below root that are no entry: to the directory whose
// folder holds them, at its end, or to a new directory per folder, at the
// end of the archive, in byte order of the names. skip holds files never to
// take (the archive, an existing output). A name the extraction would refuse fails.
// First, where the names of several entries reach one file (a short 8.3
// alias on Windows), the file is given to the last of them alone.
//
// A file's or folder's name becomes an entry's or directory's name through
// EntryNameFromFileName (a name with a character above U+00FF fails), unless
// mapNames is false: a folder laid out with the entries' own bytes as names.
// A file named as an entry is that entry's file, by its bytes first (as
// the extraction wrote it), else by its mapped name, which fails: the entry's file
// has another name.
void AddFolderFiles(RebuildPlan& plan, const HeldFolder& root, std::int32_t newType,
                    std::vector<FileIdentity> skip, bool mapNames = true);

// A new file whose name differs only in case from another entry's of its
// directory: on DOS and Windows, where the game runs, the two are one file.
struct CaseTwin {
  std::string directoryName;
  std::string added;  // the new file's entry name
  std::string other;  // the other entry's name (the first such)
};
std::vector<CaseTwin> CaseTwins(const RebuildPlan& plan);

// Files named one by one, each by its path, that stand in for a folder
// laid out by the extraction of a whole archive: what repack would find there, without the
// copy.
struct GivenFiles {
  // By ARCHIVE's directory and entry number (from 1): the file replacing
  // that entry.
  std::map<std::pair<std::int64_t, std::int64_t>, std::string> replaced;
  // By ARCHIVE's directory, then by the new entry's name: the file added.
  std::map<std::int64_t, std::map<std::string, std::string>> added;
  // By a new directory's name ('\\' between its folder's parts), then by
  // entry name: the files of a directory that ARCHIVE does not have.
  std::map<std::string, std::map<std::string, std::string>> newDirectories;
};

// Marks the entries that files replace and adds the new ones, where repack
// would put them were the files laid out in its folder: an added file at
// the end of its directory, in byte order of the names, and new directories
// that hold files at the end of the archive, in byte order of their names.
// The checks of names are the caller's (see ArchiveEdits); an entry that
// is no longer there, or one that a file cannot stand for, fails.
void AddGivenFiles(RebuildPlan& plan, const GivenFiles& files, std::int32_t newType);

// The folder of parts as the file system tells folders apart: each part by
// its CollisionKey, each followed by '/'. Two directories that share one
// folder there (on Windows, those shown as "ÉtÉ" and "été") have one key.
std::string FolderKey(const std::vector<std::string>& parts);

// The archive writer's plan: names, words and records.
ArchivePlan ToArchivePlan(const RebuildPlan& plan);

}  // namespace brindle
