/*
 * Paints a percentage bar in a child window whose class is registered at first use. The
 * constructor creates the window and then stores the object in the window's user data, where the
 * window procedure finds it when it has to paint. New maximums and positions go through model_,
 * and the window is redrawn at once when the model reports a change.
 */
#include "ui/win32/Win32Gauge.h"

#include <string>

namespace brindle::win32 {
namespace {

constexpr wchar_t kGaugeClass[] = L"BrindleGauge";

void RegisterGaugeClass(WNDPROC procedure) {
  // The static is initialised by the first gauge's call, so later gauges find the class already
  // registered.
  static const bool registered = [procedure] {
    WNDCLASSEXW type{};
    type.cbSize = sizeof type;
    type.lpfnWndProc = procedure;
    type.hInstance = GetModuleHandleW(nullptr);
    type.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    type.lpszClassName = kGaugeClass;
    return RegisterClassExW(&type) != 0;
  }();
  (void)registered;
}

}  // namespace

Win32Gauge::Win32Gauge(HWND parent, int id, const Place96& place, COLORREF barColor)
    : barColor_(barColor) {
  RegisterGaugeClass(&Win32Gauge::Procedure);
  window_ = MakeControl(parent, id, kGaugeClass, L"", 0, 0, place);
  // Messages sent during creation arrive before this is set, so Procedure tests the pointer before
  // painting.
  SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

void Win32Gauge::SetMax(std::int32_t maximum) {
  if (model_.ApplyMax(maximum)) RepaintNow();
}

void Win32Gauge::SetPosition(std::int32_t position) {
  if (model_.ApplyPosition(position)) RepaintNow();
}

void Win32Gauge::RepaintNow() const {
  // UpdateWindow sends WM_PAINT straight away, so the bar moves even while the caller is busy and
  // reads no messages.
  InvalidateRect(window_, nullptr, FALSE);
  UpdateWindow(window_);
}

void Win32Gauge::Paint(HDC dc) const {
  RECT frame;
  GetClientRect(window_, &frame);
  HBRUSH black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  FrameRect(dc, &frame, black);

  RECT inside{frame.left + 1, frame.top + 1, frame.right - 1, frame.bottom - 1};
  // Multiplied before dividing, to keep the fraction: 198 pixels at 33 percent give 6534 / 100 =
  // 65.
  const int barWidth = (inside.right - inside.left) * model_.Percent() / 100;
  const RECT bar{inside.left, inside.top, inside.left + barWidth, inside.bottom};
  const RECT rest{inside.left + barWidth, inside.top, inside.right, inside.bottom};
  HBRUSH barBrush = CreateSolidBrush(barColor_);
  HBRUSH backBrush = CreateSolidBrush(backColor_);
  FillRect(dc, &bar, barBrush);
  FillRect(dc, &rest, backBrush);
  DeleteObject(barBrush);
  DeleteObject(backBrush);

  // The text is written in the bar's colour over the empty part and in the
  // empty part's colour over the bar, so it stays readable at any percentage.
  const std::wstring text = std::to_wstring(model_.Percent()) + L"%";
  HGDIOBJ oldFont = SelectObject(dc, WindowFont(WindowDpi(window_)));
  SetBkMode(dc, TRANSPARENT);
  const auto write = [&](const RECT& clip, COLORREF color) {
    const int saved = SaveDC(dc);
    IntersectClipRect(dc, clip.left, clip.top, clip.right, clip.bottom);
    SetTextColor(dc, color);
    // Both passes centre the text in the full inner rectangle and only the clip differs, so a
    // digit across the bar's edge changes colour midway.
    RECT area = inside;
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &area,
              DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    RestoreDC(dc, saved);
  };
  write(rest, barColor_);
  write(bar, backColor_);
  SelectObject(dc, oldFont);
}

LRESULT CALLBACK Win32Gauge::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* gauge = reinterpret_cast<Win32Gauge*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  switch (message) {
    case WM_ERASEBKGND:
      return 1;  // every pixel is painted by WM_PAINT
    case WM_PAINT: {
      PAINTSTRUCT paint;
      HDC dc = BeginPaint(window, &paint);
      if (gauge) gauge->Paint(dc);
      EndPaint(window, &paint);
      return 0;
    }
    default:
      return DefWindowProcW(window, message, wParam, lParam);
  }
}

}  // namespace brindle::win32
