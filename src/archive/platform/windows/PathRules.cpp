// Paths and names on Windows: '\\' and '/' both separate, a path may start
// with a drive, a character above U+00FF travels as a zero byte and its two
// UTF-16 bytes (WideNames.h), and folders compare names without regard to
// case. Windows also opens a device for some names and changes others on
// the way (FileNames.h).

#include <algorithm>
#include <string_view>

#include "archive/platform/FileNames.h"
#include "archive/platform/PathRules.h"
#include "archive/platform/WideNames.h"

namespace brindle {
namespace {

// A zero byte and the two UTF-16 bytes of a character above U+00FF.
constexpr std::size_t kWideCharacterBytes = 3;

}  // namespace

char PathSeparator() {
  return '\\';
}

bool IsPathSeparator(char c) {
  return c == '/' || c == '\\';
}

bool PathsHaveDrives() {
  return true;
}

std::size_t PathCharacterLength(const std::string& path, std::size_t at) {
  if (path[at] == '\0') return std::min(kWideCharacterBytes, path.size() - at);
  return 1;
}

bool IsStrayZero(const std::string& path, std::size_t at) {
  return path[at] == '\0' && path.size() - at < kWideCharacterBytes;
}

std::string PathBytes(const std::filesystem::path& path) {
  const std::wstring& wide = path.native();
  return BytesFromWide(std::u16string(wide.begin(), wide.end()));
}

std::string FolderNameKey(const std::string& name) {
  return WindowsCaseKey(name);
}

bool IsSafeFileName(const std::string& fileName) {
  return IsSafeWindowsName(fileName);
}

const char* UnsafeNameReason() {
  return "(a device name, a dot or space at its end, one of \\ : < > \" | ? * or a control "
         "character, or a character that is no Latin-1 byte)";
}

std::string NameAsStored(const std::string& name) {
  const std::size_t end = name.find_last_not_of(". ");
  if (name == "." || name == "..") return name;
  return end == std::string::npos ? std::string() : name.substr(0, end + 1);
}

bool NamesDeviceHere(const std::string& name) {
  std::string_view named(name);
  if (!named.empty() && named.back() == ':') named.remove_suffix(1);
  return IsReservedDeviceName(std::string(named));
}

}  // namespace brindle
