#pragma once

// Compresses one chunk at a given level. One object per thread: it keeps its
// tables from one chunk to the next.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "LzssCompression.h"
#include "LzssMatchFinders.h"

namespace brindle::lzss {

class ChunkEncoder {
 public:
  ChunkEncoder();
  ~ChunkEncoder();
  ChunkEncoder(const ChunkEncoder&) = delete;
  ChunkEncoder& operator=(const ChunkEncoder&) = delete;

  // Replaces out with chunk's LZSS stream.
  void Compress(std::span<const std::uint8_t> chunk, CompressionLevel level,
                std::vector<std::uint8_t>& out);

 private:
  void ParseGreedy(std::vector<std::uint8_t>& out);
  void ParseLazy(std::vector<std::uint8_t>& out);
  void ParseOptimal(std::vector<std::uint8_t>& out);

  SearchBuffer buffer_;
  std::unique_ptr<HashChainMatchFinder> chains_;
  std::unique_ptr<BinaryTreeMatchFinder> tree_;
  // The optimal parse's record: for every position and every count of items
  // modulo 8, the length of the last item of the cheapest way there
  // (1: a literal); and the distance of the longest match at each position.
  std::vector<std::array<std::uint8_t, 8>> lastItem_;
  std::vector<std::uint32_t> distance_;
  std::vector<std::uint32_t> items_;
};

}  // namespace brindle::lzss
