#pragma once

// The bar gauge of the Windows face: a child window that the program paints
// itself (a single-line black border, the bar filled from the left, and the
// percentage across its middle), over the same rules as every gauge
// (GaugeModel). Black on white by default; the main window's is blue.

#include <windows.h>

#include <cstdint>

#include "archive/GaugeModel.h"
#include "ui/win32/Win32Controls.h"

namespace brindle::win32 {

class Win32Gauge {
 public:
  Win32Gauge(HWND parent, int id, const Place96& place, COLORREF barColor);
  Win32Gauge(const Win32Gauge&) = delete;
  Win32Gauge& operator=(const Win32Gauge&) = delete;

  HWND Handle() const { return window_; }

  // Repaints at once when the maximum changes, and on a change of position
  // only when the whole-number percentage changes.
  void SetMax(std::int32_t maximum);
  void SetPosition(std::int32_t position);
  std::int32_t Position() const { return model_.Position(); }
  int Percent() const { return model_.Percent(); }

 private:
  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  void Paint(HDC dc) const;
  void RepaintNow() const;

  HWND window_ = nullptr;
  COLORREF barColor_;
  COLORREF backColor_ = RGB(255, 255, 255);
  GaugeModel model_;
};

}  // namespace brindle::win32
