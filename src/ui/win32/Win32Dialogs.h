#pragma once

// The one seam through which the Windows face opens every system dialog and
// message box and starts other programs. The program uses the real ones; the
// window tests answer them without a person by putting their own seam in its
// place, as the Qt face's tests do.

#include <windows.h>

#include <optional>
#include <string>

#include "ui/logic/BoxFace.h"

namespace brindle::win32 {

class Win32Dialogs {
 public:
  virtual ~Win32Dialogs() = default;

  // A message box over owner, modal; returns once it is closed.
  virtual void ShowBox(HWND owner, const ui::logic::Box& box) = 0;
  // The file-open dialog for an archive: the chosen path, or nothing.
  virtual std::optional<std::wstring> AskArchive(HWND owner) = 0;
  // The one-line prompt for a new folder's name: the text when left with OK.
  virtual std::optional<std::wstring> AskFolderName(HWND owner) = 0;
  // Opens a file with its default application; false when none started.
  virtual bool OpenFile(const std::wstring& path) = 0;
};

// The real dialogs.
Win32Dialogs& RealDialogs();

}  // namespace brindle::win32
