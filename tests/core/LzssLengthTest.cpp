// The decoded length of a chunk, found by walking it, must be what the
// decoder produces, for any bytes at all.

#include <gtest/gtest.h>

#include <random>

#include "archive/entry/EntryExtraction.h"
#include "archive/lzss/LzssLength.h"
#include "archive/lzss/Unlzss32.h"
#include "support/ArchiveWriter.h"
#include "support/FailureText.h"
#include "support/LzssEncoder.h"
#include "support/SampleData.h"

namespace brindle {
namespace {

using testing::Bytes;

struct Outcome {
  std::string result;  // the length, or the failure's text
  std::int64_t positionAfter = 0;
  bool operator==(const Outcome&) const = default;
};

// Runs one of the two on a chunk of compressedLength bytes placed behind two
// bytes of something else; the archive may end inside the chunk.
template <typename Function>
Outcome Run(const Bytes& stream, std::int32_t compressedLength, std::size_t capacity,
            Function function) {
  Bytes archiveBytes{9, 9};
  archiveBytes.insert(archiveBytes.end(), stream.begin(), stream.end());
  ArchiveStream archive(std::make_unique<MemorySource>(archiveBytes, 1000));
  archive.Seek(2);
  Outcome outcome;
  outcome.result = testing::FailureText([&] {
    outcome.result = std::to_string(function(archive, compressedLength, capacity));
    throw Failure(outcome.result);
  });
  outcome.positionAfter = archive.Tell();
  return outcome;
}

Outcome Length(const Bytes& stream, std::int32_t length, std::size_t capacity) {
  return Run(stream, length, capacity, LzssDecodedLength);
}

Outcome Decoded(const Bytes& stream, std::int32_t length, std::size_t capacity) {
  std::vector<std::uint8_t> destination(capacity);
  return Run(stream, length, capacity, [&](ArchiveStream& archive, std::int32_t n, std::size_t) {
    return UnLzssChunk(archive, destination.data(), capacity, n);
  });
}

TEST(LzssLength, AgreesWithTheDecoder) {
  std::vector<Bytes> streams = {
      {},
      {0xFF, 'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H'},
      {0x00, 0xEE, 0xF0},
      {0x01, 'A', 0xEE, 0xF0},
      {0x00, 0xEE},  // a match cut after its first byte
      {0x01},        // a flag byte alone
      testing::LzssEncode(testing::ProseLike(60000, 1)),
      testing::LzssEncode(testing::RandomBytes(20000, 2)),
      testing::ExpandingLzssStream(),
  };
  std::mt19937 random(3);
  for (int n = 0; n < 200; ++n) streams.push_back(testing::RandomBytes(random() % 3000, n));
  for (const Bytes& stream : streams) {
    auto size = static_cast<std::int32_t>(stream.size());
    for (std::int32_t length : {size, size / 2, size + 5}) {  // +5: the archive ends first
      for (std::size_t capacity : {TransferBufferSize, std::size_t{100}}) {
        ASSERT_EQ(Length(stream, length, capacity), Decoded(stream, length, capacity))
            << "stream of " << size << " bytes, length " << length << ", capacity " << capacity;
      }
    }
  }
  EXPECT_EQ(Length(testing::ExpandingLzssStream(), 0x7FFF, TransferBufferSize).result,
            "Corrupt compressed chunk");
}

}  // namespace
}  // namespace brindle
