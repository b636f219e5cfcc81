#include "archive/platform/windows/WindowsFiles.h"

#include <string_view>

#include "archive/Failures.h"
#include "archive/platform/FileNames.h"
#include "archive/platform/WideNames.h"

namespace brindle::windows {

namespace {

// Paths of this many characters and more are given in the \\?\ form: a
// new folder's path must leave room for an 8.3 name (12 characters) below
// MAX_PATH.
constexpr std::size_t kLongPathStart = MAX_PATH - 12;

std::wstring Wide(const std::string& path) {
  const std::u16string wide = WideFromBytes(path);
  return std::wstring(wide.begin(), wide.end());
}

std::string Bytes(const std::wstring& wide) {
  return BytesFromWide(std::u16string(wide.begin(), wide.end()));
}

bool StartsWith(const std::wstring& text, const wchar_t* start) {
  return text.rfind(start, 0) == 0;
}

// \\?\ and \\.\ paths go to the system as they are.
bool IsVerbatim(const std::wstring& path) {
  return StartsWith(path, L"\\\\?\\") || StartsWith(path, L"\\\\.\\");
}

}  // namespace

std::wstring WidePath(const std::string& path) {
  std::wstring wide = Wide(path);
  if (wide.size() < kLongPathStart || IsVerbatim(wide)) return wide;
  return Wide(SystemPath(path));
}

std::string SystemPath(const std::string& path) {
  const std::wstring wide = Wide(path);
  if (IsVerbatim(wide)) return path;
  // The same resolution that every call given the path would make.
  std::wstring full(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length =
        ::GetFullPathNameW(wide.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    if (length == 0) ThrowLastError();
    if (length < full.size()) {
      full.resize(length);
      break;
    }
    full.resize(length);  // the size asked for, its terminating zero included
  }
  if (IsVerbatim(full)) return Bytes(full);
  if (StartsWith(full, L"\\\\")) return Bytes(L"\\\\?\\UNC\\" + full.substr(2));
  return Bytes(L"\\\\?\\" + full);
}

void ThrowLastError() {
  throw IoFailure::FromWindowsError(::GetLastError());
}

HandleInfo InfoOf(HANDLE handle) {
  BY_HANDLE_FILE_INFORMATION information{};
  if (!::GetFileInformationByHandle(handle, &information)) ThrowLastError();
  HandleInfo info;
  info.attributes = information.dwFileAttributes;
  info.identity = {
      information.dwVolumeSerialNumber,
      (static_cast<std::uint64_t>(information.nFileIndexHigh) << 32) | information.nFileIndexLow};
  info.size =
      (static_cast<std::uint64_t>(information.nFileSizeHigh) << 32) | information.nFileSizeLow;
  return info;
}

HANDLE OpenForLooking(const std::string& path) {
  return ::CreateFileW(WidePath(path).c_str(), FILE_READ_ATTRIBUTES,
                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                       OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT,
                       nullptr);
}

bool NamesDevice(const std::string& path) {
  if (path.rfind("\\\\.\\", 0) == 0 || path.rfind("//./", 0) == 0) return true;
  // "COM1:" names the port as "COM1" does.
  std::string_view named(path);
  if (!named.empty() && named.back() == ':') named.remove_suffix(1);
  const std::size_t start = named.find_last_of("/\\:");
  const std::string last(start == std::string_view::npos ? named : named.substr(start + 1));
  return !last.empty() && IsReservedDeviceName(last);
}

}  // namespace brindle::windows
