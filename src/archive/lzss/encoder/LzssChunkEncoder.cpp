#include "archive/lzss/encoder/LzssChunkEncoder.h"

#include "archive/lzss/encoder/LzssBinaryTreeMatchFinder.h"
#include "archive/lzss/encoder/LzssHashChainMatchFinder.h"
#include "archive/lzss/encoder/LzssHashTableMatchFinder.h"
#include "archive/lzss/encoder/LzssLongKeyChainMatchFinder.h"
#include "archive/lzss/encoder/LzssStreamWriter.h"

// Each level's parse is in a file of its own, and each match finder; which
// level runs which, and with what figures, is the table in LzssLevels.h.

namespace brindle::lzss {

ChunkEncoder& ThreadEncoder() {
  thread_local ChunkEncoder encoder;
  return encoder;
}

ChunkEncoder::ChunkEncoder() = default;
ChunkEncoder::~ChunkEncoder() = default;

std::span<const std::uint8_t> ChunkEncoder::Compress(std::span<const std::uint8_t> chunk,
                                                     CompressionLevel level) {
  buffer_.Load(chunk);
  std::uint8_t* out = stream_.Room(StreamWriter::MaxSize(chunk.size()));
  switch (level) {
    case CompressionLevel::Fast:
      return {out, ParseGreedy(out)};
    case CompressionLevel::Default:
      return {out, ParseLazy(out)};
    case CompressionLevel::Best:
      return {out, ParseOptimal(out)};
  }
  return {};
}

}  // namespace brindle::lzss
