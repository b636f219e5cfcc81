/*
 * Repaints a window, copies its rectangle from the screen into a 32-bit bitmap, repacks the pixels
 * as RGB triples and writes them out PNG-encoded.
 */
#include "WindowPicture.h"

#include <filesystem>
#include <fstream>

#include "PngFile.h"

namespace brindle::testing {

bool SaveWindowPicture(HWND window, const std::wstring& path) {
  // RDW_UPDATENOW has the painting done before the call returns, so the copy below does not pick
  // up stale content.
  RedrawWindow(window, nullptr, nullptr,
               RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN | RDW_FRAME);
  RECT outer;
  if (!GetWindowRect(window, &outer)) return false;
  RgbPicture picture;
  picture.width = outer.right - outer.left;
  picture.height = outer.bottom - outer.top;
  if (picture.width <= 0 || picture.height <= 0) return false;

  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  BITMAPINFO format{};
  format.bmiHeader.biSize = sizeof format.bmiHeader;
  format.bmiHeader.biWidth = picture.width;
  format.bmiHeader.biHeight = -picture.height;  // top row first
  format.bmiHeader.biPlanes = 1;
  format.bmiHeader.biBitCount = 32;
  format.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(screen, &format, DIB_RGB_COLORS, &bits, nullptr, 0);
  bool copied = false;
  if (bitmap) {
    HGDIOBJ old = SelectObject(memory, bitmap);
    copied = BitBlt(memory, 0, 0, picture.width, picture.height, screen, outer.left, outer.top,
                    SRCCOPY) != 0;
    // GDI may batch drawing calls, so the blit must be flushed before bits is read directly.
    GdiFlush();
    if (copied) {
      const auto* bgrx = static_cast<const std::uint8_t*>(bits);
      const std::size_t count =
          static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height);
      picture.pixels.resize(count * 3);
      // Rows of 4-byte pixels need no padding, so one index runs through the whole image. Bytes
      // 10, 20, 30, 0 (blue first) become 30, 20, 10.
      for (std::size_t i = 0; i < count; ++i) {
        picture.pixels[i * 3] = bgrx[i * 4 + 2];
        picture.pixels[i * 3 + 1] = bgrx[i * 4 + 1];
        picture.pixels[i * 3 + 2] = bgrx[i * 4];
      }
    }
    // A bitmap cannot be deleted while selected into a device context.
    SelectObject(memory, old);
    DeleteObject(bitmap);
  }
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  if (!copied) return false;

  const std::vector<std::uint8_t> png = EncodePng(picture);
  std::ofstream file(std::filesystem::path(path), std::ios::binary);
  file.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
  // A failed open also yields false here.
  return static_cast<bool>(file);
}

}  // namespace brindle::testing
