// Arbitrary bytes through the LZSS encoder and back. Every level's stream
// must decode, with the chunk decoder and with the textbook decoder, to the
// input; Best must be no larger than the other levels. The same bytes framed
// as an entry must keep the format's limits (payloads of at most 32767
// bytes, each chunk decoding to at most the chunk size) and extract to the
// input, whatever the number of jobs.
//
// Input layout: one setting byte, then the data.
//   byte 0  chunk size for the framing: one of kChunkSizes

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <span>
#include <vector>

#include "archive/entry/EntryExtraction.h"
#include "archive/format/ArchiveStream.h"
#include "archive/format/ChunkFormat.h"
#include "archive/lzss/LzssFormat.h"
#include "archive/lzss/Unlzss32.h"
#include "archive/lzss/encoder/LzssCompression.h"
#include "archive/write/ChunkEncoding.h"
#include "fuzz/FuzzChecks.h"
#include "fuzz/FuzzInput.h"
#include "support/LzssEncoder.h"

namespace {

using brindle::fuzz::Check;

using brindle::CompressionLevel;
using Bytes = std::vector<std::uint8_t>;

constexpr std::size_t kChunkSizes[] = {1, 3, 17, 100, 4096, 4097, 32767, brindle::kMaxChunkSize};

Bytes DecodeChunk(const Bytes& stream, std::size_t capacity) {
  Bytes out(capacity);
  std::size_t produced = brindle::UnLzssChunk(stream, out);
  out.resize(produced);
  return out;
}

class CollectingSink : public brindle::ByteSink {
 public:
  void Write(const std::uint8_t* bytes, std::size_t count) override {
    bytes_.insert(bytes_.end(), bytes, bytes + count);
  }
  Bytes bytes_;
};

// Walks the chunk headers of framed, checking each chunk's limits.
void CheckFraming(const Bytes& framed, std::size_t chunkSize) {
  std::size_t at = 0;
  while (at < framed.size()) {
    Check(framed.size() - at >= 2);
    std::size_t header = std::size_t{framed[at]} << 8 | framed[at + 1];
    std::size_t length = header & 0x7FFF;
    at += 2;
    Check(framed.size() - at >= length);
    if ((header & 0x8000) == 0) {
      Bytes stream(framed.begin() + static_cast<std::ptrdiff_t>(at),
                   framed.begin() + static_cast<std::ptrdiff_t>(at + length));
      Check(brindle::testing::ReferenceLzssDecode(stream).size() <= chunkSize);
    } else {
      Check(length <= chunkSize);
    }
    at += length;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1 || size - 1 > brindle::lzss::kMaxDecodedBytes) return 0;
  std::size_t chunkSize = kChunkSizes[data[0] % std::size(kChunkSizes)];
  Bytes input(data + 1, data + size);

  std::size_t bestSize = 0;
  for (CompressionLevel level :
       {CompressionLevel::Best, CompressionLevel::Default, CompressionLevel::Fast}) {
    Bytes stream = brindle::LzssCompress(input, level);
    Check(DecodeChunk(stream, input.size()) == input);
    Check(brindle::testing::ReferenceLzssDecode(stream) == input);
    if (level == CompressionLevel::Best) bestSize = stream.size();
    Check(bestSize <= stream.size());
  }

  Bytes framed = brindle::EncodeChunks(input, chunkSize, CompressionLevel::Default, 1);
  CheckFraming(framed, chunkSize);
  Check(brindle::EncodeChunks(input, chunkSize, CompressionLevel::Default, 2) == framed);
  brindle::ArchiveStream archive(std::make_unique<brindle::MemorySource>(framed));
  CollectingSink sink;
  brindle::TransferBuffer buffer;
  brindle::ExtractChunks(archive, sink, static_cast<std::int32_t>(input.size()), buffer);
  Check(sink.bytes_ == input);
  return 0;
}
