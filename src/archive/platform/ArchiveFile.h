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
  ~ArchiveFile();
  ArchiveFile(const ArchiveFile&) = delete;
  ArchiveFile& operator=(const ArchiveFile&) = delete;

  // Reads up to count bytes at position; fewer only at the end of the file.
  // Safe to call from several threads at once.
  std::size_t ReadAt(std::int64_t position, std::uint8_t* destination, std::size_t count) const;

  // The size and the modification time that the open found.
  std::int64_t Size() const { return size_; }
  std::int64_t ModifiedSeconds() const { return modifiedSeconds_; }
  std::int64_t ModifiedNanoseconds() const { return modifiedNanoseconds_; }

  // True while both the open descriptor and the path (made absolute at the
  // open) still show the file that was opened: the same device and inode,
  // size and modification time. Two system calls.
  bool Unchanged() const;

  // A ByteSource over this file with a position of its own, for an
  // ArchiveStream; the file must outlive it. Closing it leaves the file open.
  std::unique_ptr<ByteSource> NewSource() const;

 private:
  ArchiveFile() = default;

  std::intptr_t descriptor_ = -1;  // a file descriptor, or on Windows a HANDLE
  std::string absolutePath_;
  std::uint64_t device_ = 0;
  std::uint64_t inode_ = 0;
  std::int64_t size_ = 0;
  std::int64_t modifiedSeconds_ = 0;
  std::int64_t modifiedNanoseconds_ = 0;
};

}  // namespace brindle
