#include "cli/ArchiveRebuild.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>

#include "archive/entry/StoredData.h"
#include "archive/format/Listing.h"
#include "archive/output/DirectoryExtraction.h"
#include "archive/platform/HeldFolder.h"
#include "archive/platform/SourceFolder.h"
#include "archive/write/EntryEncoding.h"
#include "cli/RebuildPlan.h"

namespace brindle::cli {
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

// True when file holds exactly what record extracts to. An entry that
// cannot be extracted (damaged data) differs from any file.
bool FileMatchesEntry(ArchiveStream& archive, const EntryRecord& record, FolderFile& file,
                      TransferBuffer& buffer) {
  if (record.Type == EntryTypePlain && record.Size >= 0 && file.Size() != record.Size) {
    return false;
  }
  ComparingSink sink(file);
  try {
    if (record.Type == EntryTypePlain || record.Type == EntryTypeLzss) archive.Seek(record.Offset);
    ExtractEntryTo(archive, sink, record.Size, record.Type, buffer);
  } catch (const Differs&) {
    return false;
  } catch (const Failure&) {
    return false;
  }
  std::uint8_t more;
  return file.Read(&more, 1) == 0;
}

struct Counts {
  std::int64_t replaced = 0, added = 0, removed = 0, copied = 0, entries = 0;
};

std::string ActionLine(const char* action, const std::string& directory, const EntryRecord& entry,
                       std::int64_t stored) {
  return std::string(action) + '\t' + directory + '\t' + entry.FileName + '\t' +
         std::to_string(entry.Size) + '\t' + std::to_string(stored) + '\n';
}

// An ArchiveSink over the temporary file of NEW.DAT.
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

class ArchiveBuild {
 public:
  ArchiveBuild(const RebuildOptions& options, Plan plan, ArchiveStream* archive,
               ArchiveWriter& writer, Whereabouts& where)
      : options_(options),
        plan_(std::move(plan)),
        archive_(archive),
        writer_(writer),
        where_(where) {}

  Counts Write(const HeldFolder& root) {
    for (std::size_t d = 0; d < plan_.directories.size(); ++d) {
      PlannedDirectory& directory = plan_.directories[d];
      const std::string shown = LowerCaseName(directory.name);
      where_.EnterDirectory(static_cast<std::int64_t>(d), directory.name);
      std::optional<HeldFolder> folder;
      if (directory.folder) folder = FindSubfolders(root, *directory.folder);
      // The lines of the entries before come first.
      if (!directory.removed.empty()) queue_.Flush();
      for (const EntryRecord& removed : directory.removed) {
        Print(ActionLine("removed", shown, removed, 0));
        ++counts_.removed;
      }
      for (std::size_t e = 0; e < directory.entries.size(); ++e) {
        const FailurePlace place = where_.EntryPlace(static_cast<std::int32_t>(e + 1),
                                                     directory.entries[e].record.FileName);
        try {
          WriteEntry(directory.entries[e], writer_.Entry(d, e), folder, shown, place);
        } catch (Failure& failure) {
          failure.Locate(place);
          throw;
        }
        ++counts_.entries;
      }
    }
    queue_.Flush();
    where_.LeaveDirectory();
    return counts_;
  }

 private:
  void WriteEntry(const PlannedEntry& entry, EntryRecord& out,
                  const std::optional<HeldFolder>& folder, const std::string& shown,
                  const FailurePlace& place) {
    const EntryRecord& record = entry.record;
    if (entry.source != Source::Archive && folder) {
      std::optional<FolderFile> file = FolderFile::Open(*folder, record.FileName);
      if (!file && entry.source == Source::NewFile) {
        throw IoFailure("The file went missing while the archive was written");
      }
      if (file && (entry.source == Source::NewFile ||
                   !FileMatchesEntry(*archive_, record, *file, buffer_))) {
        if (entry.source != Source::NewFile) {
          // Compared with the entry: read again from its start.
          file = FolderFile::Open(*folder, record.FileName);
          if (!file) throw IoFailure("The file went missing while the archive was written");
        }
        Encode(record, entry.source == Source::NewFile, *file, out, shown, place);
        return;
      }
    }
    std::int64_t stored = Copy(record, out);
    Print(ActionLine("copied", shown, out, stored));
    ++counts_.copied;
  }

  // Queues the file's data as the entry out; the entry is written, and its
  // line printed, when the entries before it are.
  void Encode(const EntryRecord& record, bool added, FolderFile& file, EntryRecord& out,
              const std::string& shown, const FailurePlace& place) {
    EncodingOptions encoding = options_.encoding;
    if (!added) {
      if (record.Type != EntryTypePlain && record.Type != EntryTypeLzss) {
        throw CommandFailure("the entry has type " + std::to_string(record.Type) +
                             ", which Brindle cannot write, and its file is not empty; empty "
                             "the file to keep the entry, or --remove it");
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
    // A failure in writing (NEW.DAT past 2 GiB, the disk full) names this
    // entry, whichever entry is being read by then.
    hooks.write = [this, place](std::span<const std::uint8_t> bytes) {
      try {
        writer_.Append(bytes);
      } catch (Failure& failure) {
        failure.Locate(place);
        throw;
      }
    };
    hooks.end = [this, &out, added, shown](const EncodedEntry& encoded) {
      out.Size = encoded.size;
      out.PackedSize = encoded.storedSize;
      Print(ActionLine(added ? "added" : "replaced", shown, out, encoded.storedSize));
      ++(added ? counts_.added : counts_.replaced);
    };
    queue_.Add(
        [&](std::uint8_t* destination, std::size_t count) { return file.Read(destination, count); },
        out.Type, encoding, std::move(hooks));
  }

  // Copies the entry's stored bytes. Entries that share their stored bytes
  // in ARCHIVE share them in NEW.DAT too: one copy, both Offsets on it.
  std::int64_t Copy(const EntryRecord& record, EntryRecord& out) {
    // The entries queued before are written first.
    queue_.Flush();
    const StoredExtent extent = StoredExtentOf(*archive_, record, buffer_);
    auto shared = copies_.find({extent.offset, extent.bytes});
    if (extent.bytes > 0 && shared != copies_.end()) {
      out.Offset = shared->second;
      return 0;
    }
    out.Offset = writer_.DataPosition();
    std::int64_t copied = CopyStoredBytes(
        *archive_, extent,
        [&](const std::uint8_t* bytes, std::size_t count) {
          writer_.Append({bytes, count});
        },
        buffer_);
    if (extent.bytes > 0) copies_[{extent.offset, extent.bytes}] = out.Offset;
    return copied;
  }

  const RebuildOptions& options_;
  Plan plan_;
  ArchiveStream* archive_;
  ArchiveWriter& writer_;
  Whereabouts& where_;
  TransferBuffer buffer_;
  EntryEncodingQueue queue_;
  Counts counts_;
  std::map<std::pair<std::int64_t, std::int64_t>, std::int32_t> copies_;
};

// The folder NEW.DAT goes into and its name there.
struct OutputPlace {
  HeldFolder folder;
  std::string name;
};

OutputPlace OpenOutputPlace(const std::string& output) {
  const std::filesystem::path path(output);
  const std::string name = path.filename().string();
  if (name.empty() || name == "." || name == "..") {
    throw CommandFailure("the output \"" + output + "\" must name a file");
  }
  std::string parent = path.parent_path().string();
  if (parent.empty()) parent = ".";
  try {
    return {HeldFolder::Open(parent), name};
  } catch (const IoFailure& failure) {
    throw CommandFailure("cannot write into the folder \"" + parent + "\": " + failure.what());
  }
}

}  // namespace

void Rebuild(const RebuildOptions& options, Whereabouts& where) {
  ArchiveState state;
  Plan plan;
  std::vector<FileIdentity> skip;
  std::optional<FileIdentity> archiveIdentity;
  if (!options.archive.empty()) {
    LoadArchive(state, options.archive);
    // The file that was read, whatever its path names by now.
    if (const std::optional<SourceFile> file = state.Archive().File()) {
      archiveIdentity = file->identity;
    }
    if (archiveIdentity) skip.push_back(*archiveIdentity);
    plan = PlanFromArchive(state, ResolveRemovals(state.Index(), options.removals), where);
  }

  OutputPlace output = OpenOutputPlace(options.output);
  FileIdentity existing;
  const bool exists = output.folder.IdentityOfEntry(output.name, existing);
  if (exists) {
    if (!skip.empty() && existing == skip.front()) {
      throw CommandFailure("the output \"" + options.output + "\" is the archive itself");
    }
    if (!options.force) {
      throw CommandFailure("the output \"" + options.output + "\" exists; --force replaces it");
    }
    skip.push_back(existing);
  }

  HeldFolder root = [&] {
    try {
      return HeldFolder::Open(options.folder);
    } catch (const IoFailure& failure) {
      throw CommandFailure("cannot read the folder \"" + options.folder + "\": " + failure.what());
    }
  }();
  AddFolderFiles(plan, root, options.plain ? EntryTypePlain : EntryTypeLzss, skip);

  // Every name and count is checked before the file is made.
  ArchivePlan archivePlan = ToArchivePlan(plan);
  CheckPlan(archivePlan);

  ReplacingFile file(output.folder, output.name);
  ReplacingFileSink sink(file);
  ArchiveWriter writer(sink, std::move(archivePlan));
  ArchiveBuild build(options, std::move(plan), state.Loaded() ? &state.Archive() : nullptr, writer,
                     where);
  Counts counts = build.Write(root);
  writer.Finish();
  // The archive may have been moved to NEW.DAT's name while it was read:
  // it is never replaced.
  if (!archiveIdentity) {
    file.Commit();
  } else if (!file.CommitAsSparing(output.name, *archiveIdentity)) {
    throw CommandFailure("the output \"" + options.output + "\" is the archive itself");
  }
  Print(options.output + ": " + std::to_string(writer.Plan().directories.size()) +
        " directories, " + std::to_string(counts.entries) + " entries (" +
        std::to_string(counts.replaced) + " replaced, " + std::to_string(counts.added) +
        " added, " + std::to_string(counts.removed) + " removed, " + std::to_string(counts.copied) +
        " copied), " + std::to_string(writer.Size()) + " bytes\n");
}

}  // namespace brindle::cli
