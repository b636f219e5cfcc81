/*
 * Keeps a gauge's position within its maximum and tells the caller when a repaint is due.
 */
#include "archive/GaugeModel.h"

#include "archive/Failures.h"

namespace brindle {

int GaugeModel::PercentOf(std::int32_t position, std::int32_t maximum) {
  if (maximum <= 0) return 0;
  // In 32 bits, 100 times a position above 21474836 would overflow.
  return static_cast<int>(std::int64_t{100} * position / maximum);
}

bool GaugeModel::ApplyMax(std::int32_t maximum) {
  if (maximum < 0) throw RangeFailure();
  if (maximum == max_) return false;
  max_ = maximum;
  if (position_ > max_) position_ = max_;
  return true;
}

bool GaugeModel::ApplyPosition(std::int32_t position) {
  if (position < 0) position = 0;
  if (position > max_) position = max_;
  if (position == position_) return false;
  int before = Percent();
  position_ = position;
  // With maximum 1000, going from 10 to 19 stays at 1 percent and returns false.
  return Percent() != before;
}

}  // namespace brindle
