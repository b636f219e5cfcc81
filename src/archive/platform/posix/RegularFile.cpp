#include "archive/platform/RegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "archive/Failures.h"

namespace brindle {
namespace {

// O_NONBLOCK keeps the open of a FIFO from waiting for a writer; O_NOCTTY
// keeps a terminal from becoming ours. Neither matters for a regular file.
constexpr int kOpenFlags = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;

FileLook LookOf(const struct stat& status) {
  FileLook look;
  look.identity = {static_cast<std::uint64_t>(status.st_dev),
                   static_cast<std::uint64_t>(status.st_ino)};
  look.size = status.st_size;
  look.modifiedSeconds = status.st_mtim.tv_sec;
  look.modifiedNanoseconds = status.st_mtim.tv_nsec;
  return look;
}

// Opens at folder (AT_FDCWD for a path) and retries an open that a signal
// interrupted before it did anything; -1 with errno when it fails.
int OpenRetrying(int folder, const std::string& name, int flags) {
  int descriptor;
  do {
    descriptor = ::openat(folder, name.c_str(), flags);
  } while (descriptor < 0 && errno == EINTR);
  return descriptor;
}

// Checks the kind of what descriptor opened; a regular file is made to
// wait in reads as usual (they never do for a regular file, but a flag that
// means nothing is better gone).
OpenedFile Classify(UniqueDescriptor descriptor) {
  struct stat status {};
  if (::fstat(descriptor.Get(), &status) != 0) throw IoFailure::FromErrno(errno);
  OpenedFile opened;
  if (S_ISDIR(status.st_mode)) {
    opened.kind = FileKind::Folder;
    return opened;
  }
  if (!S_ISREG(status.st_mode)) {
    opened.kind = FileKind::Other;
    return opened;
  }
  const int flags = ::fcntl(descriptor.Get(), F_GETFL);
  if (flags < 0 || ::fcntl(descriptor.Get(), F_SETFL, flags & ~O_NONBLOCK) != 0) {
    throw IoFailure::FromErrno(errno);
  }
  opened.kind = FileKind::Regular;
  opened.look = LookOf(status);
  opened.file = std::move(descriptor);
  return opened;
}

}  // namespace

FileLook LookAt(NativeFile file) {
  struct stat status {};
  if (::fstat(file, &status) != 0) throw IoFailure::FromErrno(errno);
  return LookOf(status);
}

OpenedFile OpenRegularFile(const std::string& path, ReadingOrder) {
  // Linux reads ahead by itself; the order is a hint for Windows.
  const int descriptor = OpenRetrying(AT_FDCWD, path, kOpenFlags);
  if (descriptor < 0) throw IoFailure::FromErrno(errno);
  return Classify(UniqueDescriptor(descriptor));
}

OpenedFile OpenRegularFileIn(const HeldFolder& folder, const std::string& name) {
  const int descriptor = OpenRetrying(folder.Descriptor(), name, kOpenFlags | O_NOFOLLOW);
  if (descriptor < 0) {
    OpenedFile opened;
    if (errno == ENOENT) {
      opened.kind = FileKind::Missing;
      return opened;
    }
    if (errno == ELOOP) {
      opened.kind = FileKind::Link;
      return opened;
    }
    throw IoFailure::FromErrno(errno);
  }
  return Classify(UniqueDescriptor(descriptor));
}

}  // namespace brindle
