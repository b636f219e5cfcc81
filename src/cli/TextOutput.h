#pragma once

// The one way the command line's text reaches standard output and error.
//
// Text is held in the command line's own form: the program's words in
// ASCII, an archive's names as their bytes, and paths as the user typed
// them (on Windows each character up to U+00FF as its byte, one above as a
// zero byte and its two bytes, see WideNames.h). Written to a file, a pipe
// or a terminal, the bytes go out as they stand. Written to a Windows
// console window, the text goes as UTF-16 under the same mapping, so that a
// name shows its Latin-1 reading and a path shows as typed, whatever the
// console's code page.

#include <string_view>

namespace brindle::cli {

// Text on standard output. A console that refuses it is an IoFailure.
void Print(std::string_view text);
// JSON (UTF-8) on standard output.
void PrintJson(std::string_view utf8);
// Text on standard error; what cannot be written there is let go.
void PrintError(std::string_view text);

// True when standard output or error (descriptor 1 or 2) is a console
// window that these write to as UTF-16.
bool WritesToConsole(int descriptor);

}  // namespace brindle::cli
