#pragma once

// The compression levels, in one table: which parse and which match finder
// each level runs, and the figures it runs them with.
//
//   level    chunk           parse (file)                    match finder
//   Fast     any             greedy (LzssGreedyParse)        HashTableMatchFinder
//   Default  text, other     lazy (LzssLazyParse)            HashChainMatchFinder
//   Default  of few bytes    shortest path, shallow search   LongKeyChainMatchFinder
//                            (LzssNearOptimalParse)
//   Best     any             shortest path, exact            BinaryTreeMatchFinder
//                            (LzssOptimalParse)
//
// Each parse takes its figures from here. Every figure trades output size for
// time; the benchmark (bench/archive/EncoderBench.cpp) measures both on every
// kind of data the benchmark corpus has, and the tests hold each level's
// distance from the minimum on a sample of each kind. A chunk is text or made
// of few bytes as SearchBuffer decides.

#include <cstddef>
#include <cstdint>

#include "archive/lzss/encoder/LzssLongKeyChainMatchFinder.h"

namespace brindle::lzss {

// Fast: a greedy parse over HashTableMatchFinder's few candidates.
struct GreedyLevel {
  // Ways of the long key's bucket searched, in text and in other data. Text
  // offers one fewer: its fourth rarely wins.
  std::size_t textWays;
  std::size_t otherWays;
  // After this many literals in a row, positions are searched only every
  // other one, among skipWays ways: where nothing matched, little will.
  std::size_t skipAfter;
  std::size_t skipWays;
  // And one more position is passed over for every accelerateAfter
  // literals in a row, so that data without matches (packed or random)
  // costs little more than a copy.
  std::size_t accelerateAfter;
  // A match shorter than this is weighed against the next position's, which
  // is taken instead (after a literal) when it is longer: a short match
  // often hides a longer one a byte on.
  std::size_t lazyBelow;
  // The same in chunks of few bytes (SearchBuffer::MadeOfFewBytes), where
  // the match a byte on is more often the longer.
  std::size_t fewBytesLazyBelow;
  // Whether the last match's distance is tried at every position searched,
  // in text and in other data (it always is in chunks of few bytes). Records,
  // tables and vertices of one size repeat at one distance, which the newest
  // positions of a hash often do not reach; in text a match seldom goes on
  // at the last one's distance.
  bool textRepeat;
  bool otherRepeat;
};

// Default: a lazy parse over HashChainMatchFinder.
struct LazyLevel {
  // Candidates followed on the long chain, and on the short one when the
  // long one offers no match as long as its key, in text and in other data.
  // Other data's chains are short where its bytes vary (records, code,
  // sound); where they are long, crowded by the same few bytes (maps,
  // pictures), the chunk is one of few bytes and takes kFewBytesLevel's
  // parse instead: following these chains deeper buys little.
  int textLongDepth;
  int textShortDepth;
  int otherLongDepth;
  int otherShortDepth;
  // A match shorter than this is put off by a byte while the next position
  // offers a longer one.
  std::size_t lazyBelow;
  // As GreedyLevel::accelerateAfter.
  std::size_t accelerateAfter;
};

// Default in chunks of few bytes (SearchBuffer::MadeOfFewBytes):
// a shortest-path parse over LongKeyChainMatchFinder.
struct FewBytesLevel {
  // Candidates followed on each chain.
  ChainDepths depths;
  // How many of a match's longest lengths the parse weighs.
  std::uint32_t lengthsTried;
  // As GreedyLevel::accelerateAfter.
  std::size_t accelerateAfter;
};

inline constexpr GreedyLevel kFastLevel{.textWays = 3,
                                        .otherWays = 4,
                                        .skipAfter = 4,
                                        .skipWays = 1,
                                        .accelerateAfter = 32,
                                        .lazyBelow = 5,
                                        .fewBytesLazyBelow = 12,
                                        .textRepeat = false,
                                        .otherRepeat = true};

inline constexpr LazyLevel kDefaultLevel{.textLongDepth = 64,
                                         .textShortDepth = 16,
                                         .otherLongDepth = 32,
                                         .otherShortDepth = 8,
                                         .lazyBelow = 7,
                                         .accelerateAfter = 64};

inline constexpr FewBytesLevel kFewBytesLevel{
    .depths = {.sixteen = 8, .eight = 8, .four = 8, .three = 2},
    .lengthsTried = 2,
    .accelerateAfter = 64};

// Best has no parameters: it is the exact minimum.

}  // namespace brindle::lzss
