/*
 * Builds the about box's window and controls once, in the constructor, and then translates between
 * window messages and the logic. A click on the button arrives in OnMessage and goes to the
 * logic's Close; the logic acts on the window through ShowBox, RunModal and EndModal. SetLogic has
 * to be called before the button does anything, as logic_ starts out null.
 */
#include "ui/win32/Win32AboutBox.h"

#include "ui/logic/AboutBox.h"
#include "ui/logic/WindowLayout.h"
#include "ui/logic/WindowTexts.h"
#include "ui/win32/Win32Controls.h"
#include "ui/win32/Win32Dialogs.h"
#include "ui/win32/Win32Text.h"

namespace brindle::win32 {

Win32AboutBox::Win32AboutBox(HWND mainWindow, Win32Dialogs& dialogs)
    : mainWindow_(mainWindow), dialogs_(&dialogs) {
  // A fixed single border and a caption without title-bar buttons.
  Create(L"BrindleAboutBox", Wide(ui::logic::texts::AboutCaption).c_str(), WS_POPUP | WS_CAPTION,
         WS_EX_DLGMODALFRAME, mainWindow);
  // Done before the controls are made: MakeControl scales by the DPI the window has at that
  // moment, and a move to another monitor can change it.
  PlaceWindowByClient(Handle(), ui::logic::layout::AboutBoxClient);
  using ui::logic::layout::AboutControl;
  using ui::logic::layout::PlaceOf;
  HWND window = Handle();
  // SS_NOPREFIX shows an ampersand in a text as it is; otherwise it would vanish and underline the
  // next letter.
  const DWORD label = WS_VISIBLE | SS_LEFT | SS_NOPREFIX;
  MakeControl(window, kAboutLabel1, L"STATIC", Wide(ui::logic::texts::AboutMadeBy), label, 0,
              PlaceOf(AboutControl::MadeBy));
  MakeControl(window, kAboutLabel2, L"STATIC", Wide(ui::logic::texts::AboutMail), label, 0,
              PlaceOf(AboutControl::Mail));
  MakeControl(window, kAboutLabel3, L"STATIC", Wide(ui::logic::texts::AboutMember), label, 0,
              PlaceOf(AboutControl::Member));
  MakeControl(window, kAboutLabel4, L"STATIC", Wide(ui::logic::texts::AboutSite), label, 0,
              PlaceOf(AboutControl::Site));
  MakeControl(window, kAboutLabel5, L"STATIC", Wide(ui::logic::texts::AboutMoving),
              WS_VISIBLE | SS_CENTER | SS_NOPREFIX, 0, PlaceOf(AboutControl::Moving));
  MakeControl(window, kAboutLabel6, L"STATIC", Wide(ui::logic::texts::AboutNewHost), label, 0,
              PlaceOf(AboutControl::NewHost));
  // Label5 keeps its size and wraps; the others widen where a stand-in font
  // needs it.
  for (int id : {kAboutLabel1, kAboutLabel2, kAboutLabel3, kAboutLabel4, kAboutLabel6}) {
    // Measures with the font the control has, so it must come after MakeControl has set that font.
    WidenToFitCaption(GetDlgItem(window, id), ui::logic::layout::AboutLabelRightLimit);
  }
  MakeControl(window, kAboutButton1, L"BUTTON", Wide(ui::logic::texts::BigDeal),
              WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, PlaceOf(AboutControl::BigDeal));
}

void Win32AboutBox::ShowBox(const ui::logic::Box& box) {
  dialogs_->ShowBox(Handle(), box);
}

void Win32AboutBox::RunModal() {
  // The class name is needed: this override hides the base class's RunModal, which takes the owner
  // and the control to focus.
  Win32Window::RunModal(mainWindow_, Control(kAboutButton1));
}

void Win32AboutBox::EndModal() {
  // Qualified for the same reason as in RunModal; IDOK becomes the result of the modal run, which
  // RunModal above ignores.
  Win32Window::EndModal(IDOK);
}

LRESULT Win32AboutBox::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND:
      // Enter reaches the button with the focus; Escape (IDCANCEL) does
      // nothing.
      if (LOWORD(wParam) == kAboutButton1 && HIWORD(wParam) == BN_CLICKED && logic_) {
        ui::logic::RunHandler(*this, [this] { logic_->Close(); });
      }
      // Every command ends here, whether it matched or not, so the base class gets no WM_COMMAND
      // from this box.
      return 0;
    // Sent by each label before it paints itself: wParam is the label's device context, lParam its
    // window.
    case WM_CTLCOLORSTATIC: {
      // The addresses are red.
      const int id = GetDlgCtrlID(reinterpret_cast<HWND>(lParam));
      HDC dc = reinterpret_cast<HDC>(wParam);
      SetTextColor(dc, (id == kAboutLabel2 || id == kAboutLabel4) ? RGB(255, 0, 0)
                                                                  : GetSysColor(COLOR_BTNTEXT));
      SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
      // The returned brush fills the label's background and matches the text background set above.
      // It is the system's own brush, so nobody deletes it.
      return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
    }
    default:
      return Win32Window::OnMessage(message, wParam, lParam);
  }
}

}  // namespace brindle::win32
