/*
 * Scales byte counts to gauge steps, with PlannedBytes setting the scale Progressed uses.
 */
#include "archive/write/RebuildGauge.h"

#include <limits>

namespace brindle {

void RebuildGauge::PlannedBytes(std::int64_t bytes) {
  constexpr std::int64_t kMaxSteps = std::numeric_limits<std::int32_t>::max();
  // Rounded up so the total fits: 5,000,000,000 bytes give scale 3, maximum 1,666,666,666.
  scale_ = bytes > kMaxSteps ? (bytes + kMaxSteps - 1) / kMaxSteps : 1;
  gauge_.SetMax(static_cast<std::int32_t>(bytes / scale_));
  gauge_.SetPosition(0);
}

void RebuildGauge::Progressed(std::int64_t bytes) {
  gauge_.SetPosition(static_cast<std::int32_t>(bytes / scale_));
}

}  // namespace brindle
