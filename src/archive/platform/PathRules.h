#pragma once

// What paths and names mean to the system the program runs on: which bytes
// separate a path's parts, what a character of a path is, and which names a
// folder takes for one file. Each system's answers are in its own folder
// (posix/PathRules.cpp, windows/PathRules.cpp); everything else asks here.

#include <cstddef>
#include <filesystem>
#include <string>

namespace brindle {

// The separator put between a folder and a name: '/', on Windows '\\'.
char PathSeparator();

// Whether c separates a path's parts: '/', on Windows '\\' too.
bool IsPathSeparator(char c);

// Whether a path may start with a drive ("C:"), whose root keeps its
// separator ("C:\\").
bool PathsHaveDrives();

// The bytes of the character that starts at path[at]: one, but on Windows a
// zero byte leads a character above U+00FF with its two UTF-16 bytes
// (WideNames.h), which may look like a separator or a zero and are taken
// with it as one character (fewer at the path's end).
std::size_t PathCharacterLength(const std::string& path, std::size_t at);

// Whether the zero byte at path[at] stands for no character: always, but on
// Windows where it leads a whole character above U+00FF.
bool IsStrayZero(const std::string& path, std::size_t at);

// A path of the standard library as the program's bytes (on Windows its
// UTF-16 through WideNames.h, never the code page).
std::string PathBytes(const std::filesystem::path& path);

// The form of a name under which a folder takes two names for one file. A
// POSIX folder holds names as bytes, so the key is the name itself; a
// Windows folder compares names without regard to case (WindowsCaseKey).
std::string FolderNameKey(const std::string& name);

}  // namespace brindle
