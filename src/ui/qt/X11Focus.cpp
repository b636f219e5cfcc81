#include "ui/qt/X11Focus.h"

#include <xcb/xcb.h>
#include <QGuiApplication>
#include <QWidget>

namespace brindle::ui {

void RefocusOnX11(QWidget& window) {
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  if (!x11 || !x11->connection()) return;
  xcb_connection_t* connection = x11->connection();
  // Setting the focus to where it is already makes no event; a move to the
  // root and back makes a focus-out and a focus-in.
  xcb_set_input_focus(connection, XCB_INPUT_FOCUS_POINTER_ROOT, XCB_INPUT_FOCUS_POINTER_ROOT,
                      XCB_CURRENT_TIME);
  xcb_set_input_focus(connection, XCB_INPUT_FOCUS_PARENT, static_cast<xcb_window_t>(window.winId()),
                      XCB_CURRENT_TIME);
  xcb_flush(connection);
}

}  // namespace brindle::ui
