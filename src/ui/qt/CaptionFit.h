#pragma once

// The windows' sizes are given in pixels for the font "MS Sans Serif". Where
// that family is missing a stand-in font is used, and it may be wider: a
// caption that would then be cut off widens its control to the right, into
// space that nothing else uses, never beyond rightLimit. Captions that fit
// keep the given size.

class QWidget;

namespace brindle::ui {

void WidenToFitCaption(QWidget* control, int rightLimit);

}  // namespace brindle::ui
