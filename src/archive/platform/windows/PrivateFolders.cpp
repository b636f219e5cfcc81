#include "archive/platform/PrivateFolders.h"

#include <windows.h>

#include <filesystem>
#include <system_error>

#include "archive/Failures.h"
#include "archive/platform/Folders.h"
#include "archive/platform/OutputFileParts.h"
#include "archive/platform/windows/WindowsFiles.h"

namespace brindle {
namespace {

// The lock is the lock file held open without sharing: while it is open, no
// one else can open it.
UniqueDescriptor OpenLock(const std::string& folder, DWORD disposition) {
  return windows::Own(
      ::CreateFileW(windows::WidePath(internal::ChildPath(folder, kPrivateFolderLock)).c_str(),
                    GENERIC_READ | GENERIC_WRITE, 0, nullptr, disposition,
                    FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
}

}  // namespace

void internal::RemovePrivateTree(const std::string& path) {
  std::error_code ignored;
  std::filesystem::remove_all(std::filesystem::path(windows::WidePath(path)), ignored);
}

bool internal::AbandonedPrivateFolder(const std::string& folder) {
  const DWORD attributes = ::GetFileAttributesW(windows::WidePath(folder).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY) ||
      windows::IsReparsePoint(attributes)) {
    return false;
  }
  // Opened: no program holds it. A folder without a lock is left alone.
  return OpenLock(folder, OPEN_EXISTING).Valid();
}

OwnedPrivateFolder::OwnedPrivateFolder(const std::string& parent, const std::string& prefix)
    : path_(MakePrivateFolder(parent, prefix)) {
  lock_ = OpenLock(path_, CREATE_NEW);
  if (!lock_.Valid()) {
    const DWORD error = ::GetLastError();
    internal::RemovePrivateTree(path_);
    throw IoFailure::FromWindowsError(error);
  }
}

OwnedPrivateFolder::~OwnedPrivateFolder() {
  // The lock file cannot go while it is open.
  lock_.Reset();
  internal::RemovePrivateTree(path_);
}

}  // namespace brindle
