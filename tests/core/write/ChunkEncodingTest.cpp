// The framing of whole entries into chunks: every level's chunks extract to
// the input and keep the format's limits, and the bytes do not depend on the
// number of threads.

#include "archive/write/ChunkEncoding.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>

#include "archive/TransferBuffer.h"
#include "archive/entry/EntryExtraction.h"
#include "archive/format/ChunkFormat.h"
#include "archive/lzss/LzssFormat.h"
#include "archive/lzss/encoder/LzssCompression.h"
#include "support/ArchiveWriter.h"
#include "support/DataKinds.h"
#include "support/LzssEncoder.h"
#include "support/SampleData.h"

namespace brindle {
namespace {

using testing::Bytes;
using testing::BytesOf;
using testing::Concat;

constexpr CompressionLevel kLevels[] = {CompressionLevel::Fast, CompressionLevel::Default,
                                        CompressionLevel::Best};

struct Chunk {
  bool stored = false;
  Bytes payload;
};

// Splits framed data into its chunks, checking that the headers cover it.
std::vector<Chunk> SplitChunks(const Bytes& framed) {
  std::vector<Chunk> chunks;
  std::size_t at = 0;
  while (at < framed.size()) {
    if (framed.size() - at < 2) throw std::runtime_error("cut chunk header");
    std::uint16_t header = static_cast<std::uint16_t>(framed[at] << 8 | framed[at + 1]);
    std::size_t length = header & 0x7FFF;
    at += 2;
    if (framed.size() - at < length) throw std::runtime_error("cut chunk payload");
    chunks.push_back(
        {(header & 0x8000) != 0, Bytes(framed.begin() + static_cast<std::ptrdiff_t>(at),
                                       framed.begin() + static_cast<std::ptrdiff_t>(at + length))});
    at += length;
  }
  return chunks;
}

class CollectingSink : public ByteSink {
 public:
  void Write(const std::uint8_t* bytes, std::size_t count) override {
    bytes_.insert(bytes_.end(), bytes, bytes + count);
  }
  Bytes bytes_;
};

// What the extractor makes of framed data as an entry of size bytes.
Bytes Extract(const Bytes& framed, std::size_t size) {
  ArchiveStream archive(std::make_unique<MemorySource>(framed));
  CollectingSink sink;
  TransferBuffer buffer;
  ExtractChunks(archive, sink, static_cast<std::int32_t>(size), buffer);
  EXPECT_EQ(archive.Tell(), static_cast<std::int64_t>(framed.size()));
  return sink.bytes_;
}

using FramingParam = std::tuple<CompressionLevel, std::size_t>;

class EncodeChunksSizes : public ::testing::TestWithParam<FramingParam> {};

// Text, binary data and random bytes, so that chunks of every size meet both
// compressible and incompressible stretches.
const Bytes& MixedData() {
  static const Bytes data = Concat({testing::ProseLike(50000, 31), testing::RandomBytes(70000, 32),
                                    testing::BinaryLike(40000, 33), Bytes(3000, ' ')});
  return data;
}

TEST_P(EncodeChunksSizes, ExtractToTheInputWithinTheLimits) {
  const auto& [level, chunkSize] = GetParam();
  const Bytes& data = MixedData();
  Bytes framed = EncodeChunks(data, chunkSize, level);
  EXPECT_TRUE(Extract(framed, data.size()) == data);

  // Each chunk holds at most 32767 payload bytes (the header's 15 bits
  // ensure that) and decodes to at most chunkSize bytes; chunks follow the
  // data's chunkSize pieces, a stored piece too long for one header being
  // split in parts of the most a header allows.
  std::size_t at = 0;
  for (const Chunk& chunk : SplitChunks(framed)) {
    ASSERT_LT(at, data.size());
    std::size_t pieceEnd = (at / chunkSize + 1) * chunkSize;
    std::size_t expected = std::min({pieceEnd, data.size()}) - at;
    if (chunk.stored) {
      std::size_t length = std::min(expected, kMaxChunkPayload);
      ASSERT_EQ(chunk.payload.size(), length);
      EXPECT_TRUE(std::equal(chunk.payload.begin(), chunk.payload.end(),
                             data.begin() + static_cast<std::ptrdiff_t>(at)));
      at += length;
    } else {
      EXPECT_LT(chunk.payload.size(), expected) << "compressed, yet not smaller";
      Bytes decoded = testing::ReferenceLzssDecode(chunk.payload);
      ASSERT_EQ(decoded.size(), expected);
      EXPECT_TRUE(std::equal(decoded.begin(), decoded.end(),
                             data.begin() + static_cast<std::ptrdiff_t>(at)));
      at += expected;
    }
  }
  EXPECT_EQ(at, data.size());
}

INSTANTIATE_TEST_SUITE_P(Sizes, EncodeChunksSizes,
                         ::testing::Combine(::testing::ValuesIn(kLevels),
                                            ::testing::Values(1, 4095, 4096, 4097, 16384, 32767,
                                                              40000, kMaxChunkSize)),
                         [](const auto& info) {
                           return CompressionLevelName(std::get<0>(info.param)) + "_" +
                                  std::to_string(std::get<1>(info.param));
                         });

TEST(EncodeChunks, StoresAChunkThatDoesNotShrink) {
  Bytes random = testing::RandomBytes(5000, 41);
  Bytes framed = EncodeChunks(random, 4096, CompressionLevel::Best);
  std::vector<Chunk> chunks = SplitChunks(framed);
  ASSERT_EQ(chunks.size(), 2u);
  EXPECT_TRUE(chunks[0].stored);
  EXPECT_EQ(chunks[0].payload.size(), 4096u);
  EXPECT_TRUE(chunks[1].stored);
  EXPECT_EQ(chunks[1].payload.size(), 904u);
  EXPECT_EQ(framed.size(), random.size() + 4);
}

TEST(EncodeChunks, SplitsAStoredChunkTooLongForOneHeader) {
  // The largest chunk, incompressible: 32767 + 32767 + 2.
  static_assert(kMaxChunkSize == 65536);
  Bytes random = testing::RandomBytes(kMaxChunkSize, 42);
  std::vector<Chunk> chunks =
      SplitChunks(EncodeChunks(random, kMaxChunkSize, CompressionLevel::Fast));
  ASSERT_EQ(chunks.size(), 3u);
  EXPECT_EQ(chunks[0].payload.size(), 32767u);
  EXPECT_EQ(chunks[1].payload.size(), 32767u);
  EXPECT_EQ(chunks[2].payload.size(), 2u);
  for (const Chunk& chunk : chunks) EXPECT_TRUE(chunk.stored);
}

TEST(EncodeChunks, EmptyDataHasNoChunks) {
  EXPECT_TRUE(EncodeChunks({}, 16384, CompressionLevel::Default).empty());
}

TEST(EncodeChunks, RefusesChunksLargerThanTheFormatAllows) {
  Bytes data(10, 'a');
  EXPECT_THROW(EncodeChunks(data, 0, CompressionLevel::Fast), std::invalid_argument);
  EXPECT_THROW(EncodeChunks(data, kMaxChunkSize + 1, CompressionLevel::Fast),
               std::invalid_argument);
  // One stream is one chunk: it never decodes to more than a reader takes.
  EXPECT_THROW(LzssCompress(Bytes(lzss::kMaxDecodedBytes + 1, 'a'), CompressionLevel::Best),
               std::invalid_argument);
  EXPECT_EQ(testing::ReferenceLzssDecode(
                LzssCompress(Bytes(lzss::kMaxDecodedBytes, 'a'), CompressionLevel::Best)),
            Bytes(lzss::kMaxDecodedBytes, 'a'));
}

TEST(EncodeChunks, SameBytesForAnyNumberOfJobs) {
  const Bytes& data = MixedData();
  for (CompressionLevel level : kLevels) {
    Bytes one = EncodeChunks(data, 4096, level, 1);
    for (unsigned jobs : {2u, 4u, 0u}) {
      EXPECT_TRUE(EncodeChunks(data, 4096, level, jobs) == one)
          << CompressionLevelName(level) << " with " << jobs << " jobs";
    }
  }
}

}  // namespace
}  // namespace brindle
