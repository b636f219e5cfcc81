#include "archive/output/OutputClaims.h"

#include "archive/platform/FileNames.h"

namespace brindle {

std::string CollisionKey(const std::string& name) {
#ifdef _WIN32
  // Windows folders compare names without regard to case.
  return WindowsCaseKey(name);
#else
  return name;
#endif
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

std::optional<std::string> OutputClaims::Settle(FolderTable& table,
                                                const std::vector<std::string>& folder,
                                                const std::string& name, bool isFolder) {
  Collision collision{RelativePath(folder, name), RelativePath(folder, name), false, isFolder};
  std::optional<std::string> used = name;
  if (rule_ == CollisionRule::Skip) {
    collision.skipped = true;
    used.reset();
  } else if (rule_ == CollisionRule::Number) {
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

std::optional<std::vector<std::string>> OutputClaims::ClaimFolder(
    const std::vector<std::string>& parts) {
  std::vector<std::string> claimed;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const bool home = i + 1 == parts.size();
    FolderTable& table = TableOf(claimed);
    std::string part = parts[i];
    const Held& held = table[CollisionKey(part)];
    if (held.file || (home && held.home)) {
      std::optional<std::string> used = Settle(table, claimed, part, true);
      if (!used) return std::nullopt;
      part = *used;
    }
    Held& mine = table[CollisionKey(part)];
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
  const Held& held = table[CollisionKey(name)];
  if (held.file || held.folder) used = Settle(table, folder, name, false);
  if (used) table[CollisionKey(*used)].file = true;
  return used;
}

}  // namespace brindle
