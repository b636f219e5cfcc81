#include "archive/platform/HeldFolder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

#include "archive/Failures.h"
#include "archive/platform/OutputFileParts.h"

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

HeldFolder HeldFolder::Open(const std::string& path) {
  int descriptor =
      RetryOnInterrupt([&] { return ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); });
  if (descriptor < 0) {
    if (errno == ENOTDIR) throw IoFailure("Not a folder");
    throw IoFailure::FromErrno(errno);
  }
  return HeldFolder(UniqueDescriptor(descriptor), path);
}

HeldFolder HeldFolder::Subfolder(const std::string& name, bool create) const {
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
  return HeldFolder(UniqueDescriptor(descriptor), internal::ChildPath(path_, name));
}

HeldFolder HeldFolder::Duplicate() const {
  int descriptor = ::fcntl(Descriptor(), F_DUPFD_CLOEXEC, 0);
  if (descriptor < 0) throw IoFailure::FromErrno(errno);
  return HeldFolder(UniqueDescriptor(descriptor), path_);
}

std::string HeldFolder::SystemPathOf(const std::string& name) const {
  // Files below the folder are reached through its descriptor; a path is
  // only for what must be named whole.
  return PathOf(name);
}

bool HeldFolder::IdentityOfEntry(const std::string& name, FileIdentity& identity) const {
  struct stat status {};
  if (::fstatat(Descriptor(), name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
    if (errno == ENOENT) return false;
    throw IoFailure::FromErrno(errno);
  }
  identity = {static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino)};
  return true;
}

std::uint64_t HeldFolder::FreeBytes() const {
  struct statvfs status {};
  if (::fstatvfs(Descriptor(), &status) != 0) throw IoFailure::FromErrno(errno);
  return static_cast<std::uint64_t>(status.f_bavail) * status.f_frsize;
}

bool HeldFolder::Removed() const {
  struct stat status {};
  return ::fstat(Descriptor(), &status) == 0 && status.st_nlink == 0;
}

namespace {

constexpr mode_t kFileMode = S_IRUSR | S_IWUSR | S_IRGRP | S_IROTH;  // 0644

// A file made without a name (O_TMPFILE) is given its name by linking
// /proc/self/fd/N; without /proc it could never be named, so it is not used.
std::atomic<bool> unnamedFilesAllowed{true};

bool AnonymousFilesCanBeNamed() {
  static const bool usable = ::access("/proc/self/fd", X_OK) == 0;
  return usable && unnamedFilesAllowed.load();
}

std::string DescriptorPath(int descriptor) {
  return "/proc/self/fd/" + std::to_string(descriptor);
}

}  // namespace

void AllowUnnamedOutputFiles(bool allowed) {
  unnamedFilesAllowed = allowed;
}

ReplacingFile::ReplacingFile(const HeldFolder& folder, std::string name)
    : folder_(folder), name_(std::move(name)) {
  // The new file starts without a name where the file system allows: it
  // has no entry in the folder until it is whole, and nothing is left
  // behind if the program is killed while writing it.
  if (AnonymousFilesCanBeNamed()) {
    int descriptor = RetryOnInterrupt([&] {
      return ::openat(folder_.Descriptor(), ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, kFileMode);
    });
    if (descriptor >= 0) {
      descriptor_ = UniqueDescriptor(descriptor);
      return;
    }
    // Other file systems (and older kernels) refuse it in one of these ways.
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) ThrowCreateFailure();
  }
  CreateNamed();
}

namespace {

// The first fresh temporary name that claim(name) can take; claim returns
// false when the name is taken already (by someone else: it is simply
// passed over for the next one) and throws on any other failure.
template <typename Claim>
std::string ClaimTemporaryName(Claim claim) {
  for (int attempt = 0; attempt < internal::kTemporaryNameAttempts; ++attempt) {
    std::string name = internal::TemporaryFileName(static_cast<unsigned long>(::getpid()));
    if (claim(name)) return name;
  }
  throw IoFailure::FromErrno(EEXIST);
}

}  // namespace

void ReplacingFile::CreateNamed() {
  // O_EXCL never opens what is there already, link or not.
  temporaryName_ = ClaimTemporaryName([&](const std::string& name) {
    int descriptor = RetryOnInterrupt([&] {
      return ::openat(folder_.Descriptor(), name.c_str(),
                      O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kFileMode);
    });
    if (descriptor >= 0) {
      descriptor_ = UniqueDescriptor(descriptor);
      return true;
    }
    if (errno != EEXIST) ThrowCreateFailure();
    return false;
  });
}

void ReplacingFile::ThrowCreateFailure() const {
  const int error = errno;
  // A removed folder answers ENOENT to a name, and other codes to a file
  // without one.
  if (folder_.Removed()) throw IoFailure("The output folder is gone");
  throw IoFailure::FromErrno(error);
}

bool ReplacingFile::LinkAs(const std::string& name) {
  if (::linkat(AT_FDCWD, DescriptorPath(descriptor_.Get()).c_str(), folder_.Descriptor(),
               name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
    return true;
  }
  if (errno == EEXIST) return false;
  throw IoFailure::FromErrno(errno);
}

ReplacingFile::~ReplacingFile() {
  if (inPlace_) return;
  descriptor_.Reset();
  if (!temporaryName_.empty()) ::unlinkat(folder_.Descriptor(), temporaryName_.c_str(), 0);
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
  internal::WriteWhole(
      bytes, count, [&](const std::uint8_t* from, std::size_t length, std::size_t) {
        return WriteRetrying([&] { return ::write(descriptor_.Get(), from, length); });
      });
}

void ReplacingFile::WriteAt(std::int64_t position, const std::uint8_t* bytes, std::size_t count) {
  internal::WriteWhole(
      bytes, count, [&](const std::uint8_t* from, std::size_t length, std::size_t done) {
        return WriteRetrying([&] {
          return ::pwrite(descriptor_.Get(), from, length,
                          static_cast<off_t>(position + static_cast<std::int64_t>(done)));
        });
      });
}

void ReplacingFile::CloseReporting() {
  descriptor_.Close();
}

void ReplacingFile::CommitAs(const std::string& name) {
  Place(name, nullptr);
}

bool ReplacingFile::CommitAsSparing(const std::string& name, const FileIdentity& spared) {
  return Place(name, &spared);
}

bool ReplacingFile::Place(const std::string& name, const FileIdentity* spared) {
  bool taken = false;
  if (temporaryName_.empty()) {
    // Most names are new in their folder: linking the file under its name
    // settles it, as a link never replaces anything.
    if (LinkAs(name)) {
      inPlace_ = true;
      try {
        CloseReporting();
      } catch (const Failure&) {
        ::unlinkat(folder_.Descriptor(), name.c_str(), 0);
        throw;
      }
      return true;
    }
    // The name is taken: the file gets a temporary name and is renamed
    // over it, as a named temporary file is.
    taken = true;
    temporaryName_ = ClaimTemporaryName([&](const std::string& name) { return LinkAs(name); });
  }
  CloseReporting();
  if (spared == nullptr) {
    RenameOver(name);
    return true;
  }
  // A rename that may not replace anything settles a new name at once; only
  // a name that is taken needs a look at what stands there. File systems
  // without this kind of rename answer EINVAL.
  if (!taken) {
    if (::renameat2(folder_.Descriptor(), temporaryName_.c_str(), folder_.Descriptor(),
                    name.c_str(), RENAME_NOREPLACE) == 0) {
      inPlace_ = true;
      return true;
    }
    if (errno != EEXIST && errno != EINVAL && errno != ENOSYS) throw IoFailure::FromErrno(errno);
  }
  FileIdentity standing;
  if (folder_.IdentityOfEntry(name, standing) && standing == *spared) return false;
  RenameOver(name);
  return true;
}

void ReplacingFile::RenameOver(const std::string& name) {
  if (::renameat(folder_.Descriptor(), temporaryName_.c_str(), folder_.Descriptor(),
                 name.c_str()) != 0) {
    throw IoFailure::FromErrno(errno);
  }
  inPlace_ = true;
}

}  // namespace brindle
