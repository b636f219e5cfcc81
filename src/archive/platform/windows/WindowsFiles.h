#pragma once

// Small helpers of the Windows file layer (platform/windows/), built on
// Windows only. Paths are the program's bytes; they reach Windows as UTF-16
// through WideFromBytes (one character per byte).

#ifdef _WIN32

#include <windows.h>

#include <cstddef>
#include <memory>
#include <string>
#include <type_traits>

#include "archive/ByteSource.h"
#include "archive/platform/NativeFile.h"

namespace brindle::windows {

// path as Windows takes it: UTF-16, one character per byte (a character
// above U+00FF, carried as a zero byte and its two bytes, as itself). A path
// that may pass MAX_PATH is given in its \\?\ form (SystemPath).
std::wstring WidePath(const std::string& path);

// path as the system resolves it, whole: absolute, '\\' between the parts,
// no "." or ".." parts, trailing dots and spaces taken off the last part, in
// the \\?\ form (\\?\UNC\ for a share), so that no length limit applies
// and a name joined to it with '\\' is taken as it is. A path in that form
// already is kept; one that names a device (NUL, COM1) comes back in the
// device namespace (\\.\), which NamesDevice tells.
std::string SystemPath(const std::string& path);

// The failure for GetLastError(), with the same text as on Linux.
[[noreturn]] void ThrowLastError();

// A HANDLE as the file layer holds it (NativeFile), and back.
inline HANDLE AsHandle(NativeFile file) {
  return reinterpret_cast<HANDLE>(file);
}
inline NativeFile AsNative(HANDLE handle) {
  return reinterpret_cast<NativeFile>(handle);
}

// The owner of handle, as a call that opens something returned it: empty
// when the call failed (INVALID_HANDLE_VALUE, or a null handle).
inline UniqueDescriptor Own(HANDLE handle) {
  if (handle == nullptr) return UniqueDescriptor();
  return UniqueDescriptor(AsNative(handle));
}

// A folder search (FindFirstFileExW), closed by FindClose rather than
// CloseHandle, so it has an owner of its own.
struct SearchCloser {
  void operator()(HANDLE search) const { ::FindClose(search); }
};
using Search = std::unique_ptr<std::remove_pointer_t<HANDLE>, SearchCloser>;

// WriteFile and ReadFile take at most a DWORD of bytes at once; the file
// layer asks for at most this many in one call.
inline constexpr std::size_t kMostBytesPerCall = std::size_t{1} << 30;

// What an open handle says of its file: attributes, identity (the volume's
// serial number and the file index) and size.
struct HandleInfo {
  DWORD attributes = 0;
  FileIdentity identity;
  std::uint64_t size = 0;
};
HandleInfo InfoOf(HANDLE handle);
inline HandleInfo InfoOf(const UniqueDescriptor& file) {
  return InfoOf(AsHandle(file.Get()));
}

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
