// The decoded length of a chunk, found by walking it, must be what the
// decoder produces, for any bytes at all.

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <span>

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
  bool operator==(const Outcome&) const = default;
};

// Runs one of the two on the first compressedLength bytes of stream, or on
// all of them when it holds fewer (the archive ended inside the chunk), held
// in a copy of exactly that size.
template <typename Function>
Outcome Run(const Bytes& stream, std::int32_t compressedLength, std::size_t capacity,
            Function function) {
  const std::size_t present = std::min(static_cast<std::size_t>(compressedLength), stream.size());
  const Bytes compressed(stream.begin(), stream.begin() + static_cast<std::ptrdiff_t>(present));
  Outcome outcome;
  outcome.result = testing::FailureText([&] {
    outcome.result = std::to_string(function(compressed, capacity));
    throw Failure(outcome.result);
  });
  return outcome;
}

Outcome Length(const Bytes& stream, std::int32_t length, std::size_t capacity) {
  return Run(stream, length, capacity, LzssDecodedLength);
}

Outcome Decoded(const Bytes& stream, std::int32_t length, std::size_t capacity) {
  std::vector<std::uint8_t> destination(capacity);
  return Run(stream, length, capacity, [&](std::span<const std::uint8_t> compressed, std::size_t) {
    return UnLzssChunk(compressed, destination);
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
