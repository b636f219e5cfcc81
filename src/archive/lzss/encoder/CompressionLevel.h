#pragma once

#include <string>

namespace brindle {

// How hard the encoder looks for matches. Each level has a parse of its own
// (the table in LzssLevels.h); all of them write the same stream format.
enum class CompressionLevel {
  Fast,     // greedy parse over a few candidates of a hash table
  Default,  // lazy parse over hash chains; a shortest path in chunks of few bytes
  Best,     // the smallest stream the format allows, for every chunk
};

// The level's name as benchmarks and tests show it: "Fast", "Default",
// "Best".
inline std::string CompressionLevelName(CompressionLevel level) {
  switch (level) {
    case CompressionLevel::Fast:
      return "Fast";
    case CompressionLevel::Default:
      return "Default";
    case CompressionLevel::Best:
      return "Best";
  }
  return "Unknown";
}

}  // namespace brindle
