// Opening a regular file on Windows. No open of a file on a disk waits; what
// could wait is a device, which Windows finds under names like "COM1" or
// "nul.dat" in every folder, so such a name is refused before the open, and
// only a file on a disk (GetFileType) is taken.

#include <windows.h>

#include "archive/Failures.h"
#include "archive/platform/RegularFile.h"
#include "archive/platform/windows/WindowsFiles.h"

namespace brindle {
namespace {

// A FILETIME counts 100 ns steps from 1601; the file layer counts from 1970,
// as on Linux, so that both report the same time.
constexpr std::int64_t kTicksFrom1601To1970 = 116444736000000000LL;
constexpr std::int64_t kTicksPerSecond = 10000000;
constexpr std::int64_t kNanosecondsPerTick = 100;

OpenedFile Of(FileKind kind) {
  OpenedFile opened;
  opened.kind = kind;
  return opened;
}

// The look of handle, whose information is info.
FileLook LookFrom(HANDLE handle, const windows::HandleInfo& info) {
  FILETIME written{};
  if (!::GetFileTime(handle, nullptr, nullptr, &written)) windows::ThrowLastError();
  const std::int64_t ticks =
      static_cast<std::int64_t>((static_cast<std::uint64_t>(written.dwHighDateTime) << 32) |
                                written.dwLowDateTime) -
      kTicksFrom1601To1970;
  FileLook look;
  look.identity = info.identity;
  look.size = static_cast<std::int64_t>(info.size);
  look.modifiedSeconds = ticks / kTicksPerSecond;
  look.modifiedNanoseconds = ticks % kTicksPerSecond * kNanosecondsPerTick;
  return look;
}

// Checks the kind of what file opened; a reparse point is a link when the
// open did not follow it.
OpenedFile Classify(UniqueDescriptor file, bool linksKept) {
  const HANDLE handle = windows::AsHandle(file.Get());
  const windows::HandleInfo info = windows::InfoOf(handle);
  if (linksKept && windows::IsReparsePoint(info.attributes)) return Of(FileKind::Link);
  if (::GetFileType(handle) != FILE_TYPE_DISK) return Of(FileKind::Other);
  if (info.attributes & FILE_ATTRIBUTE_DIRECTORY) return Of(FileKind::Folder);
  OpenedFile opened;
  opened.kind = FileKind::Regular;
  opened.look = LookFrom(handle, info);
  opened.file = std::move(file);
  return opened;
}

}  // namespace

FileLook LookAt(NativeFile file) {
  const HANDLE handle = windows::AsHandle(file);
  return LookFrom(handle, windows::InfoOf(handle));
}

OpenedFile OpenRegularFile(const std::string& path, ReadingOrder order) {
  if (windows::NamesDevice(path)) return Of(FileKind::Other);
  // Others may replace or remove the file meanwhile, as on Linux.
  const DWORD flags =
      FILE_ATTRIBUTE_NORMAL | (order == ReadingOrder::Sequential ? FILE_FLAG_SEQUENTIAL_SCAN : 0);
  UniqueDescriptor file =
      windows::Own(::CreateFileW(windows::WidePath(path).c_str(), GENERIC_READ,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                 OPEN_EXISTING, flags, nullptr));
  if (!file.Valid()) {
    // A folder does not open as a file here (access denied); it is told as
    // a folder, as on Linux.
    const DWORD error = ::GetLastError();
    const DWORD attributes = ::GetFileAttributesW(windows::WidePath(path).c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
      return Of(FileKind::Folder);
    }
    throw IoFailure::FromWindowsError(error);
  }
  return Classify(std::move(file), false);
}

OpenedFile OpenRegularFileIn(const HeldFolder& folder, const std::string& name) {
  if (windows::NamesDevice(name)) return Of(FileKind::Other);
  UniqueDescriptor file = windows::Own(
      ::CreateFileW(windows::WidePath(folder.SystemPathOf(name)).c_str(), GENERIC_READ,
                    FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                    FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (!file.Valid()) {
    const DWORD error = ::GetLastError();
    if (error == ERROR_FILE_NOT_FOUND) return Of(FileKind::Missing);
    throw IoFailure::FromWindowsError(error);
  }
  return Classify(std::move(file), true);
}

}  // namespace brindle
