/*
 * Settles name collisions within one run's output and recognises files already written. Each
 * folder has a table of claimed names, found by folded path; a claim looks its name up there,
 * passes a collision to the shared settling step, which reports it, and then marks the name
 * finally used. Folders are claimed before the files in them, since a file claim takes the parts
 * that the folder claim returned. Files on disk are matched separately, by device and inode.
 */
#include "archive/output/OutputClaims.h"

#include "archive/platform/PathRules.h"

namespace brindle {

std::string CollisionKey(const std::string& name) {
  return FolderNameKey(name);
}

std::string RelativePath(const std::vector<std::string>& folder, const std::string& name) {
  std::string path;
  for (const std::string& part : folder) path += part + "/";
  return path + name;
}

OutputClaims::FolderTable& OutputClaims::TableOf(const std::vector<std::string>& folder) {
  // Parts hold no '/', so the joined keys tell folders apart.
  std::string key;
  for (const std::string& part : folder) key += CollisionKey(part) + "/";
  return folders_[key];
}

// Only chooses and reports; the caller marks the result, so a report that throws leaves the chosen
// name unclaimed. Replace and Fail both keep the name, so Fail stops only through that throw.
std::optional<std::string> OutputClaims::Settle(FolderTable& table,
                                                const std::vector<std::string>& folder,
                                                const std::string& name, bool isFolder,
                                                const std::string& earlier, bool earlierFile) {
  Collision collision{RelativePath(folder, name),
                      RelativePath(folder, name),
                      false,
                      isFolder,
                      earlier,
                      earlierFile};
  std::optional<std::string> used = name;
  if (rule_ == CollisionRule::Skip) {
    collision.skipped = true;
    used.reset();
  } else if (rule_ == CollisionRule::Number) {
    // The number follows the whole name, extension included: with a.txt and a.txt~2 claimed, the
    // next is a.txt~3.
    for (std::size_t n = 2;; ++n) {
      std::string numbered = name + "~" + std::to_string(n);
      auto found = table.find(CollisionKey(numbered));
      if (found == table.end()) {
        used = numbered;
        break;
      }
    }
    collision.writtenAs = RelativePath(folder, *used);
  }
  report_(collision);
  return used;
}

OutputClaims::Held& OutputClaims::Mark(FolderTable& table, const std::string& name) {
  Held& held = table[CollisionKey(name)];
  // The first claim's spelling stays, for later collisions to report as the earlier path.
  if (!held.file && !held.folder) held.name = name;
  return held;
}

std::optional<std::vector<std::string>> OutputClaims::ClaimFolder(
    const std::vector<std::string>& parts) {
  std::vector<std::string> claimed;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const bool home = i + 1 == parts.size();
    // Looked up under the parts as settled so far: once data has become data~2, its subfolders are
    // claimed in the table of data~2.
    FolderTable& table = TableOf(claimed);
    std::string part = parts[i];
    const Held held = table[CollisionKey(part)];
    // A folder that is only a parent so far is no collision: after data/sub, data can still become
    // a directory's home, but only once.
    if (held.file || (home && held.home)) {
      std::optional<std::string> used =
          Settle(table, claimed, part, true, RelativePath(claimed, held.name), held.file);
      if (!used) return std::nullopt;
      part = *used;
    }
    Held& mine = Mark(table, part);
    mine.folder = true;
    mine.home = mine.home || home;
    claimed.push_back(part);
  }
  return claimed;
}

std::optional<std::string> OutputClaims::ClaimFile(const std::vector<std::string>& folder,
                                                   const std::string& name) {
  FolderTable& table = TableOf(folder);
  std::optional<std::string> used = name;
  // A new name gets an empty entry here; with no flag set it counts as free.
  const Held held = table[CollisionKey(name)];
  if (held.file || held.folder) {
    used = Settle(table, folder, name, false, RelativePath(folder, held.name), held.file);
  }
  if (used) Mark(table, *used).file = true;
  return used;
}

std::optional<std::string> OutputClaims::ClaimAgainAsAlias(const std::vector<std::string>& folder,
                                                           const std::string& name,
                                                           const std::string& earlier) {
  // The claim on the original name stays, so that name remains taken even when a numbered one is
  // used.
  FolderTable& table = TableOf(folder);
  std::optional<std::string> used = Settle(table, folder, name, false, earlier, true);
  if (used) Mark(table, *used).file = true;
  return used;
}

std::optional<std::string> WrittenFiles::EarlierFile(const HeldFolder& folder,
                                                     const std::string& name) const {
  FileIdentity identity;
  // Before the first recorded file nothing can match, so the system is not asked.
  if (files_.empty() || !folder.IdentityOfEntry(name, identity)) return std::nullopt;
  const auto found = files_.find({identity.device, identity.inode});
  if (found == files_.end()) return std::nullopt;
  return found->second;
}

void WrittenFiles::Record(const HeldFolder& folder, const std::string& name,
                          const std::string& path) {
  FileIdentity identity;
  // Recording the same file again replaces its path with the latest.
  if (folder.IdentityOfEntry(name, identity)) files_[{identity.device, identity.inode}] = path;
}

}  // namespace brindle
