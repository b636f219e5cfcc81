#pragma once

// Opening a file for reading only when it is a regular file, without ever
// waiting on the way. Opening a named pipe for reading waits for a writer,
// for ever if none comes, and opening a device may wait or have effects; so
// the file is opened without waiting (O_NONBLOCK on POSIX; on Windows a
// device name is refused before the open), its kind is checked on what was
// opened, so that nothing can change it in between, and only then do reads
// wait as usual. The archive (FileSource, ArchiveFile) and the files of a
// source folder (FolderFile) are opened here; each says in its own words
// what it refuses.

#include <cstdint>
#include <string>

#include "archive/ByteSource.h"
#include "archive/platform/HeldFolder.h"
#include "archive/platform/NativeFile.h"

namespace brindle {

// What the system says of an open file.
struct FileLook {
  FileIdentity identity;
  std::int64_t size = 0;
  // The last modification, counted from 1970 on every system.
  std::int64_t modifiedSeconds = 0;
  std::int64_t modifiedNanoseconds = 0;
  bool operator==(const FileLook&) const = default;
};

// The look of the file open on file.
FileLook LookAt(NativeFile file);

// What stood where a regular file was wanted.
enum class FileKind {
  Regular,
  Missing,  // nothing under the name
  Link,     // a link, not followed
  Folder,
  Other,  // a pipe, a device, a socket
};

// A file opened for reading: the file itself only when kind is Regular.
struct OpenedFile {
  FileKind kind = FileKind::Missing;
  UniqueDescriptor file;
  FileLook look;
};

// How the file will be read, as a hint to the system's read-ahead.
enum class ReadingOrder { Sequential, AnyPlace };

// Opens path for reading, following links. A path that does not open fails
// with the system's error (a missing file too); a folder or anything else
// that is no regular file comes back as Folder or Other.
OpenedFile OpenRegularFile(const std::string& path, ReadingOrder order);

// Opens the file name of folder for reading, never through a link: Missing
// when nothing stands under name, Link for a link, Folder or Other for what
// is no regular file; any other failure is thrown.
OpenedFile OpenRegularFileIn(const HeldFolder& folder, const std::string& name);

}  // namespace brindle
