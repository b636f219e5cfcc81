#include "archive/platform/windows/WindowsFiles.h"

#include "archive/Failures.h"
#include "archive/platform/FileNames.h"
#include "archive/platform/WideNames.h"

namespace brindle::windows {

std::wstring WidePath(const std::string& path) {
  std::u16string wide = WideFromBytes(path);
  return std::wstring(wide.begin(), wide.end());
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
  std::size_t start = path.find_last_of("/\\:");
  std::string last = start == std::string::npos ? path : path.substr(start + 1);
  return !last.empty() && IsReservedDeviceName(last);
}

}  // namespace brindle::windows
