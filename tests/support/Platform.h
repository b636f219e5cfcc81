#pragma once

// The core's tests run on Linux and, built for Windows, under wine. A test
// whose subject Windows does not have (FIFOs, /proc, mounting a small file
// system) or that wine cannot show (links, which it does not report as
// links) is skipped there with the reason, and shows as skipped, not passed.

#include <gtest/gtest.h>

namespace brindle::testing {

#ifdef _WIN32
inline constexpr bool OnWindows = true;
#else
inline constexpr bool OnWindows = false;
#endif

}  // namespace brindle::testing

// Ends the test here on Windows, saying why.
#define BRINDLE_SKIP_ON_WINDOWS(reason)                                       \
  do {                                                                        \
    if (::brindle::testing::OnWindows) GTEST_SKIP() << "Windows: " << reason; \
  } while (false)

// What the tests give as the reason for a test that needs a link.
#define BRINDLE_NO_LINKS "wine makes links as its own files, not as reparse points"
