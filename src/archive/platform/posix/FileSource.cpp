#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "archive/ByteSource.h"
#include "archive/Failures.h"

namespace brindle {

std::unique_ptr<FileSource> FileSource::Open(const std::string& path) {
  // Opened without waiting: opening a named pipe for reading would wait for
  // a writer, for ever if none comes. Only a regular file is an archive.
  int descriptor;
  do {
    descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  } while (descriptor < 0 && errno == EINTR);
  if (descriptor < 0) throw IoFailure::FromErrno(errno);
  std::unique_ptr<FileSource> source(new FileSource(descriptor));

  struct stat status;
  if (::fstat(descriptor, &status) != 0) throw IoFailure::FromErrno(errno);
  // A folder opens for reading on Linux; refuse it as opening a folder as a
  // file fails elsewhere.
  if (S_ISDIR(status.st_mode)) throw IoFailure::FromErrno(EISDIR);
  if (!S_ISREG(status.st_mode)) {
    throw IoFailure("Not a regular file (a pipe, device or socket cannot be read as an archive)");
  }
  // Reads of a regular file never wait anyway; the flag goes for clarity.
  const int flags = ::fcntl(descriptor, F_GETFL);
  if (flags < 0 || ::fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    throw IoFailure::FromErrno(errno);
  }
  return source;
}

FileSource::~FileSource() {
  if (descriptor_ >= 0) ::close(static_cast<int>(descriptor_));
}

std::size_t FileSource::Read(std::uint8_t* destination, std::size_t count) {
  while (true) {
    ssize_t received = ::read(static_cast<int>(descriptor_), destination, count);
    if (received >= 0) return static_cast<std::size_t>(received);
    if (errno != EINTR) throw IoFailure::FromErrno(errno);
  }
}

void FileSource::Seek(std::int64_t position) {
  if (::lseek(static_cast<int>(descriptor_), static_cast<off_t>(position), SEEK_SET) < 0) {
    throw IoFailure::FromErrno(errno);
  }
}

void FileSource::Close() {
  if (descriptor_ < 0) return;
  int descriptor = static_cast<int>(descriptor_);
  descriptor_ = -1;
  if (::close(descriptor) != 0 && errno != EINTR) throw IoFailure::FromErrno(errno);
}

std::optional<SourceFile> FileSource::File() const {
  struct stat status {};
  if (descriptor_ < 0 || ::fstat(static_cast<int>(descriptor_), &status) != 0) return std::nullopt;
  return SourceFile{
      {static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino)},
      static_cast<std::uint64_t>(status.st_size)};
}

}  // namespace brindle
