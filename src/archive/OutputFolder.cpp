/*
 * Reaches folders and files through the descriptor of an open folder, so work goes on in the same
 * folder even if its path is renamed meanwhile. New content goes to a temporary file in that
 * folder; CommitAs closes it and renames it to its final name, and a ReplacingFile destroyed
 * before that deletes it. Failed system calls mostly throw IoFailure, while the lookups that only
 * ask a question may answer with an empty or false result.
 */
#include "archive/OutputFolder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>

#include "archive/Failures.h"
#include "archive/internal/OutputFileParts.h"

namespace brindle {
namespace {

// open and openat may be interrupted by a signal before they do anything.
template <typename Call>
int RetryOnInterrupt(Call call) {
  int result;
  do {
    result = call();
  } while (result < 0 && errno == EINTR);
  return result;
}

}  // namespace

FileIdentity IdentityOf(NativeFile descriptor) {
  struct stat status {};
  if (::fstat(descriptor, &status) != 0) throw IoFailure::FromErrno(errno);
  return {static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino)};
}

// Follows links, unlike IdentityOfEntry, and gives nullopt for every failure, not just for a
// missing path.
std::optional<FileIdentity> IdentityOfPath(const std::string& path) {
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) return std::nullopt;
  return FileIdentity{static_cast<std::uint64_t>(status.st_dev),
                      static_cast<std::uint64_t>(status.st_ino)};
}

void UniqueDescriptor::Reset() {
  if (descriptor_ >= 0) ::close(descriptor_);
  // With -1 in place a second Reset does nothing; otherwise it could close an unrelated file that
  // has since been given the same number.
  descriptor_ = -1;
}

OutputFolder OutputFolder::Open(const std::string& path) {
  int descriptor =
      RetryOnInterrupt([&] { return ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); });
  if (descriptor < 0) {
    if (errno == ENOTDIR) throw IoFailure("Not a folder");
    throw IoFailure::FromErrno(errno);
  }
  return OutputFolder(UniqueDescriptor(descriptor), path);
}

OutputFolder OutputFolder::Subfolder(const std::string& name, bool create) const {
  // EEXIST is let through whatever holds the name: the open below accepts a folder and refuses the
  // rest.
  if (create && ::mkdirat(Descriptor(), name.c_str(), 0777) != 0 && errno != EEXIST) {
    throw IoFailure::FromErrno(errno);
  }
  // O_NOFOLLOW refuses a link in the last place; O_DIRECTORY refuses a file.
  int descriptor = RetryOnInterrupt([&] {
    return ::openat(Descriptor(), name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  });
  if (descriptor < 0) {
    if (errno == ELOOP || errno == ENOTDIR) {
      throw IoFailure("Not a folder (a link or a file stands in its place)");
    }
    throw IoFailure::FromErrno(errno);
  }
  return OutputFolder(UniqueDescriptor(descriptor), internal::ChildPath(path_, name));
}

OutputFolder OutputFolder::Duplicate() const {
  // The copy has its own descriptor, so either folder can be closed without affecting the other.
  int descriptor = ::fcntl(Descriptor(), F_DUPFD_CLOEXEC, 0);
  if (descriptor < 0) throw IoFailure::FromErrno(errno);
  return OutputFolder(UniqueDescriptor(descriptor), path_);
}

// A link is identified as itself, not as its target. Only a missing entry gives false, and
// identity is then left untouched.
bool OutputFolder::IdentityOfEntry(const std::string& name, FileIdentity& identity) const {
  struct stat status {};
  if (::fstatat(Descriptor(), name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
    if (errno == ENOENT) return false;
    throw IoFailure::FromErrno(errno);
  }
  identity = {static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino)};
  return true;
}

std::uint64_t OutputFolder::FreeBytes() const {
  struct statvfs status {};
  if (::fstatvfs(Descriptor(), &status) != 0) throw IoFailure::FromErrno(errno);
  // f_bavail counts the blocks open to unprivileged users, in units of f_frsize: 1000 blocks of
  // 4096 bytes give 4096000.
  return static_cast<std::uint64_t>(status.f_bavail) * status.f_frsize;
}

// A deleted folder that is still open answers fstat with a link count of 0. If fstat itself fails,
// the folder counts as not removed.
bool OutputFolder::Removed() const {
  struct stat status {};
  return ::fstat(Descriptor(), &status) == 0 && status.st_nlink == 0;
}

ReplacingFile::ReplacingFile(const OutputFolder& folder, std::string name)
    : folder_(folder), name_(std::move(name)) {
  constexpr mode_t kMode = S_IRUSR | S_IWUSR | S_IRGRP | S_IROTH;  // 0644
  // O_EXCL never opens what is there already, link or not; a name taken by
  // someone else is simply passed over for the next one.
  for (int attempt = 0; attempt < 100; ++attempt) {
    temporaryName_ = internal::TemporaryFileName(static_cast<unsigned long>(::getpid()));
    int descriptor = RetryOnInterrupt([&] {
      return ::openat(folder_.Descriptor(), temporaryName_.c_str(),
                      O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kMode);
    });
    if (descriptor >= 0) {
      descriptor_ = UniqueDescriptor(descriptor);
      return;
    }
    if (errno != EEXIST) {
      // O_CREAT makes a missing file no error, so ENOENT here points at the folder itself.
      if (errno == ENOENT && folder_.Removed()) throw IoFailure("The output folder is gone");
      throw IoFailure::FromErrno(errno);
    }
  }
  // All 100 names were taken. No file was created, so nothing is left behind although the
  // destructor does not run after a throwing constructor.
  throw IoFailure::FromErrno(EEXIST);
}

ReplacingFile::~ReplacingFile() {
  // After the rename the temporary name is no longer this object's, so there is nothing to delete.
  if (inPlace_) return;
  descriptor_.Reset();
  ::unlinkat(folder_.Descriptor(), temporaryName_.c_str(), 0);
}

namespace {

// write and pwrite may be interrupted by a signal before they write anything.
template <typename Call>
std::size_t WriteRetrying(Call call) {
  while (true) {
    ssize_t written = call();
    if (written >= 0) return static_cast<std::size_t>(written);
    if (errno != EINTR) throw IoFailure::FromErrno(errno);
  }
}

}  // namespace

void ReplacingFile::Write(const std::uint8_t* bytes, std::size_t count) {
  internal::WriteWhole(bytes, count,
                       [&](const std::uint8_t* from, std::size_t length, std::size_t) {
                         return WriteRetrying([&] { return ::write(descriptor_.Get(), from, length); });
                       });
}

void ReplacingFile::WriteAt(std::int64_t position, const std::uint8_t* bytes, std::size_t count) {
  internal::WriteWhole(
      bytes, count, [&](const std::uint8_t* from, std::size_t length, std::size_t done) {
        return WriteRetrying([&] {
          // The offset is explicit and the file's own write position stays put: with position 100
          // and done 40, the piece lands at 140.
          return ::pwrite(descriptor_.Get(), from, length,
                          static_cast<off_t>(position + static_cast<std::int64_t>(done)));
        });
      });
}

// Closes directly rather than through Reset, which drops the result of close and would hide a
// failed write.
void ReplacingFile::CloseReporting() {
  int descriptor = descriptor_.Release();
  // On Linux the descriptor is released even when close reports EINTR; a
  // delayed write error (NFS, a full quota) is reported here.
  if (::close(descriptor) != 0 && errno != EINTR) throw IoFailure::FromErrno(errno);
}

void ReplacingFile::CommitAs(const std::string& name) {
  // Closing comes first, so that a late write error throws while whatever already bears the final
  // name is still intact; the destructor then removes the temporary file.
  CloseReporting();
  if (::renameat(folder_.Descriptor(), temporaryName_.c_str(), folder_.Descriptor(),
                 name.c_str()) != 0) {
    throw IoFailure::FromErrno(errno);
  }
  inPlace_ = true;
}

}  // namespace brindle
