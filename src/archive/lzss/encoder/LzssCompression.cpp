#include "archive/lzss/encoder/LzssCompression.h"

#include <algorithm>
#include <stdexcept>

#include "archive/TransferBuffer.h"
#include "archive/lzss/encoder/LzssChunkEncoder.h"

namespace brindle {
void CheckChunkSize(std::size_t chunkSize) {
  if (chunkSize == 0 || chunkSize > TransferBufferSize) {
    throw std::invalid_argument("chunk size must be 1 to 65536 bytes");
  }
}

std::vector<std::uint8_t> LzssCompress(std::span<const std::uint8_t> data, CompressionLevel level) {
  if (!data.empty()) CheckChunkSize(data.size());
  const std::span<const std::uint8_t> stream = lzss::ThreadEncoder().Compress(data, level);
  return {stream.begin(), stream.end()};
}

}  // namespace brindle
