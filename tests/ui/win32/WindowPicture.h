#pragma once

// Saves what a window looks like on the screen as a PNG file, so that a
// person can look at the windows a test run drove.

#include <windows.h>

#include <string>

namespace brindle::testing {

// Copies the window's rectangle, frame included, from the screen (the window
// must be shown and on top) and writes it to path. False when it could not.
bool SaveWindowPicture(HWND window, const std::wstring& path);

}  // namespace brindle::testing
