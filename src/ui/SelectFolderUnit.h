#pragma once

// The folder chooser: the user picks, or creates, the folder a batch
// extraction writes into. It is created once at start-up and keeps its state
// between uses: it opens again on the drive and folder the user left it at,
// and where the user last moved it. Its answer is ChosenFolder.

#include <QByteArray>
#include <QDialog>
#include <QHash>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QString>

#include <memory>

#include "ui/DriveList.h"

class QPushButton;

namespace brindle::ui {

class DialogSeam;
class DirectoryListBox;
class DriveComboBox;

class TfrmSelectFolder : public QDialog {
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

  // Empties ChosenFolder, shows the chooser modally (centred over the main
  // window the first time) and returns ChosenFolder: the chosen folder, or
  // empty when none was chosen.
  QByteArray Choose();

  void setVisible(bool visible) override;

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private slots:
  void DriveComboBox1Change();
  void DirectoryListBox1Open(int row);
  void Button1Click();
  void Button2Click();
  void Button3Click();

 private:
  void ReadCurrentFolderAgain();
  void StartAtCurrentFolder();
  void PlaceOverMainWindow();

  DriveComboBox* DriveComboBox1;
  DirectoryListBox* DirectoryListBox1;
  QPushButton* Button1;
  QPushButton* Button2;
  QPushButton* Button3;

  QPointer<QWidget> mainWindow_;
  DialogSeam* dialogs_;
  // The folder last current on each drive, by the drive's root folder.
  QHash<QString, QByteArray> lastFolderOnDrive_;
  bool placed_ = false;
  bool centreWhenFramed_ = false;
};

// Where a window of outer size `own` goes to sit centred over a window whose
// outer frame is `main`: half the difference of the sizes in from the main
// window's corner, halves rounded toward zero, and never above or left of
// the screen's origin.
QPoint CentredOver(const QRect& main, const QSize& own);

// The destination chosen for one batch, as the file system's bytes, or empty.
// The chooser sets it; the batch empties it when it ends.
extern QByteArray ChosenFolder;

}  // namespace brindle::ui
