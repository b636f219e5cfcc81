#pragma once

// The requests to end that a program gets from outside (on POSIX systems
// SIGTERM from a logout or `kill`, SIGHUP from a closed terminal, SIGINT
// from Ctrl-C), turned into bytes on a pipe, so that an event loop can watch
// the pipe and end the program the ordinary way: windows closed, private
// folders removed. A signal handler itself may do almost nothing safely.

#include "archive/platform/NativeFile.h"

namespace brindle {

// Installs the handlers, once, and returns the pipe's reading end (not
// blocking; each signal adds one byte). NoNativeFile where the system has no
// such signals (Windows, where a window hears WM_CLOSE and WM_ENDSESSION).
NativeFile WatchEndSignals();

// Reads away the bytes waiting on the pipe.
void DrainEndSignals(NativeFile pipe);

}  // namespace brindle
