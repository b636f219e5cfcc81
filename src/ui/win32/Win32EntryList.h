#pragma once

// The rows of the main window's entry list (ListView1) in the Windows face.
// The list control is virtual (LVS_OWNERDATA): it holds no row of its own,
// only their count and which are selected, focused or hot. The texts, the
// mark of a pending change and the tool tip of each row live here, and the
// control asks for what it draws (LVN_GETDISPINFO, custom draw, info tips),
// so that filling the list costs one vector append per row however many
// rows a directory holds, where inserting items one at a time costs the
// control a layout each.
//
// Rows appended by Add reach the control's count in one step: at once when
// the rows are next read, selected, marked or removed, else by a timer as
// soon as the thread's queue is empty again, after the listing that added
// them has returned.

#include <windows.h>

#include <commctrl.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "archive/Hooks.h"
#include "ui/logic/MainWindowFace.h"
#include "ui/win32/Win32MarkFonts.h"

namespace brindle::win32 {

class Win32EntryList {
 public:
  // The texts of a row: the name, then the type, offset and size texts
  // (empty without details).
  static constexpr int kColumns = 4;

  Win32EntryList() = default;
  ~Win32EntryList();
  Win32EntryList(const Win32EntryList&) = delete;
  Win32EntryList& operator=(const Win32EntryList&) = delete;

  // The list control the rows are shown in: made with LVS_OWNERDATA and its
  // columns, and living at least as long as this object.
  void Attach(HWND list);

  // Removes every row, and every selection with it.
  void Clear();
  // Appends one row: the entry's name and, with details, its other texts.
  void Add(const brindle::ListedEntry& entry);
  // Removes the rows from row on.
  void RemoveFrom(std::int32_t row);
  // How row shows a pending change; an empty tip leaves the list's own.
  void Mark(std::int32_t row, ui::logic::RowMark mark, const std::string& tip);
  // The positions of the selected rows, ascending.
  std::vector<std::int32_t> Selected() const;

  std::int32_t Count() const { return static_cast<std::int32_t>(rows_.size()); }

  // A notification of the list to its window (WM_NOTIFY from the list): the
  // answer to what it asks to draw a row, or nothing for a notification that
  // is not about showing the rows.
  std::optional<LRESULT> OnNotify(NMHDR& header);

 private:
  struct Row {
    std::array<std::wstring, kColumns> texts;
    ui::logic::RowMark mark = ui::logic::RowMark::None;
    std::wstring tip;
  };

  // Gives the control the count of rows held here, if it has another.
  void ShowCount() const;
  static void CALLBACK ShowCountLater(HWND list, UINT, UINT_PTR, DWORD);

  void GiveTexts(NMLVDISPINFOW& display) const;
  LRESULT FindRow(const NMLVFINDITEMW& find) const;
  LRESULT DrawRow(NMLVCUSTOMDRAW& draw);
  void GiveTip(NMLVGETINFOTIPW& tip) const;

  HWND list_ = nullptr;
  std::vector<Row> rows_;
  // Whether the control's count lags behind rows_ (a timer is set to bring
  // it up to date).
  mutable bool countBehind_ = false;
  MarkFonts fonts_;
};

}  // namespace brindle::win32
