#pragma once

#include <cstdint>

#include "archive/Hooks.h"

namespace brindle {

// The rules of a progress gauge, apart from its drawing: minimum 0, maximum
// 100 until set, a maximum below 0 refused, the position kept between 0 and
// the maximum, and the percentage done with the fraction dropped.
//
// ApplyMax and ApplyPosition tell whether what the gauge shows has changed so
// that a display must repaint now: any change of the maximum, or a change of
// the whole-number percentage.
class GaugeModel : public ProgressHook {
 public:
  bool ApplyMax(std::int32_t maximum);
  bool ApplyPosition(std::int32_t position);

  std::int32_t Max() const { return max_; }
  std::int32_t Position() const override { return position_; }
  int Percent() const { return PercentOf(position_, max_); }

  void SetMax(std::int32_t maximum) override { ApplyMax(maximum); }
  void SetPosition(std::int32_t position) override { ApplyPosition(position); }

  static int PercentOf(std::int32_t position, std::int32_t maximum);

 private:
  std::int32_t max_ = 100;
  std::int32_t position_ = 0;
};

}  // namespace brindle
