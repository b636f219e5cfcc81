#pragma once

// The folder chooser: the user picks, or creates, the folder a batch
// extraction writes into. It is created once at start-up and keeps its state
// between uses: it opens again on the drive and folder the user left it at,
// and where the user last moved it. Its answer is ChosenFolder.

#include <QDialog>
#include <QHash>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QString>

#include <memory>

#include "ChooserDialogs.h"
#include "DirectoryListBox.h"
#include "DriveComboBox.h"
#include "DriveList.h"

class QPushButton;

class TfrmSelectFolder : public QDialog {
  Q_OBJECT

 public:
  // The chooser over `mainWindow` with the machine's drives and the real
  // dialogs.
  explicit TfrmSelectFolder(QWidget* mainWindow = nullptr);
  // The same with drives and dialogs of the caller's choosing. The lists
  // start at the process's current folder and its drive.
  TfrmSelectFolder(QWidget* mainWindow, std::unique_ptr<DriveProvider> drives,
                   std::unique_ptr<ChooserDialogs> dialogs);
  ~TfrmSelectFolder() override;

  // Empties ChosenFolder, shows the chooser modally (centred over the main
  // window the first time) and returns ChosenFolder: the chosen folder, or
  // empty when none was chosen.
  QString Choose();

  // Replaces the dialogs the chooser opens.
  void SetDialogs(std::unique_ptr<ChooserDialogs> dialogs);

  void setVisible(bool visible) override;

  DriveComboBox* DriveComboBox1;
  DirectoryListBox* DirectoryListBox1;
  QPushButton* Button1;
  QPushButton* Button2;
  QPushButton* Button3;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void DriveComboBox1Change();
  void DirectoryListBox1Open(int row);
  void Button1Click();
  void Button2Click();
  void Button3Click();

  // Runs an event handler's body; a failure it does not catch itself goes to
  // the application's error report.
  template <typename Body>
  void Guarded(Body body);

  void StartAtCurrentFolder();
  void PlaceOverMainWindow();

  QPointer<QWidget> mainWindow_;
  std::unique_ptr<ChooserDialogs> dialogs_;
  // The folder last current on each drive, by the drive's root folder.
  QHash<QString, QString> lastFolderOnDrive_;
  bool placed_ = false;
};

// Where a window of outer size `own` goes to sit centred over a window whose
// outer frame is `main`: half the difference of the sizes in from the main
// window's corner, halves rounded toward zero, and never above or left of
// the screen's origin.
QPoint CentredOver(const QRect& main, const QSize& own);

// The destination chosen for one batch, or empty. The chooser sets it; the
// batch empties it when it ends.
extern QString ChosenFolder;
