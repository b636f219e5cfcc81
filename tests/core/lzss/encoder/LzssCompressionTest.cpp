// The LZSS encoder: every level's streams decode to their input with the
// chunk decoder and with the textbook decoder, on every kind of data; each
// level keeps its distance from the minimum on every kind; Best is the exact
// minimum, as an exhaustive search finds it.

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <random>
#include <stdexcept>
#include <string>

#include "archive/entry/EntryExtraction.h"
#include "archive/format/ChunkFormat.h"
#include "archive/lzss/LzssFormat.h"
#include "archive/lzss/Unlzss32.h"
#include "archive/lzss/encoder/LzssCompression.h"
#include "archive/lzss/encoder/LzssSearchBuffer.h"
#include "archive/write/ChunkEncoding.h"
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

// Decodes one stream with the chunk decoder, into a block of exactly the
// expected size (so that any excess fails).
Bytes DecodeChunk(const Bytes& stream, std::size_t expectedSize) {
  Bytes out(expectedSize);
  std::size_t produced = UnLzssChunk(stream, out);
  out.resize(produced);
  return out;
}

struct DataCase {
  const char* name;
  Bytes data;
};

std::vector<DataCase> DataCases() {
  return {
      {"Empty", {}},
      {"OneByte", {'x'}},
      {"TwoBytes", BytesOf("ab")},
      {"Text", testing::ProseLike(20000, 3)},
      {"Words", testing::WordText(20000, 4)},
      {"Binary", testing::BinaryLike(20000, 5)},
      {"RunOfOneByte", Bytes(9000, 0x00)},
      {"Random", testing::RandomBytes(9000, 6)},
      // Spaces at the start copy the window's initial spaces; text within the
      // first 4096 bytes reaches back across the chunk's start.
      {"SpacesIntoInitialWindow",
       Concat({Bytes(40, ' '), BytesOf("ab  ab   "), testing::WordText(3000, 7), Bytes(30, ' ')})},
      {"ShortSpaces", BytesOf("  x ")},
      // A chunk of few bytes (a map) behind spaces: the parses of such
      // chunks copy the window's initial spaces too.
      {"FewBytesAfterSpaces", Concat({Bytes(30, ' '), testing::TileMap(6000, 3)})},
      // The same 4096 bytes twice: matches at the farthest distance.
      {"FarthestDistance",
       Concat({testing::RandomBytes(4096, 8), testing::RandomBytes(4096, 8), BytesOf("tail")})},
      {"Periods",
       [] {
         Bytes out;
         for (std::uint8_t period = 1; period <= 20; ++period) {
           for (std::size_t i = 0; i < 70; ++i)
             out.push_back(static_cast<std::uint8_t>(period * 11 + i % period));
         }
         return out;
       }()},
  };
}

// Each thread keeps its encoder's tables from chunk to chunk: nothing of an
// earlier chunk may show in a later one's stream, or the bytes would depend
// on how chunks fall to threads. The earlier chunk is the same data (its
// positions would offer the best matches if they were left behind) or other
// data; the chunks are as long as a chunk can be and short.
// A chunk is taken for text when all but a 16th of its bytes are printable
// (0x20 to 0x7E) or line feeds; text gets the longer hash key.
TEST(SearchBuffer, TakesAChunkForTextWhenAllButASixteenthOfItIs) {
  struct Case {
    const char* name;
    std::size_t size;
    std::uint8_t other;  // the byte that is not text
    std::size_t others;  // how many of them, spread out
    bool text;
  };
  const Case cases[] = {
      {"all printable", 4096, 0, 0, true},
      {"a sixteenth of NULs", 4096, 0x00, 256, true},
      {"one more", 4096, 0x00, 257, false},
      {"DEL counts as other", 4096, 0x7F, 257, false},
      {"0x1F counts as other", 4096, 0x1F, 257, false},
      {"high bytes count as other", 4096, 0xE9, 257, false},
      {"line feeds are text", 4096, '\n', 4096, true},
      {"odd size, others in the tail", 1000 + 7, 0x80, 63, false},
      {"odd size, just allowed", 1000 + 7, 0x80, 62, true},
      {"smaller than one step", 15, 0x01, 1, false},
      {"empty", 0, 0, 0, true},
  };
  for (const Case& c : cases) {
    Bytes chunk(c.size);
    for (std::size_t i = 0; i < c.size; ++i) chunk[i] = static_cast<std::uint8_t>(0x20 + i % 95);
    // The others from the end backwards, every third byte, so that some
    // fall in the tail that is not a whole step.
    for (std::size_t k = 0, at = c.size; k < c.others; ++k) {
      at = at >= 3 ? at - 3 : (at + c.size - 1) % c.size;
      if (c.others == c.size) at = k;
      chunk[at] = c.other;
    }
    lzss::SearchBuffer buffer;
    buffer.Load(chunk);
    EXPECT_EQ(buffer.LongKey(), c.text ? 5u : 4u) << c.name;
    EXPECT_TRUE(std::equal(chunk.begin(), chunk.end(), buffer.Bytes() + lzss::kLead)) << c.name;
  }
}

// A chunk of other data than text is one of few bytes when its 16 most common
// values make up all but an eighth of it; both Fast and Default parse those
// in a way of their own.
TEST(SearchBuffer, TakesAChunkForFewBytesWhenSixteenValuesMakeAllButAnEighth) {
  struct Case {
    const char* name;
    unsigned values;  // drawn at random, evenly, from 0x80 on (never text)
    bool few;
  };
  const Case cases[] = {
      {"one value", 1, true},
      {"sixteen values", 16, true},
      {"seventeen values: 94% in the commonest sixteen", 17, true},
      {"twenty-one values: 76%", 21, false},
      {"every value", 128, false},
  };
  std::mt19937 random(7);
  for (const Case& c : cases) {
    Bytes chunk(16384);
    for (auto& byte : chunk) byte = static_cast<std::uint8_t>(0x80 + random() % c.values);
    lzss::SearchBuffer buffer;
    buffer.Load(chunk);
    EXPECT_EQ(buffer.MadeOfFewBytes(), c.few) << c.name;
  }
  // Text never is: it has hash keys of its own.
  lzss::SearchBuffer text;
  text.Load(Bytes(4096, 'a'));
  EXPECT_FALSE(text.MadeOfFewBytes());
}

TEST(LzssCompress, StreamDoesNotDependOnTheChunkBefore) {
  const Bytes binary = testing::BinaryLike(kMaxChunkDecoded, 11);
  const Bytes text = testing::ProseLike(5000, 12);
  const Bytes other = testing::RandomBytes(kMaxChunkDecoded, 13);
  for (CompressionLevel level : kLevels) {
    for (const Bytes* data : {&binary, &text}) {
      LzssCompress(other, level);
      Bytes afterOther = LzssCompress(*data, level);
      Bytes afterItself = LzssCompress(*data, level);
      EXPECT_TRUE(afterItself == afterOther) << CompressionLevelName(level) << ", " << data->size();
    }
  }
}

using StreamParam = std::tuple<CompressionLevel, DataCase>;

class LzssCompressRoundTrip : public ::testing::TestWithParam<StreamParam> {};

TEST_P(LzssCompressRoundTrip, DecodesToTheInput) {
  const auto& [level, data] = GetParam();
  Bytes stream = LzssCompress(data.data, level);
  EXPECT_TRUE(DecodeChunk(stream, data.data.size()) == data.data);
  EXPECT_TRUE(testing::ReferenceLzssDecode(stream) == data.data);
  // No stream is longer than all literals would be.
  EXPECT_LE(stream.size(), data.data.size() + (data.data.size() + 7) / 8);
}

INSTANTIATE_TEST_SUITE_P(Levels, LzssCompressRoundTrip,
                         ::testing::Combine(::testing::ValuesIn(kLevels),
                                            ::testing::ValuesIn(DataCases())),
                         [](const auto& info) {
                           return CompressionLevelName(std::get<0>(info.param)) + "_" +
                                  std::get<1>(info.param).name;
                         });

// A piece of every kind of the benchmark corpus, longer than the window,
// made when the test runs rather than when the tests are listed.
using KindParam = std::tuple<CompressionLevel, testing::DataKind>;

class LzssCompressKindRoundTrip : public ::testing::TestWithParam<KindParam> {};

TEST_P(LzssCompressKindRoundTrip, DecodesToTheInput) {
  const auto& [level, kind] = GetParam();
  const Bytes data = testing::GenerateData(kind, 24000, 9);
  Bytes stream = LzssCompress(data, level);
  EXPECT_TRUE(DecodeChunk(stream, data.size()) == data);
  EXPECT_LE(stream.size(), data.size() + (data.size() + 7) / 8);
}

INSTANTIATE_TEST_SUITE_P(Kinds, LzssCompressKindRoundTrip,
                         ::testing::Combine(::testing::ValuesIn(kLevels),
                                            ::testing::ValuesIn(testing::kAllDataKinds)),
                         [](const auto& info) {
                           return CompressionLevelName(std::get<0>(info.param)) + "_" +
                                  std::string(testing::DataKindName(std::get<1>(info.param)));
                         });

// ---------------------------------------------------------------------------
// Each level's distance from the minimum, kind by kind.

// How much larger than Best's output each level's may be on a sample of each
// kind, the levels' promise: on the kinds their figures were chosen on,
// Default within 2% and Fast within 10%; on kinds held out from tuning, data
// they have not seen, Default within 3% and Fast within 12%. Ratios do not
// depend on timing: these are exact results, the same on every run. Random
// bytes have a test of their own (StoreRandomBytesRaw).
struct Promise {
  double fast;
  double defaultLevel;
};
constexpr Promise kTunedPromise{.fast = 10.0, .defaultLevel = 2.0};
constexpr Promise kUnseenPromise{.fast = 12.0, .defaultLevel = 3.0};

TEST(LzssLevels, KeepTheirDistanceFromTheMinimumOnEveryKind) {
  constexpr std::size_t kChunk = 16384;
  for (testing::DataKind kind : testing::kAllDataKinds) {
    if (kind == testing::DataKind::Random) continue;
    const bool heldOut =
        std::ranges::find(testing::kHeldOutDataKinds, kind) != std::end(testing::kHeldOutDataKinds);
    const Promise& promise = heldOut ? kUnseenPromise : kTunedPromise;
    const Bytes data = testing::GenerateData(kind, 8 * kChunk, 5);
    const auto best =
        static_cast<double>(EncodeChunks(data, kChunk, CompressionLevel::Best).size());
    auto gap = [&](CompressionLevel level) {
      return 100.0 * (static_cast<double>(EncodeChunks(data, kChunk, level).size()) / best - 1.0);
    };
    const std::string_view name = testing::DataKindName(kind);
    EXPECT_LE(gap(CompressionLevel::Fast), promise.fast) << name;
    EXPECT_LE(gap(CompressionLevel::Default), promise.defaultLevel) << name;
  }
}

TEST(LzssLevels, StoreRandomBytesRaw) {
  // Four chunks, each stored behind its two-byte header, at every level.
  const Bytes data = testing::GenerateData(testing::DataKind::Random, 4 * 16384, 5);
  for (CompressionLevel level : kLevels) {
    EXPECT_EQ(EncodeChunks(data, 16384, level).size(), data.size() + 4 * 2)
        << CompressionLevelName(level);
  }
}

// ---------------------------------------------------------------------------
// Best against an exhaustive search.

// The smallest stream for data, by a search that shares nothing with the
// encoder: every match of every length at every distance is tried by direct
// comparison against the decoder's view (4096 spaces, then the data), and for
// every position and every exact number of items so far the fewest item bytes
// are kept; the size is then that plus one flag byte per started group of
// eight, minimised over the number of items.
std::size_t ExhaustiveMinimum(const Bytes& data) {
  const std::size_t n = data.size();
  const Bytes view = Concat({Bytes(4096, ' '), data});
  // matchable[i][length]: some distance gives a match of length at i.
  std::vector<std::array<bool, 19>> matchable(n);
  for (std::size_t i = 0; i < n; ++i) {
    std::size_t here = 4096 + i;
    for (std::size_t distance = 1; distance <= 4096; ++distance) {
      for (std::size_t length = 3; length <= 18 && i + length <= n; ++length) {
        bool equal = true;
        for (std::size_t k = 0; k < length && equal; ++k) {
          equal = view[here - distance + k] == view[here + k];
        }
        if (equal) matchable[i][length] = true;
      }
    }
  }
  constexpr std::size_t kNone = SIZE_MAX;
  // bytes[i][items]: fewest item bytes for the first i bytes in that many items.
  std::vector<std::vector<std::size_t>> bytes(n + 1, std::vector<std::size_t>(n + 1, kNone));
  bytes[0][0] = 0;
  for (std::size_t i = 0; i < n; ++i) {
    for (std::size_t items = 0; items <= i; ++items) {
      if (bytes[i][items] == kNone) continue;
      auto offer = [&](std::size_t to, std::size_t cost) {
        bytes[to][items + 1] = std::min(bytes[to][items + 1], bytes[i][items] + cost);
      };
      offer(i + 1, 1);
      for (std::size_t length = 3; length <= 18; ++length) {
        if (i + length <= n && matchable[i][length]) offer(i + length, 2);
      }
    }
  }
  std::size_t best = kNone;
  for (std::size_t items = 0; items <= n; ++items) {
    if (bytes[n][items] != kNone) best = std::min(best, bytes[n][items] + (items + 7) / 8);
  }
  return best;
}

// Small inputs with many choices: few distinct bytes, spaces, repeats.
std::vector<DataCase> SmallCases() {
  std::vector<DataCase> cases;
  const char* alphabets[] = {"ab", "ab ", "abc", "a b c d"};
  std::mt19937 random(21);
  for (int i = 0; i < 8; ++i) {
    std::string alphabet = alphabets[i % 4];
    Bytes data(120 + random() % 200);
    for (auto& b : data) b = static_cast<std::uint8_t>(alphabet[random() % alphabet.size()]);
    cases.push_back({"", data});
  }
  cases.push_back({"", Concat({Bytes(25, ' '), BytesOf("abcabcab"), Bytes(19, ' '),
                               testing::WordText(150, 22)})});
  // 18 spaces right after the start: only the window's untouched spaces hold
  // as many.
  cases.push_back({"", Concat({BytesOf("ab"), Bytes(18, ' '), BytesOf("cd"), Bytes(17, ' ')})});
  cases.push_back({"", testing::ProseLike(300, 23)});
  cases.push_back({"", testing::BinaryLike(300, 24)});
  cases.push_back({"", Concat({Bytes(50, 'q'), BytesOf("qqrqqrq"), Bytes(40, 'q')})});
  return cases;
}

TEST(LzssCompressBest, IsTheExactMinimumOnSmallInputs) {
  for (const DataCase& c : SmallCases()) {
    std::size_t minimum = ExhaustiveMinimum(c.data);
    Bytes best = LzssCompress(c.data, CompressionLevel::Best);
    EXPECT_EQ(best.size(), minimum) << "input of " << c.data.size() << " bytes";
    EXPECT_TRUE(testing::ReferenceLzssDecode(best) == c.data);
    for (CompressionLevel level : {CompressionLevel::Fast, CompressionLevel::Default}) {
      EXPECT_GE(LzssCompress(c.data, level).size(), minimum) << CompressionLevelName(level);
    }
  }
}

// The smallest stream for inputs too long for the exhaustive search, which
// has confirmed on small ones that the fewest item bits give the fewest
// bytes: the longest match at every position by direct comparison at every
// distance, then the cheapest way to every position (9 bits per literal, 17
// per match of any length up to the longest).
std::size_t ShortestPathMinimum(const Bytes& data) {
  const std::size_t n = data.size();
  const Bytes view = Concat({Bytes(4096, ' '), data});
  std::vector<std::size_t> bits(n + 1, SIZE_MAX);
  std::vector<std::size_t> items(n + 1, 0);
  bits[0] = 0;
  for (std::size_t i = 0; i < n; ++i) {
    std::size_t longest = 0;
    const std::size_t limit = std::min<std::size_t>(18, n - i);
    for (std::size_t distance = 1; distance <= 4096 && longest < limit; ++distance) {
      std::size_t length = 0;
      while (length < limit && view[4096 + i - distance + length] == view[4096 + i + length]) {
        ++length;
      }
      longest = std::max(longest, length);
    }
    auto offer = [&](std::size_t to, std::size_t cost) {
      if (bits[i] + cost < bits[to]) {
        bits[to] = bits[i] + cost;
        items[to] = items[i] + 1;
      }
    };
    offer(i + 1, 9);
    for (std::size_t length = 3; length <= longest; ++length) offer(i + length, 17);
  }
  return (bits[n] + 7) / 8;
}

TEST(LzssCompressBest, IsTheExactMinimumOnLongerInputs) {
  // Past the window's 4096 bytes, with long repeats (where a parse might be
  // tempted to skip work) and short ones.
  const DataCase cases[] = {
      {"Prose", testing::ProseLike(6000, 51)},
      {"Binary", testing::BinaryLike(6000, 52)},
      {"Words", testing::WordText(5000, 53)},
      {"Repeats",
       Concat({testing::RandomBytes(700, 54), testing::ProseLike(2000, 55),
               testing::RandomBytes(700, 54), Bytes(300, 'z'), testing::ProseLike(2000, 55)})},
  };
  for (const DataCase& c : cases) {
    EXPECT_EQ(LzssCompress(c.data, CompressionLevel::Best).size(), ShortestPathMinimum(c.data))
        << c.name;
  }
}

TEST(LzssCompressBest, IsNeverLargerThanTheOtherLevels) {
  for (const DataCase& c : DataCases()) {
    std::size_t best = LzssCompress(c.data, CompressionLevel::Best).size();
    EXPECT_LE(best, LzssCompress(c.data, CompressionLevel::Default).size()) << c.name;
    EXPECT_LE(best, LzssCompress(c.data, CompressionLevel::Fast).size()) << c.name;
  }
}

}  // namespace
}  // namespace brindle
