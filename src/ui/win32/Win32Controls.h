#pragma once

// Every control of the Windows face is made the same way: a child of its
// window with a fixed id (the id tests and handlers find it by), its place
// given in pixels at 96 dpi and scaled to the window's DPI, and the windows'
// one font. No layout manages the windows: controls keep their places.

#include <windows.h>

#include <string>

#include "ui/logic/WindowLayout.h"

namespace brindle::win32 {

// A rectangle at 96 dpi: left, top, width, height (the windows' layout
// gives every control's).
using Place96 = ui::logic::layout::Rect;

// The DPI of the monitor the window is on (96 when the system cannot say).
UINT WindowDpi(HWND window);

// A length at 96 dpi scaled to dpi, rounded to the nearest pixel.
int Scale(int length96, UINT dpi);

// The windows' font at dpi: "MS Sans Serif" 8 points (height -11 at 96 dpi),
// which current Windows maps to "Microsoft Sans Serif". One font per DPI is
// kept for the life of the process.
HFONT WindowFont(UINT dpi);

// Creates a child control of class className with text, styles and id at
// place (scaled to the parent's DPI), and gives it the windows' font.
HWND MakeControl(HWND parent, int id, const wchar_t* className, const std::wstring& text,
                 DWORD style, DWORD exStyle, const Place96& place);

// The sizes are given for the font "MS Sans Serif"; where a stand-in font is
// wider, a caption that would be cut off widens its control to the right,
// into space nothing else uses, never beyond rightLimit96 (at 96 dpi).
// Captions that fit keep the given size. extra96 is room the control needs
// beside its text (a check box's box).
void WidenToFitCaption(HWND control, int rightLimit96, int extra96 = 0);

// Moves a window's controls made by MakeControl to their places at dpi and
// gives them the font for it: the window has moved to a monitor of another
// DPI.
void ApplyDpi(HWND window, UINT dpi);

// Sizes a window so that its client area is client's width x height at 96
// dpi, scaled, at its left, top (also scaled), for its styles.
void PlaceWindowByClient(HWND window, const Place96& client);

// Sizes a window so that its outer size is outer's width x height at 96 dpi,
// at its left, top.
void PlaceWindowByOuter(HWND window, const Place96& outer);

// The text of a control or window.
std::wstring WindowText(HWND window);

}  // namespace brindle::win32
