#include "archive/platform/ConsoleText.h"

#include <io.h>
#include <windows.h>

#include <algorithm>

namespace brindle {
namespace {

HANDLE ConsoleHandle(int descriptor) {
  const intptr_t handle = _get_osfhandle(descriptor);
  if (handle == -1 || handle == -2) return INVALID_HANDLE_VALUE;
  return reinterpret_cast<HANDLE>(handle);
}

}  // namespace

// A console's output handle takes GetConsoleMode; a file, a pipe or the
// NUL device does not.
bool IsConsoleWindow(int descriptor) {
  const HANDLE handle = ConsoleHandle(descriptor);
  DWORD mode = 0;
  return handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode) != 0;
}

bool WriteToConsole(int descriptor, const std::u16string& text) {
  const HANDLE handle = ConsoleHandle(descriptor);
  // The progress bar redraws its line with "\r" and erases the rest with
  // the sequence ESC [ K, which a console reads only with this mode on
  // (Windows 10 and later; an older console shows the sequence as text).
  DWORD mode = 0;
  if (GetConsoleMode(handle, &mode) && !(mode & ENABLE_VIRTUAL_TERMINAL_PROCESSING)) {
    SetConsoleMode(handle, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING);
  }
  // WriteConsoleW takes a limited amount at a time: big texts go in parts.
  constexpr std::size_t kPart = 8192;
  for (std::size_t at = 0; at < text.size();) {
    DWORD count = static_cast<DWORD>(std::min(kPart, text.size() - at));
    DWORD written = 0;
    if (!WriteConsoleW(handle, text.data() + at, count, &written, nullptr) || written == 0) {
      return false;
    }
    at += written;
  }
  return true;
}

}  // namespace brindle
