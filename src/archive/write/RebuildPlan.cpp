#include "archive/write/RebuildPlan.h"

#include <algorithm>
#include <map>

#include "archive/format/DirectoryNames.h"
#include "archive/output/OutputLayout.h"
#include "archive/platform/FileNames.h"
#include "archive/platform/SourceFolder.h"

namespace brindle {
namespace {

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

}  // namespace

RemovalFailure::RemovalFailure(std::int64_t directory, const std::string& name)
    : Failure("no entry named \"" + name + "\" in directory " + std::to_string(directory)) {}

// The directories and entries of ARCHIVE, each entry marked with where its
// data will come from. A folder gets its file from extract --all only for
// the entry that extract writes last under that name, so only that entry
// is compared with it; the others, and entries with names extract refuses,
// are copied.
RebuildPlan PlanFromArchive(ArchiveState& state, const Removals& removals) {
  RebuildPlan plan;
  ArchiveStream& archive = state.Archive();
  const DirectoryIndex& index = state.Index();
  plan.words = ReadWords(archive, kCountBytes);
  std::map<std::string, std::pair<std::size_t, std::size_t>> owners;  // folder \0 name
  std::set<std::pair<std::int64_t, std::string>> found;
  NoProgress progress;
  for (std::int32_t i = 0; i < state.DirectoryCount(); ++i) {
    PlannedDirectory directory;
    directory.name = index.Name(i);
    std::vector<EntryRecord> records;
    try {
      directory.words = ReadWords(archive, index.BlockPosition(i) + kCountBytes);
      try {
        directory.folder = SubfolderParts(LowerCaseName(directory.name));
      } catch (const RefusedNameFailure&) {
        // extract --all refuses it: it has no folder, and its entries are
        // copied.
      }
      state.ForEachEntry(i, progress,
                         [&](const WalkedEntry& entry) { records.push_back(entry.record); });
    } catch (Failure& failure) {
      failure.Locate(state.PlaceOf(i));
      throw;
    }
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
        directory.entries.push_back({std::move(record), EntrySource::Archive});
      }
    }
    plan.directories.push_back(std::move(directory));
  }
  for (const auto& removal : removals) {
    if (!found.count(removal)) throw RemovalFailure(removal.first, removal.second);
  }
  for (const auto& [key, owner] : owners) {
    if (owner.first != SIZE_MAX) {
      plan.directories[owner.first].entries[owner.second].source = EntrySource::Folder;
    }
  }
  return plan;
}

namespace {

// Adds the files of FOLDER that are no entry: to the directory whose folder
// holds them, at its end, or to a new directory per folder, at the end of
// the archive. skip holds files never to take (the archive, the output).
class FolderScan {
 public:
  FolderScan(RebuildPlan& plan, std::int32_t newType, std::vector<FileIdentity> skip)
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

  void Scan(const HeldFolder& root) {
    std::vector<std::string> parts;
    ScanFolder(root, parts);
    std::sort(newDirectories_.begin(), newDirectories_.end(),
              [](const PlannedDirectory& a, const PlannedDirectory& b) { return a.name < b.name; });
    for (PlannedDirectory& directory : newDirectories_) {
      plan_.directories.push_back(std::move(directory));
    }
  }

 private:
  void ScanFolder(const HeldFolder& folder, std::vector<std::string>& parts) {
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

  void AddFiles(const HeldFolder& folder, const std::vector<std::string>& parts,
                const std::vector<std::string>& files) {
    if (parts.empty()) {
      throw Failure("\"" + folder.Path() + "/" + files.front() +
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
      directory->entries.push_back({std::move(record), EntrySource::NewFile});
    }
  }

  // A name extract would refuse would make an entry that cannot come out
  // again; on Linux only '\' and ':' can bring that about.
  static void RequireSafe(const HeldFolder& folder, const std::string& name, const char* what) {
    if (!IsSafeFileName(name)) {
      throw Failure("the " + std::string(what) + " \"" + folder.Path() + "/" + name +
                    "\" has a name an archive cannot hold safely (it holds '\\' or ':')");
    }
  }

  RebuildPlan& plan_;
  std::int32_t newType_;
  std::vector<FileIdentity> skip_;
  std::map<std::string, std::size_t> holders_;
  std::map<std::string, std::set<std::string>> known_;
  std::vector<PlannedDirectory> newDirectories_;
};

}  // namespace

void AddFolderFiles(RebuildPlan& plan, const HeldFolder& root, std::int32_t newType,
                    std::vector<FileIdentity> skip) {
  FolderScan(plan, newType, std::move(skip)).Scan(root);
}

ArchivePlan ToArchivePlan(const RebuildPlan& plan) {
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

}  // namespace brindle
