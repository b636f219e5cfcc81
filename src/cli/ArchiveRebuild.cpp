#include "cli/ArchiveRebuild.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>

#include "archive/Batch.h"
#include "archive/Listing.h"
#include "archive/OutputFolder.h"
#include "archive/StoredData.h"
#include "cli/OutputFolders.h"
#include "cli/SourceFolder.h"

namespace brindle::cli {
namespace {

// Where an entry of the new archive takes its data from.
enum class Source {
  Archive,  // its stored bytes, copied
  Folder,   // its file, if there: copied when the file is what the entry
            // extracts to, replaced otherwise
  NewFile,  // a file that is no entry: added
};

struct PlannedEntry {
  EntryRecord record;  // the entry as ARCHIVE has it; a new one: name and type
  Source source = Source::Archive;
};

struct PlannedDirectory {
  std::string name;  // as stored
  SkippedWords words{};
  std::optional<std::vector<std::string>> folder;  // its parts below FOLDER, if it can have one
  std::vector<PlannedEntry> entries;
  std::vector<EntryRecord> removed;
};

struct Plan {
  SkippedWords words{};
  std::vector<PlannedDirectory> directories;
};

std::string Joined(const std::vector<std::string>& parts, char separator) {
  std::string joined;
  for (const std::string& part : parts) {
    if (!joined.empty()) joined += separator;
    joined += part;
  }
  return joined;
}

SkippedWords ReadWords(ArchiveStream& archive, std::int64_t position) {
  archive.Seek(position);
  SkippedWords words{};
  for (std::int32_t& word : words) word = ReadBE32(archive);
  return words;
}

// The entries --remove names: directory number and entry name.
using Removals = std::set<std::pair<std::int64_t, std::string>>;

Removals ResolveRemovals(const DirectoryIndex& index, const std::vector<std::string>& removals) {
  Removals resolved;
  for (const std::string& removal : removals) {
    auto slash = removal.rfind('/');
    if (slash == std::string::npos) {
      throw CommandFailure("--remove takes DIR/NAME, not \"" + removal + "\"");
    }
    resolved.insert({ResolveDirectory(index, removal.substr(0, slash)), removal.substr(slash + 1)});
  }
  return resolved;
}

// The directories and entries of ARCHIVE, each entry marked with where its
// data will come from. A folder gets its file from extract --all only for
// the entry that extract writes last under that name, so only that entry
// is compared with it; the others, and entries with names extract refuses,
// are copied.
Plan PlanFromArchive(ArchiveState& state, const Removals& removals, Whereabouts& where) {
  Plan plan;
  ArchiveStream& archive = state.Archive();
  const DirectoryIndex& index = state.Index();
  plan.words = ReadWords(archive, 4);
  std::map<std::string, std::pair<std::size_t, std::size_t>> owners;  // folder \0 name
  std::set<std::pair<std::int64_t, std::string>> found;
  NoProgress progress;
  for (std::int32_t i = 0; i < state.DirectoryCount(); ++i) {
    const std::string shown = ShownName(index, i);
    where.EnterDirectory(i, shown);
    PlannedDirectory directory;
    directory.name = index.Name(i);
    directory.words = ReadWords(archive, index.BlockPosition(i) + 4);
    try {
      directory.folder = SubfolderParts(shown);
    } catch (const RefusedNameFailure&) {
      // extract --all refuses it: it has no folder, and its entries are copied.
    }
    std::vector<EntryRecord> records;
    state.ForEachEntry(i, progress,
                       [&](const WalkedEntry& entry) { records.push_back(entry.record); });
    const std::string folderKey = directory.folder ? Joined(*directory.folder, '/') : "";
    for (EntryRecord& record : records) {
      const bool removed = removals.count({i, record.FileName}) > 0;
      if (removed) found.insert({i, record.FileName});
      if (directory.folder && IsSafeFileName(record.FileName)) {
        // A removed entry still counts: extract wrote the file for it.
        owners[folderKey + '\0' + record.FileName] = {
            removed ? SIZE_MAX : plan.directories.size(),
            removed ? SIZE_MAX : directory.entries.size()};
      }
      if (removed) {
        directory.removed.push_back(std::move(record));
      } else {
        directory.entries.push_back({std::move(record), Source::Archive});
      }
    }
    plan.directories.push_back(std::move(directory));
  }
  where.LeaveDirectory();
  for (const auto& removal : removals) {
    if (!found.count(removal)) {
      throw CommandFailure("--remove: no entry named \"" + removal.second + "\" in directory " +
                           std::to_string(removal.first));
    }
  }
  for (const auto& [key, owner] : owners) {
    if (owner.first != SIZE_MAX) {
      plan.directories[owner.first].entries[owner.second].source = Source::Folder;
    }
  }
  return plan;
}

// Adds the files of FOLDER that are no entry: to the directory whose folder
// holds them, at its end, or to a new directory per folder, at the end of
// the archive. skip holds files never to take (the archive, the output).
class FolderScan {
 public:
  FolderScan(Plan& plan, std::int32_t newType, std::vector<FileIdentity> skip)
      : plan_(plan), newType_(newType), skip_(std::move(skip)) {
    for (std::size_t d = 0; d < plan.directories.size(); ++d) {
      const PlannedDirectory& directory = plan.directories[d];
      if (!directory.folder) continue;
      std::string key = Joined(*directory.folder, '/');
      holders_[key] = d;  // the last directory of a folder takes its new files
      for (const PlannedEntry& entry : directory.entries) known_[key].insert(entry.record.FileName);
      for (const EntryRecord& entry : directory.removed) known_[key].insert(entry.FileName);
    }
  }

  void Scan(const OutputFolder& root) {
    std::vector<std::string> parts;
    ScanFolder(root, parts);
    std::sort(newDirectories_.begin(), newDirectories_.end(),
              [](const PlannedDirectory& a, const PlannedDirectory& b) { return a.name < b.name; });
    for (PlannedDirectory& directory : newDirectories_) {
      plan_.directories.push_back(std::move(directory));
    }
  }

 private:
  void ScanFolder(const OutputFolder& folder, std::vector<std::string>& parts) {
    FolderContents contents = ListFolder(folder);
    std::vector<std::string> files;
    for (const std::string& name : contents.files) {
      FileIdentity identity;
      if (folder.IdentityOfEntry(name, identity) &&
          std::find(skip_.begin(), skip_.end(), identity) != skip_.end()) {
        continue;
      }
      files.push_back(name);
    }
    if (!files.empty()) AddFiles(folder, parts, files);
    for (const std::string& name : contents.folders) {
      parts.push_back(name);
      ScanFolder(folder.Subfolder(name, false), parts);
      parts.pop_back();
    }
  }

  void AddFiles(const OutputFolder& folder, const std::vector<std::string>& parts,
                const std::vector<std::string>& files) {
    if (parts.empty()) {
      throw CommandFailure("\"" + folder.Path() + "/" + files.front() +
                           "\" lies directly in the folder, in no directory; put it in a "
                           "subfolder");
    }
    const std::string key = Joined(parts, '/');
    auto holder = holders_.find(key);
    PlannedDirectory* directory;
    if (holder != holders_.end()) {
      directory = &plan_.directories[holder->second];
    } else {
      for (const std::string& part : parts) RequireSafe(folder, part, "folder");
      newDirectories_.push_back({});
      directory = &newDirectories_.back();
      directory->name = Joined(parts, '\\');
      directory->folder = parts;
    }
    const std::set<std::string>& known = known_[key];
    for (const std::string& name : files) {
      if (known.count(name)) continue;
      RequireSafe(folder, name, "file");
      EntryRecord record;
      record.FileName = name;
      record.Type = newType_;
      directory->entries.push_back({std::move(record), Source::NewFile});
    }
  }

  // A name extract would refuse would make an entry that cannot come out
  // again; on Linux only '\' and ':' can bring that about.
  static void RequireSafe(const OutputFolder& folder, const std::string& name, const char* what) {
    if (!IsSafeFileName(name)) {
      throw CommandFailure("the " + std::string(what) + " \"" + folder.Path() + "/" + name +
                           "\" has a name an archive cannot hold safely (it holds '\\' or ':')");
    }
  }

  Plan& plan_;
  std::int32_t newType_;
  std::vector<FileIdentity> skip_;
  std::map<std::string, std::size_t> holders_;
  std::map<std::string, std::set<std::string>> known_;
  std::vector<PlannedDirectory> newDirectories_;
};

// Stops a comparison at the first difference.
struct Differs {};

// Compares what an entry extracts to with a file, piece by piece, as the
// extraction produces it.
class ComparingSink : public ByteSink {
 public:
  explicit ComparingSink(SourceFile& file) : file_(file), bytes_(TransferBufferSize) {}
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
  SourceFile& file_;
  std::vector<std::uint8_t> bytes_;
};

// True when file holds exactly what record extracts to. An entry that
// cannot be extracted (damaged data) differs from any file.
bool FileMatchesEntry(ArchiveStream& archive, const EntryRecord& record, SourceFile& file,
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

  Counts Write(const OutputFolder& root) {
    for (std::size_t d = 0; d < plan_.directories.size(); ++d) {
      PlannedDirectory& directory = plan_.directories[d];
      const std::string shown = LowerCaseName(directory.name);
      where_.EnterDirectory(static_cast<std::int64_t>(d), shown);
      std::optional<OutputFolder> folder;
      if (directory.folder) folder = OpenSubfolders(root, *directory.folder);
      for (const EntryRecord& removed : directory.removed) {
        Print(ActionLine("removed", shown, removed, 0));
        ++counts_.removed;
      }
      for (std::size_t e = 0; e < directory.entries.size(); ++e) {
        where_.EnterEntry(static_cast<std::int32_t>(e + 1));
        where_.NameEntry(directory.entries[e].record.FileName);
        WriteEntry(directory.entries[e], writer_.Entry(d, e), folder, shown);
        ++counts_.entries;
      }
      where_.EnterEntry(0);
    }
    where_.LeaveDirectory();
    return counts_;
  }

 private:
  void WriteEntry(const PlannedEntry& entry, EntryRecord& out,
                  const std::optional<OutputFolder>& folder, const std::string& shown) {
    const EntryRecord& record = entry.record;
    if (entry.source != Source::Archive && folder) {
      std::optional<SourceFile> file = SourceFile::Open(*folder, record.FileName);
      if (!file && entry.source == Source::NewFile) {
        throw IoFailure("The file went missing while the archive was written");
      }
      if (file && (entry.source == Source::NewFile ||
                   !FileMatchesEntry(*archive_, record, *file, buffer_))) {
        // Read again from its start.
        file = SourceFile::Open(*folder, record.FileName);
        if (!file) throw IoFailure("The file went missing while the archive was written");
        const bool added = entry.source == Source::NewFile;
        std::int64_t stored = Encode(record, added, *file, out);
        Print(ActionLine(added ? "added" : "replaced", shown, out, stored));
        ++(added ? counts_.added : counts_.replaced);
        return;
      }
    }
    std::int64_t stored = Copy(record, out);
    Print(ActionLine("copied", shown, out, stored));
    ++counts_.copied;
  }

  std::int64_t Encode(const EntryRecord& record, bool added, SourceFile& file, EntryRecord& out) {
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
    out.Offset = writer_.DataPosition();
    EncodedEntry encoded = EncodeEntryData(
        [&](std::uint8_t* destination, std::size_t count) { return file.Read(destination, count); },
        out.Type, encoding, [&](std::span<const std::uint8_t> bytes) { writer_.Append(bytes); });
    out.Size = encoded.size;
    out.PackedSize = encoded.storedSize;
    return encoded.storedSize;
  }

  // Copies the entry's stored bytes. Entries that share their stored bytes
  // in ARCHIVE share them in NEW.DAT too: one copy, both Offsets on it.
  std::int64_t Copy(const EntryRecord& record, EntryRecord& out) {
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
  Counts counts_;
  std::map<std::pair<std::int64_t, std::int64_t>, std::int32_t> copies_;
};

ArchivePlan ToArchivePlan(const Plan& plan) {
  ArchivePlan archivePlan;
  archivePlan.words = plan.words;
  for (const PlannedDirectory& directory : plan.directories) {
    DirectoryPlan& out = archivePlan.directories.emplace_back();
    out.name = directory.name;
    out.words = directory.words;
    for (const PlannedEntry& entry : directory.entries) out.entries.push_back(entry.record);
  }
  return archivePlan;
}

// The folder NEW.DAT goes into and its name there.
struct OutputPlace {
  OutputFolder folder;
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
    return {OutputFolder::Open(parent), name};
  } catch (const IoFailure& failure) {
    throw CommandFailure("cannot write into the folder \"" + parent + "\": " + failure.what());
  }
}

std::optional<FileIdentity> IdentityOfPath(const std::string& path) {
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) return std::nullopt;
  return FileIdentity{static_cast<std::uint64_t>(status.st_dev),
                      static_cast<std::uint64_t>(status.st_ino)};
}

}  // namespace

void Rebuild(const RebuildOptions& options, Whereabouts& where) {
  ArchiveState state;
  Plan plan;
  std::vector<FileIdentity> skip;
  if (!options.archive.empty()) {
    LoadArchive(state, options.archive);
    if (auto identity = IdentityOfPath(options.archive)) skip.push_back(*identity);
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

  OutputFolder root = [&] {
    try {
      return OutputFolder::Open(options.folder);
    } catch (const IoFailure& failure) {
      throw CommandFailure("cannot read the folder \"" + options.folder + "\": " + failure.what());
    }
  }();
  FolderScan(plan, options.plain ? EntryTypePlain : EntryTypeLzss, skip).Scan(root);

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
  file.Commit();
  Print(options.output + ": " + std::to_string(writer.Plan().directories.size()) +
        " directories, " + std::to_string(counts.entries) + " entries (" +
        std::to_string(counts.replaced) + " replaced, " + std::to_string(counts.added) +
        " added, " + std::to_string(counts.removed) + " removed, " + std::to_string(counts.copied) +
        " copied), " + std::to_string(writer.Size()) + " bytes\n");
}

}  // namespace brindle::cli
