/*
 * Edits folder paths as byte strings and reads two folders from the system. The scans share one
 * stepping rule, CharacterLength, and go forward from a character's first byte, since on Windows a
 * byte inside a longer character can equal a separator. Paths from the system pass through
 * PlatformPath, then lose their trailing separators.
 */
#include "ui/logic/FolderPaths.h"

#include <algorithm>
#include <filesystem>

#ifdef _WIN32
#include "archive/platform/WideNames.h"
#endif

namespace brindle::ui::logic {

namespace {

// A path of the standard library as the platform room takes paths.
std::string PlatformPath(const std::filesystem::path& path) {
#ifdef _WIN32
  const std::wstring& wide = path.native();
  return brindle::BytesFromWide(std::u16string(wide.begin(), wide.end()));
#else
  return path.native();
#endif
}

// Drops separators at the end, but not a root's own.
std::string WithoutTrailingSeparator(std::string path) {
  // "/media/usb//" becomes "/media/usb", while "/" is kept by the size test and "C:\" by the drive
  // test.
  while (path.size() > 1 && EndsWithSeparator(path) &&
         !(path.size() == 3 && path[1] == ':' && IsSeparator(path[2]))) {
    path.pop_back();
  }
  return path;
}

}  // namespace

bool IsSeparator(char c) {
#ifdef _WIN32
  return c == '/' || c == '\\';
#else
  return c == '/';
#endif
}

namespace {

// The length of the character that starts at path[at].
std::size_t CharacterLength(const std::string& path, std::size_t at) {
#ifdef _WIN32
  // Capped at the bytes left, so a character cut short at the end cannot carry a scan past the
  // path.
  if (path[at] == '\0') return std::min<std::size_t>(3, path.size() - at);
#else
  (void)path;
  (void)at;
#endif
  return 1;
}

}  // namespace

std::size_t NextSeparator(const std::string& path, std::size_t from) {
  std::size_t at = from;
  while (at < path.size() && !IsSeparator(path[at])) at += CharacterLength(path, at);
  return std::min(at, path.size());
}

bool EndsWithSeparator(const std::string& path) {
  std::size_t last = path.size();
  // Finds where the last character starts; looking at the last byte alone could take half a
  // character for a separator. An empty path leaves last at the size, giving false.
  for (std::size_t at = 0; at < path.size(); at += CharacterLength(path, at)) last = at;
  return last < path.size() && IsSeparator(path[last]);
}

bool HasSeparatorOrStrayZero(const std::string& name) {
  for (std::size_t at = 0; at < name.size(); at += CharacterLength(name, at)) {
    if (IsSeparator(name[at])) return true;
#ifdef _WIN32
    if (name[at] == '\0' && name.size() - at < 3) return true;
#else
    if (name[at] == '\0') return true;
#endif
  }
  return false;
}

std::string ChildFolder(const std::string& folder, const std::string& name) {
  return EndsWithSeparator(folder) ? folder + name : folder + kSeparator + name;
}

std::string RootFolder(const std::string& mountPoint) {
  const std::string cleaned = WithoutTrailingSeparator(mountPoint);
  // "/media/usb" becomes "/media/usb/"; "/" stays as it is.
  return EndsWithSeparator(cleaned) ? cleaned : cleaned + kSeparator;
}

std::string ProcessCurrentFolder() {
  // A current folder removed under the process has no path: empty then.
  std::error_code error;
  const std::filesystem::path current = std::filesystem::current_path(error);
  if (error) return {};
  return WithoutTrailingSeparator(PlatformPath(current));
}

std::string TemporaryFolder() {
  // Unlike ProcessCurrentFolder, this throws when the system reports an error.
  return WithoutTrailingSeparator(PlatformPath(std::filesystem::temp_directory_path()));
}

}  // namespace brindle::ui::logic
