#include "archive/write/ArchiveEdits.h"

#include <algorithm>
#include <vector>

#include "archive/ByteSource.h"
#include "archive/output/OutputClaims.h"
#include "archive/output/OutputLayout.h"
#include "archive/platform/FileNames.h"
#include "archive/platform/HeldFolder.h"
#include "archive/platform/PrivateFolders.h"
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
  // On Windows a character above U+00FF reaches us as a zero byte and its
  // two UTF-16 bytes; an archive's names are single bytes, shown as
  // Latin-1, so such a name has no form there.
  if (name.find('\0') != std::string::npos) {
    throw EditFailure(std::string(what) +
                      " holds a character that is not Latin-1, which an archive's names "
                      "cannot hold");
  }
}

const PlannedDirectory& DirectoryOf(const RebuildPlan& plan, std::int64_t directory) {
  if (directory < 0 || directory >= static_cast<std::int64_t>(plan.directories.size())) {
    throw EditFailure("the archive has no directory " + std::to_string(directory));
  }
  return plan.directories[static_cast<std::size_t>(directory)];
}

// The entry the plan compares with the file called name in the folder of
// key: there is at most one, the last that the extraction writes there. Names are
// told apart as the file system tells them (on Windows regardless of case).
std::optional<EntryPlace> FolderEntry(const RebuildPlan& plan, const std::string& key,
                                      const std::string& name) {
  const std::string nameKey = CollisionKey(name);
  for (std::size_t d = 0; d < plan.directories.size(); ++d) {
    const PlannedDirectory& directory = plan.directories[d];
    if (!directory.folder || FolderKey(directory) != key) continue;
    for (std::size_t e = 0; e < directory.entries.size(); ++e) {
      const PlannedEntry& entry = directory.entries[e];
      if (entry.source == EntrySource::Folder && CollisionKey(entry.record.FileName) == nameKey) {
        return EntryPlace{static_cast<std::int64_t>(d), static_cast<std::int64_t>(e + 1)};
      }
    }
  }
  return std::nullopt;
}

// Copies the file at path into folder under name.
void CopyInto(const HeldFolder& folder, const std::string& name, const std::string& path) {
  std::unique_ptr<FileSource> source = FileSource::Open(path);
  ReplacingFile copy(folder, name);
  std::vector<std::uint8_t> buffer(1 << 16);
  for (;;) {
    const std::size_t got = source->Read(buffer.data(), buffer.size());
    if (got == 0) break;
    copy.Write(buffer.data(), got);
  }
  copy.Commit();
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
  void Finished(const RebuildSummary& summary) override {
    summary_ = summary;
    report_.Finished(summary);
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
  return FolderEntry(plan, FolderKey(shown), name);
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
  replaced_[place] = file;
  removed_.erase(place);
}

void ArchiveEdits::Add(ArchiveState& archive, std::int64_t directory, const std::string& name,
                       const std::string& file) {
  RequireNameBytes(name, "an entry's name");
  if (!IsSafeFileName(name)) {
    throw EditFailure("\"" + name + "\" cannot be an entry's name: extract would refuse it");
  }
  const std::int64_t existing = archive.DirectoryCount();
  if (directory >= existing &&
      directory < existing + static_cast<std::int64_t>(newDirectories_.size())) {
    // A new directory holds only what was added to it: a name added before
    // (as the folder tells names apart) gets the new file.
    std::map<std::string, std::string>& files = added_[directory];
    std::erase_if(
        files, [&](const auto& added) { return CollisionKey(added.first) == CollisionKey(name); });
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
  if (FolderEntry(plan, key, name)) {
    throw EditFailure("an entry named \"" + name + "\" is there already: replace it instead");
  }
  std::map<std::string, std::string>& files = added_[directory];
  std::erase_if(files,
                [&](const auto& added) { return CollisionKey(added.first) == CollisionKey(name); });
  files[name] = file;
}

std::int64_t ArchiveEdits::NewDirectory(ArchiveState& archive, const std::string& name) {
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

RebuildSummary ArchiveEdits::Save(ArchiveState& archive, const std::string& workParent,
                                  const std::string& output, bool replaceExisting,
                                  const EncodingOptions& encoding, RebuildReport& report) const {
  const RebuildPlan& plan = PlanOf(archive);
  // The working folder holds its lock file: the layout goes one level down.
  const OwnedPrivateFolder work(workParent, "edits-");
  const std::string layoutPath = work.Path() + "/layout";
  const HeldFolder layout = MakeOutputFolder(layoutPath);
  const auto folderOf = [&](std::int64_t directory) {
    const std::int64_t existing = static_cast<std::int64_t>(plan.directories.size());
    if (directory >= existing) {
      return OpenSubfolders(layout, newFolders_.at(static_cast<std::size_t>(directory - existing)));
    }
    return OpenSubfolders(layout, *DirectoryOf(plan, directory).folder);
  };
  for (const auto& [place, file] : replaced_) {
    const PlannedDirectory& directory = DirectoryOf(plan, place.first);
    CopyInto(folderOf(place.first),
             directory.entries[static_cast<std::size_t>(place.second - 1)].record.FileName, file);
  }
  for (const auto& [directory, files] : added_) {
    const HeldFolder folder = folderOf(directory);
    for (const auto& [name, file] : files) CopyInto(folder, name, file);
  }

  RebuildRequest request;
  request.archive = &archive;
  request.numberedRemovals = NumberedRemovals(removed_.begin(), removed_.end());
  request.folder = layoutPath;
  request.output = output;
  request.encoding = encoding;
  request.newType = EntryTypeLzss;
  request.replaceExisting = replaceExisting;
  SummaryKeeper keeper(report);
  Rebuild(request, keeper);
  return keeper.Summary();
}

}  // namespace brindle
