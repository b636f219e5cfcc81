/*
 * Watches no signals: callers get NoNativeFile, and draining does nothing.
 */
#include "archive/platform/EndSignals.h"

namespace brindle {

NativeFile WatchEndSignals() {
  return NoNativeFile;
}

void DrainEndSignals(NativeFile) {}

}  // namespace brindle
