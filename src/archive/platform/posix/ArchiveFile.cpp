#include "archive/platform/ArchiveFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

namespace brindle {
namespace {

bool SameFile(const struct stat& status, std::uint64_t device, std::uint64_t inode,
              std::int64_t size, std::int64_t seconds, std::int64_t nanoseconds) {
  return status.st_dev == device && status.st_ino == inode && status.st_size == size &&
         status.st_mtim.tv_sec == seconds && status.st_mtim.tv_nsec == nanoseconds;
}

}  // namespace

std::unique_ptr<ArchiveFile> ArchiveFile::Open(const std::string& path) {
  std::unique_ptr<ArchiveFile> file(new ArchiveFile());
  // O_NONBLOCK keeps the open of a pipe from waiting for a writer; it is
  // refused below, and regular files ignore the flag.
  int descriptor;
  do {
    descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  } while (descriptor < 0 && errno == EINTR);
  if (descriptor < 0) throw IoFailure::FromErrno(errno);
  file->descriptor_ = descriptor;
  struct stat status;
  if (::fstat(descriptor, &status) != 0) throw IoFailure::FromErrno(errno);
  if (!S_ISREG(status.st_mode)) throw IoFailure("Not a regular file");
  std::error_code error;
  std::filesystem::path absolute = std::filesystem::absolute(path, error);
  if (error) throw IoFailure::FromErrno(error.value());
  file->absolutePath_ = absolute.string();
  file->device_ = status.st_dev;
  file->inode_ = status.st_ino;
  file->size_ = status.st_size;
  file->modifiedSeconds_ = status.st_mtim.tv_sec;
  file->modifiedNanoseconds_ = status.st_mtim.tv_nsec;
  return file;
}

ArchiveFile::~ArchiveFile() {
  if (descriptor_ >= 0) ::close(static_cast<int>(descriptor_));
}

std::size_t ArchiveFile::ReadAt(std::int64_t position, std::uint8_t* destination,
                                std::size_t count) const {
  if (position < 0) throw IoFailure::FromErrno(EINVAL);
  std::size_t total = 0;
  while (total < count) {
    ssize_t received = ::pread(static_cast<int>(descriptor_), destination + total, count - total,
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

bool ArchiveFile::Unchanged() const {
  struct stat now;
  if (::fstat(static_cast<int>(descriptor_), &now) != 0 ||
      !SameFile(now, device_, inode_, size_, modifiedSeconds_, modifiedNanoseconds_)) {
    return false;
  }
  if (::stat(absolutePath_.c_str(), &now) != 0) return false;
  return SameFile(now, device_, inode_, size_, modifiedSeconds_, modifiedNanoseconds_);
}

}  // namespace brindle
