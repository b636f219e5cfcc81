/*
 * Writes the `_MOTIF_WM_HINTS` property of a window over Qt's own XCB connection.
 * OfferNoTitleBarButtons has the server turn the name into an atom, builds five words from the
 * constants below and replaces the property with them. Without an X11 connection or an atom it
 * returns and leaves the window as it was.
 */
#include "ui/qt/TitleBarButtons.h"

#include <QGuiApplication>
#include <QWidget>

#include <xcb/xcb.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace brindle::ui {

namespace {

// The Motif window-manager hints, as window managers read them.
constexpr std::uint32_t kHintsFunctions = 1u << 0;
constexpr std::uint32_t kHintsDecorations = 1u << 1;
// Each constant belongs to one word of the property: 1u << 1 means decorations in the flags,
// resize in the functions and border in the decorations.
constexpr std::uint32_t kFunctionResize = 1u << 1;
constexpr std::uint32_t kFunctionMove = 1u << 2;
constexpr std::uint32_t kDecorBorder = 1u << 1;
constexpr std::uint32_t kDecorResizeHandle = 1u << 2;
constexpr std::uint32_t kDecorTitle = 1u << 3;

xcb_atom_t Atom(xcb_connection_t* connection, const char* name) {
  const xcb_intern_atom_cookie_t cookie =
      xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name);
  // Waits for the server's answer. The reply is allocated by xcb and is the caller's to free, so
  // the atom is copied out first.
  xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
  if (!reply) return XCB_ATOM_NONE;
  const xcb_atom_t atom = reply->atom;
  std::free(reply);
  return atom;
}

}  // namespace

void OfferNoTitleBarButtons(QWidget& window, bool resizable) {
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  if (!x11 || !x11->connection()) return;
  xcb_connection_t* connection = x11->connection();
  const xcb_atom_t hintsAtom = Atom(connection, "_MOTIF_WM_HINTS");
  if (hintsAtom == XCB_ATOM_NONE) return;

  // flags, functions, decorations, input mode, status
  const std::array<std::uint32_t, 5> hints = {
      kHintsFunctions | kHintsDecorations,
      kFunctionMove | (resizable ? kFunctionResize : 0u),
      kDecorBorder | kDecorTitle | (resizable ? kDecorResizeHandle : 0u),
      0,
      0,
  };
  // The length counts 32-bit items, so it is 5, not 20 bytes. A resizable window gets 3, 6, 14, 0,
  // 0 and a fixed one 3, 4, 10, 0, 0.
  xcb_change_property(connection, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(window.winId()),
                      hintsAtom, hintsAtom, 32, static_cast<std::uint32_t>(hints.size()),
                      hints.data());
  // xcb only queues the request; unflushed, it could reach the server after the window has been
  // framed.
  xcb_flush(connection);
}

}  // namespace brindle::ui
