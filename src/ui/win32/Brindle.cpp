// The windowed program on Windows: the four windows of the native face over
// the window logic, an archive named on the command line loaded at start.

#include <windows.h>

#include <shellapi.h>

#include "ui/logic/PrivateFolder.h"
#include "ui/win32/Win32Dialogs.h"
#include "ui/win32/Win32Text.h"
#include "ui/win32/Win32Windows.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int show) {
  using namespace brindle;
  // Private folders that earlier runs could not remove (killed, crashed).
  ui::logic::RemoveAbandonedPrivateFolders();

  win32::Win32Windows windows(win32::RealDialogs());
  ShowWindow(windows.mainFace.Handle(), show);
  UpdateWindow(windows.mainFace.Handle());

  int count = 0;
  LPWSTR* arguments = CommandLineToArgvW(GetCommandLineW(), &count);
  if (arguments && count >= 2) {
    const std::string archive = win32::Bytes(arguments[1]);
    ui::logic::RunHandler(windows.mainFace, [&] { windows.main.LoadArchiveFile(archive); });
  }
  if (arguments) LocalFree(arguments);

  return win32::RunMessageLoop();
}
