#include "archive/write/RebuildPlan.h"

#include <algorithm>
#include <map>
#include <optional>

#include "archive/format/DirectoryNames.h"
#include "archive/output/OutputClaims.h"
#include "archive/output/OutputLayout.h"
#include "archive/platform/EntryNames.h"
#include "archive/platform/FileNames.h"
#include "archive/platform/PathRules.h"
#include "archive/platform/SourceFolder.h"
#include "archive/platform/WideNames.h"

namespace brindle {

std::string FolderKey(const std::vector<std::string>& parts) {
  std::string key;
  for (const std::string& part : parts) key += CollisionKey(part) + '/';
  return key;
}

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

// The header's words as far as the archive holds them. A reader skips them
// without reading, so an archive of 4 to 15 bytes with no directories is
// whole; the bytes it lacks are written as a new archive writes them, as
// zeros.
SkippedWords ReadHeaderWords(ArchiveStream& archive) {
  archive.Seek(kCountBytes);
  std::uint8_t bytes[kHeaderTailBytes] = {};
  for (std::size_t got = 0; got < sizeof bytes;) {
    const std::size_t more = archive.ReadSome(bytes + got, sizeof bytes - got);
    if (more == 0) break;
    got += more;
  }
  archive.ClearEnd();
  SkippedWords words{};
  for (std::size_t w = 0; w < words.size(); ++w) {
    const std::uint8_t* word = bytes + 4 * w;
    words[w] = static_cast<std::int32_t>(static_cast<std::uint32_t>(word[0]) << 24 |
                                         static_cast<std::uint32_t>(word[1]) << 16 |
                                         static_cast<std::uint32_t>(word[2]) << 8 | word[3]);
  }
  return words;
}

PlannedEntry EntryFrom(EntryRecord record, EntrySource source, std::int64_t number) {
  PlannedEntry entry;
  entry.record = std::move(record);
  entry.source = source;
  entry.number = number;
  return entry;
}

}  // namespace

RemovalFailure::RemovalFailure(std::int64_t directory, const std::string& name)
    : Failure("no entry named \"" + name + "\" in directory " + std::to_string(directory)) {}

RemovalFailure::RemovalFailure(std::int64_t directory, std::int64_t number)
    : Failure("no entry number " + std::to_string(number) + " in directory " +
              std::to_string(directory)) {}

// The directories and entries of ARCHIVE, each entry marked with where its
// data will come from. A folder gets its file from the extraction of the
// whole archive only for the entry that it writes last under that name, so
// only that entry is compared with it; the others, and entries with names
// the extraction refuses, are copied.
RebuildPlan PlanFromArchive(ArchiveState& state, const Removals& removals,
                            const NumberedRemovals& numbered) {
  RebuildPlan plan;
  ArchiveStream& archive = state.Archive();
  const DirectoryIndex& index = state.Index();
  plan.words = ReadHeaderWords(archive);
  // Every entry the extraction writes to a file, in order, by the file's key: its
  // folder's and its name's CollisionKey, so that README.TXT and readme.txt
  // claim one file where the folder takes them for one.
  struct Claim {
    std::size_t directory;
    std::size_t entry;
    bool removed;
  };
  std::map<std::string, std::vector<Claim>> claims;
  std::set<std::pair<std::int64_t, std::string>> found;
  std::vector<std::size_t> counts;  // entries of each directory
  NoProgress progress;
  for (std::int32_t i = 0; i < state.DirectoryCount(); ++i) {
    PlannedDirectory directory;
    directory.name = index.Name(i);
    std::vector<EntryRecord> records;
    std::vector<bool> removedByNumber;
    try {
      directory.words = ReadWords(archive, index.BlockPosition(i) + kCountBytes);
      try {
        directory.folder = SubfolderParts(LowerCaseName(directory.name));
      } catch (const RefusedNameFailure&) {
        // The extraction refuses it: it has no folder, and its entries are
        // copied.
      }
      state.ForEachEntry(i, progress, [&](const WalkedEntry& entry) {
        records.push_back(entry.record);
        removedByNumber.push_back(numbered.count({i, entry.number}) > 0);
      });
    } catch (Failure& failure) {
      failure.Locate(state.PlaceOf(i));
      throw;
    }
    const std::string folderKey = directory.folder ? FolderKey(*directory.folder) : "";
    for (std::size_t e = 0; e < records.size(); ++e) {
      EntryRecord& record = records[e];
      const bool byName = removals.count({i, record.FileName}) > 0;
      if (byName) found.insert({i, record.FileName});
      const bool removed = byName || removedByNumber[e];
      if (directory.folder && IsSafeFileName(record.FileName)) {
        // A removed entry still counts: the extraction wrote the file for it.
        claims[folderKey + CollisionKey(record.FileName)].push_back(
            {plan.directories.size(), removed ? directory.removed.size() : directory.entries.size(),
             removed});
      }
      if (removed) {
        directory.removed.push_back(std::move(record));
      } else {
        directory.entries.push_back(
            EntryFrom(std::move(record), EntrySource::Archive, static_cast<std::int64_t>(e + 1)));
      }
    }
    plan.directories.push_back(std::move(directory));
    counts.push_back(records.size());
  }
  for (const auto& removal : removals) {
    if (!found.count(removal)) throw RemovalFailure(removal.first, removal.second);
  }
  for (const auto& [directory, number] : numbered) {
    // Entry numbers run from 1 to the directory's count.
    if (directory < 0 || directory >= state.DirectoryCount() || number < 1 ||
        number > static_cast<std::int64_t>(counts[static_cast<std::size_t>(directory)])) {
      throw RemovalFailure(directory, number);
    }
  }
  for (const auto& [key, claimed] : claims) {
    const Claim& owner = claimed.back();
    if (owner.removed) continue;
    PlannedEntry& entry = plan.directories[owner.directory].entries[owner.entry];
    entry.source = EntrySource::Folder;
    for (std::size_t c = 0; c + 1 < claimed.size(); ++c) {
      const PlannedDirectory& directory = plan.directories[claimed[c].directory];
      entry.rivals.push_back(claimed[c].removed ? directory.removed[claimed[c].entry]
                                                : directory.entries[claimed[c].entry].record);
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
  FolderScan(RebuildPlan& plan, std::int32_t newType, std::vector<FileIdentity> skip, bool mapNames)
      : plan_(plan), newType_(newType), skip_(std::move(skip)), mapNames_(mapNames) {
    for (std::size_t d = 0; d < plan.directories.size(); ++d) {
      const PlannedDirectory& directory = plan.directories[d];
      if (!directory.folder) continue;
      std::string key = FolderKey(*directory.folder);
      holders_[key] = d;  // the last directory of a folder takes its new files
      std::set<std::string>& known = known_[key];
      for (const PlannedEntry& entry : directory.entries) {
        known.insert(CollisionKey(entry.record.FileName));
      }
      for (const EntryRecord& entry : directory.removed) known.insert(CollisionKey(entry.FileName));
    }
  }

  void Scan(const HeldFolder& root) {
    rootPath_ = root.Path();
    // Depth first, without recursion: one frame, and one open folder, per
    // level, at most kMaxFolderDepth + 1 of them.
    struct Frame {
      std::optional<HeldFolder> folder;  // none: the root
      std::vector<std::string> folders;  // its subfolders
      std::size_t next = 0;              // the subfolder to walk next
    };
    std::vector<std::string> parts;
    std::vector<Frame> frames;
    frames.push_back({std::nullopt, AddFolder(root, parts), 0});
    while (!frames.empty()) {
      Frame& frame = frames.back();
      if (frame.next == frame.folders.size()) {
        frames.pop_back();
        if (!parts.empty()) parts.pop_back();
        continue;
      }
      const HeldFolder& folder = frame.folder ? *frame.folder : root;
      const std::string& name = frame.folders[frame.next++];
      if (parts.size() == kMaxFolderDepth) {
        throw Failure("the folder \"" + folder.PathOf(name) + "\" lies more than " +
                      std::to_string(kMaxFolderDepth) +
                      " folders deep, where no directory name of at most " +
                      std::to_string(kMaxNameBytes) +
                      " bytes can name it (each folder takes a byte and a '\\')");
      }
      HeldFolder subfolder = folder.Subfolder(name, false);
      parts.push_back(name);
      std::vector<std::string> folders = AddFolder(subfolder, parts);
      frames.push_back({std::move(subfolder), std::move(folders), 0});
    }
    std::sort(newDirectories_.begin(), newDirectories_.end(),
              [](const PlannedDirectory& a, const PlannedDirectory& b) { return a.name < b.name; });
    for (PlannedDirectory& directory : newDirectories_) {
      plan_.directories.push_back(std::move(directory));
    }
  }

 private:
  // A directory's name is its folder's path with '\\' between the parts,
  // each part a byte at least: deeper than this, every name is too long.
  static constexpr std::size_t kMaxFolderDepth = (kMaxNameBytes + 1) / 2;

  // Takes the files of folder, whose parts below the root are parts;
  // returns its subfolders.
  std::vector<std::string> AddFolder(const HeldFolder& folder,
                                     const std::vector<std::string>& parts) {
    FolderContents contents = ListFolder(folder);
    std::vector<std::string> files;
    for (const std::string& name : contents.files) {
      // A name no entry can take is never looked at (on Windows "CON" would
      // open the device): it is refused below unless it is an entry's.
      FileIdentity identity;
      if (IsSafeFileName(name) && folder.IdentityOfEntry(name, identity) &&
          std::find(skip_.begin(), skip_.end(), identity) != skip_.end()) {
        continue;
      }
      files.push_back(name);
    }
    if (!files.empty()) AddFiles(folder, parts, files);
    return std::move(contents.folders);
  }

  void AddFiles(const HeldFolder& folder, const std::vector<std::string>& parts,
                const std::vector<std::string>& files) {
    if (parts.empty()) {
      throw Failure("\"" + folder.Path() + PathSeparator() + files.front() +
                    "\" lies directly in the folder, in no directory; put it in a "
                    "subfolder");
    }
    const std::string key = FolderKey(parts);
    auto holder = holders_.find(key);
    PlannedDirectory* directory;
    if (holder != holders_.end()) {
      directory = &plan_.directories[holder->second];
    } else {
      std::string path = rootPath_;
      std::vector<std::string> names;
      for (const std::string& part : parts) {
        names.push_back(EntryName(path, part, "folder"));
        RequireSafe(path, names.back(), "folder");
        path += PathSeparator() + part;
      }
      if (names != parts && holders_.count(FolderKey(names))) {
        throw Failure("the folder \"" + path + "\" names the directory \"" + Joined(names, '\\') +
                      "\", whose folder extract names by its bytes; put the files there");
      }
      newDirectories_.push_back({});
      directory = &newDirectories_.back();
      directory->name = Joined(names, '\\');
      directory->folder = parts;
    }
    const std::set<std::string>& known = known_[key];
    for (const std::string& file : files) {
      // The file of an entry, also where it differs from the entry's name in
      // case only and the folder takes them for one (Readme.txt for
      // README.TXT): one file, never an entry and a new one. extract writes
      // an entry's name as its bytes, so those are looked at first.
      if (known.count(CollisionKey(file))) continue;
      const std::string name = EntryName(folder.Path(), file, "file");
      if (name != file && known.count(CollisionKey(name))) {
        throw Failure("the file \"" + folder.Path() + "/" + file + "\" names the entry \"" + name +
                      "\", whose file extract names by its bytes; write the entry's file "
                      "under that name");
      }
      RequireSafe(folder.Path(), name, "file");
      EntryRecord record;
      record.FileName = name;
      record.Type = newType_;
      PlannedEntry entry = EntryFrom(std::move(record), EntrySource::NewFile, 0);
      if (name != file) entry.folderName = file;
      directory->entries.push_back(std::move(entry));
    }
  }

  // The entry's name of a file or folder called name inside path.
  std::string EntryName(const std::string& path, const std::string& name, const char* what) const {
    if (!mapNames_) return name;
    try {
      return EntryNameFromFileName(name);
    } catch (const UnmappableNameFailure& failure) {
      throw Failure("the " + std::string(what) + " \"" + path + "/" + TypedCharactersInUtf8(name) +
                    "\" " + failure.Text());
    }
  }

  // A name the extraction would refuse would make an entry that cannot come out
  // again. path is the folder that holds name.
  static void RequireSafe(const std::string& path, const std::string& name, const char* what) {
    if (!IsSafeFileName(name)) {
      // A name from a Windows folder may hold characters above U+00FF.
      throw Failure("the " + std::string(what) + " \"" + path + PathSeparator() +
                    TypedCharactersInUtf8(name) + "\" has a name an archive cannot hold safely " +
                    UnsafeNameReason());
    }
  }

  RebuildPlan& plan_;
  std::int32_t newType_;
  std::vector<FileIdentity> skip_;
  bool mapNames_;
  std::string rootPath_;
  std::map<std::string, std::size_t> holders_;
  std::map<std::string, std::set<std::string>> known_;
  std::vector<PlannedDirectory> newDirectories_;
};

}  // namespace

namespace {

// Entries whose names reach one file of the folder though no folding of
// names tells (on Windows a short 8.3 alias, LONG~LMQ.TXT for
// LongFileName.txt): the file is the last one's, as the extraction leaves it,
// and the earlier ones are copied, with their bytes offered to it as a
// rival's.
void OneFilePerEntry(RebuildPlan& plan, const HeldFolder& root) {
  struct Owner {
    std::size_t directory;
    std::size_t entry;
  };
  std::map<std::pair<std::uint64_t, std::uint64_t>, std::vector<Owner>> owners;
  for (std::size_t d = 0; d < plan.directories.size(); ++d) {
    PlannedDirectory& directory = plan.directories[d];
    if (!directory.folder) continue;
    const std::optional<HeldFolder> folder = FindSubfolders(root, *directory.folder);
    if (!folder) continue;
    for (std::size_t e = 0; e < directory.entries.size(); ++e) {
      FileIdentity identity;
      if (directory.entries[e].source == EntrySource::Folder &&
          folder->IdentityOfEntry(directory.entries[e].record.FileName, identity)) {
        owners[{identity.device, identity.inode}].push_back({d, e});
      }
    }
  }
  for (const auto& [identity, claimed] : owners) {
    PlannedEntry& last = plan.directories[claimed.back().directory].entries[claimed.back().entry];
    for (std::size_t c = 0; c + 1 < claimed.size(); ++c) {
      PlannedEntry& earlier = plan.directories[claimed[c].directory].entries[claimed[c].entry];
      earlier.source = EntrySource::Archive;
      last.rivals.insert(last.rivals.end(), earlier.rivals.begin(), earlier.rivals.end());
      last.rivals.push_back(earlier.record);
      earlier.rivals.clear();
    }
  }
}

}  // namespace

void AddFolderFiles(RebuildPlan& plan, const HeldFolder& root, std::int32_t newType,
                    std::vector<FileIdentity> skip, bool mapNames) {
  OneFilePerEntry(plan, root);
  FolderScan(plan, newType, std::move(skip), mapNames).Scan(root);
}

std::vector<CaseTwin> CaseTwins(const RebuildPlan& plan) {
  std::vector<CaseTwin> twins;
  for (const PlannedDirectory& directory : plan.directories) {
    std::map<std::string, const std::string*> firsts;  // by WindowsCaseKey
    for (const PlannedEntry& entry : directory.entries) {
      const std::string& name = entry.record.FileName;
      const auto [first, isNew] = firsts.emplace(WindowsCaseKey(name), &name);
      if (!isNew && entry.source == EntrySource::NewFile && *first->second != name) {
        twins.push_back({directory.name, name, *first->second});
      }
    }
  }
  return twins;
}

void AddGivenFiles(RebuildPlan& plan, const GivenFiles& files, std::int32_t newType) {
  const auto directoryOf = [&](std::int64_t d) -> PlannedDirectory& {
    if (d < 0 || d >= static_cast<std::int64_t>(plan.directories.size())) {
      throw Failure("the archive has no directory " + std::to_string(d));
    }
    return plan.directories[static_cast<std::size_t>(d)];
  };
  for (const auto& [place, path] : files.replaced) {
    PlannedDirectory& directory = directoryOf(place.first);
    const auto entry =
        std::find_if(directory.entries.begin(), directory.entries.end(),
                     [&](const PlannedEntry& planned) { return planned.number == place.second; });
    if (entry == directory.entries.end()) {
      throw Failure("directory " + std::to_string(place.first) + " keeps no entry number " +
                    std::to_string(place.second) + " to replace");
    }
    if (entry->source != EntrySource::Folder) {
      throw Failure("the entry \"" + entry->record.FileName + "\" has no file of its own in a " +
                    "folder extract --all writes, so no file can replace it");
    }
    entry->file = path;
    // Named for this entry: never another entry's file.
    entry->rivals.clear();
  }
  const auto addTo = [&](PlannedDirectory& directory,
                         const std::map<std::string, std::string>& added) {
    for (const auto& [name, path] : added) {
      EntryRecord record;
      record.FileName = name;
      record.Type = newType;
      directory.entries.push_back(EntryFrom(std::move(record), EntrySource::NewFile, 0));
      directory.entries.back().file = path;
    }
  };
  for (const auto& [d, added] : files.added) addTo(directoryOf(d), added);
  for (const auto& [name, added] : files.newDirectories) {
    if (added.empty()) continue;
    PlannedDirectory& directory = plan.directories.emplace_back();
    directory.name = name;
    addTo(directory, added);
  }
  // Entries that no named file replaces are copied: no folder is read.
  for (PlannedDirectory& directory : plan.directories) {
    for (PlannedEntry& entry : directory.entries) {
      if (entry.source == EntrySource::Folder && entry.file.empty()) {
        entry.source = EntrySource::Archive;
        entry.rivals.clear();
      }
    }
  }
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
