#include "ui/ProgressRelay.h"

#include <QObject>
#include <QTimer>

#include "ui/Gauge.h"

namespace brindle::ui {

// Lives on the GUI thread. The worker only stores the latest maximum and
// position; the feed looks at them every ShowInterval and gives the gauge
// what changed. The worker never wakes the GUI thread itself: a wake for
// every percent would interrupt the worker's own core a hundred times in a
// short batch.
class ProgressRelay::Feed : public QObject {
 public:
  Feed(TGauge& gauge, std::int32_t maximum, std::int32_t position)
      : gauge_(gauge), maximum_(maximum), position_(position) {
    look_.callOnTimeout(this, [this] { Show(); });
    look_.start(ShowInterval);
  }

  // Worker thread.
  void Store(std::int32_t maximum, std::int32_t position) {
    maximum_.store(maximum, std::memory_order_relaxed);
    position_.store(position, std::memory_order_relaxed);
  }

  // GUI thread: the latest values, now.
  void Show() {
    const std::int32_t maximum = maximum_.load(std::memory_order_relaxed);
    const std::int32_t position = position_.load(std::memory_order_relaxed);
    if (maximum != gauge_.Max()) gauge_.SetMax(maximum);
    if (position != gauge_.Position()) gauge_.SetPosition(position);
  }

 private:
  TGauge& gauge_;
  std::atomic<std::int32_t> maximum_;
  std::atomic<std::int32_t> position_;
  QTimer look_;
};

ProgressRelay::ProgressRelay(TGauge& gauge, const std::atomic<bool>& stop)
    : stop_(stop), feed_(std::make_unique<Feed>(gauge, gauge.Max(), gauge.Position())) {
  model_.ApplyMax(gauge.Max());
  model_.ApplyPosition(gauge.Position());
}

ProgressRelay::~ProgressRelay() = default;

void ProgressRelay::SetMax(std::int32_t maximum) {
  if (model_.ApplyMax(maximum)) Post();
}

void ProgressRelay::SetPosition(std::int32_t position) {
  if (stop_.load(std::memory_order_relaxed)) throw CommandStopped();
  if (model_.ApplyPosition(position)) Post();
}

void ProgressRelay::Settle() {
  feed_->Store(model_.Max(), model_.Position());
  feed_->Show();
}

void ProgressRelay::Post() {
  feed_->Store(model_.Max(), model_.Position());
}

}  // namespace brindle::ui
