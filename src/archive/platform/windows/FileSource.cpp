// Reading an archive on Windows: CreateFileW and ReadFile, in binary (the C
// runtime's text mode would turn "\r\n" into "\n" and stop at byte 0x1A),
// with 64-bit positions.

#include <windows.h>

#include "archive/ByteSource.h"
#include "archive/Failures.h"
#include "archive/platform/windows/WindowsFiles.h"

namespace brindle {
namespace {

HANDLE AsHandle(std::intptr_t file) {
  return reinterpret_cast<HANDLE>(file);
}

const char* const NotRegular =
    "Not a regular file (a pipe, device or socket cannot be read as an archive)";

}  // namespace

std::unique_ptr<FileSource> FileSource::Open(const std::string& path) {
  // "COM1" or "nul.dat" opens a device in every folder; opening a serial
  // port or a console for reading could wait or have effects, so such a
  // path is refused before it is opened.
  if (windows::NamesDevice(path)) throw IoFailure(NotRegular);
  // Others may replace or remove the file meanwhile, as on Linux.
  HANDLE handle =
      ::CreateFileW(windows::WidePath(path).c_str(), GENERIC_READ,
                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                    FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    // A folder does not open as a file: access denied, as EISDIR on Linux.
    windows::ThrowLastError();
  }
  std::unique_ptr<FileSource> source(new FileSource(reinterpret_cast<std::intptr_t>(handle)));
  // Only a file on a disk is an archive: a pipe or a character device (a
  // console, a port) is refused.
  if (::GetFileType(handle) != FILE_TYPE_DISK) throw IoFailure(NotRegular);
  if (windows::InfoOf(handle).attributes & FILE_ATTRIBUTE_DIRECTORY) {
    throw IoFailure::FromWindowsError(ERROR_ACCESS_DENIED);
  }
  return source;
}

FileSource::~FileSource() {
  if (descriptor_ != -1) ::CloseHandle(AsHandle(descriptor_));
}

std::size_t FileSource::Read(std::uint8_t* destination, std::size_t count) {
  DWORD received = 0;
  DWORD asked = static_cast<DWORD>(std::min<std::size_t>(count, 1u << 30));
  if (!::ReadFile(AsHandle(descriptor_), destination, asked, &received, nullptr)) {
    if (::GetLastError() == ERROR_HANDLE_EOF) return 0;
    windows::ThrowLastError();
  }
  return received;
}

void FileSource::Seek(std::int64_t position) {
  if (position < 0) throw IoFailure::FromWindowsError(ERROR_NEGATIVE_SEEK);
  LARGE_INTEGER to{};
  to.QuadPart = position;
  if (!::SetFilePointerEx(AsHandle(descriptor_), to, nullptr, FILE_BEGIN)) {
    windows::ThrowLastError();
  }
}

void FileSource::Close() {
  if (descriptor_ == -1) return;
  HANDLE handle = AsHandle(descriptor_);
  descriptor_ = -1;
  if (!::CloseHandle(handle)) windows::ThrowLastError();
}

std::optional<SourceFile> FileSource::File() const {
  if (descriptor_ == -1) return std::nullopt;
  try {
    windows::HandleInfo info = windows::InfoOf(AsHandle(descriptor_));
    return SourceFile{info.identity, info.size};
  } catch (const IoFailure&) {
    return std::nullopt;
  }
}

}  // namespace brindle
