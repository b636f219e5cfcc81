// Requests to end the program from outside, seen by its event loop.

#include "archive/platform/EndSignals.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <signal.h>
#include <unistd.h>
#endif

namespace brindle {
namespace {

#ifndef _WIN32
// A request to end from outside becomes a byte on the pipe, for an event
// loop to see; the program goes on running.
TEST(EndSignals, EachRequestToEndIsAByteOnThePipe) {
  const NativeFile pipe = WatchEndSignals();
  ASSERT_NE(pipe, NoNativeFile);
  EXPECT_EQ(WatchEndSignals(), pipe);  // installed once
  DrainEndSignals(pipe);
  for (int signal : {SIGTERM, SIGHUP, SIGINT}) {
    ASSERT_EQ(::raise(signal), 0);
    char byte = 0;
    ASSERT_EQ(::read(pipe, &byte, 1), 1);
    EXPECT_EQ(byte, static_cast<char>(signal));
    EXPECT_EQ(::read(pipe, &byte, 1), -1);  // nothing more waiting
  }
}
#endif

}  // namespace
}  // namespace brindle
