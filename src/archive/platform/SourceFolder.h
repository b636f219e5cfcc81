#pragma once

// Reading a folder that repack and pack take files from. The folder is held
// by its descriptor and everything below it is reached relative to that,
// without following links: a link inside the folder is never read through,
// so the files taken are the folder's own, and only regular files are read
// (a FIFO or a device under an entry's name could block or never end). On
// Windows, links and junctions (reparse points) are left out as links are.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "archive/platform/HeldFolder.h"

namespace brindle {

// A regular file of a source folder, open for reading.
class FolderFile {
 public:
  // The file name of folder; nothing when no such name exists. Fails when
  // name is a link, a folder or anything else but a regular file.
  static std::optional<FolderFile> Open(const HeldFolder& folder, const std::string& name);

  // Reads up to count bytes; 0 only at the end of the file.
  std::size_t Read(std::uint8_t* destination, std::size_t count);
  // Reads count bytes, fewer only at the end of the file.
  std::size_t ReadFull(std::uint8_t* destination, std::size_t count);
  std::int64_t Size() const { return size_; }
  FileIdentity Identity() const { return identity_; }

 private:
  FolderFile(UniqueDescriptor descriptor, std::int64_t size, FileIdentity identity)
      : descriptor_(std::move(descriptor)), size_(size), identity_(identity) {}
  UniqueDescriptor descriptor_;
  std::int64_t size_ = 0;
  FileIdentity identity_;
};

// What a folder holds, each list in byte order of the names: regular files
// and real folders; links and everything else are left out.
struct FolderContents {
  std::vector<std::string> files;
  std::vector<std::string> folders;
};
FolderContents ListFolder(const HeldFolder& folder);

// The system's side of ListFolder (posix/ and windows/SourceFolder.cpp):
// the folder's regular files and real folders, in no particular order.
FolderContents ReadFolderEntries(const HeldFolder& folder);

// The folder below root reached through parts, or nothing when one of them
// is missing. A link or a file in the place of a part fails.
std::optional<HeldFolder> FindSubfolders(const HeldFolder& root,
                                         const std::vector<std::string>& parts);

}  // namespace brindle
