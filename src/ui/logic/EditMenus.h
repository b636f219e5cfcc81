#pragma once

// The main window's context menus: what they hold, in which order, and what
// each item is called. The logic decides which items are enabled; a face
// shows the menu it is given and hands the chosen item back
// (MainWindow::RunCommand). The same commands have keys: Delete in the list
// is "Remove", Ctrl+S anywhere in the window is "Save as new archive...".

#include <string>
#include <vector>

namespace brindle::ui::logic {

enum class EditCommand {
  // On the list's rows.
  Open,             // as a double click on the row
  Extract,          // as "Extract file(s)"
  ReplaceWithFile,  // one row: its data comes from a file picked
  Remove,           // the selected rows
  // On the tree's directories.
  AddFiles,       // files picked go into the selected directory
  NewDirectory,   // a directory named in a prompt, kept until saved
  VerifyArchive,  // every entry decoded, the result in a box
  // In both menus.
  SaveAsNewArchive,  // the edited archive written to a new file
  DiscardChanges,
};

// The key a face binds to a command, shown beside its item.
enum class CommandKey { None, Delete, CtrlS };

struct MenuItem {
  EditCommand command;
  bool enabled = false;
  // A separator line goes above this item.
  bool separatorBefore = false;
  bool operator==(const MenuItem&) const = default;
};

// The item's text, as the menu shows it.
const char* CommandText(EditCommand command);
CommandKey KeyOf(EditCommand command);

}  // namespace brindle::ui::logic
