#pragma once

// What a test can tell of a directory index from outside it.

#include <cstddef>

#include "archive/Failures.h"
#include "archive/format/DirectoryIndex.h"

namespace brindle::testing {

// How many directories, from the first on, have their block's position
// recorded: the ones whose position the index gives.
inline std::size_t RecordedBlocks(const DirectoryIndex& index) {
  std::size_t recorded = 0;
  try {
    while (true) {
      index.BlockPosition(static_cast<std::int64_t>(recorded));
      ++recorded;
    }
  } catch (const IndexFailure&) {
  }
  return recorded;
}

}  // namespace brindle::testing
