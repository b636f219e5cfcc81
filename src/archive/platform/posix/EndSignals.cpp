/*
 * Turns SIGTERM, SIGHUP and SIGINT into bytes in a pipe, so that a program can wait for them as
 * for any readable descriptor.
 */
#include "archive/platform/EndSignals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>

#include "archive/Failures.h"

namespace brindle {
namespace {

int writeEnd = -1;

void OnEndSignal(int signal) {
  // write may change errno, and the handler can run between a failed call and the check of its
  // error.
  const int saved = errno;
  const char byte = static_cast<char>(signal);
  // A full pipe already says "end"; nothing more to add.
  [[maybe_unused]] const ssize_t written = ::write(writeEnd, &byte, 1);
  errno = saved;
}

NativeFile InstallHandlers() {
  int ends[2];
  // Without O_NONBLOCK a full pipe would hang the handler, and DrainEndSignals would wait once the
  // pipe is empty.
  if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) throw IoFailure::FromErrno(errno);
  // Set before the handlers are installed, as they write to it.
  writeEnd = ends[1];
  struct sigaction action {};
  action.sa_handler = OnEndSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (int signal : {SIGTERM, SIGHUP, SIGINT}) ::sigaction(signal, &action, nullptr);
  return ends[0];
}

}  // namespace

NativeFile WatchEndSignals() {
  static const NativeFile readEnd = InstallHandlers();
  return readEnd;
}

void DrainEndSignals(NativeFile pipe) {
  char bytes[64];
  while (::read(pipe, bytes, sizeof bytes) > 0) {
  }
}

}  // namespace brindle
