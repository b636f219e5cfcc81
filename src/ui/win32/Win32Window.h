#pragma once

// A top-level window of the Windows face: a window class of its own, this
// object reached from the window's messages, and a modal run in which the
// owner is disabled until EndModal. Tab, Shift+Tab, Enter and Escape move and
// act among the controls as in a dialog box, through the message loop
// (IsDialogMessage): Enter presses the default button, Escape sends IDCANCEL.
// A window may take keys of its own first (TakeKeys: its shortcuts).

#include <windows.h>

namespace brindle::win32 {

class Win32Window {
 public:
  Win32Window() = default;
  Win32Window(const Win32Window&) = delete;
  Win32Window& operator=(const Win32Window&) = delete;
  virtual ~Win32Window();

  HWND Handle() const { return window_; }

  // The object behind window, when it is one of these; nullptr otherwise.
  static Win32Window* Of(HWND window);

  // A message on its way through the loop while this window is active,
  // before the dialog keys: true when the window took it as a key of its
  // own. The default takes none.
  virtual bool TakeKeys(MSG& message);

  // Shows the window modally over owner, with the keyboard focus on focus
  // (when given), and returns EndModal's result once the window is hidden
  // again; the owner is disabled meanwhile.
  int RunModal(HWND owner, HWND focus = nullptr);
  void EndModal(int result);
  bool InModalRun() const { return modalRunning_; }

 protected:
  // Creates the window (hidden) with its own window class name.
  void Create(const wchar_t* className, const wchar_t* caption, DWORD style, DWORD exStyle,
              HWND owner);

  // The window's messages; the default passes them to DefWindowProc.
  virtual LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam);

 private:
  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

  HWND window_ = nullptr;
  bool modalRunning_ = false;
  int modalResult_ = 0;
};

// What every message loop of the program does with a message before it is
// dispatched: the active window's own keys, then the dialog keys. True when
// the message was handled so; otherwise it is translated and dispatched.
bool TakeWindowKeys(MSG& message);

// Runs the process's message loop until WM_QUIT (or, with stop given, until
// *stop becomes true), with the dialog keys for whichever window is active.
// Returns WM_QUIT's code, or 0 when stopped.
int RunMessageLoop(const bool* stop = nullptr);

}  // namespace brindle::win32
