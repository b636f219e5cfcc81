/*
 * Ties one C++ object to one window and pumps the messages that reach it. Create hands the object
 * to CreateWindowExW; Procedure stores it in the window's user data at WM_NCCREATE and from then
 * on passes messages to the virtual OnMessage. Both loops offer a message to TakeWindowKeys before
 * translating and dispatching it. RunModal and EndModal talk through modalRunning_ and
 * modalResult_; RunModal resets both, so EndModal has to come after the run has started.
 */
#include "ui/win32/Win32Window.h"

#include "ui/win32/Win32Controls.h"

namespace brindle::win32 {

Win32Window::~Win32Window() {
  if (window_) {
    // DestroyWindow sends its messages before it returns, when the derived part of the object is
    // already gone. With the user data cleared first, Procedure gives them to DefWindowProcW
    // instead of calling into a half-destroyed object.
    SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
    DestroyWindow(window_);
  }
}

void Win32Window::Create(const wchar_t* className, const wchar_t* caption, DWORD style,
                         DWORD exStyle, HWND owner) {
  WNDCLASSEXW type{};
  type.cbSize = sizeof type;
  // A class name can be registered only once in the process, so a second window with the same name
  // reuses the first registration.
  if (!GetClassInfoExW(GetModuleHandleW(nullptr), className, &type)) {
    type = WNDCLASSEXW{};
    type.cbSize = sizeof type;
    type.lpfnWndProc = &Win32Window::Procedure;
    type.hInstance = GetModuleHandleW(nullptr);
    type.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    type.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    type.hIcon = LoadIconW(type.hInstance, MAKEINTRESOURCEW(1));
    type.lpszClassName = className;
    RegisterClassExW(&type);
  }
  window_ = CreateWindowExW(exStyle | WS_EX_CONTROLPARENT, className, caption, style, CW_USEDEFAULT,
                            CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, owner, nullptr,
                            GetModuleHandleW(nullptr), this);
}

Win32Window* Win32Window::Of(HWND window) {
  // Only windows of this kind run Procedure; another's user data is its own.
  if (!window || GetWindowLongPtrW(window, GWLP_WNDPROC) !=
                     reinterpret_cast<LONG_PTR>(&Win32Window::Procedure)) {
    return nullptr;
  }
  return reinterpret_cast<Win32Window*>(GetWindowLongPtrW(window, GWLP_USERDATA));
}

bool Win32Window::TakeKeys(MSG&) {
  return false;
}

bool TakeWindowKeys(MSG& message) {
  HWND active = GetActiveWindow();
  if (!active) return false;
  if (Win32Window* window = Win32Window::Of(active); window && window->TakeKeys(message)) {
    return true;
  }
  return IsDialogMessageW(active, &message) != 0;
}

LRESULT Win32Window::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_DPICHANGED) {
    // Moved to a monitor of another DPI: the system proposes the new outer
    // rectangle, and the controls follow at the new scale.
    const RECT& suggested = *reinterpret_cast<const RECT*>(lParam);
    SetWindowPos(window_, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
                 suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
    ApplyDpi(window_, HIWORD(wParam));
    return 0;
  }
  return DefWindowProcW(window_, message, wParam, lParam);
}

LRESULT CALLBACK Win32Window::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* self =
        static_cast<Win32Window*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
    self->window_ = window;
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
  }
  // Some messages, WM_GETMINMAXINFO among them, can arrive before WM_NCCREATE, while the user data
  // is still 0; they get the default handling.
  auto* self = reinterpret_cast<Win32Window*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (!self) return DefWindowProcW(window, message, wParam, lParam);
  const LRESULT result = self->OnMessage(message, wParam, lParam);
  if (message == WM_NCDESTROY) {
    // Destroyed by the system or by the window itself: nothing to destroy
    // later.
    SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    self->window_ = nullptr;
  }
  return result;
}

int Win32Window::RunModal(HWND owner, HWND focus) {
  // An owner that was already disabled stays so at the end: a run nested in another must not give
  // input back to a window the outer run blocked.
  const bool ownerWasEnabled = owner && IsWindowEnabled(owner);
  if (ownerWasEnabled) EnableWindow(owner, FALSE);
  modalRunning_ = true;
  modalResult_ = 0;
  ShowWindow(window_, SW_SHOW);
  SetForegroundWindow(window_);
  if (focus) SetFocus(focus);
  // EndModal sets modalRunning_ false; the loop watches the inverse.
  while (modalRunning_) {
    MSG message;
    if (!GetMessageW(&message, nullptr, 0, 0)) {
      PostQuitMessage(static_cast<int>(message.wParam));  // for the outer loop
      modalRunning_ = false;
      break;
    }
    if (TakeWindowKeys(message)) continue;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  // The owner is enabled before this window is hidden; with it still disabled, Windows could
  // activate another program's window.
  if (ownerWasEnabled) EnableWindow(owner, TRUE);
  ShowWindow(window_, SW_HIDE);
  if (owner) SetActiveWindow(owner);
  return modalResult_;
}

void Win32Window::EndModal(int result) {
  modalResult_ = result;
  modalRunning_ = false;
  PostMessageW(window_, WM_NULL, 0, 0);  // wakes the modal loop
}

int RunMessageLoop(const bool* stop) {
  MSG message;
  // The flag is looked at only between messages, so a change made outside a handler is noticed
  // once the next message has come.
  while (!(stop && *stop)) {
    const BOOL got = GetMessageW(&message, nullptr, 0, 0);
    if (got <= 0) return got == 0 ? static_cast<int>(message.wParam) : 1;
    if (TakeWindowKeys(message)) continue;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return 0;
}

}  // namespace brindle::win32
