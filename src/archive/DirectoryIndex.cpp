/*
 * Scans an archive once to record each directory's name and the position of its block, then
 * returns to single blocks through those positions. Loading clears the earlier index first;
 * opening or listing a directory looks up its position, seeks there and reads on. All of this
 * shares one stream and one entry count, so every such call moves the stream and replaces the
 * count with that of the block it read last.
 */
#include "DirectoryIndex.h"

#include <cstdio>

#include "Failures.h"

namespace brindle {

void DirectoryIndex::Clear() {
  names_.clear();
  blockPositions_.clear();
}

// A scan reads all names before the first block, so one that fails partway can leave a directory
// with a name but no position; asking for it throws here.
std::int64_t DirectoryIndex::BlockPosition(std::int64_t i) const {
  if (i < 0 || static_cast<std::uint64_t>(i) >= blockPositions_.size()) {
    throw IndexFailure("The directory index is incomplete; load the archive again");
  }
  return blockPositions_[static_cast<std::size_t>(i)];
}

ArchiveStream& ArchiveState::Archive() {
  if (!archive_) throw IoFailure("No archive is open");
  return *archive_;
}

void ArchiveState::Close() {
  if (!archive_) return;
  // The archive counts as closed even when the close itself fails.
  std::optional<ArchiveStream> archive = std::move(archive_);
  // Moving from an optional leaves it engaged, so without this reset Archive() would still hand
  // out the emptied stream.
  archive_.reset();
  archive->Close();
}

void ArchiveState::Load(const std::string& path, ProgressHook& progress,
                        DirectoryDisplay& directories) {
  // A failed open must not leave an earlier archive's index behind.
  index_.Clear();
  directoryCount_ = 0;
  archive_.reset();
  Load(FileSource::Open(path), progress, directories);
}

void ArchiveState::Load(std::unique_ptr<ByteSource> source, ProgressHook& progress,
                        DirectoryDisplay& directories) {
  // Nothing of an earlier archive may survive into this one.
  index_.Clear();
  directoryCount_ = 0;
  archive_.emplace(std::move(source));
  ScanIndex(progress, directories);
}

void ArchiveState::ScanIndex(ProgressHook& progress, DirectoryDisplay& directories) {
  ArchiveStream& archive = *archive_;
  directoryCount_ = ReadBE32(archive);
  // One step per name and one per block. The doubling wraps as 32-bit
  // arithmetic does; a negative result is refused by the display.
  progress.SetMax(static_cast<std::int32_t>(static_cast<std::uint32_t>(directoryCount_) * 2u));
  progress.SetPosition(0);
  if (directoryCount_ > MaxDirectories) {
    throw IndexFailure("Too many directories: " + std::to_string(directoryCount_) + " (at most " +
                       std::to_string(MaxDirectories) + ")");
  }
  archive.Skip(kHeaderTailBytes);

  for (std::int32_t i = 0; i < directoryCount_; ++i) {
    std::string name = ReadName(archive);
    // The display gets a lower-case copy while the index keeps the name as stored; this must come
    // before the move below.
    directories.AppendDirectory(LowerCaseName(name));
    index_.AddName(std::move(name));
    progress.SetPosition(i + 1);
  }

  for (std::int32_t i = 0; i < directoryCount_; ++i) {
    // Carries on from where the name loop stopped: with 3 directories, names take 1 to 3 and
    // blocks 4 to 6, the maximum.
    progress.SetPosition(progress.Position() + 1);
    // Taken before the count is read, so that a later seek lands on the block's head.
    index_.AddBlockPosition(archive.Tell());
    entryCount_ = ReadBE32(archive);
    archive.Skip(kHeaderTailBytes);
    // A negative count is taken as no entries: the next block follows the head.
    SkipEntryRecords(archive, entryCount_);
  }
}

// Leaves the stream at the first entry record. The count is returned as stored, so it may be
// negative.
std::int32_t ArchiveState::OpenDirectory(std::int64_t i) {
  std::int64_t position = index_.BlockPosition(i);
  ArchiveStream& archive = Archive();
  archive.Seek(position);
  entryCount_ = ReadBE32(archive);
  archive.Skip(kHeaderTailBytes);
  return entryCount_;
}

std::int32_t ArchiveState::ReadBlockHead(std::int64_t i) {
  std::int64_t position = index_.BlockPosition(i);
  ArchiveStream& archive = Archive();
  archive.Seek(position);
  entryCount_ = ReadBE32(archive);
  for (int word = 0; word < 3; ++word) ReadBE32(archive);
  return entryCount_;
}

void ArchiveState::ListDirectory(std::int64_t i, bool extended, ProgressHook& progress,
                                 EntryDisplay& entries) {
  std::int32_t count = OpenDirectory(i);
  ArchiveStream& archive = Archive();
  progress.SetMax(count);
  progress.SetPosition(0);
  for (std::int32_t k = 1; k <= count; ++k) {
    progress.SetPosition(k);
    entries.AppendEntry(ReadName(archive));
    // Both branches must pass the whole record tail, or the next ReadName would take a tail byte
    // for a name length.
    if (!extended) {
      archive.Skip(kRecordTailBytes);
      continue;
    }
    std::int32_t type = ReadBE32(archive);
    std::int32_t offset = ReadBE32(archive);
    std::int32_t size = ReadBE32(archive);
    ReadBE32(archive);  // PackedSize: not shown
    entries.AddDetails(TypeText(type), OffsetText(offset), SizeText(size));
  }
}

void LoadIndex(ArchiveState& state, const std::string& path, ProgressHook& progress,
               DirectoryDisplay& directories) {
  state.Load(path, progress, directories);
}

std::int32_t OpenDirectory(ArchiveState& state, std::int64_t i) {
  return state.OpenDirectory(i);
}

void ListDirectory(ArchiveState& state, std::int64_t i, bool extended, ProgressHook& progress,
                   EntryDisplay& entries) {
  state.ListDirectory(i, extended, progress, entries);
}

std::string LowerCaseName(std::string name) {
  for (char& c : name) {
    // Only ASCII letters change, whatever the locale; other bytes stay as they are.
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return name;
}

std::string TypeText(std::int32_t type) {
  // Every type other than EntryTypePlain is shown as LZSS, unknown values included.
  return type == EntryTypePlain ? "Plain" : "LZSS";
}

std::string OffsetText(std::int32_t offset) {
  char text[16];
  // Pads to at least four digits: 26 gives 001A, and -1, taken as unsigned, gives FFFFFFFF.
  std::snprintf(text, sizeof text, "%04X",
                static_cast<unsigned>(static_cast<std::uint32_t>(offset)));
  return text;
}

std::string SizeText(std::int32_t size) {
  return std::to_string(size);
}

}  // namespace brindle
