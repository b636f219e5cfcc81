// The archive opened for several readers on Windows: ReadFile at an offset
// given with each read (the offset of one read does not disturb another's),
// and the identity, size and last write time for Unchanged().

#include <windows.h>

#include <cerrno>

#include "archive/platform/ArchiveFile.h"
#include "archive/platform/WideNames.h"
#include "archive/platform/windows/WindowsFiles.h"

namespace brindle {
namespace {

HANDLE AsHandle(std::intptr_t file) {
  return reinterpret_cast<HANDLE>(file);
}

struct Look {
  windows::HandleInfo info;
  std::int64_t seconds = 0;
  std::int64_t nanoseconds = 0;
};

// A FILETIME counts 100 ns steps from 1601; the seconds are counted from
// 1970 as on Linux, so that both report the same time.
Look LookAt(HANDLE file) {
  Look look;
  look.info = windows::InfoOf(file);
  FILETIME written{};
  if (!::GetFileTime(file, nullptr, nullptr, &written)) windows::ThrowLastError();
  std::int64_t ticks =
      static_cast<std::int64_t>((static_cast<std::uint64_t>(written.dwHighDateTime) << 32) |
                                written.dwLowDateTime) -
      116444736000000000LL;
  look.seconds = ticks / 10000000;
  look.nanoseconds = ticks % 10000000 * 100;
  return look;
}

HANDLE OpenForReading(const std::string& path) {
  return ::CreateFileW(windows::WidePath(path).c_str(), GENERIC_READ,
                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                       OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

}  // namespace

std::unique_ptr<ArchiveFile> ArchiveFile::Open(const std::string& path) {
  if (windows::NamesDevice(path)) throw IoFailure("Not a regular file");
  std::unique_ptr<ArchiveFile> file(new ArchiveFile());
  HANDLE handle = OpenForReading(path);
  if (handle == INVALID_HANDLE_VALUE) {
    // A folder does not open as a file here; it is refused as on Linux.
    DWORD error = ::GetLastError();
    DWORD attributes = ::GetFileAttributesW(windows::WidePath(path).c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
      throw IoFailure("Not a regular file");
    }
    throw IoFailure::FromWindowsError(error);
  }
  file->descriptor_ = reinterpret_cast<std::intptr_t>(handle);
  if (::GetFileType(handle) != FILE_TYPE_DISK) throw IoFailure("Not a regular file");
  Look look = LookAt(handle);
  if (look.info.attributes & FILE_ATTRIBUTE_DIRECTORY) throw IoFailure("Not a regular file");
  std::wstring wide = windows::WidePath(path);
  DWORD length = ::GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
  std::wstring absolute(length, L'\0');
  length = ::GetFullPathNameW(wide.c_str(), length, absolute.data(), nullptr);
  if (length == 0) windows::ThrowLastError();
  absolute.resize(length);
  file->absolutePath_ = BytesFromWide(std::u16string(absolute.begin(), absolute.end()));
  file->device_ = look.info.identity.device;
  file->inode_ = look.info.identity.inode;
  file->size_ = static_cast<std::int64_t>(look.info.size);
  file->modifiedSeconds_ = look.seconds;
  file->modifiedNanoseconds_ = look.nanoseconds;
  return file;
}

ArchiveFile::~ArchiveFile() {
  if (descriptor_ != -1) ::CloseHandle(AsHandle(descriptor_));
}

std::size_t ArchiveFile::ReadAt(std::int64_t position, std::uint8_t* destination,
                                std::size_t count) const {
  if (position < 0) throw IoFailure::FromErrno(EINVAL);
  std::size_t total = 0;
  while (total < count) {
    std::uint64_t offset = static_cast<std::uint64_t>(position) + total;
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(offset);
    at.OffsetHigh = static_cast<DWORD>(offset >> 32);
    DWORD received = 0;
    DWORD asked = static_cast<DWORD>(std::min<std::size_t>(count - total, 1u << 30));
    if (!::ReadFile(AsHandle(descriptor_), destination + total, asked, &received, &at)) {
      if (::GetLastError() == ERROR_HANDLE_EOF) break;
      windows::ThrowLastError();
    }
    if (received == 0) break;
    total += received;
  }
  return total;
}

bool ArchiveFile::Unchanged() const {
  auto same = [this](HANDLE file) {
    try {
      Look look = LookAt(file);
      return look.info.identity == FileIdentity{device_, inode_} &&
             static_cast<std::int64_t>(look.info.size) == size_ &&
             look.seconds == modifiedSeconds_ && look.nanoseconds == modifiedNanoseconds_;
    } catch (const IoFailure&) {
      return false;
    }
  };
  if (!same(AsHandle(descriptor_))) return false;
  windows::Handle again(OpenForReading(absolutePath_));
  return again.Valid() && same(again.Get());
}

}  // namespace brindle
