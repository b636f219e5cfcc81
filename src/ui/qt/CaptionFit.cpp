/*
 * Widens a control to its size hint's width.
 */
#include "ui/qt/CaptionFit.h"

#include <QWidget>
#include <algorithm>

namespace brindle::ui {

void WidenToFitCaption(QWidget* control, int rightLimit) {
  const int needed = control->sizeHint().width();
  if (needed <= control->width()) return;
  const int room = rightLimit - control->x();
  // The outer max keeps a control already past rightLimit from shrinking.
  control->resize(std::max(control->width(), std::min(needed, room)), control->height());
}

}  // namespace brindle::ui
