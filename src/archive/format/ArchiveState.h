#pragma once

// The open archive: the stream over the archive file and the directory index
// that its load built, from one load until the next load or Close(). Every
// way into a directory's block goes through OpenDirectory, and every walk
// over its records through ForEachEntry.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "archive/ByteSource.h"
#include "archive/Failures.h"
#include "archive/Hooks.h"
#include "archive/format/ArchiveFormat.h"
#include "archive/format/ArchiveStream.h"
#include "archive/format/DirectoryIndex.h"

namespace brindle {

// Which fields of each EntryRecord a walk reads.
enum class RecordFields {
  All,       // the whole record
  NameOnly,  // the FileName only; the other fields of the record stay 0, and
             // the visitor is called with the archive just behind the name,
             // where it may read the rest itself (ReadRecordTail)
};

// One entry met by a walk over a directory's block.
struct WalkedEntry {
  std::int32_t number = 0;    // counting from 1, in archive order
  std::int64_t position = 0;  // where its EntryRecord begins in the archive
  std::int64_t next = 0;      // where the record behind it begins
  EntryRecord record;
};

// Called for each entry of a walk. It may move the archive (to the entry's
// data, say): the walk returns to the next record by itself. It may throw to
// end the walk.
using EntryVisitor = std::function<void(const WalkedEntry& entry)>;

// What a negative DirectoryCount makes of a file: the one rule of what counts
// as an archive, with the one difference between the programs.
enum class CountRule {
  // The windows, as their description fixes them: the load's progress range
  // is twice the count in 32-bit arithmetic, so a count whose doubling wraps
  // below 0 is refused with the gauge's words (RangeFailure), and a count
  // below -1073741824, which doubles to a range, loads as an archive with no
  // directories.
  Gauge,
  // The command line, which scripts read: such counts, and every other
  // negative one, say the file is no DAT archive (a Failure of kind Format).
  // The first word of a picture or a text file often reads as such a count.
  NoNegative,
};

class ArchiveState {
 public:
  bool Loaded() const { return archive_.has_value(); }
  // The header's DirectoryCount of the last load.
  std::int32_t DirectoryCount() const { return directoryCount_; }
  const DirectoryIndex& Index() const { return index_; }
  // The open archive; IoFailure if none is open.
  ArchiveStream& Archive();

  // Closes the archive, if one is open, reporting a failure to close it. The
  // archive counts as closed even when that fails.
  void Close();

  // Opens the archive at path and reads its directory tree: the names, each
  // appended lower-cased to directories, then where each block begins. The
  // progress maximum is twice the DirectoryCount (one step per name, one per
  // block). Nothing of an archive loaded before survives, not even when the
  // open fails. A DirectoryCount whose doubling wraps below 0 is refused
  // with RangeFailure, one above MaxDirectories with IndexFailure, both
  // before any name is read. A failure part-way leaves the archive open with
  // the names and block positions read so far.
  // rule says what a negative count makes of the file (CountRule).
  void LoadIndex(const std::string& path, ProgressHook& progress, DirectoryDisplay& directories,
                 CountRule rule = CountRule::Gauge);
  // The same, on a source that is already open.
  void LoadIndex(std::unique_ptr<ByteSource> source, ProgressHook& progress,
                 DirectoryDisplay& directories, CountRule rule = CountRule::Gauge);

  // Positions the archive at directory i's first EntryRecord and returns its
  // EntryCount. The whole 16-byte block head is read, so a head cut by the
  // end of the archive fails even when the directory is empty. A negative
  // EntryCount is refused with RangeFailure (the load passes over it, but no
  // directory can hold fewer than no entries). Its failures carry directory
  // i as their place.
  std::int32_t OpenDirectory(std::int64_t i);

  // Opens directory i and hands each of its records to visit, in archive
  // order; returns the EntryCount. The progress maximum is the EntryCount
  // and the position counts the entries, set before each record is read.
  // A record that cannot be read ends the walk with its failure: the records
  // behind it cannot be found.
  //
  // Every Failure that passes through the walk carries its place (see
  // Failure::Locate): the directory, and the entry being read or visited
  // with its FileName once the record was read (in a NameOnly walk, once its
  // name was). A failure that struck in a walk nested inside the visitor
  // keeps the place that walk gave it.
  //
  // visit is any callable taking const WalkedEntry&; an EntryVisitor will do.
  // The walk is a template so that a listing of many small records pays no
  // call through a std::function per record.
  template <typename Visitor>
  std::int32_t ForEachEntry(std::int64_t directory, ProgressHook& progress, Visitor&& visit,
                            RecordFields fields = RecordFields::All);
  std::int32_t ForEachEntry(std::int64_t directory, const EntryVisitor& visit);

  // Directory i as a failure's place, with its name when the index has one.
  FailurePlace PlaceOf(std::int64_t i) const;

 private:
  void ScanIndex(ProgressHook& progress, DirectoryDisplay& directories, CountRule rule);
  // Reads the record at the current position into entry, with its place and
  // where the next record begins.
  void ReadWalkedRecord(RecordFields fields, WalkedEntry& entry);
  // Gives failure the place of entry k (0 for none) of directory, named when
  // fileName is given.
  void LocateEntry(Failure& failure, std::int64_t directory, std::int32_t k,
                   const std::string* fileName) const;

  std::optional<ArchiveStream> archive_;
  std::int32_t directoryCount_ = 0;
  DirectoryIndex index_;
};

// The sum of the EntryCounts of directories, for a progress maximum. A
// block head that cannot be read counts nothing here; the walk over that
// directory reports it.
std::int64_t CountEntries(ArchiveState& state, const std::vector<std::int64_t>& directories);

template <typename Visitor>
std::int32_t ArchiveState::ForEachEntry(std::int64_t directory, ProgressHook& progress,
                                        Visitor&& visit, RecordFields fields) {
  const std::int32_t count = OpenDirectory(directory);
  ArchiveStream& archive = *archive_;
  WalkedEntry entry;
  // Whether the entry's record, as far as this walk reads it, was read.
  bool read = false;
  try {
    progress.SetMax(count);
    progress.SetPosition(0);
    for (std::int32_t k = 1; k <= count; ++k) {
      read = false;
      entry.number = k;
      progress.SetPosition(k);
      ReadWalkedRecord(fields, entry);
      read = true;
      visit(static_cast<const WalkedEntry&>(entry));
      archive.Seek(entry.next);
    }
  } catch (Failure& failure) {
    LocateEntry(failure, directory, entry.number, read ? &entry.record.FileName : nullptr);
    throw;
  }
  return count;
}

}  // namespace brindle
