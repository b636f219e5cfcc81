// The archive opened for several readers on Windows: ReadFile at an offset
// given with each read (the offset of one read does not disturb another's).

#include <windows.h>

#include <cerrno>

#include "archive/platform/ArchiveFile.h"
#include "archive/platform/WideNames.h"
#include "archive/platform/windows/WindowsFiles.h"

namespace brindle {

std::string ArchiveFile::AbsolutePath(const std::string& path) {
  std::wstring wide = windows::WidePath(path);
  // Without a buffer the call returns the length including the closing zero; the second call
  // returns it without, so the resize drops that zero: for C:\a, 5 and then 4.
  DWORD length = ::GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
  std::wstring absolute(length, L'\0');
  length = ::GetFullPathNameW(wide.c_str(), length, absolute.data(), nullptr);
  if (length == 0) windows::ThrowLastError();
  absolute.resize(length);
  return BytesFromWide(std::u16string(absolute.begin(), absolute.end()));
}

// Repeats ReadFile until count bytes have arrived or the file ends, so a result below count means
// the end was reached; any other failure throws, even after some bytes were read.
std::size_t ArchiveFile::ReadAt(std::int64_t position, std::uint8_t* destination,
                                std::size_t count) const {
  if (position < 0) throw IoFailure::FromErrno(EINVAL);
  std::size_t total = 0;
  while (total < count) {
    std::uint64_t offset = static_cast<std::uint64_t>(position) + total;
    OVERLAPPED at{};
    // The 64-bit offset goes in as two halves: 0x100000005 gives Offset 5 and OffsetHigh 1.
    at.Offset = static_cast<DWORD>(offset);
    at.OffsetHigh = static_cast<DWORD>(offset >> 32);
    DWORD received = 0;
    DWORD asked = static_cast<DWORD>(std::min(count - total, windows::kMostBytesPerCall));
    if (!::ReadFile(windows::AsHandle(file_.Get()), destination + total, asked, &received, &at)) {
      if (::GetLastError() == ERROR_HANDLE_EOF) break;
      windows::ThrowLastError();
    }
    if (received == 0) break;
    total += received;
  }
  return total;
}

// Opens the path afresh and compares its look with look_; a path that cannot be opened or examined
// counts as changed.
bool ArchiveFile::PathUnchanged() const {
  UniqueDescriptor again =
      windows::Own(::CreateFileW(windows::WidePath(absolutePath_).c_str(), GENERIC_READ,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                 OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!again.Valid()) return false;
  try {
    return LookAt(again.Get()) == look_;
  } catch (const IoFailure&) {
    return false;
  }
}

}  // namespace brindle
