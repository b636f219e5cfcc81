#pragma once

// Small helpers of the Windows file layer (FileSourceWin.cpp,
// OutputFolderWin.cpp) and of the command line's source folders, built on
// Windows only. Paths are the program's bytes; they reach Windows as UTF-16
// through WideFromBytes (one character per byte).

#ifdef _WIN32

#include <windows.h>

#include <string>

#include "archive/ByteSource.h"

namespace brindle::windows {

// path as Windows takes it: UTF-16, one character per byte.
std::wstring WidePath(const std::string& path);

// The failure for GetLastError(), with the same text as on Linux.
[[noreturn]] void ThrowLastError();

// A HANDLE that closes itself.
class Handle {
 public:
  explicit Handle(HANDLE handle = INVALID_HANDLE_VALUE) : handle_(handle) {}
  ~Handle() {
    if (Valid()) ::CloseHandle(handle_);
  }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  HANDLE Get() const { return handle_; }
  bool Valid() const { return handle_ != INVALID_HANDLE_VALUE && handle_ != nullptr; }
  HANDLE Release() {
    HANDLE handle = handle_;
    handle_ = INVALID_HANDLE_VALUE;
    return handle;
  }

 private:
  HANDLE handle_;
};

// What an open handle says of its file: attributes, identity (the volume's
// serial number and the file index) and size.
struct HandleInfo {
  DWORD attributes = 0;
  FileIdentity identity;
  std::uint64_t size = 0;
};
HandleInfo InfoOf(HANDLE handle);

// Opens path itself, never what a link or junction there points to, for
// looking at it (attributes, identity) only; invalid when nothing is there,
// with GetLastError() telling why.
HANDLE OpenForLooking(const std::string& path);

// True for a link or a junction: a reparse point.
inline bool IsReparsePoint(DWORD attributes) {
  return (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

// True when the last part of path names one of the devices that Windows
// finds in every folder (CON, NUL, COM1...), or path is in the device
// namespace (\\.\) outright.
bool NamesDevice(const std::string& path);

}  // namespace brindle::windows

#endif
