#pragma once

// Qt on X11 sends every key to the window it last heard get the X focus. A
// window that is focused while an application-modal window is up has its
// focus passed on to the modal window by Qt; when the modal window is gone
// before the window manager could act on that (a short load at start-up),
// the X focus stays where it was, no focus event ever follows, and Qt goes
// on sending keys to the hidden modal window.

class QWidget;

namespace brindle::ui {

// Moves the X focus away from window and back, so that Qt hears window get
// it again. Does nothing outside X11.
void RefocusOnX11(QWidget& window);

}  // namespace brindle::ui
