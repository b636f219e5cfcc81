#pragma once

// The progress hook a command's work uses on its worker thread. It keeps the
// gauge's rules itself (GaugeModel: the refusal of a maximum below 0, the
// clamping, the position the core reads back) and hands a change to the
// gauge on the GUI thread only when what the gauge shows changes: a new
// maximum or a new whole-number percentage. So a million small steps queue
// at most a hundred or so updates. The GUI thread looks for the latest of
// them every ShowInterval milliseconds while the work runs, and is given the
// last one when it ends: a fast command is not slowed by a hundred wakes and
// pictures nobody can see.
//
// It also carries the request to stop: the position is set before each step
// is read, once the step before it is complete, so a stop asked for is
// honoured there by throwing CommandStopped.

#include <atomic>
#include <cstdint>
#include <memory>
#include <stdexcept>

#include "archive/GaugeModel.h"
#include "archive/Hooks.h"

namespace brindle::ui {

class TGauge;

// Thrown by the worker's progress hook when a stop was asked for.
class CommandStopped : public std::runtime_error {
 public:
  CommandStopped() : std::runtime_error("Stopped") {}
};

class ProgressRelay final : public brindle::ProgressHook {
 public:
  static constexpr int ShowInterval = 20;

  // Made on the GUI thread, starting from what the gauge shows. `stop` is
  // read before each step; it must outlive the relay.
  ProgressRelay(TGauge& gauge, const std::atomic<bool>& stop);
  // GUI thread, once the work has ended.
  ~ProgressRelay() override;

  // Worker thread.
  void SetMax(std::int32_t maximum) override;
  void SetPosition(std::int32_t position) override;
  std::int32_t Position() const override { return model_.Position(); }

  // GUI thread, once the work has ended: the gauge shows the exact maximum
  // and position the work left.
  void Settle();

 private:
  class Feed;

  void Post();

  brindle::GaugeModel model_;
  const std::atomic<bool>& stop_;
  // The GUI thread's side: what the gauge is to show next, and when.
  std::unique_ptr<Feed> feed_;
};

}  // namespace brindle::ui
