#pragma once

namespace brindle {

// How hard the encoder looks for matches. Each level has a parse of its own
// (LzssChunkEncoder.cpp); all of them write the same stream format.
enum class CompressionLevel {
  Fast,     // greedy parse over a few candidates of a hash table
  Default,  // lazy parse over a deeper hash chain
  Best,     // the smallest stream the format allows, for every chunk
};

}  // namespace brindle
