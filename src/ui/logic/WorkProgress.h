#pragma once

// The progress hook a command's work uses on its worker thread. It keeps the
// gauge's rules itself (GaugeModel: the refusal of a maximum below 0, the
// clamping, the position the core reads back) and stores the latest maximum
// and position for the GUI thread, which looks at them every TickInterval
// (ProgressWindow::Tick). The worker never wakes the GUI thread itself: a
// wake for every percent would interrupt the worker's own core a hundred
// times in a short batch.
//
// It also carries the request to stop: the position is set before each
// step is read, once the step before it is complete, so a stop asked for is
// honoured there by throwing CommandStopped.

#include <atomic>
#include <cstdint>
#include <stdexcept>

#include "archive/GaugeModel.h"
#include "archive/Hooks.h"

namespace brindle::ui::logic {

// Thrown by the worker's progress hook when a stop was asked for.
class CommandStopped : public std::runtime_error {
 public:
  CommandStopped() : std::runtime_error("Stopped") {}
};

class WorkProgress final : public brindle::ProgressHook {
 public:
  // Starts from what the gauge shows. `stop` is read before each step; it
  // must outlive this hook.
  WorkProgress(std::int32_t maximum, std::int32_t position, const std::atomic<bool>& stop);

  // Worker thread.
  void SetMax(std::int32_t maximum) override;
  void SetPosition(std::int32_t position) override;
  std::int32_t Position() const override { return model_.Position(); }
  // The exact maximum, once the worker has ended.
  std::int32_t Max() const { return model_.Max(); }

  // Any thread: the latest values the worker stored.
  std::int32_t LatestMax() const { return maximum_.load(std::memory_order_relaxed); }
  std::int32_t LatestPosition() const { return position_.load(std::memory_order_relaxed); }

 private:
  void Store();

  brindle::GaugeModel model_;
  const std::atomic<bool>& stop_;
  std::atomic<std::int32_t> maximum_;
  std::atomic<std::int32_t> position_;
};

}  // namespace brindle::ui::logic
