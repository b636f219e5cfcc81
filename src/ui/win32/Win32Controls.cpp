/*
 * Turns places given at 96 dpi into pixels and makes, fonts and fits the controls with them.
 * MakeControl records each control's unscaled place under its handle; ApplyDpi scales again from
 * that record, not from the current pixels, so rounding errors do not add up over several DPI
 * changes. Fonts from WindowFont are shared between controls, so no caller may delete one.
 */
#include "ui/win32/Win32Controls.h"

#include <algorithm>
#include <map>
#include <mutex>

namespace brindle::win32 {

UINT WindowDpi(HWND window) {
  const UINT dpi = window ? GetDpiForWindow(window) : 0;
  // GetDpiForWindow gives 0 for an invalid handle; passed on, that would scale every length to 0.
  return dpi ? dpi : 96;
}

int Scale(int length96, UINT dpi) {
  // MulDiv rounds halves up for positive lengths and keeps a 64-bit product. At 144 dpi a length
  // of 11 gives 16.5, so 17; at 120 dpi 25 gives 31.25, so 31.
  return MulDiv(length96, static_cast<int>(dpi), 96);
}

HFONT WindowFont(UINT dpi) {
  static std::mutex lock;
  static std::map<UINT, HFONT> fonts;  // kept until the process ends
  std::lock_guard<std::mutex> hold(lock);
  // A DPI not seen before gets a null entry, filled in below through the reference. If creating
  // the font fails the entry stays null, and the next call tries again.
  HFONT& font = fonts[dpi];
  if (!font) {
    LOGFONTW description{};
    // A negative height asks for the height of the characters, a positive one for that of the
    // whole cell: -11 at 96 dpi, -17 at 144.
    description.lfHeight = -Scale(11, dpi);
    description.lfWeight = FW_NORMAL;
    description.lfCharSet = DEFAULT_CHARSET;
    wcscpy_s(description.lfFaceName, L"MS Sans Serif");
    font = CreateFontIndirectW(&description);
  }
  return font;
}

namespace {

// Each control's place at 96 dpi, kept for a change of DPI. The windows live
// as long as the program, so the entries do too.
std::map<HWND, Place96>& ControlPlaces() {
  static std::map<HWND, Place96> places;
  return places;
}

}  // namespace

HWND MakeControl(HWND parent, int id, const wchar_t* className, const std::wstring& text,
                 DWORD style, DWORD exStyle, const Place96& place) {
  const UINT dpi = WindowDpi(parent);
  // WS_CHILD is added here, so callers leave it out. For a child window the menu parameter carries
  // the control's id.
  HWND control = CreateWindowExW(
      exStyle, className, text.c_str(), WS_CHILD | style, Scale(place.left, dpi),
      Scale(place.top, dpi), Scale(place.width, dpi), Scale(place.height, dpi), parent,
      reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr), nullptr);
  if (control) {
    SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(WindowFont(dpi)), FALSE);
    ControlPlaces()[control] = place;
  }
  return control;
}

void ApplyDpi(HWND window, UINT dpi) {
  for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    const auto known = ControlPlaces().find(child);
    // A child that MakeControl did not make has no recorded place and is left alone.
    if (known == ControlPlaces().end()) continue;
    const Place96& place = known->second;
    // SWP_NOZORDER matters to the loop too: it walks the children in z-order, which must not
    // change on the way.
    SetWindowPos(child, nullptr, Scale(place.left, dpi), Scale(place.top, dpi),
                 Scale(place.width, dpi), Scale(place.height, dpi), SWP_NOZORDER | SWP_NOACTIVATE);
    SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(WindowFont(dpi)), TRUE);
  }
}

void WidenToFitCaption(HWND control, int rightLimit96, int extra96) {
  HWND parent = GetParent(control);
  const UINT dpi = WindowDpi(parent);
  const std::wstring text = WindowText(control);
  HDC dc = GetDC(control);
  // A fresh device context holds the system font, so the control's own is selected for measuring
  // and the old one put back before the release.
  HGDIOBJ oldFont =
      SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)));
  SIZE size{};
  GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
  SelectObject(dc, oldFont);
  ReleaseDC(control, dc);

  RECT place;
  GetWindowRect(control, &place);
  // Screen to parent coordinates, the rectangle taken as two points, so that place.left can be
  // compared with the scaled limit.
  MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&place), 2);
  const int needed = size.cx + Scale(extra96, dpi);
  const int room = Scale(rightLimit96, dpi) - place.left;
  const int width = place.right - place.left;
  if (needed <= width) return;
  // With left 12, width 80 and limit 200 at 96 dpi, a need of 100 gives width 100, while a need of
  // 250 is held to the room of 188.
  SetWindowPos(control, nullptr, 0, 0, std::min(needed, room), place.bottom - place.top,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void PlaceWindowByClient(HWND window, const Place96& client) {
  const UINT dpi = WindowDpi(window);
  RECT outer{0, 0, Scale(client.width, dpi), Scale(client.height, dpi)};
  const DWORD style = static_cast<DWORD>(GetWindowLongPtrW(window, GWL_STYLE));
  const DWORD exStyle = static_cast<DWORD>(GetWindowLongPtrW(window, GWL_EXSTYLE));
  // Grows the rectangle outwards by frame, caption and menu, so left and top usually turn
  // negative; the outer size is therefore the difference of the edges.
  AdjustWindowRectExForDpi(&outer, style, GetMenu(window) != nullptr, exStyle, dpi);
  SetWindowPos(window, nullptr, Scale(client.left, dpi), Scale(client.top, dpi),
               outer.right - outer.left, outer.bottom - outer.top, SWP_NOZORDER | SWP_NOACTIVATE);
}

void PlaceWindowByOuter(HWND window, const Place96& outer) {
  const UINT dpi = WindowDpi(window);
  SetWindowPos(window, nullptr, Scale(outer.left, dpi), Scale(outer.top, dpi),
               Scale(outer.width, dpi), Scale(outer.height, dpi), SWP_NOZORDER | SWP_NOACTIVATE);
}

std::wstring WindowText(HWND window) {
  // One character more than the length, for the terminating zero. The resize then cuts to the
  // count actually copied, which is 0 for an empty text.
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
  text.resize(
      static_cast<std::size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
  return text;
}

}  // namespace brindle::win32
