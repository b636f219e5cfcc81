#pragma once

// The about box frmAbout of the Windows face: six labels (the addresses in
// red) and "Big deal...", which has the focus when the box opens, so Enter
// also closes it; Escape does nothing.

#include <windows.h>

#include "ui/logic/AboutBoxFace.h"
#include "ui/win32/Win32Window.h"

namespace brindle::ui::logic {
class AboutBox;
}

namespace brindle::win32 {

class Win32Dialogs;

enum AboutControl : int {
  kAboutLabel1 = 101,
  kAboutLabel2,
  kAboutLabel3,
  kAboutLabel4,
  kAboutLabel5,
  kAboutLabel6,
  kAboutButton1,
};

class Win32AboutBox final : public Win32Window, public ui::logic::AboutBoxFace {
 public:
  Win32AboutBox(HWND mainWindow, Win32Dialogs& dialogs);

  void SetLogic(ui::logic::AboutBox& logic) { logic_ = &logic; }
  void SetDialogs(Win32Dialogs& dialogs) { dialogs_ = &dialogs; }
  HWND Control(AboutControl id) const { return GetDlgItem(Handle(), id); }

  // AboutBoxFace.
  void ShowBox(const ui::logic::Box& box) override;
  void RunModal() override;
  void EndModal() override;

 private:
  LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

  HWND mainWindow_;
  Win32Dialogs* dialogs_;
  ui::logic::AboutBox* logic_ = nullptr;
};

}  // namespace brindle::win32
