// Paths of folders that hold for every system: splitting a path at its
// last part, and making a folder with the folders above it.

#include <string_view>
#include <vector>

#include "archive/platform/Folders.h"

namespace brindle {
namespace {

#ifdef _WIN32
constexpr std::string_view kSeparators = "/\\";
constexpr bool kDrives = true;
#else
constexpr std::string_view kSeparators = "/";
constexpr bool kDrives = false;
#endif

bool IsSeparator(char c) {
  return kSeparators.find(c) != std::string_view::npos;
}

// Where the last part of path starts.
std::size_t LastPartStart(const std::string& path) {
  const std::size_t separator = path.find_last_of(kSeparators);
  std::size_t start = separator == std::string::npos ? 0 : separator + 1;
  // "C:NEW.DAT" is NEW.DAT in the current folder of drive C.
  if (kDrives && start == 0 && path.size() >= 2 && path[1] == ':') start = 2;
  return start;
}

// path without the separators at its end, but for the one of a root ("/",
// "C:\\").
std::string WithoutSeparatorsAtEnd(std::string path) {
  while (path.size() > 1 && IsSeparator(path.back()) &&
         !(kDrives && path[path.size() - 2] == ':')) {
    path.pop_back();
  }
  return path;
}

}  // namespace

PathParts SplitPath(const std::string& path) {
  const std::size_t start = LastPartStart(path);
  if (start == 0) return {".", path};
  return {WithoutSeparatorsAtEnd(path.substr(0, start)), path.substr(start)};
}

FolderMade MakeFolders(const std::string& path) {
  // Up from path to the first folder that exists or is made, then down
  // again through the ones that were missing; no recursion, however deep.
  std::vector<std::string> missing;
  for (std::string folder = WithoutSeparatorsAtEnd(path);;) {
    const FolderMade made = MakeFolder(folder, FolderAccess::Everyone);
    if (made.Made() || made.Exists()) break;
    const std::string above = SplitPath(folder).folder;
    if (!made.AboveMissing() || above == folder || above == ".") return made;
    missing.push_back(std::move(folder));
    folder = above;
  }
  for (auto folder = missing.rbegin(); folder != missing.rend(); ++folder) {
    const FolderMade made = MakeFolder(*folder, FolderAccess::Everyone);
    if (!made.Made() && !made.Exists()) return made;
  }
  return {};
}

}  // namespace brindle
