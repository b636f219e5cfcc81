#pragma once

// The progress window Form2's logic: its gauge, and the one command at a
// time whose work runs on a worker thread under it (the load and both
// extraction batches). The GUI thread stays in its event loop meanwhile:
// windows keep painting, and the face's timer calls Tick, which moves the
// gauge to the worker's latest values and, once the work has ended, joins
// the worker and runs the command's finish step on the GUI thread.
//
// The work must not touch a face; it reports through the progress hook it
// is given. Whatever it uses must outlive it: the destructor asks a running
// work to stop and waits for it.

#include <atomic>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <thread>

#include "archive/GaugeModel.h"
#include "archive/Hooks.h"
#include "ui/logic/ProgressWindowFace.h"
#include "ui/logic/WorkProgress.h"

namespace brindle::ui::logic {

class ProgressWindow {
 public:
  // How often the face calls Tick while work runs, in milliseconds.
  static constexpr int TickInterval = 20;

  // The work, on the worker thread, with the progress hook to report to.
  using Work = std::function<void(brindle::ProgressHook& progress)>;
  // The command's last step, on the GUI thread, with the failure the work
  // threw, if any (CommandStopped when a stop was honoured). It must not
  // throw. By then the gauge shows exactly where the work left it.
  using Finish = std::function<void(std::exception_ptr failure)>;

  // Calls no face method.
  explicit ProgressWindow(ProgressWindowFace& face);
  ~ProgressWindow();
  ProgressWindow(const ProgressWindow&) = delete;
  ProgressWindow& operator=(const ProgressWindow&) = delete;

  // Shows the window and starts work on a worker thread. `stoppable`: Escape
  // asks it to stop before its next step (an extraction); else Escape does
  // nothing (a load runs to its end).
  void Run(Work work, Finish finish, bool stoppable);
  // True from Run until the finish step has run.
  bool Running() const { return running_; }

  // GUI thread, from the face's timer.
  void Tick();
  // Escape in the window.
  void EscapePressed();

  // Whether the window is up: boxes shown now stand above it.
  bool Shown() const { return shown_; }
  void Hide();
  // The window's face, for boxes shown over it.
  BoxFace& Boxes() { return face_; }

  // The gauge as the window shows it: set the maximum, set the position,
  // read them.
  void SetPosition(std::int32_t position);
  std::int32_t Max() const { return gauge_.Max(); }
  std::int32_t Position() const { return gauge_.Position(); }

  // Asks a running work to stop at its next step, stoppable or not, and
  // waits until the worker has ended; the finish step does not run.
  void StopAndWait();

 private:
  // The gauge moves to the worker's latest values, or to these.
  void ShowLatest();
  void Show(std::int32_t maximum, std::int32_t position);
  void Wait();

  ProgressWindowFace& face_;
  brindle::GaugeModel gauge_;
  bool shown_ = false;
  bool running_ = false;
  bool stoppable_ = false;
  std::atomic<bool> stop_{false};
  std::atomic<bool> workEnded_{false};
  std::exception_ptr failure_;
  Finish finish_;
  std::unique_ptr<WorkProgress> progress_;
  // Last, so that it is joined first.
  std::thread worker_;
};

}  // namespace brindle::ui::logic
