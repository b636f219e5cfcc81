#pragma once

// Windows whose size is given as an outer size: the frame's where the window
// system draws one, else the client area's. A window manager frames a window
// only after it is shown, and the frame's extent reaches Qt later still, so
// the client size is corrected whenever a frame of another extent shows up.

#include <QSize>
#include <QWidget>

#include <functional>

namespace brindle::ui {

// Gives `window` the client size that makes its frame `outer` (the whole of
// `outer` while no frame is known), now and each time its frame's extent
// changes. `framed` runs after each such correction, once the frame is known.
void KeepOuterSize(QWidget& window, QSize outer, std::function<void()> framed = {});

}  // namespace brindle::ui
