#include "ui/logic/WorkProgress.h"

namespace brindle::ui::logic {

WorkProgress::WorkProgress(std::int32_t maximum, std::int32_t position,
                           const std::atomic<bool>& stop)
    : stop_(stop), maximum_(0), position_(0) {
  model_.ApplyMax(maximum);
  model_.ApplyPosition(position);
  Store();
}

void WorkProgress::SetMax(std::int32_t maximum) {
  if (model_.ApplyMax(maximum)) Store();
}

void WorkProgress::SetPosition(std::int32_t position) {
  if (stop_.load(std::memory_order_relaxed)) throw CommandStopped();
  // Only what the gauge shows is handed on: a new maximum or a new
  // whole-number percentage.
  if (model_.ApplyPosition(position)) Store();
}

void WorkProgress::Store() {
  maximum_.store(model_.Max(), std::memory_order_relaxed);
  position_.store(model_.Position(), std::memory_order_relaxed);
}

}  // namespace brindle::ui::logic
