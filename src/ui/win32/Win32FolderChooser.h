#pragma once

// The folder chooser frmSelectFolder of the Windows face: a drive selector
// (a combo box with an icon for each drive's kind) over the Windows drives,
// a folder list (an owner-drawn list box, 16 pixels a row, a folder icon per
// row, indented by level) and three buttons. It forwards to the window logic
// (FolderChooser). Neither "Select" nor "Cancel" is a default or cancel
// button: Enter acts on the control with the focus, Escape does nothing.

#include <windows.h>

#include <commctrl.h>

#include "ui/logic/FolderChooserFace.h"
#include "ui/win32/Win32Window.h"

namespace brindle::ui::logic {
class FolderChooser;
}

namespace brindle::win32 {

class Win32Dialogs;

enum FolderChooserControl : int {
  kChooserDirectoryListBox1 = 101,
  kChooserDriveComboBox1,
  kChooserButton1,
  kChooserButton2,
  kChooserButton3,
};

// The machine's drives: GetLogicalDrives, each with its kind and volume label.
std::vector<ui::logic::Drive> WindowsDrives();

class Win32FolderChooser final : public Win32Window, public ui::logic::FolderChooserFace {
 public:
  Win32FolderChooser(HWND mainWindow, Win32Dialogs& dialogs);
  ~Win32FolderChooser() override;

  void SetLogic(ui::logic::FolderChooser& logic) { logic_ = &logic; }
  void SetDialogs(Win32Dialogs& dialogs) { dialogs_ = &dialogs; }
  HWND Control(FolderChooserControl id) const { return GetDlgItem(Handle(), id); }

  // FolderChooserFace.
  void ShowBox(const ui::logic::Box& box) override;
  std::vector<ui::logic::Drive> Drives() override;
  void ShowDrives(const std::vector<ui::logic::Drive>& drives) override;
  void ShowDrive(int index) override;
  void ShowFolders(const std::vector<ui::logic::FolderItem>& items, int currentRow) override;
  void SortFolderNames(std::vector<std::string>& names) const override;
  std::optional<std::string> AskFolderName() override;
  void RunModal() override;
  void EndModal(bool chosen) override;

 private:
  LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  void CreateControls();
  void OnCommand(int id, int code);
  void DrawFolderItem(const DRAWITEMSTRUCT& item) const;
  template <typename Handler>
  void Forward(Handler&& handler);

  HWND mainWindow_;
  Win32Dialogs* dialogs_;
  ui::logic::FolderChooser* logic_ = nullptr;
  HWND drives_ = nullptr;
  HWND folders_ = nullptr;
  HIMAGELIST driveIcons_ = nullptr;
  HICON openFolder_ = nullptr;
  HICON closedFolder_ = nullptr;
  std::vector<ui::logic::FolderItem> items_;
  bool placed_ = false;
};

}  // namespace brindle::win32
