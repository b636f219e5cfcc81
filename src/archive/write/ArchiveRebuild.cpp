#include "archive/write/ArchiveRebuild.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <functional>
#include <map>
#include <memory>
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
// Carries a failure to read the file out of the entry's extraction.
struct FileFailed {
  std::exception_ptr failure;
};

// The file that gives an entry's data: one of the folder's, or one named by
// its path.
class EntryFile {
 public:
  virtual ~EntryFile() = default;
  // Reads up to count bytes; 0 only at the end of the file.
  virtual std::size_t Read(std::uint8_t* destination, std::size_t count) = 0;
  virtual std::int64_t Size() const = 0;
  // Reads count bytes, fewer only at the end of the file.
  std::size_t ReadFull(std::uint8_t* destination, std::size_t count) {
    std::size_t got = 0;
    while (got < count) {
      const std::size_t more = Read(destination + got, count - got);
      if (more == 0) break;
      got += more;
    }
    return got;
  }
};

class FolderEntryFile final : public EntryFile {
 public:
  explicit FolderEntryFile(FolderFile file) : file_(std::move(file)) {}
  std::size_t Read(std::uint8_t* destination, std::size_t count) override {
    return file_.Read(destination, count);
  }
  std::int64_t Size() const override { return file_.Size(); }

 private:
  FolderFile file_;
};

// A file named by its path. Every failure to open or read it names the
// file: the user chose it, and may have moved or deleted it since.
class NamedFile final : public EntryFile {
 public:
  explicit NamedFile(std::string path) : path_(std::move(path)) {
    Naming([&] {
      source_ = FileSource::Open(path_);
      const std::optional<SourceFile> file = source_->File();
      size_ = file ? static_cast<std::int64_t>(file->size) : 0;
    });
  }
  std::size_t Read(std::uint8_t* destination, std::size_t count) override {
    return Naming([&] { return source_->Read(destination, count); });
  }
  std::int64_t Size() const override { return size_; }

 private:
  template <typename Step>
  auto Naming(Step&& step) -> decltype(step()) {
    try {
      return step();
    } catch (const IoFailure& failure) {
      throw IoFailure("cannot read the file \"" + path_ + "\": " + failure.Text(), failure.Kind());
    }
  }

  std::string path_;
  std::unique_ptr<FileSource> source_;
  std::int64_t size_ = 0;
};

// Counts what a piece of reading took, for the gauge.
using ReadCounter = std::function<void(std::size_t bytes)>;

// Compares what an entry extracts to with a file, piece by piece, as the
// extraction produces it.
class ComparingSink : public ByteSink {
 public:
  ComparingSink(EntryFile& file, const ReadCounter& counted)
      : file_(file), counted_(counted), bytes_(TransferBufferSize) {}
  void Write(const std::uint8_t* bytes, std::size_t count) override {
    while (count > 0) {
      std::size_t piece = std::min(count, bytes_.size());
      std::size_t got;
      try {
        got = file_.ReadFull(bytes_.data(), piece);
      } catch (const Failure&) {
        // The file's failure, not the entry's damage.
        throw FileFailed{std::current_exception()};
      }
      if (got != piece) throw Differs{};
      counted_(piece);
      if (std::memcmp(bytes_.data(), bytes, piece) != 0) throw Differs{};
      bytes += piece;
      count -= piece;
    }
  }

 private:
  EntryFile& file_;
  const ReadCounter& counted_;
  std::vector<std::uint8_t> bytes_;
};

// What a file holds, compared with what an entry extracts to.
enum class Comparison {
  Same,
  Differs,
  Unreadable,  // the entry cannot be extracted (damaged data): it differs from any file
};

Comparison CompareFileWithEntry(ArchiveStream& archive, const EntryRecord& record, EntryFile& file,
                                TransferBuffer& buffer, const ReadCounter& counted) {
  if (record.Type == EntryTypePlain && record.Size >= 0 && file.Size() != record.Size) {
    return Comparison::Differs;
  }
  ComparingSink sink(file, counted);
  try {
    if (record.Type == EntryTypePlain || record.Type == EntryTypeLzss) archive.Seek(record.Offset);
    ExtractEntryTo(archive, sink, record.Size, record.Type, buffer);
  } catch (const Differs&) {
    return Comparison::Differs;
  } catch (const FileFailed& failed) {
    std::rethrow_exception(failed.failure);
  } catch (const Failure&) {
    return Comparison::Unreadable;
  }
  std::uint8_t more;
  return file.Read(&more, 1) == 0 ? Comparison::Same : Comparison::Differs;
}

// A failure to make, write or put in place the output's file: the
// output's, whatever archive or file is being read. A full disk is the disk
// of the output's folder, not of any temporary folder.
IoFailure OutputFailure(const std::string& output, const std::string& folder,
                        const IoFailure& failure) {
  std::string text = "cannot write the output \"" + output + "\": " + failure.Text();
  if (failure.Text() == IoFailure::DiskFull().Text()) {
    text += ": no room is left on the disk of the folder \"" + folder + "\"";
  }
  return IoFailure(text, failure.Kind());
}

// An ArchiveSink over the temporary file of the output.
class ReplacingFileSink : public ArchiveSink {
 public:
  ReplacingFileSink(ReplacingFile& file, const std::string& output, const std::string& folder)
      : file_(file), output_(output), folder_(folder) {}
  void Write(const std::uint8_t* bytes, std::size_t count) override {
    try {
      file_.Write(bytes, count);
    } catch (const IoFailure& failure) {
      throw OutputFailure(output_, folder_, failure);
    }
  }
  void WriteAt(std::int64_t position, const std::uint8_t* bytes, std::size_t count) override {
    try {
      file_.WriteAt(position, bytes, count);
    } catch (const IoFailure& failure) {
      throw OutputFailure(output_, folder_, failure);
    }
  }

 private:
  ReplacingFile& file_;
  const std::string& output_;
  const std::string& folder_;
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

// The bytes an entry's writing is expected to read, for the gauge: its
// file's size where a file gives its data, else the stored bytes it copies
// as its record tells them (bounded by the archive's size). Nothing fails
// here: what cannot be weighed counts nothing, and fails when written.
class EntryWeights {
 public:
  explicit EntryWeights(ArchiveStream* archive) {
    if (!archive) return;
    if (const std::optional<SourceFile> file = archive->File()) {
      archiveBytes_ = static_cast<std::int64_t>(file->size);
    }
  }

  std::int64_t Of(const PlannedEntry& entry, const std::optional<HeldFolder>& folder) const {
    try {
      if (!entry.file.empty()) return NamedFile(entry.file).Size();
      if (entry.source != EntrySource::Archive && folder) {
        const std::string& name =
            entry.folderName.empty() ? entry.record.FileName : entry.folderName;
        if (std::optional<FolderFile> file = FolderFile::Open(*folder, name)) {
          return file->Size();
        }
      }
    } catch (const Failure&) {
      return 0;
    }
    return Stored(entry.record);
  }

 private:
  std::int64_t Stored(const EntryRecord& record) const {
    std::int64_t bytes = 0;
    if (record.Type == EntryTypePlain) bytes = std::max(record.Size, 0);
    if (record.Type == EntryTypeLzss) {
      bytes = record.PackedSize > 0 ? record.PackedSize : std::max(record.Size, 0);
    }
    return archiveBytes_ ? std::min(bytes, *archiveBytes_) : bytes;
  }

  std::optional<std::int64_t> archiveBytes_;
};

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
        report_(report),
        counted_([this](std::size_t bytes) { Counted(bytes); }) {}

  // Writes every entry's data, the files read from below root (none: only
  // named files); returns the summary without the bytes.
  RebuildSummary Write(const HeldFolder* root) {
    const auto placeOf = [&](std::size_t d) {
      FailurePlace place;
      place.directory = static_cast<std::int64_t>(d);
      place.directoryName = plan_.directories[d].name;
      return place;
    };
    std::vector<std::optional<HeldFolder>> folders;
    for (std::size_t d = 0; d < plan_.directories.size(); ++d) {
      const PlannedDirectory& directory = plan_.directories[d];
      std::optional<HeldFolder>& folder = folders.emplace_back();
      if (root && directory.folder) {
        AtPlace(placeOf(d), [&] { folder = FindSubfolders(*root, *directory.folder); });
      }
    }
    Weigh(folders);
    for (std::size_t d = 0; d < plan_.directories.size(); ++d) {
      PlannedDirectory& directory = plan_.directories[d];
      const FailurePlace place = placeOf(d);
      AtPlace(place, [&] {
        WriteDirectory(d, directory, folders[d], place);
        // The last entries queued are written within the last directory.
        if (d + 1 == plan_.directories.size()) queue_.Flush();
      });
    }
    queue_.Flush();
    summary_.directories = static_cast<std::int64_t>(plan_.directories.size());
    return summary_;
  }

 private:
  void Weigh(const std::vector<std::optional<HeldFolder>>& folders) {
    const EntryWeights weights(archive_);
    std::int64_t total = 0;
    for (std::size_t d = 0; d < plan_.directories.size(); ++d) {
      std::vector<std::int64_t>& ofDirectory = weights_.emplace_back();
      for (const PlannedEntry& entry : plan_.directories[d].entries) {
        ofDirectory.push_back(weights.Of(entry, folders[d]));
        total += ofDirectory.back();
      }
    }
    report_.PlannedBytes(total);
  }

  // A piece of the current entry's reading is done. The gauge stays within
  // the entry's weight, which a comparison followed by an encoding may pass.
  void Counted(std::size_t bytes) {
    readInEntry_ += static_cast<std::int64_t>(bytes);
    report_.Progressed(weighedBefore_ + std::min(readInEntry_, entryWeight_));
  }

  void WriteDirectory(std::size_t d, PlannedDirectory& directory,
                      const std::optional<HeldFolder>& folder, const FailurePlace& directoryPlace) {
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
      entryWeight_ = weights_[d][e];
      readInEntry_ = 0;
      AtPlace(place, [&] {
        WriteEntry(directory.entries[e], writer_.Entry(d, e), folder, directory.name, place);
      });
      weighedBefore_ += entryWeight_;
      report_.Progressed(weighedBefore_);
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
    // Opens the entry's file from its start; none when the folder has none.
    std::function<std::unique_ptr<EntryFile>()> openFile;
    if (!entry.file.empty()) {
      openFile = [&] { return std::make_unique<NamedFile>(entry.file); };
    } else if (entry.source != EntrySource::Archive && folder) {
      openFile = [&]() -> std::unique_ptr<EntryFile> {
        std::optional<FolderFile> file = FolderFile::Open(
            *folder, entry.folderName.empty() ? record.FileName : entry.folderName);
        if (!file) return nullptr;
        return std::make_unique<FolderEntryFile>(std::move(*file));
      };
    }
    if (openFile) {
      std::unique_ptr<EntryFile> file = openFile();
      if (!file && entry.source == EntrySource::NewFile) {
        throw IoFailure("The file went missing while the archive was written");
      }
      if (file &&
          (entry.source == EntrySource::NewFile || Replaces(entry, openFile, *file, place))) {
        if (entry.source != EntrySource::NewFile) {
          // Compared with the entry: read again from its start.
          file = openFile();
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
  // the extraction: a file that an earlier entry of its name extracts to is
  // that entry's, not a new one for this entry, so the entry is copied
  // instead (and fails, as damaged data does, unless it can be copied
  // whole), and the report is warned. An unchanged folder thus repacks to
  // the same archive, or fails. A file named for the entry has no rivals:
  // it replaces the entry unless it holds what the entry extracts to.
  bool Replaces(const PlannedEntry& entry,
                const std::function<std::unique_ptr<EntryFile>()>& openFile, EntryFile& file,
                const FailurePlace& place) {
    const Comparison comparison =
        CompareFileWithEntry(*archive_, entry.record, file, buffer_, counted_);
    if (comparison == Comparison::Same) return false;
    if (entry.rivals.empty()) return true;
    // A comparison stops at the first difference, before any damage behind it.
    if (comparison == Comparison::Differs && Extracts(entry.record)) return true;
    for (const EntryRecord& rival : entry.rivals) {
      std::unique_ptr<EntryFile> again = openFile();
      if (again &&
          CompareFileWithEntry(*archive_, rival, *again, buffer_, counted_) == Comparison::Same) {
        report_.Warning(place,
                        "kept as it stands: the entry cannot be read, and its file holds what "
                        "an earlier entry of the same name extracts to, so the file is taken "
                        "for that entry's (remove the entry, or give it a file of its own)");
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
  void Encode(const EntryRecord& record, bool added, EntryFile& file, EntryRecord& out,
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
        [&](std::uint8_t* destination, std::size_t count) {
          const std::size_t got = file.Read(destination, count);
          counted_(got);
          return got;
        },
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
          counted_(count);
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
  // The gauge: each entry's weight, those of the entries written, the
  // current one's and what it has read.
  std::vector<std::vector<std::int64_t>> weights_;
  std::int64_t weighedBefore_ = 0;
  std::int64_t entryWeight_ = 0;
  std::int64_t readInEntry_ = 0;
  ReadCounter counted_;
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

// What writing a planned archive into its output takes: the output as
// named and its place, where the entries' data comes from, and the input
// that must never be replaced (an archive moved to the output's name while
// it was read), with what throws the failure that says so.
struct OutputWriting {
  const std::string& path;
  const OutputPlace& place;
  const EncodingOptions& encoding;
  ArchiveState* archive = nullptr;
  std::vector<ArchiveState*> others{};
  bool keepLayout = false;
  const HeldFolder* root = nullptr;
  std::optional<FileIdentity> spared{};
  std::function<void()> throwSpared{};
};

// Checks every name and count of plan before the file is made, makes the
// output's file beside its name, writes the new archive into it and puts it
// in place when whole. A failure there is the output's, whatever is read.
void WriteOutput(const OutputWriting& out, RebuildPlan plan, RebuildReport& report) {
  ArchivePlan archivePlan = ToArchivePlan(plan);
  CheckPlan(archivePlan);
  std::int64_t told = 0;
  for (const PlannedDirectory& directory : plan.directories) {
    told += static_cast<std::int64_t>(directory.entries.size() + directory.removed.size());
  }
  report.Planned(told);
  for (const CaseTwin& twin : CaseTwins(plan)) {
    report.DiffersInCase(twin.directoryName, twin.added, twin.other);
  }

  const auto atOutput = [&](auto&& step) {
    try {
      return step();
    } catch (const IoFailure& failure) {
      throw OutputFailure(out.path, out.place.folder.Path(), failure);
    }
  };
  std::optional<ReplacingFile> made;
  atOutput([&] { made.emplace(out.place.folder, out.place.name); });
  ReplacingFile& file = *made;
  ReplacingFileSink sink(file, out.path, out.place.folder.Path());
  std::optional<ArchiveWriter> writing;
  if (out.keepLayout && out.archive) {
    writing.emplace(sink, std::move(archivePlan), out.archive->Archive());
  } else {
    writing.emplace(sink, std::move(archivePlan));
  }
  ArchiveWriter& writer = *writing;
  ArchiveBuild build(out.encoding, out.archive, out.others, std::move(plan), writer, report);
  RebuildSummary summary = build.Write(out.root);
  writer.Finish();
  if (!out.spared) {
    atOutput([&] { file.Commit(); });
  } else if (!atOutput([&] { return file.CommitAsSparing(out.place.name, *out.spared); })) {
    out.throwSpared();
    return;
  }
  summary.output = out.path;
  summary.bytes = writer.Size();
  report.Finished(summary);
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

  // The files come from a folder laid out as the extraction of a whole archive writes it, or
  // are named one by one and read where they are.
  std::optional<HeldFolder> root;
  if (!request.folder.empty()) {
    try {
      root = HeldFolder::Open(request.folder);
    } catch (const IoFailure& failure) {
      throw Failure("cannot read the folder \"" + request.folder + "\": " + failure.Text());
    }
    AddFolderFiles(plan, *root, request.newType, skip, request.mapNames);
  } else {
    AddGivenFiles(plan, request.files, request.newType);
  }

  OutputWriting out{request.output, output, request.encoding};
  out.archive = request.archive;
  out.keepLayout = request.keepLayout;
  out.root = root ? &*root : nullptr;
  // The archive may have been moved to the output's name while it was
  // read: it is never replaced.
  out.spared = archiveIdentity;
  out.throwSpared = [&] { throw OutputIsTheArchive(request.output); };
  WriteOutput(out, std::move(plan), report);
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
  const EncodingOptions encoding;
  OutputWriting out{writing.output, output, encoding};
  out.archive = writing.archive;
  out.others = writing.others;
  out.keepLayout = writing.keepLayout;
  out.spared = archiveIdentity;
  out.throwSpared = [&] { throw OutputIsAnInputFailure(writing.output); };
  WriteOutput(out, std::move(plan), report);
}

}  // namespace brindle
