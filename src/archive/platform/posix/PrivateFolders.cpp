#include "archive/platform/PrivateFolders.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <filesystem>
#include <system_error>

#include "archive/Failures.h"
#include "archive/platform/Folders.h"
#include "archive/platform/OutputFileParts.h"

namespace brindle {
namespace {

// A folder without its lock may be one whose program is between making the
// folder and locking it: left alone while this young.
constexpr std::time_t kLocklessGraceSeconds = 60;

UniqueDescriptor OpenLock(const std::string& folder, int flags) {
  return UniqueDescriptor(::open(internal::ChildPath(folder, kPrivateFolderLock).c_str(),
                                 flags | O_RDWR | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0600));
}

}  // namespace

void internal::RemovePrivateTree(const std::string& path) {
  // remove_all takes links inside the folder away as links, never what they
  // point at.
  std::error_code ignored;
  std::filesystem::remove_all(std::filesystem::path(path), ignored);
}

// True when folder is a private folder of this user that no program holds.
bool internal::AbandonedPrivateFolder(const std::string& folder) {
  struct stat status {};
  if (::lstat(folder.c_str(), &status) != 0) return false;
  if (!S_ISDIR(status.st_mode) || status.st_uid != ::geteuid()) return false;
  if ((status.st_mode & 07777) != S_IRWXU) return false;
  UniqueDescriptor lock = OpenLock(folder, 0);
  if (!lock.Valid()) {
    return errno == ENOENT && std::time(nullptr) - status.st_mtime > kLocklessGraceSeconds;
  }
  // A running program holds the lock; the lock goes with its process.
  return ::flock(lock.Get(), LOCK_EX | LOCK_NB) == 0;
}

OwnedPrivateFolder::OwnedPrivateFolder(const std::string& parent, const std::string& prefix)
    : path_(MakePrivateFolder(parent, prefix)) {
  lock_ = OpenLock(path_, O_CREAT | O_EXCL);
  if (!lock_.Valid() || ::flock(lock_.Get(), LOCK_EX | LOCK_NB) != 0) {
    const int error = errno;
    internal::RemovePrivateTree(path_);
    throw IoFailure::FromErrno(error);
  }
}

OwnedPrivateFolder::~OwnedPrivateFolder() {
  internal::RemovePrivateTree(path_);
}

}  // namespace brindle
