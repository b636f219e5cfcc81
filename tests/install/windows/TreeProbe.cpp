// Waits for the windowed program's main window and prints how many
// directories its tree shows, once it shows any: the installer's test starts
// the installed brindle.exe with an archive and reads through this that the
// archive was loaded. Then it closes the window.
//   brindle_tree_probe.exe SECONDS
// Exit status 0 when the tree showed directories, 1 when no window or no
// directory came in time.

#include <windows.h>

#include <commctrl.h>

#include <cstdio>
#include <cstdlib>

namespace {

HWND FindTree(HWND main) {
  return FindWindowExW(main, nullptr, WC_TREEVIEWW, nullptr);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  const int seconds = argc > 1 ? _wtoi(argv[1]) : 30;
  for (int tick = 0; tick < seconds * 10; ++tick) {
    const HWND main = FindWindowW(L"BrindleMainWindow", nullptr);
    const HWND tree = main ? FindTree(main) : nullptr;
    // A count is no pointer: it comes back from another process as it is.
    const LRESULT count = tree ? SendMessageW(tree, TVM_GETCOUNT, 0, 0) : 0;
    if (count > 0) {
      std::printf("the tree shows %ld directories\n", static_cast<long>(count));
      PostMessageW(main, WM_CLOSE, 0, 0);
      return 0;
    }
    Sleep(100);
  }
  std::printf("no main window with directories in its tree within %d seconds\n", seconds);
  return 1;
}
