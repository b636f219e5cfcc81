#include "ui/win32/Win32EntryList.h"

#include <windowsx.h>

#include "ui/win32/Win32Text.h"

namespace brindle::win32 {
namespace {

// The timer that brings the control's count up to date: its id is the
// address of the entry list it serves, which the timer's procedure gets.
UINT_PTR TimerId(const Win32EntryList* list) {
  return reinterpret_cast<UINT_PTR>(list);
}

// Whether name starts with text (prefix) or is text (otherwise), with
// letters in either case, as the list's own search compares them.
bool NameMatches(const std::wstring& name, const wchar_t* text, bool prefix) {
  const int length = lstrlenW(text);
  if (length == 0) return false;
  if (prefix ? static_cast<int>(name.size()) < length : static_cast<int>(name.size()) != length) {
    return false;
  }
  return CompareStringOrdinal(name.c_str(), length, text, length, TRUE) == CSTR_EQUAL;
}

}  // namespace

Win32EntryList::~Win32EntryList() {
  if (list_ && countBehind_) KillTimer(list_, TimerId(this));
}

void Win32EntryList::Attach(HWND list) {
  list_ = list;
}

void Win32EntryList::ShowCount() const {
  if (!countBehind_) return;
  countBehind_ = false;
  KillTimer(list_, TimerId(this));
  // Only rows in view are drawn again, and the list keeps its scrolling.
  ListView_SetItemCountEx(list_, static_cast<int>(rows_.size()),
                          LVSICF_NOINVALIDATEALL | LVSICF_NOSCROLL);
}

void CALLBACK Win32EntryList::ShowCountLater(HWND, UINT, UINT_PTR id, DWORD) {
  reinterpret_cast<const Win32EntryList*>(id)->ShowCount();
}

void Win32EntryList::Clear() {
  if (countBehind_) {
    countBehind_ = false;
    KillTimer(list_, TimerId(this));
  }
  rows_.clear();
  ListView_DeleteAllItems(list_);
}

void Win32EntryList::Add(const brindle::ListedEntry& entry) {
  Row& row = rows_.emplace_back();
  row.texts[0] = Wide(entry.fileName);
  if (entry.details) {
    row.texts[1] = Wide(entry.details->type);
    row.texts[2] = Wide(entry.details->offset);
    row.texts[3] = Wide(entry.details->size);
  }
  if (!countBehind_) {
    countBehind_ = true;
    SetTimer(list_, TimerId(this), USER_TIMER_MINIMUM, &Win32EntryList::ShowCountLater);
  }
}

void Win32EntryList::RemoveFrom(std::int32_t row) {
  if (row < 0 || row >= Count()) return;
  ShowCount();
  // The rows that go are neither selected nor focused any more.
  for (int at = ListView_GetNextItem(list_, row - 1, LVNI_SELECTED); at >= row;
       at = ListView_GetNextItem(list_, at, LVNI_SELECTED)) {
    ListView_SetItemState(list_, at, 0, LVIS_SELECTED);
  }
  if (const int focused = ListView_GetNextItem(list_, -1, LVNI_FOCUSED); focused >= row) {
    ListView_SetItemState(list_, focused, 0, LVIS_FOCUSED);
  }
  rows_.resize(static_cast<std::size_t>(row));
  ListView_SetItemCountEx(list_, row, LVSICF_NOSCROLL);
}

void Win32EntryList::Mark(std::int32_t row, ui::logic::RowMark mark, const std::string& tip) {
  if (row < 0 || row >= Count()) return;
  ShowCount();
  Row& marked = rows_[static_cast<std::size_t>(row)];
  marked.mark = mark;
  marked.tip = Wide(tip);
  ListView_RedrawItems(list_, row, row);
}

std::vector<std::int32_t> Win32EntryList::Selected() const {
  ShowCount();
  std::vector<std::int32_t> rows;
  for (int row = ListView_GetNextItem(list_, -1, LVNI_SELECTED); row >= 0;
       row = ListView_GetNextItem(list_, row, LVNI_SELECTED)) {
    rows.push_back(row);
  }
  return rows;
}

std::optional<LRESULT> Win32EntryList::OnNotify(NMHDR& header) {
  switch (header.code) {
    case LVN_GETDISPINFOW:
      GiveTexts(reinterpret_cast<NMLVDISPINFOW&>(header));
      return 0;
    case LVN_ODFINDITEMW:
      return FindRow(reinterpret_cast<const NMLVFINDITEMW&>(header));
    case NM_CUSTOMDRAW:
      return DrawRow(reinterpret_cast<NMLVCUSTOMDRAW&>(header));
    case LVN_GETINFOTIPW:
      GiveTip(reinterpret_cast<NMLVGETINFOTIPW&>(header));
      return 0;
    default:
      return std::nullopt;
  }
}

void Win32EntryList::GiveTexts(NMLVDISPINFOW& display) const {
  LVITEMW& item = display.item;
  if (!(item.mask & LVIF_TEXT) || !item.pszText || item.cchTextMax <= 0) return;
  if (item.iItem < 0 || item.iItem >= Count() || item.iSubItem < 0 || item.iSubItem >= kColumns) {
    item.pszText[0] = L'\0';
    return;
  }
  const std::wstring& text = rows_[static_cast<std::size_t>(item.iItem)].texts[item.iSubItem];
  lstrcpynW(item.pszText, text.c_str(), item.cchTextMax);
}

LRESULT Win32EntryList::FindRow(const NMLVFINDITEMW& find) const {
  // The list's type-ahead: the first row from iStart on whose name the typed
  // letters begin (or, without LVFI_PARTIAL, are), going round to the top
  // when asked to.
  const LVFINDINFOW& what = find.lvfi;
  if (!(what.flags & (LVFI_STRING | LVFI_PARTIAL)) || !what.psz || rows_.empty()) return -1;
  const bool prefix = (what.flags & LVFI_PARTIAL) != 0;
  const std::int32_t start = find.iStart >= 0 && find.iStart < Count() ? find.iStart : 0;
  const std::int32_t end = (what.flags & LVFI_WRAP) ? start + Count() : Count();
  for (std::int32_t i = start; i < end; ++i) {
    const std::int32_t row = i % Count();
    if (NameMatches(rows_[static_cast<std::size_t>(row)].texts[0], what.psz, prefix)) return row;
  }
  return -1;
}

LRESULT Win32EntryList::DrawRow(NMLVCUSTOMDRAW& draw) {
  if (draw.nmcd.dwDrawStage == CDDS_PREPAINT) return CDRF_NOTIFYITEMDRAW;
  if (draw.nmcd.dwDrawStage != CDDS_ITEMPREPAINT) return CDRF_DODEFAULT;
  const auto row = static_cast<std::size_t>(draw.nmcd.dwItemSpec);
  if (row >= rows_.size()) return CDRF_DODEFAULT;
  HFONT base = GetWindowFont(list_);
  HFONT font = nullptr;
  switch (rows_[row].mark) {
    case ui::logic::RowMark::Replaced:
    case ui::logic::RowMark::Added:
      font = fonts_.Italic(base);
      break;
    case ui::logic::RowMark::Removed:
      font = fonts_.StruckThrough(base);
      break;
    case ui::logic::RowMark::None:
      break;
  }
  if (!font) return CDRF_DODEFAULT;
  // The whole row, every column, in the font.
  SelectObject(draw.nmcd.hdc, font);
  return CDRF_NEWFONT;
}

void Win32EntryList::GiveTip(NMLVGETINFOTIPW& tip) const {
  if (tip.iItem < 0 || tip.iItem >= Count()) return;
  const std::wstring& text = rows_[static_cast<std::size_t>(tip.iItem)].tip;
  // Without a tip of its own the row keeps the list's (its whole name, when
  // the column cuts it).
  if (text.empty() || !tip.pszText || tip.cchTextMax <= 0) return;
  lstrcpynW(tip.pszText, text.c_str(), tip.cchTextMax);
}

}  // namespace brindle::win32
