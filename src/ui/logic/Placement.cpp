#include "ui/logic/Placement.h"

#include <algorithm>

namespace brindle::ui::logic {

Point CentredOver(int mainLeft, int mainTop, int mainWidth, int mainHeight, int ownWidth,
                  int ownHeight) {
  // Integer division truncates toward zero, as the placement asks.
  const int left = mainLeft + (mainWidth - ownWidth) / 2;
  const int top = mainTop + (mainHeight - ownHeight) / 2;
  return {std::max(left, 0), std::max(top, 0)};
}

}  // namespace brindle::ui::logic
