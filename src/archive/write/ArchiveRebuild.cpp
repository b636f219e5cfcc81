#include "archive/write/ArchiveRebuild.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <optional>
#include <tuple>
#include <utility>
#include <vector>

#include "archive/entry/EntryExtraction.h"
#include "archive/entry/StoredData.h"
#include "archive/format/DirectoryNames.h"
#include "archive/platform/FileNames.h"
#include "archive/platform/Folders.h"
#include "archive/platform/HeldFolder.h"
#include "archive/platform/SourceFolder.h"

namespace brindle {
namespace {

// Stops a comparison at the first difference.
struct Differs {};

// Compares what an entry extracts to with a file, piece by piece, as the
// extraction produces it.
class ComparingSink : public ByteSink {
 public:
  explicit ComparingSink(FolderFile& file) : file_(file), bytes_(TransferBufferSize) {}
  void Write(const std::uint8_t* bytes, std::size_t count) override {
    while (count > 0) {
      std::size_t piece = std::min(count, bytes_.size());
      if (file_.ReadFull(bytes_.data(), piece) != piece) throw Differs{};
      if (std::memcmp(bytes_.data(), bytes, piece) != 0) throw Differs{};
      bytes += piece;
      count -= piece;
    }
  }

 private:
  FolderFile& file_;
  std::vector<std::uint8_t> bytes_;
};

// What a file holds, compared with what an entry extracts to.
enum class Comparison {
  Same,
  Differs,
  Unreadable,  // the entry cannot be extracted (damaged data): it differs from any file
};

Comparison CompareFileWithEntry(ArchiveStream& archive, const EntryRecord& record, FolderFile& file,
                                TransferBuffer& buffer) {
  if (record.Type == EntryTypePlain && record.Size >= 0 && file.Size() != record.Size) {
    return Comparison::Differs;
  }
  ComparingSink sink(file);
  try {
    if (record.Type == EntryTypePlain || record.Type == EntryTypeLzss) archive.Seek(record.Offset);
    ExtractEntryTo(archive, sink, record.Size, record.Type, buffer);
  } catch (const Differs&) {
    return Comparison::Differs;
  } catch (const Failure&) {
    return Comparison::Unreadable;
  }
  std::uint8_t more;
  return file.Read(&more, 1) == 0 ? Comparison::Same : Comparison::Differs;
}

// An ArchiveSink over the temporary file of the output.
class ReplacingFileSink : public ArchiveSink {
 public:
  explicit ReplacingFileSink(ReplacingFile& file) : file_(file) {}
  void Write(const std::uint8_t* bytes, std::size_t count) override { file_.Write(bytes, count); }
  void WriteAt(std::int64_t position, const std::uint8_t* bytes, std::size_t count) override {
    file_.WriteAt(position, bytes, count);
  }

 private:
  ReplacingFile& file_;
};

// Gives a failure of step the place at.
template <typename Step>
void AtPlace(const FailurePlace& at, Step&& step) {
  try {
    step();
  } catch (Failure& failure) {
    failure.Locate(at);
    throw;
  }
}

class ArchiveBuild {
 public:
  ArchiveBuild(const EncodingOptions& encoding, ArchiveState* archive,
               std::vector<ArchiveState*> others, RebuildPlan plan, ArchiveWriter& writer,
               RebuildReport& report)
      : encoding_(encoding),
        plan_(std::move(plan)),
        archive_(archive ? &archive->Archive() : nullptr),
        others_(std::move(others)),
        writer_(writer),
        report_(report) {}

  // Writes every entry's data; returns the summary without the bytes.
  RebuildSummary Write(const HeldFolder* root) {
    for (std::size_t d = 0; d < plan_.directories.size(); ++d) {
      PlannedDirectory& directory = plan_.directories[d];
      FailurePlace place;
      place.directory = static_cast<std::int64_t>(d);
      place.directoryName = directory.name;
      AtPlace(place, [&] {
        WriteDirectory(d, directory, root, place);
        // The last entries queued are written within the last directory.
        if (d + 1 == plan_.directories.size()) queue_.Flush();
      });
    }
    queue_.Flush();
    summary_.directories = static_cast<std::int64_t>(plan_.directories.size());
    return summary_;
  }

 private:
  void WriteDirectory(std::size_t d, PlannedDirectory& directory, const HeldFolder* root,
                      const FailurePlace& directoryPlace) {
    std::optional<HeldFolder> folder;
    if (directory.folder && root) folder = FindSubfolders(*root, *directory.folder);
    // The entries before are told first.
    if (!directory.removed.empty()) queue_.Flush();
    for (const EntryRecord& removed : directory.removed) {
      report_.Removed(directory.name, removed);
      ++summary_.removed;
    }
    for (std::size_t e = 0; e < directory.entries.size(); ++e) {
      FailurePlace place = directoryPlace;
      place.entry = static_cast<std::int32_t>(e + 1);
      place.entryName = directory.entries[e].record.FileName;
      AtPlace(place, [&] {
        WriteEntry(directory.entries[e], writer_.Entry(d, e), folder, directory.name, place);
      });
      ++summary_.entries;
    }
  }

  void WriteEntry(const PlannedEntry& entry, EntryRecord& out,
                  const std::optional<HeldFolder>& folder, const std::string& directoryName,
                  const FailurePlace& place) {
    const EntryRecord& record = entry.record;
    if (entry.source == EntrySource::Other) {
      // Another archive's stored bytes: appended, never at a kept Offset.
      const std::int64_t stored =
          CopyFrom(others_[entry.other]->Archive(), entry.other + 1, record, out);
      if (entry.adds) {
        report_.Added(directoryName, out, stored);
        ++summary_.added;
      } else {
        report_.Replaced(directoryName, out, stored);
        ++summary_.replaced;
      }
      return;
    }
    if (entry.source != EntrySource::Archive && entry.source != EntrySource::Other && folder) {
      std::optional<FolderFile> file = FolderFile::Open(*folder, record.FileName);
      if (!file && entry.source == EntrySource::NewFile) {
        throw IoFailure("The file went missing while the archive was written");
      }
      if (file && (entry.source == EntrySource::NewFile || Replaces(entry, *folder, *file))) {
        if (entry.source != EntrySource::NewFile) {
          // Compared with the entry: read again from its start.
          file = FolderFile::Open(*folder, record.FileName);
          if (!file) throw IoFailure("The file went missing while the archive was written");
        }
        Encode(record, entry.source == EntrySource::NewFile, *file, out, directoryName, place);
        return;
      }
    }
    if (writer_.KeepsLayout()) {
      KeepOrMove(record, out, directoryName);
      return;
    }
    std::int64_t stored = Copy(record, out);
    report_.Copied(directoryName, out, stored);
    ++summary_.copied;
  }

  // Keeping the layout, an entry keeps its Offset and its bytes, which the
  // writer copied with the whole original; only data that lies where the
  // new tree goes (the tree grew over it) is copied to the end.
  void KeepOrMove(const EntryRecord& record, EntryRecord& out, const std::string& directoryName) {
    if (record.Offset < 0 || record.Offset >= writer_.TreeEnd()) {
      out.Offset = record.Offset;
      report_.Copied(directoryName, out, 0);
      ++summary_.copied;
      return;
    }
    queue_.Flush();
    const StoredExtent extent = StoredExtentOf(*archive_, record, buffer_);
    if (extent.bytes == 0) {
      // Nothing is read there: the Offset may stay.
      out.Offset = record.Offset;
      report_.Copied(directoryName, out, 0);
      ++summary_.copied;
      return;
    }
    const std::int64_t stored = Copy(record, out);
    report_.Moved(directoryName, out, record.Offset, stored);
    ++summary_.copied;
    ++summary_.moved;
  }

  // True when the entry's file replaces it: the file differs from what the
  // entry extracts to. An entry that cannot be extracted got no file from
  // extract --all: a file that an earlier entry of its name extracts to is
  // that entry's, not a new one for this entry, so the entry is copied
  // instead (and fails, as damaged data does, unless it can be copied
  // whole). An unchanged folder thus repacks to the same archive, or fails.
  bool Replaces(const PlannedEntry& entry, const HeldFolder& folder, FolderFile& file) {
    const Comparison comparison = CompareFileWithEntry(*archive_, entry.record, file, buffer_);
    if (comparison == Comparison::Same) return false;
    if (entry.rivals.empty()) return true;
    // A comparison stops at the first difference, before any damage behind it.
    if (comparison == Comparison::Differs && Extracts(entry.record)) return true;
    for (const EntryRecord& rival : entry.rivals) {
      std::optional<FolderFile> again = FolderFile::Open(folder, entry.record.FileName);
      if (again && CompareFileWithEntry(*archive_, rival, *again, buffer_) == Comparison::Same) {
        return false;
      }
    }
    return true;
  }

  // True when the entry extracts without a failure.
  bool Extracts(const EntryRecord& record) {
    struct Discarding : ByteSink {
      void Write(const std::uint8_t*, std::size_t) override {}
    } discarding;
    try {
      if (record.Type == EntryTypePlain || record.Type == EntryTypeLzss) {
        archive_->Seek(record.Offset);
      }
      ExtractEntryTo(*archive_, discarding, record.Size, record.Type, buffer_);
      return true;
    } catch (const Failure&) {
      return false;
    }
  }

  // Queues the file's data as the entry out; the entry is written, and
  // told, when the entries before it are.
  void Encode(const EntryRecord& record, bool added, FolderFile& file, EntryRecord& out,
              const std::string& directoryName, const FailurePlace& place) {
    EncodingOptions encoding = encoding_;
    if (!added) {
      if (record.Type != EntryTypePlain && record.Type != EntryTypeLzss) {
        throw UnwritableTypeFailure(record.Type);
      }
      // A replaced entry keeps the shape of its chunks.
      try {
        if (std::size_t first = FirstChunkDecodedSize(*archive_, record, buffer_)) {
          encoding.chunkSize = first;
        }
      } catch (const Failure&) {
        // Damaged data shows no shape to keep: the chosen chunk size serves.
      }
    }
    EntryHooks hooks;
    hooks.begin = [this, &out] { out.Offset = writer_.DataPosition(); };
    // A failure in writing (the output past 2 GiB, the disk full) names this
    // entry, whichever entry is being read by then.
    hooks.write = [this, place](std::span<const std::uint8_t> bytes) {
      AtPlace(place, [&] { writer_.Append(bytes); });
    };
    hooks.end = [this, &out, added, &directoryName](const EncodedEntry& encoded) {
      out.Size = encoded.size;
      out.PackedSize = encoded.storedSize;
      if (added) {
        report_.Added(directoryName, out, encoded.storedSize);
        ++summary_.added;
      } else {
        report_.Replaced(directoryName, out, encoded.storedSize);
        ++summary_.replaced;
      }
    };
    queue_.Add(
        [&](std::uint8_t* destination, std::size_t count) { return file.Read(destination, count); },
        out.Type, encoding, std::move(hooks));
  }

  // Copies the entry's stored bytes. Entries that share their stored bytes
  // in ARCHIVE share them in the new archive too: one copy, both Offsets on
  // it.
  std::int64_t Copy(const EntryRecord& record, EntryRecord& out) {
    return CopyFrom(*archive_, 0, record, out);
  }

  // The same from source, the archive numbered sourceNumber (0: ARCHIVE,
  // then the others from 1), so that only entries of one archive share.
  std::int64_t CopyFrom(ArchiveStream& source, std::size_t sourceNumber, const EntryRecord& record,
                        EntryRecord& out) {
    // The entries queued before are written first.
    queue_.Flush();
    const StoredExtent extent = StoredExtentOf(source, record, buffer_);
    if (extent.bytes == 0 && record.Offset < 0) {
      // Extraction fails on a negative Offset whatever the Type and Size (it
      // repositions first): the entry keeps it, since a position in the new
      // archive would make it extract.
      out.Offset = record.Offset;
      return 0;
    }
    const auto key = std::make_tuple(sourceNumber, extent.offset, extent.bytes);
    auto shared = copies_.find(key);
    if (extent.bytes > 0 && shared != copies_.end()) {
      out.Offset = shared->second;
      return 0;
    }
    out.Offset = writer_.DataPosition();
    std::int64_t copied = CopyStoredBytes(
        source, extent,
        [&](const std::uint8_t* bytes, std::size_t count) {
          writer_.Append({bytes, count});
        },
        buffer_);
    if (extent.bytes > 0) copies_[key] = out.Offset;
    return copied;
  }

  EncodingOptions encoding_;
  RebuildPlan plan_;
  ArchiveStream* archive_;
  std::vector<ArchiveState*> others_;
  ArchiveWriter& writer_;
  RebuildReport& report_;
  TransferBuffer buffer_;
  EntryEncodingQueue queue_;
  RebuildSummary summary_;
  std::map<std::tuple<std::size_t, std::int64_t, std::int64_t>, std::int32_t> copies_;
};

// The folder the output goes into and its name there.
struct OutputPlace {
  HeldFolder folder;
  std::string name;
};

OutputPlace OpenOutputPlace(const std::string& output) {
  // The path is the user's, as typed, and is split as it stands: never
  // through a conversion to the system's code page.
  const PathParts parts = SplitPath(output);
  const std::string name = NameAsStored(parts.name);
  if (name.empty() || name == "." || name == "..") {
    throw Failure("the output \"" + output + "\" must name a file");
  }
  if (NamesDeviceHere(parts.name)) {
    throw Failure("the output \"" + output + "\" names a device, not a file");
  }
  try {
    return {HeldFolder::Open(parts.folder), name};
  } catch (const IoFailure& failure) {
    throw Failure("cannot write into the folder \"" + parts.folder + "\": " + failure.Text());
  }
}

Failure OutputIsTheArchive(const std::string& output) {
  return Failure("the output \"" + output + "\" is the archive itself");
}

}  // namespace

UnwritableTypeFailure::UnwritableTypeFailure(std::int32_t type)
    : Failure("the entry has type " + std::to_string(type) +
              ", which Brindle cannot write, and its file is not empty; empty the file to keep "
              "the entry") {}

void Rebuild(const RebuildRequest& request, RebuildReport& report) {
  RebuildPlan plan;
  std::vector<FileIdentity> skip;
  std::optional<FileIdentity> archiveIdentity;
  if (request.archive) {
    // The file that was read, whatever its path names by now.
    if (const std::optional<SourceFile> file = request.archive->Archive().File()) {
      archiveIdentity = file->identity;
    }
    if (archiveIdentity) skip.push_back(*archiveIdentity);
    plan = PlanFromArchive(*request.archive, request.removals, request.numberedRemovals);
  }

  OutputPlace output = OpenOutputPlace(request.output);
  FileIdentity existing;
  const bool exists = output.folder.IdentityOfEntry(output.name, existing);
  if (exists) {
    if (!skip.empty() && existing == skip.front()) throw OutputIsTheArchive(request.output);
    if (!request.replaceExisting) throw OutputExistsFailure(request.output);
    skip.push_back(existing);
  }

  HeldFolder root = [&] {
    try {
      return HeldFolder::Open(request.folder);
    } catch (const IoFailure& failure) {
      throw Failure("cannot read the folder \"" + request.folder + "\": " + failure.Text());
    }
  }();
  AddFolderFiles(plan, root, request.newType, skip);

  // Every name and count is checked before the file is made.
  ArchivePlan archivePlan = ToArchivePlan(plan);
  CheckPlan(archivePlan);
  std::int64_t told = 0;
  for (const PlannedDirectory& directory : plan.directories) {
    told += static_cast<std::int64_t>(directory.entries.size() + directory.removed.size());
  }
  report.Planned(told);

  // The output's file is made, and put in place, beside the output: a
  // failure there is the output's, whatever archive is read.
  const auto atOutput = [&](auto&& step) {
    try {
      return step();
    } catch (const IoFailure& failure) {
      throw IoFailure("cannot write the output \"" + request.output + "\": " + failure.Text(),
                      failure.Kind());
    }
  };
  std::optional<ReplacingFile> made;
  atOutput([&] { made.emplace(output.folder, output.name); });
  ReplacingFile& file = *made;
  ReplacingFileSink sink(file);
  std::optional<ArchiveWriter> writing;
  if (request.keepLayout && request.archive) {
    writing.emplace(sink, std::move(archivePlan), request.archive->Archive());
  } else {
    writing.emplace(sink, std::move(archivePlan));
  }
  ArchiveWriter& writer = *writing;
  ArchiveBuild build(request.encoding, request.archive, {}, std::move(plan), writer, report);
  RebuildSummary summary = build.Write(&root);
  writer.Finish();
  // The archive may have been moved to the output's name while it was
  // read: it is never replaced.
  if (!archiveIdentity) {
    atOutput([&] { file.Commit(); });
  } else if (!atOutput([&] { return file.CommitAsSparing(output.name, *archiveIdentity); })) {
    throw OutputIsTheArchive(request.output);
  }
  summary.output = request.output;
  summary.bytes = writer.Size();
  report.Finished(summary);
}

}  // namespace brindle

namespace brindle {

void WritePlan(const PlanWriting& writing, RebuildPlan plan, RebuildReport& report) {
  // The files read, whatever their paths name by now.
  std::vector<FileIdentity> inputs;
  std::optional<FileIdentity> archiveIdentity;
  if (writing.archive) {
    if (const std::optional<SourceFile> file = writing.archive->Archive().File()) {
      archiveIdentity = file->identity;
      inputs.push_back(file->identity);
    }
  }
  for (ArchiveState* other : writing.others) {
    if (const std::optional<SourceFile> file = other->Archive().File()) {
      inputs.push_back(file->identity);
    }
  }
  OutputPlace output = OpenOutputPlace(writing.output);
  FileIdentity existing;
  if (output.folder.IdentityOfEntry(output.name, existing)) {
    if (std::find(inputs.begin(), inputs.end(), existing) != inputs.end()) {
      throw OutputIsAnInputFailure(writing.output);
    }
    if (!writing.replaceExisting) throw OutputExistsFailure(writing.output);
  }
  ArchivePlan archivePlan = ToArchivePlan(plan);
  CheckPlan(archivePlan);
  std::int64_t told = 0;
  for (const PlannedDirectory& directory : plan.directories) {
    told += static_cast<std::int64_t>(directory.entries.size() + directory.removed.size());
  }
  report.Planned(told);

  const auto atOutput = [&](auto&& step) {
    try {
      return step();
    } catch (const IoFailure& failure) {
      throw IoFailure("cannot write the output \"" + writing.output + "\": " + failure.Text(),
                      failure.Kind());
    }
  };
  std::optional<ReplacingFile> made;
  atOutput([&] { made.emplace(output.folder, output.name); });
  ReplacingFile& file = *made;
  ReplacingFileSink sink(file);
  std::optional<ArchiveWriter> written;
  if (writing.keepLayout && writing.archive) {
    written.emplace(sink, std::move(archivePlan), writing.archive->Archive());
  } else {
    written.emplace(sink, std::move(archivePlan));
  }
  ArchiveWriter& writer = *written;
  ArchiveBuild build(EncodingOptions{}, writing.archive, writing.others, std::move(plan), writer,
                     report);
  RebuildSummary summary = build.Write(nullptr);
  writer.Finish();
  if (!archiveIdentity) {
    atOutput([&] { file.Commit(); });
  } else if (!atOutput([&] { return file.CommitAsSparing(output.name, *archiveIdentity); })) {
    throw OutputIsAnInputFailure(writing.output);
  }
  summary.output = writing.output;
  summary.bytes = writer.Size();
  report.Finished(summary);
}

}  // namespace brindle
