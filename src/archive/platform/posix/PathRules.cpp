// Paths and names on a POSIX system: '/' alone separates, a name is its
// bytes, and no two different names are one file.

#include "archive/platform/PathRules.h"

#include "archive/platform/FileNames.h"

namespace brindle {

char PathSeparator() {
  return '/';
}

bool IsPathSeparator(char c) {
  return c == '/';
}

bool PathsHaveDrives() {
  return false;
}

std::size_t PathCharacterLength(const std::string&, std::size_t) {
  return 1;
}

bool IsStrayZero(const std::string& path, std::size_t at) {
  return path[at] == '\0';
}

std::string PathBytes(const std::filesystem::path& path) {
  return path.native();
}

std::string FolderNameKey(const std::string& name) {
  return name;
}

bool IsSafeFileName(const std::string& fileName) {
  return IsPlainFileName(fileName);
}

const char* UnsafeNameReason() {
  // Only these can make a plain file name unsafe here.
  return "(it holds '\\' or ':')";
}

std::string NameAsStored(const std::string& name) {
  return name;
}

bool NamesDeviceHere(const std::string&) {
  return false;
}

}  // namespace brindle
