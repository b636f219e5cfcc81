// Reading a source folder on Windows: files are opened by path below the
// held folder (RegularFile.h), and links and junctions (reparse points) are
// left out of a listing as links are on Linux.

#include <windows.h>

#include "archive/Failures.h"
#include "archive/platform/SourceFolder.h"
#include "archive/platform/WideNames.h"
#include "archive/platform/windows/WindowsFiles.h"

namespace brindle {

std::size_t FolderFile::Read(std::uint8_t* destination, std::size_t count) {
  DWORD received = 0;
  DWORD asked = static_cast<DWORD>(std::min(count, windows::kMostBytesPerCall));
  if (!::ReadFile(windows::AsHandle(descriptor_.Get()), destination, asked, &received, nullptr)) {
    if (::GetLastError() == ERROR_HANDLE_EOF) return 0;
    windows::ThrowLastError();
  }
  return received;
}

FolderContents ReadFolderEntries(const HeldFolder& folder) {
  WIN32_FIND_DATAW item{};
  HANDLE first = ::FindFirstFileExW(windows::WidePath(folder.SystemPathOf("*")).c_str(),
                                    FindExInfoBasic, &item, FindExSearchNameMatch, nullptr, 0);
  FolderContents contents;
  if (first == INVALID_HANDLE_VALUE) {
    if (::GetLastError() == ERROR_FILE_NOT_FOUND) return contents;
    windows::ThrowLastError();
  }
  const windows::Search search(first);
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
  } while (::FindNextFileW(search.get(), &item));
  DWORD error = ::GetLastError();
  if (error != ERROR_NO_MORE_FILES) throw IoFailure::FromWindowsError(error);
  return contents;
}

}  // namespace brindle
