// What reading a source folder does the same way on every system; the
// system calls are in posix/SourceFolder.cpp and windows/SourceFolder.cpp.

#include "archive/platform/SourceFolder.h"

#include <algorithm>

#include "archive/Failures.h"
#include "archive/platform/RegularFile.h"

namespace brindle {

std::optional<FolderFile> FolderFile::Open(const HeldFolder& folder, const std::string& name) {
  OpenedFile opened = OpenRegularFileIn(folder, name);
  switch (opened.kind) {
    case FileKind::Regular:
      // Size and identity are the ones looked up at opening; size_ stays as it is if the file
      // grows later.
      return FolderFile(std::move(opened.file), opened.look.size, opened.look.identity);
    case FileKind::Missing:
      return std::nullopt;
    case FileKind::Link:
      throw IoFailure("Not a regular file (a link)");
    case FileKind::Folder:
    case FileKind::Other:
      break;
  }
  throw IoFailure("Not a regular file");
}

std::size_t FolderFile::ReadFull(std::uint8_t* destination, std::size_t count) {
  std::size_t filled = 0;
  // Read may give less than was asked before the end, so the pieces are joined: asked for 10 and
  // given 4, the loop next asks for 6 at destination + 4.
  while (filled < count) {
    std::size_t received = Read(destination + filled, count - filled);
    if (received == 0) break;
    filled += received;
  }
  return filled;
}

FolderContents ListFolder(const HeldFolder& folder) {
  FolderContents contents = ReadFolderEntries(folder);
  // std::string compares its characters as unsigned bytes, so the order depends neither on the
  // locale nor on how the system lists entries.
  std::sort(contents.files.begin(), contents.files.end());
  std::sort(contents.folders.begin(), contents.folders.end());
  return contents;
}

std::optional<HeldFolder> FindSubfolders(const HeldFolder& root,
                                         const std::vector<std::string>& parts) {
  std::optional<HeldFolder> folder;
  const HeldFolder* at = &root;
  for (const std::string& part : parts) {
    FileIdentity ignored;
    // Looking first separates a missing part, which gives nothing, from the failures that
    // Subfolder throws; the identity itself is not used.
    if (!at->IdentityOfEntry(part, ignored)) return std::nullopt;
    // The next folder is opened before emplace destroys the old value, so at may point into folder
    // here.
    folder.emplace(at->Subfolder(part, false));
    at = &*folder;
  }
  // Without parts the loop never ran; root is only borrowed, so the result gets a descriptor of
  // its own.
  if (!folder) folder.emplace(HeldFolder::Open(root.Path()));
  return folder;
}

}  // namespace brindle
