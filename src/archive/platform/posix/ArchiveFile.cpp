/*
 * Reads the open archive at given positions and tells whether its path still leads to the same
 * file. Reads go through the descriptor, while PathUnchanged looks the path up anew and compares
 * the answer with the stored look_.
 */
#include "archive/platform/ArchiveFile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

namespace brindle {

std::string ArchiveFile::AbsolutePath(const std::string& path) {
  std::error_code error;
  std::filesystem::path absolute = std::filesystem::absolute(path, error);
  if (error) throw IoFailure::FromErrno(error.value());
  return absolute.string();
}

std::size_t ArchiveFile::ReadAt(std::int64_t position, std::uint8_t* destination,
                                std::size_t count) const {
  if (position < 0) throw IoFailure::FromErrno(EINVAL);
  std::size_t total = 0;
  while (total < count) {
    // pread leaves the descriptor's own offset alone, so reads do not depend on each other's
    // order. A short read goes on from position + total.
    ssize_t received = ::pread(file_.Get(), destination + total, count - total,
                               static_cast<off_t>(position + static_cast<std::int64_t>(total)));
    if (received == 0) break;
    if (received < 0) {
      if (errno == EINTR) continue;
      throw IoFailure::FromErrno(errno);
    }
    total += static_cast<std::size_t>(received);
  }
  return total;
}

bool ArchiveFile::PathUnchanged() const {
  struct stat now {};
  // A path that cannot be looked up counts as changed. stat follows links, so a link turned to
  // another file is noticed too.
  if (::stat(absolutePath_.c_str(), &now) != 0) return false;
  return now.st_dev == look_.identity.device && now.st_ino == look_.identity.inode &&
         now.st_size == look_.size && now.st_mtim.tv_sec == look_.modifiedSeconds &&
         now.st_mtim.tv_nsec == look_.modifiedNanoseconds;
}

}  // namespace brindle
