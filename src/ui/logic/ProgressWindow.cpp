#include "ui/logic/ProgressWindow.h"

#include <utility>

namespace brindle::ui::logic {

ProgressWindow::ProgressWindow(ProgressWindowFace& face) : face_(face) {}

ProgressWindow::~ProgressWindow() {
  // A command still running stops at its next step; its worker must be
  // done before what it uses goes.
  StopAndWait();
}

void ProgressWindow::StopAndWait() {
  stop_ = true;
  Wait();
}

void ProgressWindow::Run(Work work, Finish finish, bool stoppable) {
  Wait();
  running_ = true;
  stoppable_ = stoppable;
  stop_ = false;
  workEnded_ = false;
  failure_ = nullptr;
  finish_ = std::move(finish);
  shown_ = true;
  face_.ShowWindow();
  progress_ = std::make_unique<WorkProgress>(gauge_.Max(), gauge_.Position(), stop_);
  worker_ = std::thread([this, work = std::move(work)] {
    try {
      work(*progress_);
    } catch (...) {
      failure_ = std::current_exception();
    }
    workEnded_.store(true, std::memory_order_release);
  });
  face_.StartTicks();
}

void ProgressWindow::Tick() {
  if (!running_) return;
  const bool ended = workEnded_.load(std::memory_order_acquire);
  ShowLatest();
  if (!ended) return;
  // The gauge shows exactly what the work left before its last step runs.
  face_.StopTicks();
  Wait();
  Show(progress_->Max(), progress_->Position());
  progress_.reset();
  running_ = false;
  stoppable_ = false;
  Finish finish = std::move(finish_);
  finish_ = nullptr;
  finish(std::exchange(failure_, nullptr));
}

void ProgressWindow::ShowLatest() {
  Show(progress_->LatestMax(), progress_->LatestPosition());
}

void ProgressWindow::Show(std::int32_t maximum, std::int32_t position) {
  const std::int32_t shownMax = gauge_.Max();
  const std::int32_t shownPosition = gauge_.Position();
  gauge_.ApplyMax(maximum);
  gauge_.ApplyPosition(position);
  if (gauge_.Max() != shownMax || gauge_.Position() != shownPosition) {
    face_.ShowProgress(gauge_.Max(), gauge_.Position());
  }
}

void ProgressWindow::EscapePressed() {
  // Only an extraction stops; a load runs to its end.
  if (running_ && stoppable_) stop_ = true;
}

void ProgressWindow::Hide() {
  shown_ = false;
  face_.HideWindow();
}

void ProgressWindow::SetPosition(std::int32_t position) {
  gauge_.ApplyPosition(position);
  face_.ShowProgress(gauge_.Max(), gauge_.Position());
}

void ProgressWindow::Wait() {
  if (worker_.joinable()) worker_.join();
}

}  // namespace brindle::ui::logic
