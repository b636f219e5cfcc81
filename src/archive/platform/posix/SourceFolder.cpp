#include "archive/platform/SourceFolder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>

#include "archive/Failures.h"

namespace brindle {

std::size_t FolderFile::Read(std::uint8_t* destination, std::size_t count) {
  while (true) {
    ssize_t received = ::read(descriptor_.Get(), destination, count);
    if (received >= 0) return static_cast<std::size_t>(received);
    if (errno != EINTR) throw IoFailure::FromErrno(errno);
  }
}

FolderContents ReadFolderEntries(const HeldFolder& folder) {
  // fdopendir takes the descriptor over, so it gets a copy of its own.
  UniqueDescriptor copy(::openat(folder.Descriptor(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!copy.Valid()) throw IoFailure::FromErrno(errno);
  const std::unique_ptr<DIR, int (*)(DIR*)> listing(::fdopendir(copy.Get()), ::closedir);
  if (!listing) throw IoFailure::FromErrno(errno);
  copy.Release();
  FolderContents contents;
  while (true) {
    // readdir tells its end from its failure by errno alone: cleared before
    // every call, since a skipped name below may have set it.
    errno = 0;
    const dirent* item = ::readdir(listing.get());
    if (item == nullptr) break;
    std::string name = item->d_name;
    if (name == "." || name == "..") continue;
    struct stat status {};
    // A name gone since the listing saw it is skipped.
    if (::fstatat(folder.Descriptor(), name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (S_ISREG(status.st_mode)) contents.files.push_back(std::move(name));
    if (S_ISDIR(status.st_mode)) contents.folders.push_back(std::move(name));
  }
  if (errno != 0) throw IoFailure::FromErrno(errno);
  return contents;
}

}  // namespace brindle
