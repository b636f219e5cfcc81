// Damage to an entry's data as a value: how the bytes an entry yielded are
// judged against its Size, and the words each kind of damage is told in, to
// a check of the entry and to a reader of a mounted archive.

#include "archive/entry/EntryDamage.h"

#include <gtest/gtest.h>

namespace brindle {
namespace {

TEST(OutputVerdict, JudgesTheBytesYieldedAgainstSize) {
  struct Case {
    bool endMet;
    std::int64_t produced;
    std::int32_t size;
    EntryDamage damage;
  };
  const Case cases[] = {
      {false, 10, 10, EntryDamage::None},
      {false, 0, 0, EntryDamage::None},
      {false, 9, 10, EntryDamage::ShorterThanSize},
      {false, 11, 10, EntryDamage::LongerThanSize},
      {true, 4, 10, EntryDamage::CutShort},
      // Data the headers promise is missing even where the bytes that are
      // there make up Size.
      {true, 10, 10, EntryDamage::CutShort},
      {true, 12, 10, EntryDamage::CutShort},
  };
  for (const Case& c : cases) {
    const EntryVerdict verdict = OutputVerdict(c.endMet, c.produced, c.size);
    EXPECT_EQ(verdict.damage, c.damage) << c.endMet << " " << c.produced << " " << c.size;
    EXPECT_EQ(verdict.produced, c.produced);
    EXPECT_EQ(verdict.Sound(), c.damage == EntryDamage::None);
  }
}

TEST(DamageText, NamesTheNumbersInEachWording) {
  // Each damage in both wordings: a check's (verify, extract's warning) and
  // a mounted archive's reader's, which says what the read shows instead.
  struct Case {
    EntryVerdict verdict;
    std::int32_t size;
    const char* check;
    const char* reading;
  };
  const Case cases[] = {
      {{EntryDamage::None, 10}, 10, "sound, 10 bytes", "sound, 10 bytes"},
      {{EntryDamage::CutShort, 6},
       10,
       "data cut short by the end of the archive after 6 bytes (Size 10)",
       "its data ends after 6 of its 10 bytes (cut short by the end of the archive); the rest "
       "reads as zeros"},
      {{EntryDamage::LongerThanSize, 12},
       10,
       "output of 12 bytes is longer than its Size of 10",
       "its chunks yield 12 bytes, more than its 10; reads stop at 10"},
      {{EntryDamage::ShorterThanSize, 0},
       5,
       "output of 0 bytes is shorter than its Size of 5",
       "its data yields 0 of its 5 bytes; the rest reads as zeros"},
      {{EntryDamage::CorruptChunk, 2},
       9,
       "corrupt compressed chunk after 2 bytes (Size 9)",
       "a compressed chunk behind its first 2 of 9 bytes is corrupt; the rest reads as zeros"},
      {{EntryDamage::OffsetOutside, 0, -5},
       9,
       "its Offset lies before the start of the archive",
       "its Offset -5 lies outside the archive; it reads as zeros"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DamageText(c.verdict, c.size), c.check);
    EXPECT_EQ(DamageText(c.verdict, c.size, DamageWording::Check), c.check);
    EXPECT_EQ(DamageText(c.verdict, c.size, DamageWording::Reading), c.reading);
  }
}

}  // namespace
}  // namespace brindle
