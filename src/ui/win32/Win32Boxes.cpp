/*
 * Shows message boxes and a one-line prompt, each call returning only when the user has finished.
 * ShowBox chooses between a plain message box and a task dialog by whether there are details.
 * AskText builds a TextPrompt, whose Run starts a modal loop; its OnMessage ends that loop with
 * IDOK or IDCANCEL, and on IDOK has first stored the text for Run to return.
 */
#include "ui/win32/Win32Boxes.h"

#include <commctrl.h>

#include "ui/logic/Placement.h"
#include "ui/win32/Win32Controls.h"
#include "ui/win32/Win32Window.h"

namespace brindle::win32 {
namespace {

// `MB_ICONERROR` and `MB_ICONSTOP` are the same value in Windows, so Error and Stop look alike
// here, as they do in TaskDialogIcon.
UINT MessageBoxIcon(BoxIcon icon) {
  switch (icon) {
    case BoxIcon::Information:
      return MB_ICONINFORMATION;
    case BoxIcon::Warning:
      return MB_ICONWARNING;
    case BoxIcon::Error:
      return MB_ICONERROR;
    case BoxIcon::Stop:
      return MB_ICONSTOP;
  }
  return 0;
}

PCWSTR TaskDialogIcon(BoxIcon icon) {
  switch (icon) {
    case BoxIcon::Information:
      return TD_INFORMATION_ICON;
    case BoxIcon::Warning:
      return TD_WARNING_ICON;
    case BoxIcon::Error:
    case BoxIcon::Stop:
      return TD_ERROR_ICON;
  }
  return nullptr;
}

// The prompt window: a label, an edit field and OK and Cancel, laid out in
// pixels at 96 dpi like every window of the face.
class TextPrompt final : public Win32Window {
 public:
  // Must differ from IDOK (1) and IDCANCEL (2): the edit field's own notifications also arrive as
  // WM_COMMAND, and OnMessage goes by the id alone.
  enum { kEdit = 101 };

  TextPrompt(HWND owner, const std::wstring& caption, const std::wstring& prompt,
             const std::wstring& preset, int maxLength) {
    Create(L"BrindleTextPrompt", caption.c_str(), WS_POPUP | WS_CAPTION | WS_SYSMENU,
           WS_EX_DLGMODALFRAME, owner);
    PlaceWindowByClient(Handle(), {0, 0, 340, 104});
    RECT ownerPlace{};
    // Without an owner, or when its rectangle cannot be read, the prompt stays at the top left
    // where it was just placed.
    if (owner && GetWindowRect(owner, &ownerPlace)) {
      RECT mine;
      // Read after the sizing above, since centring needs the outer size, frame and caption
      // included.
      GetWindowRect(Handle(), &mine);
      const ui::logic::Point place = ui::logic::CentredOver(
          ownerPlace.left, ownerPlace.top, ownerPlace.right - ownerPlace.left,
          ownerPlace.bottom - ownerPlace.top, mine.right - mine.left, mine.bottom - mine.top);
      SetWindowPos(Handle(), nullptr, place.x, place.y, 0, 0,
                   SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    // The label is never looked up, so it needs no id of its own. Its 12 + 316 = 328 leaves a
    // margin of 12 on both sides of the 340 wide client area.
    MakeControl(Handle(), -1, L"STATIC", prompt, WS_VISIBLE | SS_LEFT | SS_NOPREFIX, 0,
                {12, 12, 316, 16});
    edit_ = MakeControl(Handle(), kEdit, L"EDIT", preset, WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL,
                        WS_EX_CLIENTEDGE, {12, 32, 316, 22});
    // Limits what the user can enter; a preset that is already longer is not cut.
    SendMessageW(edit_, EM_SETLIMITTEXT, static_cast<WPARAM>(maxLength), 0);
    // The buttons end at the same right edge as the field: 172 + 75 = 247, a gap of 6, then 253 +
    // 75 = 328.
    MakeControl(Handle(), IDOK, L"BUTTON", L"OK", WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0,
                {172, 68, 75, 25});
    MakeControl(Handle(), IDCANCEL, L"BUTTON", L"Cancel", WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON,
                0, {253, 68, 75, 25});
  }

  std::optional<std::wstring> Run(HWND owner) {
    // The range 0 to -1 selects the whole preset, so typing replaces it.
    SendMessageW(edit_, EM_SETSEL, 0, -1);
    // An empty field left with OK gives an empty string, which callers can tell from the nullopt
    // of a dismissed prompt.
    if (RunModal(owner, edit_) == IDOK) return text_;
    return std::nullopt;
  }

 private:
  LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override {
    switch (message) {
      case WM_COMMAND:
        if (LOWORD(wParam) == IDOK) {
          // Taken before the modal run ends, because Run returns text_ and does not look at the
          // field again.
          text_ = WindowText(edit_);
          EndModal(IDOK);
          return 0;
        }
        if (LOWORD(wParam) == IDCANCEL) {
          EndModal(IDCANCEL);
          return 0;
        }
        break;
      // The title bar's close button counts as Cancel.
      case WM_CLOSE:
        EndModal(IDCANCEL);
        return 0;
      default:
        break;
    }
    return Win32Window::OnMessage(message, wParam, lParam);
  }

  HWND edit_ = nullptr;
  std::wstring text_;
};

}  // namespace

void ShowBox(HWND owner, const std::wstring& title, const std::wstring& text, BoxIcon icon,
             const std::wstring& details) {
  if (details.empty()) {
    MessageBoxW(owner, text.c_str(), title.c_str(), MB_OK | MessageBoxIcon(icon));
    return;
  }
  TASKDIALOGCONFIG box{};
  box.cbSize = sizeof box;
  box.hwndParent = owner;
  // Cancellation is allowed explicitly because there is no Cancel button; without the flag Escape
  // and the close box would not work.
  box.dwFlags = TDF_ALLOW_DIALOG_CANCELLATION | TDF_SIZE_TO_CONTENT;
  box.dwCommonButtons = TDCBF_OK_BUTTON;
  box.pszWindowTitle = title.c_str();
  box.pszMainIcon = TaskDialogIcon(icon);
  box.pszContent = text.c_str();
  box.pszExpandedInformation = details.c_str();
  box.pszExpandedControlText = L"Hide details";
  box.pszCollapsedControlText = L"Show details";
  if (FAILED(TaskDialogIndirect(&box, nullptr, nullptr, nullptr))) {
    // Without the task dialog (an older common controls library), the
    // details follow the text in a plain box.
    const std::wstring whole = text + L"\r\n\r\n" + details;
    MessageBoxW(owner, whole.c_str(), title.c_str(), MB_OK | MessageBoxIcon(icon));
  }
}

std::optional<std::wstring> AskText(HWND owner, const std::wstring& caption,
                                    const std::wstring& prompt, const std::wstring& preset,
                                    int maxLength) {
  TextPrompt window(owner, caption, prompt, preset, maxLength);
  return window.Run(owner);
}

}  // namespace brindle::win32
