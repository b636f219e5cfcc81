#include "archive/format/ArchiveState.h"

#include "archive/Failures.h"
#include "archive/format/DirectoryNames.h"

namespace brindle {

ArchiveStream& ArchiveState::Archive() {
  if (!archive_) throw IoFailure("No archive is open");
  return *archive_;
}

void ArchiveState::Close() {
  if (!archive_) return;
  std::optional<ArchiveStream> archive = std::move(archive_);
  archive_.reset();
  archive->Close();
}

void ArchiveState::LoadIndex(const std::string& path, ProgressHook& progress,
                             DirectoryDisplay& directories, CountRule rule) {
  // A failed open must not leave an earlier archive's index behind.
  index_.Clear();
  directoryCount_ = 0;
  archive_.reset();
  LoadIndex(FileSource::Open(path), progress, directories, rule);
}

void ArchiveState::LoadIndex(std::unique_ptr<ByteSource> source, ProgressHook& progress,
                             DirectoryDisplay& directories, CountRule rule) {
  // Nothing of an earlier archive may survive into this one.
  index_.Clear();
  directoryCount_ = 0;
  archive_.emplace(std::move(source));
  ScanIndex(progress, directories, rule);
}

void ArchiveState::ScanIndex(ProgressHook& progress, DirectoryDisplay& directories,
                             CountRule rule) {
  ArchiveStream& archive = *archive_;
  directoryCount_ = ReadBE32(archive);
  // One step per name and one per block. The doubling wraps as 32-bit
  // arithmetic does; no range can be negative.
  const auto steps = static_cast<std::int32_t>(static_cast<std::uint32_t>(directoryCount_) * 2u);
  if (rule == CountRule::NoNegative && (steps < 0 || directoryCount_ < 0)) {
    std::string text =
        "Not a DAT archive: it declares " + std::to_string(directoryCount_) + " directories";
    if (directoryCount_ > MaxDirectories) {
      text += " (at most " + std::to_string(MaxDirectories) + ")";
    }
    throw Failure(text, FailureKind::Format);
  }
  if (steps < 0) throw RangeFailure();
  progress.SetMax(steps);
  progress.SetPosition(0);
  if (directoryCount_ > MaxDirectories) {
    throw IndexFailure("Too many directories: " + std::to_string(directoryCount_) + " (at most " +
                       std::to_string(MaxDirectories) + ")");
  }
  archive.Skip(kHeaderTailBytes);
  // An archive without directories is its 16-byte header and nothing else.
  // A longer file whose count reads as 0 (a file of zeros, say) is some
  // other file, and calling it a sound empty archive would mislead.
  if (directoryCount_ == 0) {
    const std::optional<SourceFile> file = archive.File();
    if (file && file->size > static_cast<std::uint64_t>(archive.Tell())) {
      throw IndexFailure("Not a DAT archive: it declares no directories, yet holds " +
                         std::to_string(file->size) + " bytes");
    }
  }

  for (std::int32_t i = 0; i < directoryCount_; ++i) {
    std::string name = ReadName(archive);
    directories.AppendDirectory(LowerCaseName(name));
    index_.AddName(std::move(name));
    progress.SetPosition(i + 1);
  }

  for (std::int32_t i = 0; i < directoryCount_; ++i) {
    progress.SetPosition(progress.Position() + 1);
    index_.AddBlockPosition(archive.Tell());
    const std::int32_t entryCount = ReadBE32(archive);
    archive.Skip(kHeaderTailBytes);
    // A negative count is taken as no entries: the next block follows the head.
    SkipEntryRecords(archive, entryCount);
  }
}

std::int32_t ArchiveState::OpenDirectory(std::int64_t i) {
  try {
    const std::int64_t position = index_.BlockPosition(i);
    ArchiveStream& archive = Archive();
    archive.Seek(position);
    const std::int32_t entryCount = ReadBE32(archive);
    if (entryCount < 0) throw RangeFailure();
    // The three words behind the count are read, not skipped, so that a head
    // cut short fails here rather than at the first record.
    std::uint8_t tail[kHeaderTailBytes];
    archive.ReadExact(tail, sizeof tail);
    return entryCount;
  } catch (Failure& failure) {
    failure.Locate(PlaceOf(i));
    throw;
  }
}

FailurePlace ArchiveState::PlaceOf(std::int64_t i) const {
  FailurePlace place;
  place.directory = i;
  if (i >= 0 && static_cast<std::size_t>(i) < index_.NameCount()) {
    place.directoryName = index_.Name(i);
  }
  return place;
}

void ArchiveState::LocateEntry(Failure& failure, std::int64_t directory, std::int32_t k,
                               const std::string* fileName) const {
  FailurePlace place = PlaceOf(directory);
  place.entry = k;
  if (fileName) place.entryName = *fileName;
  failure.Locate(std::move(place));
}

void ArchiveState::ReadWalkedRecord(RecordFields fields, WalkedEntry& entry) {
  ArchiveStream& archive = *archive_;
  entry.position = archive.Tell();
  if (fields == RecordFields::All) {
    entry.record = ReadEntryRecord(archive);
    entry.next = archive.Tell();
  } else {
    // The other fields are never set in this mode and stay 0.
    ReadNameInto(archive, entry.record.FileName);
    entry.next = archive.Tell() + kRecordTailBytes;
  }
}

std::int32_t ArchiveState::ForEachEntry(std::int64_t directory, const EntryVisitor& visit) {
  NoProgress progress;
  return ForEachEntry(directory, progress, visit);
}

std::int64_t CountEntries(ArchiveState& state, const std::vector<std::int64_t>& directories) {
  std::int64_t total = 0;
  for (const std::int64_t i : directories) {
    try {
      total += state.OpenDirectory(i);
    } catch (const Failure&) {
      // Left out here; the walk over the directory reports it.
    }
  }
  return total;
}

}  // namespace brindle
