#pragma once

// The folder chooser frmSelectFolder, as Qt draws it: the drive selector,
// the folder list and three buttons, forwarded to its logic
// (logic::FolderChooser), which keeps its state between uses and gives the
// answer, ChosenFolder. The window opens again where the user last moved
// it.

#include <QDialog>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QSize>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/logic/FolderChooser.h"
#include "ui/logic/FolderChooserFace.h"
#include "ui/qt/DriveList.h"

class QPushButton;

namespace brindle::ui {

class DialogSeam;
class DirectoryListBox;
class DriveComboBox;

class TfrmSelectFolder : public QDialog, private logic::FolderChooserFace {
  Q_OBJECT

 public:
  // The chooser over `mainWindow` with the machine's drives.
  explicit TfrmSelectFolder(QWidget* mainWindow = nullptr);
  // The same with drives of the caller's choosing. The lists start at the
  // process's current folder and its drive.
  TfrmSelectFolder(QWidget* mainWindow, std::unique_ptr<DriveProvider> drives);
  ~TfrmSelectFolder() override;

  // The seam it opens its dialogs through, and is itself shown modally
  // through; the real dialogs by default, the main window's once attached.
  void SetDialogs(DialogSeam& dialogs) { dialogs_ = &dialogs; }

  logic::FolderChooser& Logic() { return logic_; }

  // Shows the chooser modally (centred over the main window the first
  // time) and returns ChosenFolder's bytes: the chosen folder, or empty when
  // none was chosen.
  QByteArray Choose();

  void setVisible(bool visible) override;

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void PlaceOverMainWindow();

  // What the logic asks of this window.
  void ShowBox(const logic::Box& box) override;
  std::vector<Drive> Drives() override;
  void ShowDrives(const std::vector<Drive>& drives) override;
  void ShowDrive(int index) override;
  void ShowFolders(const std::vector<logic::FolderItem>& items, int currentRow) override;
  void SortFolderNames(std::vector<std::string>& names) const override;
  std::optional<std::string> AskFolderName() override;
  void RunModal() override;
  void EndModal(bool chosen) override;

  DriveComboBox* DriveComboBox1;
  DirectoryListBox* DirectoryListBox1;
  QPushButton* Button1;
  QPushButton* Button2;
  QPushButton* Button3;

  QPointer<QWidget> mainWindow_;
  DialogSeam* dialogs_;
  std::unique_ptr<DriveProvider> drives_;
  bool placed_ = false;
  bool centreWhenFramed_ = false;
  logic::FolderChooser logic_;
};

// Where a window of outer size `own` goes to sit centred over a window whose
// outer frame is `main` (logic::CentredOver).
QPoint CentredOver(const QRect& main, const QSize& own);

}  // namespace brindle::ui
