#pragma once

// An archive opened once for random access by several readers at a time:
// reads name their position (pread), so no reader moves another's place.
// The file is expected to stay as it was while it is open; Unchanged() tells,
// cheaply, whether it still does, by comparing what the open descriptor and
// the path report now with what they reported at the open.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "archive/ByteSource.h"
#include "archive/Failures.h"
#include "archive/platform/NativeFile.h"
#include "archive/platform/RegularFile.h"

namespace brindle {

// The archive was modified or replaced while it was open: bytes read from it
// now could mix the old and the new file.
class ArchiveChangedFailure : public IoFailure {
 public:
  ArchiveChangedFailure() : IoFailure("The archive has changed since it was opened") {}
};

class ArchiveFile {
 public:
  // Opens path for reading. Anything but a regular file (a folder, a pipe, a
  // device) is refused with "Not a regular file".
  static std::unique_ptr<ArchiveFile> Open(const std::string& path);
  ArchiveFile(const ArchiveFile&) = delete;
  ArchiveFile& operator=(const ArchiveFile&) = delete;

  // Reads up to count bytes at position; fewer only at the end of the file.
  // Safe to call from several threads at once.
  std::size_t ReadAt(std::int64_t position, std::uint8_t* destination, std::size_t count) const;

  // The size and the modification time that the open found.
  std::int64_t Size() const { return look_.size; }
  std::int64_t ModifiedSeconds() const { return look_.modifiedSeconds; }
  std::int64_t ModifiedNanoseconds() const { return look_.modifiedNanoseconds; }

  // True while both the open descriptor and the path (made absolute at the
  // open) still show the file that was opened: the same device and inode,
  // size and modification time. Two system calls.
  bool Unchanged() const;

  // A ByteSource over this file with a position of its own, for an
  // ArchiveStream; the file must outlive it. Closing it leaves the file open.
  std::unique_ptr<ByteSource> NewSource() const;

 private:
  ArchiveFile(UniqueDescriptor file, std::string absolutePath, const FileLook& look)
      : file_(std::move(file)), absolutePath_(std::move(absolutePath)), look_(look) {}

  // The absolute form of path, for Unchanged().
  static std::string AbsolutePath(const std::string& path);
  // True when what the path names now is still the file that was opened.
  bool PathUnchanged() const;

  UniqueDescriptor file_;
  std::string absolutePath_;
  FileLook look_;
};

}  // namespace brindle
