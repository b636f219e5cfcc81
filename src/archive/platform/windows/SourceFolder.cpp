// Reading a source folder on Windows: files are opened by path below the
// held folder, without following a link or junction (a reparse point is
// refused where a link is refused on Linux), and only files on a disk are
// read.

#include <windows.h>

#include "archive/Failures.h"
#include "archive/platform/SourceFolder.h"
#include "archive/platform/WideNames.h"
#include "archive/platform/windows/WindowsFiles.h"

namespace brindle {

std::optional<FolderFile> FolderFile::Open(const HeldFolder& folder, const std::string& name) {
  if (windows::NamesDevice(name)) throw IoFailure("Not a regular file");
  HANDLE handle = ::CreateFileW(windows::WidePath(folder.PathOf(name)).c_str(), GENERIC_READ,
                                FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    DWORD error = ::GetLastError();
    if (error == ERROR_FILE_NOT_FOUND) return std::nullopt;
    throw IoFailure::FromWindowsError(error);
  }
  UniqueDescriptor owned(reinterpret_cast<NativeFile>(handle));
  windows::HandleInfo info = windows::InfoOf(handle);
  if (windows::IsReparsePoint(info.attributes)) throw IoFailure("Not a regular file (a link)");
  if ((info.attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ||
      ::GetFileType(handle) != FILE_TYPE_DISK) {
    throw IoFailure("Not a regular file");
  }
  return FolderFile(std::move(owned), static_cast<std::int64_t>(info.size), info.identity);
}

std::size_t FolderFile::Read(std::uint8_t* destination, std::size_t count) {
  DWORD received = 0;
  DWORD asked = static_cast<DWORD>(std::min<std::size_t>(count, 1u << 30));
  if (!::ReadFile(reinterpret_cast<HANDLE>(descriptor_.Get()), destination, asked, &received,
                  nullptr)) {
    if (::GetLastError() == ERROR_HANDLE_EOF) return 0;
    windows::ThrowLastError();
  }
  return received;
}

FolderContents ReadFolderEntries(const HeldFolder& folder) {
  WIN32_FIND_DATAW item{};
  HANDLE search = ::FindFirstFileExW(windows::WidePath(folder.PathOf("*")).c_str(), FindExInfoBasic,
                                     &item, FindExSearchNameMatch, nullptr, 0);
  FolderContents contents;
  if (search == INVALID_HANDLE_VALUE) {
    if (::GetLastError() == ERROR_FILE_NOT_FOUND) return contents;
    windows::ThrowLastError();
  }
  do {
    std::wstring wide(item.cFileName);
    std::string name = BytesFromWide(std::u16string(wide.begin(), wide.end()));
    if (name == "." || name == "..") continue;
    if (windows::IsReparsePoint(item.dwFileAttributes)) continue;
    if (item.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
      contents.folders.push_back(std::move(name));
    } else {
      contents.files.push_back(std::move(name));
    }
  } while (::FindNextFileW(search, &item));
  DWORD error = ::GetLastError();
  ::FindClose(search);
  if (error != ERROR_NO_MORE_FILES) throw IoFailure::FromWindowsError(error);
  return contents;
}

}  // namespace brindle
