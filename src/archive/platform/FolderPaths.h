#pragma once

// Folder paths as bytes, the way the file layer takes them, built on the
// system's separator rules (PathRules.h): looking for separators a whole
// character at a time, joining a name to a folder, a drive's root, and the
// process's folders. SplitPath and MakeFolders (Folders.h) are built on the
// same rules.

#include <cstddef>
#include <string>

namespace brindle {

// Whether the path's last character is a separator.
bool EndsWithSeparator(const std::string& path);

// The position of the first separator at or after from (a character's
// first byte), or the path's size when there is none.
std::size_t NextSeparator(const std::string& path, std::size_t from);

// Whether a name holds a separator, or a zero byte that stands for no
// character.
bool HasSeparatorOrStrayZero(const std::string& name);

// path without the separators at its end, but for the one of a root ("/",
// "C:\\").
std::string WithoutSeparatorsAtEnd(std::string path);

// `name` inside `folder`, with a separator between them unless the folder
// already ends with one.
std::string ChildFolder(const std::string& folder, const std::string& name);

// The folder at the top of a drive: its mount point, ending with the
// separator ("/", "/media/usb/", "C:\\"), so a name is appended to it
// without a second one.
std::string RootFolder(const std::string& mountPoint);

// The process's current folder (empty when it has none any more: removed
// under the process), and the system's temporary folder, without a
// separator at the end (unless they are a root).
std::string ProcessCurrentFolder();
std::string TemporaryFolder();

}  // namespace brindle
