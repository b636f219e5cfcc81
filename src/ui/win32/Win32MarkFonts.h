#pragma once

// The fonts that show a pending change in the list and the tree: the
// control's own font in italics or struck through. Made from the font the
// control has when it draws, so that they follow it when a change of DPI
// gives the control another; owned here and deleted with this object.

#include <windows.h>

#include <memory>
#include <type_traits>

namespace brindle::win32 {

struct FontDeleter {
  void operator()(HFONT font) const { DeleteObject(font); }
};
using OwnedFont = std::unique_ptr<std::remove_pointer_t<HFONT>, FontDeleter>;

class MarkFonts {
 public:
  // base in italics, and base struck through. A null base stands for the
  // system's font, as a control without a font of its own draws in.
  HFONT Italic(HFONT base);
  HFONT StruckThrough(HFONT base);

 private:
  // Makes both fonts again when base is not the one they were made from.
  void MakeFrom(HFONT base);

  HFONT base_ = nullptr;
  OwnedFont italic_;
  OwnedFont struck_;
};

}  // namespace brindle::win32
