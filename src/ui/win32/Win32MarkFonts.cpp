/*
 * Builds both fonts together from the description of the base font and keeps them until a
 * different base is passed in.
 */
#include "ui/win32/Win32MarkFonts.h"

namespace brindle::win32 {

HFONT MarkFonts::Italic(HFONT base) {
  MakeFrom(base);
  return italic_.get();
}

HFONT MarkFonts::StruckThrough(HFONT base) {
  MakeFrom(base);
  return struck_.get();
}

void MarkFonts::MakeFrom(HFONT base) {
  // A font that could not be created is null and is tried again at the next call.
  if (base == base_ && italic_ && struck_) return;
  LOGFONTW description{};
  HFONT from = base ? base : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
  GetObjectW(from, sizeof description, &description);
  description.lfItalic = TRUE;
  description.lfStrikeOut = FALSE;
  italic_.reset(CreateFontIndirectW(&description));
  description.lfItalic = FALSE;
  description.lfStrikeOut = TRUE;
  struck_.reset(CreateFontIndirectW(&description));
  base_ = base;
}

}  // namespace brindle::win32
