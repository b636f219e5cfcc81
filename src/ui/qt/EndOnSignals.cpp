/*
 * Turns bytes arriving on the platform layer's pipe into calls of end, through a notifier owned by
 * owner.
 */
#include "ui/qt/EndOnSignals.h"

#include <QSocketNotifier>

#include "archive/platform/EndSignals.h"

namespace brindle::ui {

void EndOnSignals(QObject& owner, std::function<void()> end) {
  const brindle::NativeFile pipe = brindle::WatchEndSignals();
  if (pipe == brindle::NoNativeFile) return;
  auto* notifier = new QSocketNotifier(static_cast<qintptr>(pipe), QSocketNotifier::Read, &owner);
  QObject::connect(notifier, &QSocketNotifier::activated, &owner, [pipe, end = std::move(end)] {
    // Drained before end runs, as unread bytes would set the notifier off again.
    brindle::DrainEndSignals(pipe);
    end();
  });
}

}  // namespace brindle::ui
