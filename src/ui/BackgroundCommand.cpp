#include "ui/BackgroundCommand.h"

#include <utility>

namespace brindle::ui {

BackgroundCommand::~BackgroundCommand() {
  Wait();
}

void BackgroundCommand::Start(Work work, Finish finish) {
  Wait();
  running_ = true;
  thread_ = std::thread([this, work = std::move(work), finish = std::move(finish)]() mutable {
    std::exception_ptr failure;
    try {
      work();
    } catch (...) {
      failure = std::current_exception();
    }
    // Queued to the GUI thread; if this object is destroyed first (after
    // waiting for this thread), the queued call is dropped with it.
    QMetaObject::invokeMethod(
        this,
        [this, finish = std::move(finish), failure] {
          Wait();
          running_ = false;
          finish(failure);
        },
        Qt::QueuedConnection);
  });
}

void BackgroundCommand::Wait() {
  if (thread_.joinable()) thread_.join();
}

}  // namespace brindle::ui
