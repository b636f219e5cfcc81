#pragma once

// What the progress window Form2 must do for its logic (ProgressWindow).
//
// The window has one gauge. While a command's work runs on its worker
// thread, the face's timer calls ProgressWindow::Tick every TickInterval
// milliseconds on the GUI thread: the logic then moves the gauge to the
// worker's latest values (ShowProgress) and, once the work has ended, runs
// the command's last step there. Boxes shown while the window is up are
// shown over it (ShowBox). Escape pressed in the window is forwarded to
// ProgressWindow::EscapePressed.

#include <cstdint>

#include "ui/logic/BoxFace.h"

namespace brindle::ui::logic {

class ProgressWindowFace : public BoxFace {
 public:
  // Shows the window on top of the others, application-modal: the main
  // window takes no input while it is up.
  virtual void ShowWindow() = 0;
  // Hides the window and gives the keyboard back to the main window.
  virtual void HideWindow() = 0;

  // The gauge shows this maximum and position (both already within the
  // gauge's rules); it repaints at once when the maximum or the whole-number
  // percentage changes.
  virtual void ShowProgress(std::int32_t maximum, std::int32_t position) = 0;

  // Starts calling ProgressWindow::Tick every TickInterval milliseconds on
  // the GUI thread, until StopTicks. Both are called on the GUI thread.
  virtual void StartTicks() = 0;
  virtual void StopTicks() = 0;
};

}  // namespace brindle::ui::logic
