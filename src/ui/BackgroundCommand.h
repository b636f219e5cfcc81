#pragma once

// One command's work on a thread of its own, so that the GUI thread stays in
// its event loop meanwhile: windows keep painting and the progress window's
// gauge moves. One command runs at a time. When the work ends, its finish
// step runs on the GUI thread with the failure the work threw, if any.
//
// The work must not touch a widget; it reports through hooks that queue
// their updates to the GUI thread (ProgressRelay). Whatever it uses must
// outlive it: the owner waits for it (Wait, or the destructor) before it
// destroys those things.

#include <QObject>

#include <exception>
#include <functional>
#include <thread>

namespace brindle::ui {

class BackgroundCommand : public QObject {
 public:
  using Work = std::function<void()>;
  using Finish = std::function<void(std::exception_ptr failure)>;

  using QObject::QObject;
  ~BackgroundCommand() override;

  // True from Start until the finish step has run.
  bool Running() const { return running_; }

  // Runs work on a new thread; finish runs on this object's thread once the
  // work has ended and the thread is joined. finish must not throw.
  void Start(Work work, Finish finish);

  // Waits until the work's thread has ended. The finish step does not run
  // here; it stays queued.
  void Wait();

 private:
  std::thread thread_;
  bool running_ = false;
};

}  // namespace brindle::ui
