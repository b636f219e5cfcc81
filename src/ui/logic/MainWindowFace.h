#pragma once

// What the main window Form1 must do for its logic (MainWindow).
//
// The face creates the controls at their places (WindowLayout.h), draws them
// and forwards to the logic: the buttons ("Load DAT" to LoadArchive, "Exit"
// to Exit, "Extract folder" to ExtractDirectory, "Extract file(s)" to
// ExtractSelection, "About..." to ShowAbout), a click in the tree, or Enter
// or Space on a node (ListDirectory; an arrow key only moves the
// selection), a double click on a row (OpenEntry), a drag of selected rows
// out of the list (DragOut), the title bar's close box (Close, which says
// whether the window may go). A drag over the window and a drop on it go to
// the logic with what the drag carries and whether it is over the list
// (TakesDrag, DropTargetOf, Drop): the logic says where it would go and
// does it. The face decides nothing itself.
//
// Editing: the right button or the menu key on the list or the tree asks
// the logic for that menu (ListMenu, TreeMenu: on the tree, the node under
// the pointer is selected first, without listing it) and shows it; the item
// chosen goes to RunCommand. Delete in the list and Ctrl+S in the window go
// to RunCommand too (KeyOf in EditMenus.h).
//
// Names and paths are bytes: the archive's names as stored (shown one
// character per byte, Latin-1), paths as the core's platform room takes
// them.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "archive/Hooks.h"
#include "ui/logic/BoxFace.h"

namespace brindle::ui::logic {

// The main window's buttons that the logic enables and disables.
enum class MainButton { Load, Exit, ExtractDirectory, ExtractSelection, About };

// What a drag over the main window carries, as the face finds it.
struct DraggedFiles {
  // Each local file or folder, by its path's bytes; empty when the drag
  // carries anything else as well.
  std::vector<std::string> paths;
  // Whether the first of them is no folder. A path that is gone counts as a
  // file: the load reports it.
  bool firstIsFile = false;
  // Rows dragged out of this window's own list.
  bool fromThisWindow = false;
};

// Where a drop goes: nowhere, onto the list (its files are added to the
// directory the list shows), or to "Load DAT" (its one file is loaded).
enum class DropTarget { None, List, Load };

// How a row or a node shows a change that is not saved yet. The columns'
// texts stay as they are.
enum class RowMark {
  None,
  Replaced,  // italics: a file stands for the entry
  Added,     // italics: a file added, no entry yet
  Removed,   // struck through
};

// A question with the buttons Yes and No; Yes is the default.
// What came of handing a file to the desktop: opened, no program is set to
// open files of its type, or a program could not be started for another
// reason.
enum class OpenResult { Opened, NoProgram, Failed };

struct Question {
  std::string title;
  std::string text;
  bool operator==(const Question&) const = default;
};

// The answers to the question asked before unsaved changes would be lost.
enum class UnsavedAnswer {
  Save,     // save them as a new archive first, and go on once it is written
  Discard,  // go on without them
  Cancel,   // keep them and do nothing: the default
};

class MainWindowFace : public BoxFace {
 public:
  // TreeView1: removes every node; appends one top-level node per name.
  virtual void ClearTree() = 0;
  virtual void AddNodes(const std::vector<std::string>& names) = 0;
  // The position of the selected node, or -1 when none is selected.
  virtual int SelectedNode() const = 0;
  // Removes the nodes from node on (the new directories', when discarded).
  virtual void RemoveNodesFrom(int node) = 0;
  // Node `node` stands for a new directory: italics.
  virtual void MarkNewNode(int node) = 0;

  // ListView1: removes every row; appends one row (the name and, when the
  // entry has details, its type, offset and size texts).
  virtual void ClearRows() = 0;
  virtual void AddRow(const brindle::ListedEntry& entry) = 0;
  // The positions of the selected rows, ascending.
  virtual std::vector<std::int32_t> SelectedRows() const = 0;
  // Removes the rows from row on (the added files' rows, shown again).
  virtual void RemoveRowsFrom(std::int32_t row) = 0;
  // How row shows a pending change; tip is its tool tip (empty: none).
  virtual void MarkRow(std::int32_t row, RowMark mark, const std::string& tip) = 0;

  // CheckBox1: whether "Show extended information" is checked.
  virtual bool ExtendedChecked() const = 0;

  // Label1's text, painted at once.
  virtual void SetLabel(const std::string& text) = 0;
  // Gauge1: shown over Label1 with this maximum and position, painted at
  // once when what it shows changes; hidden again with its position at 0.
  virtual void ShowGauge(std::int32_t maximum, std::int32_t position) = 0;
  virtual void HideGauge() = 0;

  virtual void EnableButton(MainButton button, bool enabled) = 0;

  // OpenDialog1 ("Open Dunmarrow 1 DAT", the two filters of WindowTexts.h):
  // the file chosen, or nothing when the user did not confirm one.
  virtual std::optional<std::string> AskArchive() = 0;

  // The file dialogs of editing (titles in WindowTexts.h). AskFiles: one
  // file, or several; an empty list when none was confirmed. AskNewArchive:
  // the path of the new archive, the dialog asking nothing about an existing
  // file (the logic does); nothing when none was confirmed.
  virtual std::vector<std::string> AskFiles(const std::string& title, bool several) = 0;
  virtual std::optional<std::string> AskNewArchive() = 0;
  // "New directory..."'s prompt: the name typed, or nothing when dismissed.
  virtual std::optional<std::string> AskDirectoryName() = 0;
  // A question over this window: true for Yes.
  virtual bool Ask(const Question& question) = 0;
  // The question before unsaved changes would be lost, with the buttons
  // Save, Discard and Cancel (where the toolkit's box has no such buttons:
  // Yes, No and Cancel); Cancel is the default and what closing the box
  // answers.
  virtual UnsavedAnswer AskUnsaved(const Question& question) = 0;

  // Opens a file (or shows a folder) with the desktop's application for its
  // type.
  virtual OpenResult OpenFile(const std::string& path) = 0;
  // Drags these files out of the list (a copy: the receiver copies them);
  // returns once they are dropped or the drag is given up.
  virtual void DragFiles(const std::vector<std::string>& paths) = 0;

  // Asks the application to end its event loop.
  virtual void EndProgram() = 0;
};

}  // namespace brindle::ui::logic
