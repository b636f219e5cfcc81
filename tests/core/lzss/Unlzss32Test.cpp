// The LZSS chunk decoder: the format's small streams, round trips through the
// test encoder, agreement with the textbook decoder on arbitrary streams, and
// the limits (input consumed, destination never overrun).

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>

#include "archive/Failures.h"
#include "archive/entry/ChunkWalk.h"
#include "archive/lzss/Unlzss32.h"
#include "support/ArchiveWriter.h"
#include "support/CountingSource.h"
#include "support/LzssEncoder.h"
#include "support/SampleData.h"

namespace brindle {
namespace {

using testing::Bytes;
using testing::BytesOf;
using testing::Concat;

constexpr std::uint8_t kGuard = 0xA5;
constexpr std::size_t kGuardBytes = 64;
// Behind every chunk in these tests: bytes the decoder must leave unread.
const Bytes kAfterChunk = {0xDE, 0xAD, 0xBE, 0xEF};

// Takes a chunk of length bytes from the archive as an extraction takes it
// (ReadChunkPayload) and decodes it from a copy of exactly the bytes taken,
// so that a read past them is an overrun AddressSanitizer sees.
std::size_t DecodeFrom(ArchiveStream& archive, std::size_t length, std::uint8_t* destination,
                       std::size_t capacity) {
  Bytes room(std::max<std::size_t>(length, 1));
  const std::span<const std::uint8_t> payload = ReadChunkPayload(archive, length, room.data());
  const Bytes compressed(payload.begin(), payload.end());
  return UnLzssChunk(compressed, {destination, capacity});
}

struct Decoded {
  Bytes bytes;
  std::int64_t positionAfter = 0;
  bool guardIntact = true;
};

// Decodes compressed (followed by kAfterChunk in the archive) into a block of
// capacity bytes with guard bytes behind it, delivering the archive at most
// maxPerRead bytes per read.
Decoded Decode(const Bytes& compressed, std::size_t capacity = 65536,
               std::size_t maxPerRead = SIZE_MAX) {
  Bytes archiveBytes = compressed;
  testing::PutBytes(archiveBytes, kAfterChunk);
  ArchiveStream archive(std::make_unique<MemorySource>(archiveBytes, maxPerRead));
  Bytes block(capacity + kGuardBytes, kGuard);
  std::size_t produced = DecodeFrom(archive, compressed.size(), block.data(), capacity);
  Decoded result;
  result.bytes.assign(block.begin(), block.begin() + static_cast<std::ptrdiff_t>(produced));
  result.positionAfter = archive.Tell();
  result.guardIntact = std::all_of(block.begin() + static_cast<std::ptrdiff_t>(capacity),
                                   block.end(), [](std::uint8_t b) { return b == kGuard; });
  return result;
}

struct StreamCase {
  const char* name;
  Bytes compressed;
  std::string decoded;
};

class UnLzssStreams : public ::testing::TestWithParam<StreamCase> {};

TEST_P(UnLzssStreams, DecodeAndConsumeExactlyTheChunk) {
  const StreamCase& c = GetParam();
  for (std::size_t maxPerRead : {SIZE_MAX, std::size_t{1}}) {
    Decoded d = Decode(c.compressed, 65536, maxPerRead);
    EXPECT_EQ(std::string(d.bytes.begin(), d.bytes.end()), c.decoded) << maxPerRead;
    EXPECT_EQ(d.positionAfter, static_cast<std::int64_t>(c.compressed.size())) << maxPerRead;
    // The textbook decoder agrees, which keeps the two honest with each other.
    EXPECT_EQ(testing::ReferenceLzssDecode(c.compressed), BytesOf(c.decoded));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Format, UnLzssStreams,
    ::testing::Values(
        StreamCase{"EightLiterals", {0xFF, 'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H'}, "ABCDEFGH"},
        // Window position 4078, where the first byte would be written: spaces.
        StreamCase{"MatchIntoFreshWindow", {0x00, 0xEE, 0xF0}, "   "},
        // Positions 4078 to 4095 start as spaces too, not zeros.
        StreamCase{"WindowTailIsSpaces", {0x00, 0xFC, 0xF3}, "      "},
        StreamCase{"WindowStartIsSpaces", {0x00, 0x00, 0x00}, "   "},
        // A literal A at 4078, then a match at 4078 copying what it writes.
        StreamCase{"MatchRepeatsItsOwnOutput", {0x01, 'A', 0xEE, 0xF0}, "AAAA"},
        StreamCase{"LongestMatch", {0x01, 'x', 0xEE, 0xFF}, std::string(19, 'x')},
        StreamCase{"PatternOfThree", {0x07, 'a', 'b', 'c', 0xEE, 0xF6}, "abcabcabcabc"},
        // A match whose window spans the initial spaces and the first output.
        StreamCase{"MatchAcrossWindowStart", {0x03, 'A', 'B', 0xEC, 0xF1}, "AB  AB"},
        StreamCase{
            "SecondGroup", {0xFF, '1', '2', '3', '4', '5', '6', '7', '8', 0x01, '9'}, "123456789"},
        StreamCase{"CutAfterMatchFirstByte", {0x03, 'A', 'B', 0xEE}, "AB"},
        StreamCase{"CutAfterFirstMatchByteLaterInGroup", {0x01, 'A', 0xEE, 0xF0, 0x01}, "AAAA"},
        StreamCase{"LiteralsCutShort", {0xFF, 'A'}, "A"}, StreamCase{"FlagByteOnly", {0xFF}, ""},
        StreamCase{
            "NextFlagByteOnly", {0xFF, '1', '2', '3', '4', '5', '6', '7', '8', 0xFF}, "12345678"},
        StreamCase{"NothingAtAll", {}, ""}),
    [](const auto& info) { return info.param.name; });

TEST(UnLzssChunk, ReadsNothingForALengthOfZero) {
  auto source = std::make_unique<testing::CountingSource>(
      std::make_unique<MemorySource>(Bytes{0xFF, 'A', 'B'}));
  testing::CountingSource* reads = source.get();
  ArchiveStream archive(std::move(source));
  std::uint8_t block[16];
  EXPECT_EQ(DecodeFrom(archive, 0, block, sizeof block), 0u);
  EXPECT_EQ(archive.Tell(), 0);
  EXPECT_EQ(reads->ReadCalls(), 0u);
}

TEST(UnLzssChunk, StopsWhereTheArchiveEnds) {
  // The chunk claims 100 bytes; the archive holds 6 of them.
  Bytes bytes = {0x07, 'a', 'b', 'c', 0xEE, 0xF6};
  ArchiveStream archive(std::make_unique<MemorySource>(bytes));
  std::uint8_t block[64];
  std::size_t produced = DecodeFrom(archive, 100, block, sizeof block);
  EXPECT_EQ(std::string(block, block + produced), "abcabcabcabc");
  EXPECT_EQ(archive.Tell(), 6);
}

// Records of small numbers with some noise, as a game's tables and images
// look: short matches at many distances, and many literals.
Bytes BinaryLike(std::size_t size, std::uint32_t seed) {
  std::mt19937 random(seed);
  Bytes out;
  while (out.size() < size) {
    std::uint32_t kind = random() % 4;
    if (kind == 0) {
      for (int i = 0; i < 8; ++i) out.push_back(static_cast<std::uint8_t>(random()));
    } else {
      std::uint32_t value = random() % (kind == 1 ? 16 : 300);
      testing::PutBE32(out, static_cast<std::int32_t>(value));
      out.push_back(static_cast<std::uint8_t>(kind));
    }
  }
  out.resize(size);
  return out;
}

struct RoundTripCase {
  const char* name;
  Bytes data;
  testing::LzssEncodeOptions options;
};

class UnLzssRoundTrip : public ::testing::TestWithParam<RoundTripCase> {};

TEST_P(UnLzssRoundTrip, GivesBackTheEncodedData) {
  const RoundTripCase& c = GetParam();
  Bytes compressed = testing::LzssEncode(c.data, c.options);
  ASSERT_LE(compressed.size(), 0x7FFFu) << "does not fit one chunk";
  // Whole reads, and reads of a few bytes at a time that cut groups apart.
  for (std::size_t maxPerRead : {SIZE_MAX, std::size_t{7}}) {
    Decoded d = Decode(compressed, 65536, maxPerRead);
    ASSERT_EQ(d.bytes.size(), c.data.size()) << maxPerRead;
    EXPECT_TRUE(d.bytes == c.data) << maxPerRead;
    EXPECT_EQ(d.positionAfter, static_cast<std::int64_t>(compressed.size()));
    EXPECT_TRUE(d.guardIntact);
  }
  // A destination of exactly the decoded size is enough.
  Decoded exact = Decode(compressed, c.data.size());
  EXPECT_TRUE(exact.bytes == c.data);
  EXPECT_TRUE(exact.guardIntact);
}

// Repeating patterns of every period from 1 to 24, so that the longest
// matches overlap their own output at every distance around the widths the
// decoder copies in.
Bytes AllShortPeriods() {
  Bytes out;
  for (std::uint8_t period = 1; period <= 24; ++period) {
    for (std::size_t i = 0; i < 90; ++i)
      out.push_back(static_cast<std::uint8_t>(period * 32 + i % period));
  }
  return out;
}

INSTANTIATE_TEST_SUITE_P(
    Data, UnLzssRoundTrip,
    ::testing::Values(
        RoundTripCase{"Text", testing::WordText(20000, 1), {}},
        RoundTripCase{"Binary", BinaryLike(20000, 2), {}},
        RoundTripCase{"LongRuns",
                      Concat({Bytes(5000, 0), Bytes(3, 1), Bytes(7000, 0xFF), BytesOf("ab"),
                              Bytes(4000, 'a')}),
                      {}},
        RoundTripCase{
            "ShortPeriods",
            Concat({BytesOf(std::string(300, 'x')), BytesOf("0123456789abcdefg"),
                    testing::WordText(100, 3), BytesOf("ABCDEFGH01234567ABCDEFGH01234567")}),
            {}},
        RoundTripCase{"EveryShortPeriod", AllShortPeriods(), {}},
        RoundTripCase{"Random", testing::RandomBytes(25000, 4), {}},
        // Spaces at the start are matched in the initial window, and text
        // within the first 4096 bytes reaches back across the chunk's start.
        RoundTripCase{"IntoInitialSpaces",
                      Concat({BytesOf(std::string(40, ' ')), BytesOf("abc    "),
                              testing::WordText(3000, 5), BytesOf(std::string(30, ' '))}),
                      {}},
        // Matches at the farthest distance, 4096, read the window position
        // about to be written.
        RoundTripCase{"FarthestDistance",
                      Concat({testing::RandomBytes(4096, 6), testing::RandomBytes(4096, 6),
                              testing::RandomBytes(100, 6)}),
                      {}},
        // More than one 32000-byte input block, decoding to more than 32000.
        RoundTripCase{"OverOneInputBlock", testing::RandomBytes(29000, 7), {}},
        RoundTripCase{"DecodesToMuchMore", testing::WordText(65536, 8), {}},
        RoundTripCase{
            "NearMatchesOnly", testing::WordText(20000, 9), {.searchDepth = 8, .maxDistance = 40}}),
    [](const auto& info) { return info.param.name; });

TEST(UnLzssChunk, AgreesWithTheTextbookDecoderOnArbitraryStreams) {
  // Arbitrary bytes are a valid stream: every distance, overlaps and reaches
  // into the initial window occur. Lengths around the 32000-byte input block
  // cut groups at the block boundary. Such streams decode to about 3.5 times
  // their length, so the destinations here are sized to the output.
  std::mt19937 random(11);
  std::size_t lengths[] = {1, 2, 3, 17, 18, 100, 4000, 9000, 31990, 32000, 32001, 32017, 32767};
  for (std::size_t length : lengths) {
    Bytes compressed = testing::RandomBytes(length, static_cast<std::uint32_t>(random()));
    Bytes expected = testing::ReferenceLzssDecode(compressed);
    for (std::size_t maxPerRead : {SIZE_MAX, std::size_t{5}}) {
      Decoded d = Decode(compressed, expected.size(), maxPerRead);
      EXPECT_TRUE(d.bytes == expected) << length << " / " << maxPerRead;
      EXPECT_EQ(d.positionAfter, static_cast<std::int64_t>(length));
      EXPECT_TRUE(d.guardIntact);
    }
  }
}

TEST(UnLzssChunk, NeverWritesPastTheDestinationNearItsEnd) {
  // 104 literals (13 whole groups); one group of seven 18-byte matches and a
  // 3-byte one, all from 104 bytes back; then 16 more literals. Copies may
  // write ahead of their match: with the block ending anywhere from inside
  // the matches' output to a little past the end, they must stay inside it,
  // and the output must be refused exactly when it does not fit.
  Bytes random = testing::RandomBytes(104, 12);
  Bytes data = Concat(
      {random, random, Bytes(random.begin(), random.begin() + 25), testing::RandomBytes(16, 14)});
  Bytes compressed = testing::LzssEncode(data);
  ASSERT_EQ(compressed.size(), 13 * 9 + (1 + 8 * 2) + 2 * 9u);
  for (std::size_t capacity = data.size() - 40; capacity <= data.size() + 32; ++capacity) {
    Bytes block(capacity + kGuardBytes, kGuard);
    ArchiveStream archive(std::make_unique<MemorySource>(compressed));
    bool refused = false;
    try {
      std::size_t produced = DecodeFrom(archive, compressed.size(), block.data(), capacity);
      EXPECT_TRUE(Bytes(block.begin(), block.begin() + static_cast<std::ptrdiff_t>(produced)) ==
                  data)
          << capacity;
    } catch (const CorruptChunkFailure&) {
      refused = true;
    }
    EXPECT_EQ(refused, capacity < data.size()) << capacity;
    EXPECT_TRUE(std::all_of(block.begin() + static_cast<std::ptrdiff_t>(capacity), block.end(),
                            [](std::uint8_t b) { return b == kGuard; }))
        << capacity;
  }
}

TEST(UnLzssChunk, RefusesOutputBeyondTheDestination) {
  // 65537 bytes of x, from a short chunk: blocks of any smaller size must
  // be neither overrun nor silently cut.
  Bytes data(65537, 'x');
  Bytes compressed = testing::LzssEncode(data);
  for (std::size_t capacity :
       {std::size_t{65536}, std::size_t{65000}, std::size_t{100}, std::size_t{3}, std::size_t{0}}) {
    Bytes block(capacity + kGuardBytes, kGuard);
    ArchiveStream archive(std::make_unique<MemorySource>(compressed));
    EXPECT_THROW(DecodeFrom(archive, compressed.size(), block.data(), capacity),
                 CorruptChunkFailure)
        << capacity;
    EXPECT_TRUE(std::all_of(block.begin() + static_cast<std::ptrdiff_t>(capacity), block.end(),
                            [](std::uint8_t b) { return b == kGuard; }))
        << capacity;
  }
  // One literal too many, and one match byte too many, at the very end.
  for (const Bytes& stream : {Bytes{0x03, 'a', 'b'}, Bytes{0x01, 'a', 0xEE, 0xF0}}) {
    std::uint8_t block[3 + kGuardBytes];
    std::fill(std::begin(block), std::end(block), kGuard);
    std::size_t capacity = stream.size() == 3 ? 1 : 3;
    ArchiveStream archive(std::make_unique<MemorySource>(stream));
    EXPECT_THROW(DecodeFrom(archive, stream.size(), block, capacity), CorruptChunkFailure);
    EXPECT_EQ(block[capacity], kGuard);
  }
  // A final item cut short produces nothing, so it does not overflow.
  Decoded cut = Decode({0x03, 'a', 'b', 0xEE}, 2);
  EXPECT_EQ(cut.bytes, BytesOf("ab"));
}

}  // namespace
}  // namespace brindle
