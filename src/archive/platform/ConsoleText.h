#pragma once

// Text for a console window. A Windows console shows the bytes a program
// writes in its code page (often 437 or 850), so a name or a path beyond
// ASCII shows as other characters; given as UTF-16, every character shows
// as it is. Elsewhere no descriptor is such a console, and text is written
// as the bytes it is.

#include <string>

namespace brindle {

// True when descriptor is a console window that takes UTF-16 text
// (WriteToConsole), false for a file, a pipe, a terminal that reads bytes.
bool IsConsoleWindow(int descriptor);

// Writes text to the console window of descriptor; false when the console
// refuses it.
bool WriteToConsole(int descriptor, const std::u16string& text);

}  // namespace brindle
