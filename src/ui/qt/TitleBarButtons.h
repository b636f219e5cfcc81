#pragma once

// Windows that have no title-bar buttons at all: no system menu, no
// minimise, maximise or close button. Qt's window flags say so, but Qt
// hands an X11 window manager the Motif hints "every function allowed"
// whenever no button is asked for, and a window manager such as openbox
// then draws all of them. So on X11 the hints are written here: the window
// may be moved (and resized, where it is resizable), nothing else, under a
// title and a border.

class QWidget;

namespace brindle::ui {

// Call from the window's showEvent: the native window exists by then and is
// not mapped yet, so the window manager reads the hints as it frames it.
void OfferNoTitleBarButtons(QWidget& window, bool resizable);

}  // namespace brindle::ui
