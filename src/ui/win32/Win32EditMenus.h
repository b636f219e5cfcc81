#pragma once

// The main window's context menus as Windows pop-up menus: the items the
// logic gives, in its order and with its enabled states, each with its key
// after a tab, the way Windows menus show shortcuts.

#include <windows.h>

#include <memory>
#include <optional>
#include <type_traits>
#include <vector>

#include "ui/logic/EditMenus.h"

namespace brindle::win32 {

struct MenuDestroyer {
  void operator()(HMENU menu) const { DestroyMenu(menu); }
};
using OwnedMenu = std::unique_ptr<std::remove_pointer_t<HMENU>, MenuDestroyer>;

// A pop-up menu of items; each item's id is MenuId of its command.
OwnedMenu MakeEditMenu(const std::vector<ui::logic::MenuItem>& items);

// The id of command's item: never 0, which TrackPopupMenu returns when no
// item was chosen.
UINT MenuId(ui::logic::EditCommand command);
// The command of a menu item's id; nothing for 0 or an id of no command.
std::optional<ui::logic::EditCommand> CommandOfMenuId(UINT id);

// A key as the menu shows it behind the item's text ("Del", "Ctrl+S");
// empty for none.
const wchar_t* KeyText(ui::logic::CommandKey key);

}  // namespace brindle::win32
