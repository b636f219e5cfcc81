#pragma once

// Compresses one chunk at a given level. One object per thread: it keeps its
// tables from one chunk to the next.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "archive/LzssCompression.h"
#include "archive/internal/LzssMatchFinders.h"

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
  template <std::size_t kKey>
  void ParseGreedyWith(std::vector<std::uint8_t>& out);
  void ParseLazy(std::vector<std::uint8_t>& out);
  template <std::size_t kKey>
  void ParseLazyWith(std::vector<std::uint8_t>& out);
  void ParseOptimal(std::vector<std::uint8_t>& out);
  template <class FindAt>
  void ParseShortest(FindAt findAt, std::vector<std::uint8_t>& out);

  SearchBuffer buffer_;
  std::unique_ptr<HashTableMatchFinder> table_;
  std::unique_ptr<HashChainMatchFinder> chains_;
  std::unique_ptr<BinaryTreeMatchFinder> tree_;
  // The optimal parse's record: for every position, the fewest bits to reach
  // it with the length of the last item on that way; the distance of the
  // longest match at each position; the items, last first.
  std::vector<std::uint32_t> reach_;
  std::vector<std::uint32_t> distance_;
  std::vector<std::uint32_t> items_;
};

}  // namespace brindle::lzss
