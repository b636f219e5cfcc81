#include "archive/write/ArchiveEdits.h"

#include <algorithm>
#include <vector>

#include "archive/ByteSource.h"
#include "archive/format/DirectoryNames.h"
#include "archive/output/OutputClaims.h"
#include "archive/output/OutputLayout.h"
#include "archive/platform/EntryNames.h"
#include "archive/platform/FileNames.h"
#include "archive/write/ArchiveWriting.h"
#include "archive/write/RebuildPlan.h"

namespace brindle {
namespace {

std::string FolderKey(const PlannedDirectory& directory) {
  return brindle::FolderKey(*directory.folder);
}

// The checks every new name takes, of an entry or a directory's part.
void RequireNameBytes(const std::string& name, const char* what) {
  if (name.empty() || name.size() > kMaxNameBytes) {
    throw EditFailure(std::string(what) + " takes 1 to " + std::to_string(kMaxNameBytes) +
                      " bytes");
  }
}

// The entry's name of text, typed or a file's name (map), refused as an
// edit when it has none.
std::string MappedName(const std::string& text, std::string (*map)(const std::string&),
                       const char* what) {
  try {
    return map(text);
  } catch (const UnmappableNameFailure& failure) {
    throw EditFailure(std::string(what) + " " + failure.Text());
  }
}

const PlannedDirectory& DirectoryOf(const RebuildPlan& plan, std::int64_t directory) {
  if (directory < 0 || directory >= static_cast<std::int64_t>(plan.directories.size())) {
    throw EditFailure("the archive has no directory " + std::to_string(directory));
  }
  return plan.directories[static_cast<std::size_t>(directory)];
}

// The entry the plan compares with the file called name in the folder of
// key: the last that the extraction writes there. Names are told apart by
// nameKey: CollisionKey as the file system tells them (on Windows
// regardless of case), or WindowsCaseKey as the game's systems do.
std::optional<EntryPlace> FolderEntry(const RebuildPlan& plan, const std::string& key,
                                      const std::string& name,
                                      std::string (*nameKeyOf)(const std::string&) = CollisionKey) {
  const std::string nameKey = nameKeyOf(name);
  for (std::size_t d = 0; d < plan.directories.size(); ++d) {
    const PlannedDirectory& directory = plan.directories[d];
    if (!directory.folder || FolderKey(directory) != key) continue;
    for (std::size_t e = 0; e < directory.entries.size(); ++e) {
      const PlannedEntry& entry = directory.entries[e];
      if (entry.source == EntrySource::Folder && nameKeyOf(entry.record.FileName) == nameKey) {
        return EntryPlace{static_cast<std::int64_t>(d), static_cast<std::int64_t>(e + 1)};
      }
    }
  }
  return std::nullopt;
}

// Passes every line on, and keeps the summary.
class SummaryKeeper final : public RebuildReport {
 public:
  explicit SummaryKeeper(RebuildReport& report) : report_(report) {}
  void Planned(std::int64_t entries) override { report_.Planned(entries); }
  void Removed(const std::string& directory, const EntryRecord& entry) override {
    report_.Removed(directory, entry);
  }
  void Copied(const std::string& directory, const EntryRecord& entry,
              std::int64_t stored) override {
    report_.Copied(directory, entry, stored);
  }
  void Replaced(const std::string& directory, const EntryRecord& entry,
                std::int64_t stored) override {
    report_.Replaced(directory, entry, stored);
  }
  void Added(const std::string& directory, const EntryRecord& entry, std::int64_t stored) override {
    report_.Added(directory, entry, stored);
  }
  void DiffersInCase(const std::string& directory, const std::string& added,
                     const std::string& other) override {
    report_.DiffersInCase(directory, added, other);
  }
  void Finished(const RebuildSummary& summary) override {
    summary_ = summary;
    report_.Finished(summary);
  }
  void PlannedBytes(std::int64_t bytes) override { report_.PlannedBytes(bytes); }
  void Progressed(std::int64_t bytes) override { report_.Progressed(bytes); }
  void Warning(const FailurePlace& place, const std::string& text) override {
    report_.Warning(place, text);
  }
  const RebuildSummary& Summary() const { return summary_; }

 private:
  RebuildReport& report_;
  RebuildSummary summary_;
};

}  // namespace

const RebuildPlan& ArchiveEdits::PlanOf(ArchiveState& archive) const {
  // Every record of the archive is read for a plan: made once, an edit of
  // many files dropped at once costs one reading, not one per file.
  if (!plan_) plan_ = PlanFromArchive(archive, {});
  return *plan_;
}

std::optional<EntryPlace> ArchiveEdits::EntryForFile(ArchiveState& archive, std::int64_t directory,
                                                     const std::string& name) const {
  // A new directory has no entries.
  if (directory >= archive.DirectoryCount()) return std::nullopt;
  const RebuildPlan& plan = PlanOf(archive);
  const PlannedDirectory& shown = DirectoryOf(plan, directory);
  if (!shown.folder) return std::nullopt;
  std::string entryName;
  try {
    entryName = EntryNameFromFileName(name);
  } catch (const UnmappableNameFailure&) {
    return std::nullopt;  // Add refuses it, with the reason
  }
  // The game runs where README.TXT and readme.txt are one file: a file of
  // either name stands for the entry, on every system.
  return FolderEntry(plan, FolderKey(shown), entryName, WindowsCaseKey);
}

const std::string& ArchiveEdits::EntryName(ArchiveState& archive, const EntryPlace& place) const {
  const PlannedDirectory& directory = DirectoryOf(PlanOf(archive), place.first);
  if (place.second < 1 || place.second > static_cast<std::int64_t>(directory.entries.size())) {
    throw EditFailure("the directory has no entry " + std::to_string(place.second));
  }
  return directory.entries[static_cast<std::size_t>(place.second - 1)].record.FileName;
}

void ArchiveEdits::Replace(ArchiveState& archive, const EntryPlace& place,
                           const std::string& file) {
  const RebuildPlan& plan = PlanOf(archive);
  const PlannedDirectory& directory = DirectoryOf(plan, place.first);
  if (place.second < 1 || place.second > static_cast<std::int64_t>(directory.entries.size())) {
    throw EditFailure("the directory has no entry " + std::to_string(place.second));
  }
  const PlannedEntry& entry = directory.entries[static_cast<std::size_t>(place.second - 1)];
  if (entry.source != EntrySource::Folder) {
    // Extract writes this entry to no file of its own: its name is refused,
    // or a later entry of the same name takes the file.
    const std::optional<EntryPlace> owner =
        directory.folder ? FolderEntry(plan, FolderKey(directory), entry.record.FileName)
                         : std::nullopt;
    if (owner) {
      throw EditFailure("the entry \"" + entry.record.FileName +
                        "\" shares its file with a later entry of the same name, which a file "
                        "replaces instead");
    }
    throw EditFailure("the entry \"" + entry.record.FileName +
                      "\" has a name no file can have, so no file can replace it");
  }
  if (entry.record.Type != EntryTypePlain && entry.record.Type != EntryTypeLzss) {
    throw EditFailure("the entry \"" + entry.record.FileName + "\" has type " +
                      std::to_string(entry.record.Type) +
                      ", which Brindle cannot write: it can be kept or removed, not replaced");
  }
  RequireReadable(file);
  replaced_[place] = file;
  removed_.erase(place);
}

void ArchiveEdits::Add(ArchiveState& archive, std::int64_t directory, const std::string& fileName,
                       const std::string& file) {
  const std::string name = MappedName(fileName, EntryNameFromFileName, "an entry's name");
  RequireNameBytes(name, "an entry's name");
  if (!IsSafeFileName(name)) {
    throw EditFailure("\"" + name + "\" cannot be an entry's name: extract would refuse it");
  }
  RequireReadable(file);
  const std::int64_t existing = archive.DirectoryCount();
  if (directory >= existing &&
      directory < existing + static_cast<std::int64_t>(newDirectories_.size())) {
    // A new directory holds only what was added to it: a name added before
    // (as the folder tells names apart) gets the new file.
    std::map<std::string, std::string>& files = added_[directory];
    std::erase_if(files, [&](const auto& added) {
      return WindowsCaseKey(added.first) == WindowsCaseKey(name);
    });
    files[name] = file;
    return;
  }
  const RebuildPlan& plan = PlanOf(archive);
  const PlannedDirectory& target = DirectoryOf(plan, directory);
  if (!target.folder) {
    throw EditFailure("the directory \"" + target.name +
                      "\" has a name no folder can have, so it cannot take new files");
  }
  const std::string key = FolderKey(target);
  for (std::size_t d = static_cast<std::size_t>(directory) + 1; d < plan.directories.size(); ++d) {
    const PlannedDirectory& later = plan.directories[d];
    if (later.folder && FolderKey(later) == key) {
      throw EditFailure("new files of the folder of \"" + target.name +
                        "\" go to the later directory \"" + later.name + "\"");
    }
  }
  if (const std::optional<EntryPlace> entry = FolderEntry(plan, key, name, WindowsCaseKey)) {
    throw EditFailure("an entry named \"" +
                      plan.directories[static_cast<std::size_t>(entry->first)]
                          .entries[static_cast<std::size_t>(entry->second - 1)]
                          .record.FileName +
                      "\" is there already: replace it instead");
  }
  std::map<std::string, std::string>& files = added_[directory];
  std::erase_if(files, [&](const auto& added) {
    return WindowsCaseKey(added.first) == WindowsCaseKey(name);
  });
  files[name] = file;
}

std::int64_t ArchiveEdits::NewDirectory(ArchiveState& archive, const std::string& typed) {
  const std::string name = MappedName(typed, EntryNameFromTyped, "a directory's name");
  RequireNameBytes(name, "a directory's name");
  std::vector<std::string> parts;
  try {
    parts = SubfolderParts(name);
  } catch (const RefusedNameFailure&) {
    throw EditFailure("\"" + name + "\" cannot be a directory's name: extract would refuse it");
  }
  for (const std::string& part : parts) {
    if (!IsSafeFileName(part)) {
      throw EditFailure("\"" + name + "\" cannot be a directory's name: extract would refuse it");
    }
  }
  // Extract writes a directory to the folder of its name in small letters.
  const std::string key = brindle::FolderKey(SubfolderParts(LowerCaseName(name)));
  const RebuildPlan& plan = PlanOf(archive);
  for (const PlannedDirectory& directory : plan.directories) {
    if (directory.folder && FolderKey(directory) == key) {
      throw EditFailure("the archive has a directory \"" + LowerCaseName(directory.name) +
                        "\" already: add the files to it instead");
    }
  }
  for (const std::string& made : newDirectories_) {
    if (brindle::FolderKey(SubfolderParts(LowerCaseName(made))) == key) {
      throw EditFailure("the directory \"" + LowerCaseName(made) + "\" was made already");
    }
  }
  newDirectories_.push_back(name);
  newFolders_.push_back(std::move(parts));
  return archive.DirectoryCount() + static_cast<std::int64_t>(newDirectories_.size()) - 1;
}

void ArchiveEdits::Remove(const EntryPlace& place) {
  replaced_.erase(place);
  removed_.insert(place);
}

void ArchiveEdits::Unadd(std::int64_t directory, const std::string& name) {
  auto files = added_.find(directory);
  if (files == added_.end()) return;
  files->second.erase(name);
  if (files->second.empty()) added_.erase(files);
}

void ArchiveEdits::Discard() {
  replaced_.clear();
  added_.clear();
  removed_.clear();
  newDirectories_.clear();
  newFolders_.clear();
  plan_.reset();
}

const std::string* ArchiveEdits::ReplacementOf(const EntryPlace& place) const {
  const auto found = replaced_.find(place);
  return found == replaced_.end() ? nullptr : &found->second;
}

std::map<std::string, std::string> ArchiveEdits::AddedTo(std::int64_t directory) const {
  const auto found = added_.find(directory);
  return found == added_.end() ? std::map<std::string, std::string>{} : found->second;
}

void ArchiveEdits::RequireReadable(const std::string& file) {
  std::unique_ptr<FileSource> source;
  try {
    source = FileSource::Open(file);
  } catch (const IoFailure& failure) {
    throw EditFailure("the file \"" + file + "\" cannot be read: " + failure.Text());
  }
  const std::optional<SourceFile> opened = source->File();
  if (opened && opened->size > static_cast<std::uint64_t>(kMaxArchiveBytes)) {
    throw EditFailure("the file \"" + file + "\" holds " + std::to_string(opened->size) +
                      " bytes; an entry holds at most " + std::to_string(kMaxArchiveBytes));
  }
}

SaveFailure::SaveFailure(const std::string& text, const Failure& cause)
    : Failure(text, cause.Kind()) {
  if (cause.Place()) Locate(*cause.Place());
}

namespace {

// The text of a failed save: what it failed at, as the list shows it, then
// the rebuild's text. place is the new archive's; an entry of the loaded
// archive is named by its number there, which removals before it change.
std::string SaveFailureText(const Failure& failure, const RebuildPlan& plan,
                            const std::set<EntryPlace>& removed) {
  if (!failure.Place()) return failure.Text();
  const FailurePlace& place = *failure.Place();
  std::string at = LowerCaseName(place.directoryName);
  if (place.entry > 0) {
    at += "\\" + place.entryName.value_or("");
    std::int64_t number = 0;  // in the loaded archive; 0: an added file
    if (place.directory < static_cast<std::int64_t>(plan.directories.size())) {
      const PlannedDirectory& directory =
          plan.directories[static_cast<std::size_t>(place.directory)];
      std::int64_t kept = 0;
      for (const PlannedEntry& entry : directory.entries) {
        if (removed.count({place.directory, entry.number})) continue;
        if (++kept == place.entry) {
          number = entry.number;
          break;
        }
      }
    }
    at += number > 0 ? " (entry " + std::to_string(number) + ")" : " (added)";
  }
  return at + ": " + failure.Text();
}

}  // namespace

RebuildSummary ArchiveEdits::Save(ArchiveState& archive, const std::string& output,
                                  bool replaceExisting, const EncodingOptions& encoding,
                                  RebuildReport& report) const {
  const RebuildPlan& plan = PlanOf(archive);
  RebuildRequest request;
  request.archive = &archive;
  request.numberedRemovals = NumberedRemovals(removed_.begin(), removed_.end());
  request.files.replaced = replaced_;
  const std::int64_t existing = static_cast<std::int64_t>(plan.directories.size());
  for (const auto& [directory, files] : added_) {
    if (directory < existing) {
      request.files.added[directory] = files;
    } else {
      // A new directory's name in the new archive is its folder's path, as
      // repack names a folder it finds.
      std::string name;
      for (const std::string& part :
           newFolders_.at(static_cast<std::size_t>(directory - existing))) {
        name += (name.empty() ? "" : "\\") + part;
      }
      request.files.newDirectories[name] = files;
    }
  }
  request.output = output;
  request.encoding = encoding;
  request.newType = EntryTypeLzss;
  request.replaceExisting = replaceExisting;
  SummaryKeeper keeper(report);
  try {
    Rebuild(request, keeper);
  } catch (const Failure& failure) {
    throw SaveFailure(SaveFailureText(failure, plan, removed_), failure);
  }
  return keeper.Summary();
}

}  // namespace brindle
