#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ArchiveFormat.h"
#include "ArchiveStream.h"
#include "Hooks.h"

namespace brindle {

inline constexpr std::int32_t MaxDirectories = 10000;

// Per directory, its name as read and where its DirectoryBlock begins.
// Positions are recorded by the second pass of a load; a load that fails
// part-way leaves fewer positions than names, and a directory without a
// recorded position cannot be opened.
class DirectoryIndex {
 public:
  void Clear();
  void AddName(std::string name) { names_.push_back(std::move(name)); }
  void AddBlockPosition(std::int64_t position) { blockPositions_.push_back(position); }

  std::size_t NameCount() const { return names_.size(); }
  std::size_t RecordedBlocks() const { return blockPositions_.size(); }
  const std::string& Name(std::size_t i) const { return names_.at(i); }
  // The block position of directory i, or IndexFailure when none was recorded.
  std::int64_t BlockPosition(std::int64_t i) const;

 private:
  std::vector<std::string> names_;
  std::vector<std::int64_t> blockPositions_;
};

// The open archive and its index, for the whole run of the program.
class ArchiveState {
 public:
  bool Loaded() const { return archive_.has_value(); }
  std::int32_t DirectoryCount() const { return directoryCount_; }
  std::int32_t EntryCount() const { return entryCount_; }
  const DirectoryIndex& Index() const { return index_; }
  // The open archive; IoFailure ("File not found"-like state) if none is open.
  ArchiveStream& Archive();

  // Closes the archive, if one is open, reporting a failure to close it.
  void Close();

  // Opens the archive at path and reads its directory tree; see LoadIndex.
  void Load(const std::string& path, ProgressHook& progress, DirectoryDisplay& directories);
  void Load(std::unique_ptr<ByteSource> source, ProgressHook& progress,
            DirectoryDisplay& directories);

  // Positions the archive at directory i's first EntryRecord and returns its
  // EntryCount.
  std::int32_t OpenDirectory(std::int64_t i);

  // Positions the archive at directory i's first EntryRecord the way the
  // batches do: the three words behind EntryCount are read, not skipped, so
  // a block head cut by the end of the archive fails even when the directory
  // is empty. Returns EntryCount.
  std::int32_t ReadBlockHead(std::int64_t i);

  // Reads directory i's block again and shows its entries.
  void ListDirectory(std::int64_t i, bool extended, ProgressHook& progress, EntryDisplay& entries);

  // Remembers the EntryCount of the block read last.
  void SetEntryCount(std::int32_t count) { entryCount_ = count; }

 private:
  void ScanIndex(ProgressHook& progress, DirectoryDisplay& directories);

  std::optional<ArchiveStream> archive_;
  std::int32_t directoryCount_ = 0;
  std::int32_t entryCount_ = 0;
  DirectoryIndex index_;
};

// Free-function spellings of the operations above.
void LoadIndex(ArchiveState& state, const std::string& path, ProgressHook& progress,
               DirectoryDisplay& directories);
std::int32_t OpenDirectory(ArchiveState& state, std::int64_t i);
void ListDirectory(ArchiveState& state, std::int64_t i, bool extended, ProgressHook& progress,
                   EntryDisplay& entries);

// Directory names are shown with A to Z mapped onto a to z, other bytes kept.
std::string LowerCaseName(std::string name);

// The detail texts of a listing.
std::string TypeText(std::int32_t type);      // "Plain" for 32, "LZSS" otherwise
std::string OffsetText(std::int32_t offset);  // upper-case hex, at least 4 digits
std::string SizeText(std::int32_t size);      // decimal

}  // namespace brindle
