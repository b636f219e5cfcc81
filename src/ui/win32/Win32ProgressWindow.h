#pragma once

// The progress window Form2 of the Windows face: one gauge, no title-bar
// buttons, on top of the other windows. While work runs, a 20 ms timer on
// the GUI thread lets the logic move the gauge to the worker's latest values;
// Escape is forwarded to the logic.

#include <windows.h>

#include <memory>

#include "ui/logic/ProgressWindowFace.h"
#include "ui/win32/Win32Gauge.h"
#include "ui/win32/Win32Window.h"

namespace brindle::ui::logic {
class ProgressWindow;
}

namespace brindle::win32 {

class Win32Dialogs;

enum ProgressControl : int { kProgressGauge1 = 101 };

class Win32ProgressWindow final : public Win32Window, public ui::logic::ProgressWindowFace {
 public:
  // owner: the main window, which takes no input while this one is up.
  Win32ProgressWindow(HWND owner, Win32Dialogs& dialogs);

  void SetLogic(ui::logic::ProgressWindow& logic) { logic_ = &logic; }
  void SetDialogs(Win32Dialogs& dialogs) { dialogs_ = &dialogs; }
  const Win32Gauge& Gauge() const { return *gauge_; }

  // ProgressWindowFace.
  void ShowBox(const ui::logic::Box& box) override;
  void ShowWindow() override;
  void HideWindow() override;
  void ShowProgress(std::int32_t maximum, std::int32_t position) override;
  void StartTicks() override;
  void StopTicks() override;

 private:
  LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

  HWND owner_;
  Win32Dialogs* dialogs_;
  ui::logic::ProgressWindow* logic_ = nullptr;
  std::unique_ptr<Win32Gauge> gauge_;
  bool ticking_ = false;
};

}  // namespace brindle::win32
