#pragma once

// The four windows of the Windows face and their logic, made once at
// start-up in the order the program makes them (the main window first, so
// it is the application's main window) and living until the program ends.
// The program and the window tests both start from here.

#include <memory>

#include "ui/logic/AboutBox.h"
#include "ui/logic/FolderChooser.h"
#include "ui/logic/MainWindow.h"
#include "ui/logic/ProgressWindow.h"
#include "ui/win32/Win32AboutBox.h"
#include "ui/win32/Win32FolderChooser.h"
#include "ui/win32/Win32MainWindow.h"
#include "ui/win32/Win32ProgressWindow.h"

namespace brindle::win32 {

class Win32Windows {
 public:
  // Registers the common controls the windows use, then makes the windows
  // (hidden) with every dialog opened through dialogs.
  explicit Win32Windows(Win32Dialogs& dialogs);

  // Every window opens its dialogs through this seam from now on.
  void SetDialogs(Win32Dialogs& dialogs);

  Win32MainWindow mainFace;
  ui::logic::MainWindow main;
  Win32ProgressWindow progressFace;
  ui::logic::ProgressWindow progress;
  Win32FolderChooser folderChooserFace;
  ui::logic::FolderChooser folderChooser;
  Win32AboutBox aboutFace;
  ui::logic::AboutBox about;
};

}  // namespace brindle::win32
