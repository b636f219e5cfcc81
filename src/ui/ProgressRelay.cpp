#include "ui/ProgressRelay.h"

#include <QMetaObject>

#include "ui/Gauge.h"

namespace brindle::ui {

ProgressRelay::ProgressRelay(TGauge& gauge, const std::atomic<bool>& stop)
    : gauge_(&gauge), stop_(stop) {
  model_.ApplyMax(gauge.Max());
  model_.ApplyPosition(gauge.Position());
}

void ProgressRelay::SetMax(std::int32_t maximum) {
  if (model_.ApplyMax(maximum)) Post();
}

void ProgressRelay::SetPosition(std::int32_t position) {
  if (stop_.load(std::memory_order_relaxed)) throw CommandStopped();
  if (model_.ApplyPosition(position)) Post();
}

void ProgressRelay::Settle() {
  gauge_->SetMax(model_.Max());
  gauge_->SetPosition(model_.Position());
}

void ProgressRelay::Post() {
  // The gauge lives on the GUI thread; the update runs there, and is dropped
  // if the gauge is gone by then.
  QMetaObject::invokeMethod(
      gauge_,
      [gauge = gauge_, maximum = model_.Max(), position = model_.Position()] {
        gauge->SetMax(maximum);
        gauge->SetPosition(position);
      },
      Qt::QueuedConnection);
}

}  // namespace brindle::ui
