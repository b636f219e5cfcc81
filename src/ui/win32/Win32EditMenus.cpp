#include "ui/win32/Win32EditMenus.h"

#include <string>

#include "ui/win32/Win32Text.h"

namespace brindle::win32 {
namespace {

using ui::logic::EditCommand;

// Above the controls' ids and IDOK/IDCANCEL, should a menu's WM_COMMAND ever
// reach the window.
constexpr UINT kFirstMenuId = 1000;
constexpr EditCommand kLastCommand = EditCommand::DiscardChanges;

}  // namespace

UINT MenuId(EditCommand command) {
  return kFirstMenuId + static_cast<UINT>(command);
}

std::optional<EditCommand> CommandOfMenuId(UINT id) {
  if (id < kFirstMenuId || id > MenuId(kLastCommand)) return std::nullopt;
  return static_cast<EditCommand>(id - kFirstMenuId);
}

const wchar_t* KeyText(ui::logic::CommandKey key) {
  switch (key) {
    case ui::logic::CommandKey::Delete:
      return L"Del";
    case ui::logic::CommandKey::CtrlS:
      return L"Ctrl+S";
    case ui::logic::CommandKey::None:
      break;
  }
  return L"";
}

OwnedMenu MakeEditMenu(const std::vector<ui::logic::MenuItem>& items) {
  OwnedMenu menu(CreatePopupMenu());
  if (!menu) return menu;
  for (const ui::logic::MenuItem& item : items) {
    if (item.separatorBefore) AppendMenuW(menu.get(), MF_SEPARATOR, 0, nullptr);
    // The key goes behind a tab: Windows aligns it at the menu's right.
    std::wstring text = Wide(ui::logic::CommandText(item.command));
    const std::wstring key = KeyText(ui::logic::KeyOf(item.command));
    if (!key.empty()) text += L'\t' + key;
    AppendMenuW(menu.get(), MF_STRING | (item.enabled ? MF_ENABLED : MF_GRAYED),
                MenuId(item.command), text.c_str());
  }
  return menu;
}

}  // namespace brindle::win32
