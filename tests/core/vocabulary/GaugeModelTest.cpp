/*
 * Checks the arithmetic behind a progress gauge: how the position is held between 0 and the
 * maximum, how a whole percent is drawn from the two, and which changes call for a repaint. Each
 * test works on a gauge of its own, so state carries over only from call to call within one test.
 */
#include <gtest/gtest.h>

#include "archive/Failures.h"
#include "archive/GaugeModel.h"

namespace brindle {
namespace {

TEST(GaugeModel, StartsAtZeroOfAHundred) {
  GaugeModel gauge;
  EXPECT_EQ(gauge.Max(), 100);
  EXPECT_EQ(gauge.Position(), 0);
  EXPECT_EQ(gauge.Percent(), 0);
}

TEST(GaugeModel, RefusesANegativeMaximumAndKeepsItsState) {
  GaugeModel gauge;
  gauge.SetMax(10);
  gauge.SetPosition(4);
  try {
    gauge.SetMax(-1);
    FAIL() << "no failure";
  } catch (const RangeFailure& failure) {
    EXPECT_STREQ(failure.what(), "Value must be between 1 and 2147483647");
  }
  EXPECT_EQ(gauge.Max(), 10);
  EXPECT_EQ(gauge.Position(), 4);
}

TEST(GaugeModel, KeepsThePositionWithinRange) {
  GaugeModel gauge;
  gauge.SetMax(10);
  gauge.SetPosition(20);
  EXPECT_EQ(gauge.Position(), 10);
  gauge.SetPosition(-3);
  EXPECT_EQ(gauge.Position(), 0);
  gauge.SetPosition(8);
  gauge.SetMax(5);  // a lower maximum pulls the position down
  EXPECT_EQ(gauge.Position(), 5);
  // With a maximum of 0 the position can only be 0, and the percent reads 0 instead of coming from
  // a division by zero.
  gauge.SetMax(0);
  EXPECT_EQ(gauge.Position(), 0);
  EXPECT_EQ(gauge.Percent(), 0);
}

TEST(GaugeModel, PercentDropsTheFraction) {
  struct Case {
    std::int32_t position, maximum;
    int percent;
  };
  // 199 of 200 is 99.5 and gives 99, so 100 appears only at the maximum. For the two largest
  // cases, position times 100 does not fit in 32 bits.
  for (Case c : {Case{0, 0, 0}, Case{1, 3, 33}, Case{2, 3, 66}, Case{3, 3, 100}, Case{199, 200, 99},
                 Case{2147483646, 2147483647, 99}, Case{2147483647, 2147483647, 100}}) {
    EXPECT_EQ(GaugeModel::PercentOf(c.position, c.maximum), c.percent)
        << c.position << "/" << c.maximum;
  }
}

TEST(GaugeModel, AsksForARepaintOnAnyNewMaximumOrWholePercentChange) {
  GaugeModel gauge;
  // A new gauge already has the maximum 100, so nothing changes.
  EXPECT_FALSE(gauge.ApplyMax(100));
  EXPECT_TRUE(gauge.ApplyMax(1000));
  EXPECT_FALSE(gauge.ApplyPosition(9));   // 0% still
  EXPECT_TRUE(gauge.ApplyPosition(10));   // 1%
  EXPECT_FALSE(gauge.ApplyPosition(19));  // 1% still
  EXPECT_TRUE(gauge.ApplyPosition(1000));
  EXPECT_FALSE(gauge.ApplyPosition(5000));  // clamped to where it is
}

}  // namespace
}  // namespace brindle
