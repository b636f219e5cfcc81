/*
 * Shows the progress of running work in a window of its own, with the owner disabled from
 * ShowWindow to HideWindow. Between StartTicks and StopTicks a timer calls the logic's Tick, and
 * Escape goes to EscapePressed; neither has an effect until logic_ is set.
 */
#include "ui/win32/Win32ProgressWindow.h"

#include "ui/logic/ProgressWindow.h"
#include "ui/logic/WindowLayout.h"
#include "ui/logic/WindowTexts.h"
#include "ui/win32/Win32Controls.h"
#include "ui/win32/Win32Dialogs.h"
#include "ui/win32/Win32Text.h"

namespace brindle::win32 {
namespace {
constexpr UINT_PTR kTickTimer = 1;
}

Win32ProgressWindow::Win32ProgressWindow(HWND owner, Win32Dialogs& dialogs)
    : owner_(owner), dialogs_(&dialogs) {
  // A caption without system menu (so no close box), a resizable border,
  // and on top of the other windows.
  Create(L"BrindleProgressWindow", Wide(ui::logic::texts::ProgressCaption).c_str(),
         WS_POPUP | WS_CAPTION | WS_THICKFRAME, WS_EX_TOPMOST, owner);
  PlaceWindowByOuter(Handle(), ui::logic::layout::ProgressWindowOuter);
  gauge_ = std::make_unique<Win32Gauge>(
      Handle(), kProgressGauge1,
      ui::logic::layout::PlaceOf(ui::logic::layout::ProgressControl::WorkGauge), RGB(0, 0, 0));
  ::ShowWindow(gauge_->Handle(), SW_SHOW);
}

void Win32ProgressWindow::ShowBox(const ui::logic::Box& box) {
  // Boxes shown during work are owned by this window, above it.
  dialogs_->ShowBox(IsWindowVisible(Handle()) ? Handle() : owner_, box);
}

void Win32ProgressWindow::ShowWindow() {
  // Disabled before this window appears, so that no click reaches the owner in between.
  if (owner_) EnableWindow(owner_, FALSE);
  ::ShowWindow(Handle(), SW_SHOW);
  SetForegroundWindow(Handle());
  SetFocus(Handle());
  UpdateWindow(Handle());
}

void Win32ProgressWindow::HideWindow() {
  // Enabled before this window is hidden: Windows cannot activate a disabled owner and might bring
  // another program's window forward instead.
  if (owner_) EnableWindow(owner_, TRUE);
  ::ShowWindow(Handle(), SW_HIDE);
  if (owner_) SetActiveWindow(owner_);
}

void Win32ProgressWindow::ShowProgress(std::int32_t maximum, std::int32_t position) {
  // The maximum goes first, so that the position is measured against the new one.
  gauge_->SetMax(maximum);
  gauge_->SetPosition(position);
}

void Win32ProgressWindow::StartTicks() {
  ticking_ = true;
  SetTimer(Handle(), kTickTimer, ui::logic::ProgressWindow::TickInterval, nullptr);
}

void Win32ProgressWindow::StopTicks() {
  // KillTimer leaves a WM_TIMER that is already in the queue, so OnMessage tests this flag and
  // drops the late tick.
  ticking_ = false;
  KillTimer(Handle(), kTickTimer);
}

LRESULT Win32ProgressWindow::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_TIMER:
      if (wParam == kTickTimer && ticking_ && logic_) logic_->Tick();
      return 0;
    case WM_COMMAND:
      // Escape, through the dialog keys.
      if (LOWORD(wParam) == IDCANCEL && logic_) logic_->EscapePressed();
      return 0;
    case WM_CLOSE:
      return 0;  // the commands that show it close it
    default:
      return Win32Window::OnMessage(message, wParam, lParam);
  }
}

}  // namespace brindle::win32
