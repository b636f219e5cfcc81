#pragma once

// Folder paths as the windows handle them: bytes, as the core's platform
// room takes them. The separator is '/'; on Windows it is '\', '/' counts
// as one too, and a drive's root ends with it ("C:\").

#include <string>

namespace brindle::ui::logic {

// The separator the logic puts between a folder and a name.
#ifdef _WIN32
inline constexpr char kSeparator = '\\';
#else
inline constexpr char kSeparator = '/';
#endif

bool IsSeparator(char c);
bool EndsWithSeparator(const std::string& path);

// The position of the first separator at or after from (a character's
// first byte), or the path's size when there is none. On Windows a
// character above U+00FF is a zero byte and its two UTF-16 bytes
// (WideNames.h), which may look like a separator or a zero: they are
// stepped over as one character.
std::size_t NextSeparator(const std::string& path, std::size_t from);

// Whether a name holds a separator, or a zero byte that stands for no
// character (on Windows a zero byte leads a character above U+00FF).
bool HasSeparatorOrStrayZero(const std::string& name);

// `name` inside `folder`, with a separator between them unless the folder
// already ends with one.
std::string ChildFolder(const std::string& folder, const std::string& name);

// The folder at the top of a drive: its mount point, ending with the
// separator ("/", "/media/usb/"), so a name is appended to it without a
// second one.
std::string RootFolder(const std::string& mountPoint);

// The process's current folder (empty when it has none any more: removed
// under the process), and the system's temporary folder, without a
// separator at the end (unless they are a root).
std::string ProcessCurrentFolder();
std::string TemporaryFolder();

}  // namespace brindle::ui::logic
