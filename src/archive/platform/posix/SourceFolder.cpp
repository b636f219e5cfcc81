#include "archive/platform/SourceFolder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "archive/Failures.h"

namespace brindle {

std::optional<FolderFile> FolderFile::Open(const HeldFolder& folder, const std::string& name) {
  // O_NONBLOCK: opening a FIFO must not wait for a writer; the type is
  // checked on the open descriptor, so nothing can change it in between.
  int descriptor;
  do {
    descriptor = ::openat(folder.Descriptor(), name.c_str(),
                          O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  } while (descriptor < 0 && errno == EINTR);
  if (descriptor < 0) {
    if (errno == ENOENT) return std::nullopt;
    if (errno == ELOOP) throw IoFailure("Not a regular file (a link)");
    throw IoFailure::FromErrno(errno);
  }
  UniqueDescriptor owned(descriptor);
  struct stat status {};
  if (::fstat(descriptor, &status) != 0) throw IoFailure::FromErrno(errno);
  if (!S_ISREG(status.st_mode)) throw IoFailure("Not a regular file");
  // Reads block as usual from here on.
  ::fcntl(descriptor, F_SETFL, ::fcntl(descriptor, F_GETFL) & ~O_NONBLOCK);
  FileIdentity identity{static_cast<std::uint64_t>(status.st_dev),
                        static_cast<std::uint64_t>(status.st_ino)};
  return FolderFile(std::move(owned), status.st_size, identity);
}

std::size_t FolderFile::Read(std::uint8_t* destination, std::size_t count) {
  while (true) {
    ssize_t received = ::read(descriptor_.Get(), destination, count);
    if (received >= 0) return static_cast<std::size_t>(received);
    if (errno != EINTR) throw IoFailure::FromErrno(errno);
  }
}

FolderContents ReadFolderEntries(const HeldFolder& folder) {
  // fdopendir takes the descriptor over, so it gets a copy of its own.
  int copy = ::openat(folder.Descriptor(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (copy < 0) throw IoFailure::FromErrno(errno);
  DIR* listing = ::fdopendir(copy);
  if (!listing) {
    int error = errno;
    ::close(copy);
    throw IoFailure::FromErrno(error);
  }
  FolderContents contents;
  errno = 0;
  while (const dirent* item = ::readdir(listing)) {
    std::string name = item->d_name;
    if (name == "." || name == "..") continue;
    struct stat status {};
    if (::fstatat(folder.Descriptor(), name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (S_ISREG(status.st_mode)) contents.files.push_back(std::move(name));
    if (S_ISDIR(status.st_mode)) contents.folders.push_back(std::move(name));
    errno = 0;
  }
  int error = errno;
  ::closedir(listing);
  if (error != 0) throw IoFailure::FromErrno(error);
  return contents;
}

}  // namespace brindle
