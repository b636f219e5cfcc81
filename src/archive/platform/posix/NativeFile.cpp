/*
 * Identifies an open file by device and inode, and closes descriptors in two ways: Reset drops a
 * close error, while Close throws it.
 */
#include "archive/platform/NativeFile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "archive/Failures.h"

namespace brindle {

FileIdentity IdentityOf(NativeFile descriptor) {
  struct stat status {};
  if (::fstat(descriptor, &status) != 0) throw IoFailure::FromErrno(errno);
  return {static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino)};
}

void UniqueDescriptor::Reset() {
  if (descriptor_ >= 0) ::close(descriptor_);
  descriptor_ = NoNativeFile;
}

void UniqueDescriptor::Close() {
  if (!Valid()) return;
  // Ownership is given up before closing, so a failed close is not repeated on a number that may
  // already belong to another file.
  const int descriptor = Release();
  // On Linux the descriptor is released even when close reports EINTR.
  if (::close(descriptor) != 0 && errno != EINTR) throw IoFailure::FromErrno(errno);
}

}  // namespace brindle
