#pragma once

// The main window Form1 of the Windows face: the standard controls at their
// places, forwarding to the window logic (MainWindow) and doing what it asks
// through MainWindowFace. It decides nothing itself.

#include <windows.h>

#include <shellapi.h>

#include <memory>

#include "ui/logic/MainWindowFace.h"
#include "ui/win32/Win32Gauge.h"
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
  void ClearRows() override;
  void AddRow(const brindle::ListedEntry& entry) override;
  std::vector<std::int32_t> SelectedRows() const override;
  bool ExtendedChecked() const override;
  void SetLabel(const std::string& text) override;
  void ShowGauge(std::int32_t maximum, std::int32_t position) override;
  void HideGauge() override;
  void EnableButton(ui::logic::MainButton button, bool enabled) override;
  std::optional<std::string> AskArchive() override;
  bool OpenFile(const std::string& path) override;
  void DragFiles(const std::vector<std::string>& paths) override;
  void EndProgram() override;

 private:
  LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  void CreateControls();
  void OnCommand(int id, int code);
  LRESULT OnNotify(const NMHDR& header);
  void OnDropFiles(HDROP drop);
  template <typename Handler>
  void Forward(Handler&& handler);

  Win32Dialogs* dialogs_;
  ui::logic::MainWindow* logic_ = nullptr;
  HWND tree_ = nullptr;
  HWND list_ = nullptr;
  HWND label_ = nullptr;
  std::unique_ptr<Win32Gauge> gauge_;
};

}  // namespace brindle::win32
