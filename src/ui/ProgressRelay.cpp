#include "ui/ProgressRelay.h"

#include <QElapsedTimer>
#include <QMetaObject>
#include <QObject>
#include <QTimer>

#include "ui/Gauge.h"

namespace brindle::ui {

// Lives on the GUI thread. The worker stores the latest maximum and position
// and, unless a call is on its way already, queues one call to Arrived; the
// gauge gets the latest values at once when it was last given some at least
// ShowInterval ago, else when that time is up.
class ProgressRelay::Feed : public QObject {
 public:
  explicit Feed(TGauge& gauge) : gauge_(gauge) {
    wait_.setSingleShot(true);
    wait_.callOnTimeout(this, [this] { Show(); });
    sinceShown_.start();
  }

  // Worker thread.
  void Store(std::int32_t maximum, std::int32_t position) {
    maximum_.store(maximum);
    position_.store(position);
    if (!queued_.exchange(true)) {
      QMetaObject::invokeMethod(
          this, [this] { Arrived(); }, Qt::QueuedConnection);
    }
  }

  // GUI thread: the latest values, now.
  void Show() {
    wait_.stop();
    gauge_.SetMax(maximum_.load());
    gauge_.SetPosition(position_.load());
    sinceShown_.restart();
  }

 private:
  void Arrived() {
    queued_ = false;
    const qint64 since = sinceShown_.elapsed();
    if (since >= ShowInterval) {
      Show();
    } else if (!wait_.isActive()) {
      wait_.start(static_cast<int>(ShowInterval - since));
    }
  }

  TGauge& gauge_;
  std::atomic<std::int32_t> maximum_{0};
  std::atomic<std::int32_t> position_{0};
  std::atomic<bool> queued_{false};
  QTimer wait_;
  QElapsedTimer sinceShown_;
};

ProgressRelay::ProgressRelay(TGauge& gauge, const std::atomic<bool>& stop)
    : stop_(stop), feed_(std::make_unique<Feed>(gauge)) {
  model_.ApplyMax(gauge.Max());
  model_.ApplyPosition(gauge.Position());
}

// Deleting the feed drops a call still queued to it.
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
