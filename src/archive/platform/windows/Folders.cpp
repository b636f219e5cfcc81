// Folders by path on Windows: FindFirstFileExW for the listing,
// CreateDirectoryW for a new folder, SetCurrentDirectoryW to enter one.

#include <windows.h>

#include <algorithm>
#include <random>

#include "archive/Failures.h"
#include "archive/platform/Folders.h"
#include "archive/platform/OutputFileParts.h"
#include "archive/platform/WideNames.h"
#include "archive/platform/windows/WindowsFiles.h"

namespace brindle {
namespace {

// Calls take(name, attributes) for every entry of the folder at path but
// "." and "..".
template <typename Take>
void ForEachName(const std::string& path, Take take) {
  WIN32_FIND_DATAW item{};
  HANDLE first = ::FindFirstFileExW(windows::WidePath(internal::ChildPath(path, "*")).c_str(),
                                    FindExInfoBasic, &item, FindExSearchNameMatch, nullptr, 0);
  if (first == INVALID_HANDLE_VALUE) {
    // A folder without even "." (the root of a drive) holds nothing.
    if (::GetLastError() == ERROR_FILE_NOT_FOUND) return;
    windows::ThrowLastError();
  }
  const windows::Search search(first);
  do {
    std::wstring wide(item.cFileName);
    std::string name = BytesFromWide(std::u16string(wide.begin(), wide.end()));
    if (name != "." && name != "..") take(name, item.dwFileAttributes);
  } while (::FindNextFileW(search.get(), &item));
  const DWORD error = ::GetLastError();
  if (error != ERROR_NO_MORE_FILES) throw IoFailure::FromWindowsError(error);
}

// The characters of a private folder's name after its prefix.
constexpr char kNameCharacters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
constexpr int kPrivateNameLength = 6;
constexpr int kPrivateNameAttempts = internal::kTemporaryNameAttempts;

}  // namespace

std::vector<std::string> NamesInFolder(const std::string& path) {
  std::vector<std::string> names;
  ForEachName(path, [&](const std::string& name, DWORD) { names.push_back(name); });
  std::sort(names.begin(), names.end());
  return names;
}

std::vector<std::string> SubfolderNames(const std::string& path) {
  // A link or junction to a folder carries the folder attribute itself.
  std::vector<std::string> names;
  ForEachName(path, [&](const std::string& name, DWORD attributes) {
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) names.push_back(name);
  });
  std::sort(names.begin(), names.end());
  return names;
}

void EnterFolder(const std::string& path) {
  if (!::SetCurrentDirectoryW(windows::WidePath(path).c_str())) windows::ThrowLastError();
}

bool FolderMade::Exists() const {
  return static_cast<DWORD>(error) == ERROR_ALREADY_EXISTS;
}

bool FolderMade::AboveMissing() const {
  return static_cast<DWORD>(error) == ERROR_PATH_NOT_FOUND;
}

void FolderMade::ThrowIfFailed() const {
  if (!Made()) throw IoFailure::FromWindowsError(static_cast<unsigned long>(error));
}

FolderMade MakeFolder(const std::string& path, FolderAccess) {
  // A new folder takes the access of its parent; the private folder, made
  // for this user alone, is the parent of every folder made OwnerOnly.
  if (::CreateDirectoryW(windows::WidePath(path).c_str(), nullptr)) return {};
  return {static_cast<int>(::GetLastError())};
}

std::string MakePrivateFolder(const std::string& parent, const std::string& prefix) {
  // The user's temporary folder is the user's own; a name taken by someone
  // else is simply passed over for the next one.
  std::random_device seed;
  std::mt19937 random(seed());
  std::uniform_int_distribution<std::size_t> pick(0, sizeof kNameCharacters - 2);
  for (int attempt = 0; attempt < kPrivateNameAttempts; ++attempt) {
    std::string name = prefix;
    for (int i = 0; i < kPrivateNameLength; ++i) name += kNameCharacters[pick(random)];
    const std::string path = internal::ChildPath(parent, name);
    const FolderMade made = MakeFolder(path, FolderAccess::OwnerOnly);
    if (made.Made()) return path;
    if (static_cast<DWORD>(made.error) != ERROR_ALREADY_EXISTS) made.ThrowIfFailed();
  }
  throw IoFailure::FromWindowsError(ERROR_ALREADY_EXISTS);
}

}  // namespace brindle
