#pragma once

// Where extracted and newly written files go.
//
// Output never passes through a path that someone else can change under us.
// The folder is opened once and held by its descriptor; every file and
// subfolder below it is reached relative to that descriptor, subfolders are
// opened without following links, and each file is written as a new file
// that gets its final name only when it is whole: a file without a name
// (O_TMPFILE) linked under it, or, where a name stands already or the file
// system cannot make such files, a temporary file beside it renamed over
// it. So a link, a FIFO or a device standing under an output's name
// is replaced, never written through; an earlier file of that name stays
// untouched until the new one is complete; and a failed file leaves nothing
// behind.
//
// On Windows (windows/HeldFolder.cpp) the folder is held by a handle that lets
// no one rename or remove it while it is open, files below it are reached by
// path, and links and junctions (reparse points) are refused in the same
// places where a link is refused here.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "archive/ByteSink.h"
#include "archive/ByteSource.h"
#include "archive/platform/NativeFile.h"

namespace brindle {

// A folder held open for writing into.
class HeldFolder {
 public:
  // Opens the folder at path. The path is the user's own choice and may pass
  // through links; what lies below it is reached without following any.
  // "Not a folder" when path names something else.
  static HeldFolder Open(const std::string& path);

  // The subfolder name of this folder, created when missing and create is
  // set. A link, or anything that is not a folder, under that name is
  // refused. name must be a single safe component.
  HeldFolder Subfolder(const std::string& name, bool create) const;

  // The same folder, on a descriptor of its own.
  HeldFolder Duplicate() const;

  NativeFile Descriptor() const { return descriptor_.Get(); }
  // The path the folder was opened by, for messages and for building the
  // path of a file inside it.
  const std::string& Path() const { return path_; }

  // The path of name in this folder: Path(), '/' and name.
  std::string PathOf(const std::string& name) const;
  // The path of name in this folder as the system is given it. On Windows
  // it is the folder's full path in the \\?\ form, '\\' and name: no
  // length limit applies, and the folder is the one the user's path named
  // when the folder was opened, trailing dots and spaces taken off as
  // Windows takes them off there. Elsewhere it is PathOf(name).
  std::string SystemPathOf(const std::string& name) const;

  // The identity of what stands under name in this folder (links are not
  // followed), or false when nothing does.
  bool IdentityOfEntry(const std::string& name, FileIdentity& identity) const;

  // Bytes that an unprivileged writer may still put on the folder's file
  // system.
  std::uint64_t FreeBytes() const;

  // True once the folder has been removed (it has no links left), so that
  // a failure inside it can say so instead of "File not found".
  bool Removed() const;

 private:
  HeldFolder(UniqueDescriptor descriptor, std::string path, std::string systemPath = {})
      : descriptor_(std::move(descriptor)),
        path_(std::move(path)),
        systemPath_(std::move(systemPath)) {}

  UniqueDescriptor descriptor_;
  std::string path_;
  // The folder's path as the system is given it (Windows only; see
  // SystemPathOf).
  std::string systemPath_;
};

// New files start without a name where the file system allows (see
// ReplacingFile). Turned off, every new file starts under a temporary name,
// as on a file system that cannot make files without one: for tests of that
// way.
void AllowUnnamedOutputFiles(bool allowed);

// A new file of folder, written under a temporary name and put in place by
// Commit. Destroyed without Commit (a failure part-way), it removes the
// temporary file, and whatever stood under the final name stays as it was.
class ReplacingFile : public ByteSink {
 public:
  // Creates the new file, without a name where the file system allows and
  // else under a temporary one (mode 0644 before the umask).
  ReplacingFile(const HeldFolder& folder, std::string name);
  ~ReplacingFile() override;
  ReplacingFile(const ReplacingFile&) = delete;
  ReplacingFile& operator=(const ReplacingFile&) = delete;

  // Writes all count bytes or fails: "Disk full" when the medium takes no
  // more, the text for the error number otherwise.
  void Write(const std::uint8_t* bytes, std::size_t count) override;
  // Writes all count bytes at position, over bytes written before, without
  // moving the place where Write goes on.
  void WriteAt(std::int64_t position, const std::uint8_t* bytes, std::size_t count);

  // Closes the file and renames it over the final name.
  void Commit();
  // Closes the file and renames it to another name instead (used to keep
  // the part of a failed entry under a name that says so).
  void CommitAs(const std::string& name);
  // CommitAs, unless the file standing under name is spared (the archive
  // being read, through any of its names): then nothing is renamed, false
  // is returned, and the temporary file goes with this object. A name that
  // nothing stands under, the common case, costs one call.
  bool CommitAsSparing(const std::string& name, const FileIdentity& spared);

 private:
  void CreateNamed();
  [[noreturn]] void ThrowCreateFailure() const;
  // Links the unnamed file under name; false when name is taken.
  bool LinkAs(const std::string& name);
  // Puts the file in place under name, unless what stands there is spared.
  bool Place(const std::string& name, const FileIdentity* spared);
  void CloseReporting();
  // Renames the temporary file over name.
  void RenameOver(const std::string& name);

  const HeldFolder& folder_;
  std::string name_;
  // Empty while the file has no name at all (see the constructor).
  std::string temporaryName_;
  UniqueDescriptor descriptor_;
  bool inPlace_ = false;
};

}  // namespace brindle
