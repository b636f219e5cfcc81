#pragma once

// The main window Form1 of the Windows face: the standard controls at their
// places, forwarding to the window logic (MainWindow) and doing what it asks
// through MainWindowFace. It decides nothing itself.
//
// Editing: the list's and the tree's context menus (the right button or the
// menu key), Delete in the list and Ctrl+S in the window go to the logic's
// commands; files dropped on the list are added through it. Pending changes
// show in the list and the tree through custom draw: italics for a replaced
// or added row and a new directory, struck through for a removed row, with
// the row's tool tip saying what stands for it. The list is virtual: its
// rows are kept and drawn by Win32EntryList.

#include <windows.h>

#include <commctrl.h>
#include <shellapi.h>

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "ui/logic/EditMenus.h"
#include "ui/logic/MainWindowFace.h"
#include "ui/win32/Win32EntryList.h"
#include "ui/win32/Win32Gauge.h"
#include "ui/win32/Win32MarkFonts.h"
#include "ui/win32/Win32Window.h"

namespace brindle::ui::logic {
class MainWindow;
}

namespace brindle::win32 {

class Win32Dialogs;

// The control ids, also what the tests find the controls by. None is IDOK or
// IDCANCEL, which the dialog keys send.
enum MainControl : int {
  kMainLabel1 = 101,
  kMainGauge1,
  kMainListView1,
  kMainTreeView1,
  kMainButton2,
  kMainButton3,
  kMainButton4,
  kMainButton5,
  kMainCheckBox1,
  kMainButton1,
};

class Win32MainWindow final : public Win32Window, public ui::logic::MainWindowFace {
 public:
  explicit Win32MainWindow(Win32Dialogs& dialogs);
  ~Win32MainWindow() override;

  // The logic this window forwards to; set once, before the window is shown.
  void SetLogic(ui::logic::MainWindow& logic) { logic_ = &logic; }
  void SetDialogs(Win32Dialogs& dialogs) { dialogs_ = &dialogs; }

  HWND Control(MainControl id) const { return GetDlgItem(Handle(), id); }

  // MainWindowFace.
  void ShowBox(const ui::logic::Box& box) override;
  void ClearTree() override;
  void AddNodes(const std::vector<std::string>& names) override;
  int SelectedNode() const override;
  void RemoveNodesFrom(int node) override;
  void MarkNewNode(int node) override;
  void ClearRows() override;
  void AddRow(const brindle::ListedEntry& entry) override;
  std::vector<std::int32_t> SelectedRows() const override;
  void RemoveRowsFrom(std::int32_t row) override;
  void MarkRow(std::int32_t row, ui::logic::RowMark mark, const std::string& tip) override;
  bool ExtendedChecked() const override;
  void SetLabel(const std::string& text) override;
  void ShowGauge(std::int32_t maximum, std::int32_t position) override;
  void HideGauge() override;
  void EnableButton(ui::logic::MainButton button, bool enabled) override;
  std::optional<std::string> AskArchive() override;
  std::vector<std::string> AskFiles(const std::string& title, bool several) override;
  std::optional<std::string> AskNewArchive() override;
  std::optional<std::string> AskDirectoryName() override;
  bool Ask(const ui::logic::Question& question) override;
  ui::logic::UnsavedAnswer AskUnsaved(const ui::logic::Question& question) override;
  ui::logic::OpenResult OpenFile(const std::string& path) override;
  void DragFiles(const std::vector<std::string>& paths) override;
  void EndProgram() override;

  // Ctrl+S, wherever the focus is in this window.
  bool TakeKeys(MSG& message) override;

 private:
  struct AcceleratorsDestroyer {
    void operator()(HACCEL keys) const { DestroyAcceleratorTable(keys); }
  };

  LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  void CreateControls();
  void OnCommand(int id, int code);
  LRESULT OnNotify(const NMHDR& header);
  void OnDropFiles(HDROP drop);
  void OnContextMenu(HWND control, LPARAM at);
  void ShowEditMenu(const std::vector<ui::logic::MenuItem>& items, POINT at);
  void RunCommand(ui::logic::EditCommand command);
  LRESULT DrawNode(NMTVCUSTOMDRAW& draw);
  HTREEITEM Node(int position) const;
  template <typename Handler>
  void Forward(Handler&& handler);

  Win32Dialogs* dialogs_;
  ui::logic::MainWindow* logic_ = nullptr;
  HWND tree_ = nullptr;
  HWND list_ = nullptr;
  HWND label_ = nullptr;
  std::unique_ptr<Win32Gauge> gauge_;
  std::unique_ptr<std::remove_pointer_t<HACCEL>, AcceleratorsDestroyer> keys_;
  // The list's rows, which it draws on demand.
  Win32EntryList rows_;
  MarkFonts treeFonts_;
};

}  // namespace brindle::win32
