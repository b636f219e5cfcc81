#include "ui/logic/FolderPaths.h"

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

bool EndsWithSeparator(const std::string& path) {
  return !path.empty() && IsSeparator(path.back());
}

std::string ChildFolder(const std::string& folder, const std::string& name) {
  return EndsWithSeparator(folder) ? folder + name : folder + kSeparator + name;
}

std::string RootFolder(const std::string& mountPoint) {
  const std::string cleaned = WithoutTrailingSeparator(mountPoint);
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
  return WithoutTrailingSeparator(PlatformPath(std::filesystem::temp_directory_path()));
}

}  // namespace brindle::ui::logic
