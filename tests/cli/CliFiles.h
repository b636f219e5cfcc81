#pragma once

// Files on both sides of brindle-cli: archives written for it, and what it
// leaves in a folder.

#include <filesystem>
#include <map>
#include <string>

#include "support/ArchiveWriter.h"

namespace brindle::testing {

// Writes the archive into folder under name and returns its path.
inline std::string PutArchive(const TempDir& folder, const ArchiveWriter& writer,
                              const std::string& name = "GAME.DAT") {
  WriteFile(folder / name, writer.Build());
  return (folder / name).string();
}

// Every file under root, by its path relative to root, with its bytes;
// folders as "name/" with no bytes, symbolic links as "name@". Nothing is
// followed out of root.
inline std::map<std::string, Bytes> FilesUnder(const std::filesystem::path& root) {
  std::map<std::string, Bytes> files;
  for (const auto& item : std::filesystem::recursive_directory_iterator(root)) {
    std::string relative = item.path().lexically_relative(root).string();
    if (item.is_symlink()) {
      files[relative + "@"] = {};
    } else if (item.is_directory()) {
      files[relative + "/"] = {};
    } else {
      files[relative] = ReadFile(item.path());
    }
  }
  return files;
}

}  // namespace brindle::testing
