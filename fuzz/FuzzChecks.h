#pragma once

// What the fuzz targets share: a check that ends the run as a finding, and
// a private folder for the files a target writes.

#include <cstdlib>

#include "support/ArchiveWriter.h"

namespace brindle::fuzz {

// A broken promise: libFuzzer (and the replay program) reports the input.
inline void Check(bool condition) {
  if (!condition) std::abort();
}

// One folder of the run's own, removed when the run ends.
inline const brindle::testing::TempDir& Sandbox() {
  static const brindle::testing::TempDir sandbox;
  return sandbox;
}

}  // namespace brindle::fuzz
