#pragma once

// What the fuzz targets share: a check that ends the run as a finding, and
// a private folder for the files a target writes.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "archive/ByteSource.h"
#include "archive/Failures.h"
#include "archive/Hooks.h"
#include "archive/format/ArchiveState.h"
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

// Loads data as an archive. A load that fails part-way keeps what it read:
// the directories it recorded can still be walked, the others must refuse.
// False when nothing was opened.
inline bool LoadAsArchive(brindle::ArchiveState& state, const std::uint8_t* data, std::size_t size,
                          brindle::ProgressHook& progress) {
  brindle::NoDirectoryDisplay directories;
  try {
    state.LoadIndex(
        std::make_unique<brindle::MemorySource>(std::vector<std::uint8_t>(data, data + size)),
        progress, directories);
  } catch (const brindle::Failure&) {
  }
  return state.Loaded();
}

}  // namespace brindle::fuzz
