/*
 * Checks the size of the data, then compresses it with the calling thread's own encoder, so
 * concurrent calls share no tables.
 */
#include "archive/lzss/encoder/LzssCompression.h"

#include <stdexcept>
#include <string>

#include "archive/lzss/LzssFormat.h"
#include "archive/lzss/encoder/LzssChunkEncoder.h"

namespace brindle {

std::vector<std::uint8_t> LzssCompress(std::span<const std::uint8_t> data, CompressionLevel level) {
  if (data.size() > lzss::kMaxDecodedBytes) {
    throw std::invalid_argument("an LZSS stream decodes to at most " +
                                std::to_string(lzss::kMaxDecodedBytes) + " bytes");
  }
  const std::span<const std::uint8_t> stream = lzss::ThreadEncoder().Compress(data, level);
  // Copied out because the span points into the encoder's room, which this thread's next call
  // reuses.
  return {stream.begin(), stream.end()};
}

}  // namespace brindle
