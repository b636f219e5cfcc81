#pragma once

// Compresses one chunk at a given level. One object per thread: it keeps its
// tables from one chunk to the next.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "archive/ReusedBuffer.h"
#include "archive/lzss/encoder/CompressionLevel.h"
#include "archive/lzss/encoder/LzssSearchBuffer.h"

namespace brindle::lzss {

class HashTableMatchFinder;
class HashChainMatchFinder;
class LongKeyChainMatchFinder;
class BinaryTreeMatchFinder;

class ChunkEncoder {
 public:
  ChunkEncoder();
  ~ChunkEncoder();
  ChunkEncoder(const ChunkEncoder&) = delete;
  ChunkEncoder& operator=(const ChunkEncoder&) = delete;

  // chunk's LZSS stream, in room of the encoder's own that the next call
  // reuses.
  std::span<const std::uint8_t> Compress(std::span<const std::uint8_t> chunk,
                                         CompressionLevel level);

 private:
  std::size_t ParseGreedy(std::uint8_t* out);
  template <std::size_t kKey, bool kFewBytes>
  std::size_t ParseGreedyWith(std::uint8_t* out);
  std::size_t ParseLazy(std::uint8_t* out);
  template <std::size_t kKey>
  std::size_t ParseLazyWith(std::uint8_t* out);
  std::size_t ParseNearOptimal(std::uint8_t* out);
  std::size_t ParseOptimal(std::uint8_t* out);
  template <class FindAt>
  std::size_t ParseShortest(FindAt findAt, std::uint8_t* out);

  SearchBuffer buffer_;
  ReusedBuffer stream_;
  std::unique_ptr<HashTableMatchFinder> table_;
  std::unique_ptr<HashChainMatchFinder> chains_;
  std::unique_ptr<LongKeyChainMatchFinder> longKeyChains_;
  std::unique_ptr<BinaryTreeMatchFinder> tree_;
  // The optimal parse's record: for every position, the fewest bits to reach
  // it with the length of the last item on that way; the distance of the
  // longest match at each position; the items, last first.
  std::vector<std::uint32_t> reach_;
  std::vector<std::uint32_t> distance_;
  std::vector<std::uint32_t> items_;
};

// The encoder of the calling thread, kept from one chunk to the next so that
// its tables are allocated, and warm, once per thread.
ChunkEncoder& ThreadEncoder();

}  // namespace brindle::lzss
