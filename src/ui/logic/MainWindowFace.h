#pragma once

// What the main window Form1 must do for its logic (MainWindow).
//
// The face creates the controls, draws them and forwards to the logic: the
// buttons (Button1Click to Button5Click), a click in the tree, or Enter or
// Space on a node (TreeView1Click; an arrow key only moves the selection),
// a double click on a row (ListView1DblClick), a drag of selected rows out
// of the list (ListView1DragOut), a file dropped on the window (DropFile,
// taken only while TakesDrop() says so). It decides nothing itself.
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
enum class MainButton {
  Button1,  // "About..."
  Button2,  // "Load DAT"
  Button3,  // "Exit"
  Button4,  // "Extract folder"
  Button5,  // "Extract file(s)"
};

class MainWindowFace : public BoxFace {
 public:
  // TreeView1: removes every node; appends one top-level node per name.
  virtual void ClearTree() = 0;
  virtual void AddNodes(const std::vector<std::string>& names) = 0;
  // The position of the selected node, or -1 when none is selected.
  virtual int SelectedNode() const = 0;

  // ListView1: removes every row; appends one row (the name and, when the
  // entry has details, its type, offset and size texts).
  virtual void ClearRows() = 0;
  virtual void AddRow(const brindle::ListedEntry& entry) = 0;
  // The positions of the selected rows, ascending.
  virtual std::vector<std::int32_t> SelectedRows() const = 0;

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

  // Opens a file with the desktop's application for its type; false when
  // none could be started.
  virtual bool OpenFile(const std::string& path) = 0;
  // Drags these files out of the list (a copy: the receiver copies them);
  // returns once they are dropped or the drag is given up.
  virtual void DragFiles(const std::vector<std::string>& paths) = 0;

  // Asks the application to end its event loop.
  virtual void EndProgram() = 0;
};

}  // namespace brindle::ui::logic
