// Paths of folders, for every system alike: the system's rules come from
// PathRules.h.

#include "archive/platform/FolderPaths.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

#include "archive/platform/Folders.h"
#include "archive/platform/PathRules.h"

namespace brindle {
namespace {

// Where the last character of path starts, or its size when it is empty.
std::size_t LastCharacter(const std::string& path) {
  std::size_t last = path.size();
  for (std::size_t at = 0; at < path.size(); at += PathCharacterLength(path, at)) last = at;
  return last;
}

// Whether the separator at the end of path is a root's own: "/" alone, or
// the one behind a drive's colon ("C:\").
bool EndsWithRoot(const std::string& path) {
  if (path.size() == 1) return true;
  const std::string before = path.substr(0, LastCharacter(path));
  return PathsHaveDrives() && LastCharacter(before) + 1 == before.size() && before.back() == ':';
}

// Where the last separator of path starts, or npos: a whole character at a
// time, so that no byte inside a character is taken for one.
std::size_t LastSeparator(const std::string& path) {
  std::size_t last = std::string::npos;
  for (std::size_t at = 0; at < path.size(); at += PathCharacterLength(path, at)) {
    if (IsPathSeparator(path[at])) last = at;
  }
  return last;
}

// Where the last part of path starts.
std::size_t LastPartStart(const std::string& path) {
  const std::size_t separator = LastSeparator(path);
  std::size_t start = separator == std::string::npos ? 0 : separator + 1;
  // "C:NEW.DAT" is NEW.DAT in the current folder of drive C.
  if (PathsHaveDrives() && start == 0 && path.size() >= 2 && path[1] == ':') start = 2;
  return start;
}

}  // namespace

bool EndsWithSeparator(const std::string& path) {
  const std::size_t last = LastCharacter(path);
  return last < path.size() && IsPathSeparator(path[last]);
}

std::size_t NextSeparator(const std::string& path, std::size_t from) {
  std::size_t at = from;
  while (at < path.size() && !IsPathSeparator(path[at])) at += PathCharacterLength(path, at);
  return std::min(at, path.size());
}

bool HasSeparatorOrStrayZero(const std::string& name) {
  for (std::size_t at = 0; at < name.size(); at += PathCharacterLength(name, at)) {
    if (IsPathSeparator(name[at]) || (name[at] == '\0' && IsStrayZero(name, at))) return true;
  }
  return false;
}

std::string WithoutSeparatorsAtEnd(std::string path) {
  while (EndsWithSeparator(path) && !EndsWithRoot(path)) path.pop_back();
  return path;
}

std::string ChildFolder(const std::string& folder, const std::string& name) {
  return EndsWithSeparator(folder) ? folder + name : folder + PathSeparator() + name;
}

std::string RootFolder(const std::string& mountPoint) {
  const std::string cleaned = WithoutSeparatorsAtEnd(mountPoint);
  return EndsWithSeparator(cleaned) ? cleaned : cleaned + PathSeparator();
}

std::string ProcessCurrentFolder() {
  // A current folder removed under the process has no path: empty then.
  std::error_code error;
  const std::filesystem::path current = std::filesystem::current_path(error);
  if (error) return {};
  return WithoutSeparatorsAtEnd(PathBytes(current));
}

std::string TemporaryFolder() {
  return WithoutSeparatorsAtEnd(PathBytes(std::filesystem::temp_directory_path()));
}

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
