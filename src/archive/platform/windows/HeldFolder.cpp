// The safe output layer on Windows. Windows has no openat: the folder is held
// by a handle opened without FILE_SHARE_DELETE, so that no one can rename or
// remove it (and with it the path below) while it is held, and the files in
// it are reached by path. Where the POSIX layer refuses a link (O_NOFOLLOW),
// this one refuses a reparse point: a symbolic link or a junction.
//
// Every path below the folder is given to the system in the \\?\ form of
// the folder's full path, resolved once when the folder is opened
// (SystemPathOf): a name joined to it is taken as it is, the length limit
// of MAX_PATH does not apply, and a part of the user's path that Windows
// trims ("out " for "out") is trimmed once, not again under each name.

#include <windows.h>

#include "archive/platform/HeldFolder.h"
#include "archive/platform/OutputFileParts.h"
#include "archive/platform/windows/WindowsFiles.h"

namespace brindle {
namespace {

// Opens the folder at path, following links only when follow is set; fails
// when path is no folder.
HANDLE OpenFolder(const std::string& path, bool follow) {
  DWORD flags = FILE_FLAG_BACKUP_SEMANTICS | (follow ? 0 : FILE_FLAG_OPEN_REPARSE_POINT);
  HANDLE handle =
      ::CreateFileW(windows::WidePath(path).c_str(), FILE_LIST_DIRECTORY | FILE_READ_ATTRIBUTES,
                    FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, flags, nullptr);
  return handle;
}

// name inside the folder whose system path is folder.
std::string Joined(const std::string& folder, const std::string& name) {
  if (!folder.empty() && folder.back() == '\\') return folder + name;
  return folder + '\\' + name;
}

}  // namespace

HeldFolder HeldFolder::Open(const std::string& path) {
  // A device (NUL, CON, COM1:) is no folder, and is never opened as one.
  if (windows::NamesDevice(path)) throw IoFailure("Not a folder");
  const std::string systemPath = windows::SystemPath(path);
  if (windows::NamesDevice(systemPath)) throw IoFailure("Not a folder");
  UniqueDescriptor folder = windows::Own(OpenFolder(systemPath, true));
  if (!folder.Valid()) windows::ThrowLastError();
  if ((windows::InfoOf(folder).attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
    throw IoFailure("Not a folder");
  }
  return HeldFolder(std::move(folder), path, systemPath);
}

HeldFolder HeldFolder::Subfolder(const std::string& name, bool create) const {
  const std::string systemPath = SystemPathOf(name);
  if (create && !::CreateDirectoryW(windows::WidePath(systemPath).c_str(), nullptr) &&
      ::GetLastError() != ERROR_ALREADY_EXISTS) {
    windows::ThrowLastError();
  }
  UniqueDescriptor folder = windows::Own(OpenFolder(systemPath, false));
  if (!folder.Valid()) windows::ThrowLastError();
  DWORD attributes = windows::InfoOf(folder).attributes;
  if (windows::IsReparsePoint(attributes) || (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
    throw IoFailure("Not a folder (a link or a file stands in its place)");
  }
  return HeldFolder(std::move(folder), PathOf(name), systemPath);
}

std::string HeldFolder::SystemPathOf(const std::string& name) const {
  return Joined(systemPath_, name);
}

HeldFolder HeldFolder::Duplicate() const {
  HANDLE process = ::GetCurrentProcess();
  HANDLE copy = nullptr;
  if (!::DuplicateHandle(process, windows::AsHandle(Descriptor()), process, &copy, 0, FALSE,
                         DUPLICATE_SAME_ACCESS)) {
    windows::ThrowLastError();
  }
  return HeldFolder(windows::Own(copy), path_, systemPath_);
}

bool HeldFolder::IdentityOfEntry(const std::string& name, FileIdentity& identity) const {
  UniqueDescriptor entry = windows::Own(windows::OpenForLooking(SystemPathOf(name)));
  if (!entry.Valid()) {
    DWORD error = ::GetLastError();
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return false;
    throw IoFailure::FromWindowsError(error);
  }
  identity = windows::InfoOf(entry).identity;
  return true;
}

std::uint64_t HeldFolder::FreeBytes() const {
  ULARGE_INTEGER available{};
  if (!::GetDiskFreeSpaceExW(windows::WidePath(SystemPathOf("")).c_str(), &available, nullptr,
                             nullptr)) {
    windows::ThrowLastError();
  }
  return available.QuadPart;
}

bool HeldFolder::Removed() const {
  FILE_STANDARD_INFO information{};
  return ::GetFileInformationByHandleEx(windows::AsHandle(Descriptor()), FileStandardInfo,
                                        &information, sizeof information) &&
         information.DeletePending;
}

ReplacingFile::ReplacingFile(const HeldFolder& folder, std::string name)
    : folder_(folder), name_(std::move(name)) {
  // CREATE_NEW never opens what is there already, link or not; a name taken
  // by someone else is simply passed over for the next one.
  for (int attempt = 0; attempt < internal::kTemporaryNameAttempts; ++attempt) {
    temporaryName_ = internal::TemporaryFileName(::GetCurrentProcessId());
    HANDLE handle = ::CreateFileW(windows::WidePath(folder_.SystemPathOf(temporaryName_)).c_str(),
                                  GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle != INVALID_HANDLE_VALUE) {
      descriptor_ = windows::Own(handle);
      return;
    }
    DWORD error = ::GetLastError();
    if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) {
      if (folder_.Removed()) throw IoFailure("The output folder is gone");
      throw IoFailure::FromWindowsError(error);
    }
  }
  throw IoFailure::FromWindowsError(ERROR_FILE_EXISTS);
}

ReplacingFile::~ReplacingFile() {
  if (inPlace_) return;
  descriptor_.Reset();
  ::DeleteFileW(windows::WidePath(folder_.SystemPathOf(temporaryName_)).c_str());
}

namespace {

DWORD Chunk(std::size_t length) {
  return static_cast<DWORD>(std::min(length, windows::kMostBytesPerCall));
}

std::size_t WriteOnce(HANDLE file, const std::uint8_t* from, std::size_t length, OVERLAPPED* at) {
  DWORD written = 0;
  if (!::WriteFile(file, from, Chunk(length), &written, at)) windows::ThrowLastError();
  return written;
}

}  // namespace

void ReplacingFile::Write(const std::uint8_t* bytes, std::size_t count) {
  internal::WriteWhole(
      bytes, count, [&](const std::uint8_t* from, std::size_t length, std::size_t) {
        return WriteOnce(windows::AsHandle(descriptor_.Get()), from, length, nullptr);
      });
}

void ReplacingFile::WriteAt(std::int64_t position, const std::uint8_t* bytes, std::size_t count) {
  // A write at a given offset moves the file pointer of a handle opened for
  // synchronous use, so the place where Write goes on is put back after it.
  HANDLE file = windows::AsHandle(descriptor_.Get());
  LARGE_INTEGER here{};
  if (!::SetFilePointerEx(file, LARGE_INTEGER{}, &here, FILE_CURRENT)) windows::ThrowLastError();
  internal::WriteWhole(bytes, count,
                       [&](const std::uint8_t* from, std::size_t length, std::size_t done) {
                         std::uint64_t offset = static_cast<std::uint64_t>(position) + done;
                         OVERLAPPED at{};
                         at.Offset = static_cast<DWORD>(offset);
                         at.OffsetHigh = static_cast<DWORD>(offset >> 32);
                         return WriteOnce(file, from, length, &at);
                       });
  if (!::SetFilePointerEx(file, here, nullptr, FILE_BEGIN)) windows::ThrowLastError();
}

void ReplacingFile::CloseReporting() {
  descriptor_.Close();
}

void AllowUnnamedOutputFiles(bool) {
  // Every new file starts under a temporary name here.
}

void ReplacingFile::CommitAs(const std::string& name) {
  CloseReporting();
  RenameOver(name);
}

bool ReplacingFile::CommitAsSparing(const std::string& name, const FileIdentity& spared) {
  CloseReporting();
  // A move that may not replace anything settles a new name at once; only a
  // name that is taken needs a look at what stands there.
  if (::MoveFileExW(windows::WidePath(folder_.SystemPathOf(temporaryName_)).c_str(),
                    windows::WidePath(folder_.SystemPathOf(name)).c_str(), 0)) {
    inPlace_ = true;
    return true;
  }
  const DWORD error = ::GetLastError();
  if (error != ERROR_ALREADY_EXISTS && error != ERROR_FILE_EXISTS) {
    throw IoFailure::FromWindowsError(error);
  }
  FileIdentity standing;
  if (folder_.IdentityOfEntry(name, standing) && standing == spared) return false;
  RenameOver(name);
  return true;
}

void ReplacingFile::RenameOver(const std::string& name) {
  // Replacing a link renames over the link itself, as rename does.
  if (!::MoveFileExW(windows::WidePath(folder_.SystemPathOf(temporaryName_)).c_str(),
                     windows::WidePath(folder_.SystemPathOf(name)).c_str(),
                     MOVEFILE_REPLACE_EXISTING)) {
    windows::ThrowLastError();
  }
  inPlace_ = true;
}

}  // namespace brindle
