#include "ui/SelectFolderUnit.h"

#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QPushButton>

#include <algorithm>

#include "archive/Failures.h"
#include "archive/platform/Folders.h"
#include "ui/Controls.h"
#include "ui/DialogSeam.h"
#include "ui/DirectoryListBox.h"
#include "ui/DriveComboBox.h"
#include "ui/EnterPresses.h"
#include "ui/ErrorReport.h"
#include "ui/OuterSize.h"
#include "ui/Startup.h"

namespace brindle::ui {

QByteArray ChosenFolder;

namespace {

constexpr QSize kOuterSize{260, 196};

// Creates exactly one folder; its parent must exist. Names that would leave
// the current folder or name something else are refused.
bool CreateOneFolder(const QByteArray& parent, const QString& name) {
  if (parent.isEmpty() || name.isEmpty() || name == "." || name == ".." || name.contains('/') ||
      name.contains(QChar(0))) {
    return false;
  }
  return brindle::MakeFolder(ChildFolder(parent, QFile::encodeName(name)).toStdString(),
                             brindle::FolderAccess::Everyone)
      .Made();
}

}  // namespace

QPoint CentredOver(const QRect& main, const QSize& own) {
  // Integer division truncates toward zero, as the placement asks.
  const int left = main.left() + (main.width() - own.width()) / 2;
  const int top = main.top() + (main.height() - own.height()) / 2;
  return {std::max(left, 0), std::max(top, 0)};
}

TfrmSelectFolder::TfrmSelectFolder(QWidget* mainWindow)
    : TfrmSelectFolder(mainWindow, std::make_unique<MountedDrives>()) {}

TfrmSelectFolder::TfrmSelectFolder(QWidget* mainWindow, std::unique_ptr<DriveProvider> drives)
    : QDialog(mainWindow), mainWindow_(mainWindow), dialogs_(&RealDialogs()) {
  setObjectName("frmSelectFolder");
  setWindowTitle("Select da folda");
  // System menu with its close box only: no minimise, maximise or help button.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  // A window of its own, so it takes the windows' font from no parent.
  setFont(WindowFont());
  KeepOuterSize(*this, kOuterSize, [this] {
    if (!centreWhenFramed_ || !mainWindow_) return;
    centreWhenFramed_ = false;
    move(CentredOver(mainWindow_->frameGeometry(), kOuterSize));
  });

  DirectoryListBox1 = MakeControl<DirectoryListBox>(this, "DirectoryListBox1", {4, 28, 145, 133});
  DriveComboBox1 = MakeControl<DriveComboBox>(this, "DriveComboBox1", {4, 8, 145, 19});

  auto makeButton = [this](const char* name, const QString& text, int top) {
    auto* button = MakeControl<QPushButton>(this, name, {164, top, 75, 21}, text);
    // Neither button is the window's default: Enter acts on the control that
    // has the focus.
    button->setAutoDefault(false);
    button->setDefault(false);
    PressOnEnter(*button);
    return button;
  };
  Button1 = makeButton("Button1", "New Folder", 76);
  Button2 = makeButton("Button2", "Select", 104);
  Button3 = makeButton("Button3", "Cancel", 132);

  setTabOrder(DirectoryListBox1, DriveComboBox1);
  setTabOrder(DriveComboBox1, Button1);
  setTabOrder(Button1, Button2);
  setTabOrder(Button2, Button3);
  DirectoryListBox1->setFocus();

  DriveComboBox1->SetDrives(drives->Drives());
  StartAtCurrentFolder();

  connect(DriveComboBox1, &QComboBox::currentIndexChanged, this,
          &TfrmSelectFolder::DriveComboBox1Change);
  connect(DirectoryListBox1, &DirectoryListBox::openRequested, this,
          &TfrmSelectFolder::DirectoryListBox1Open);
  connect(
      DirectoryListBox1, &DirectoryListBox::directoryChanged, this,
      [this](const QByteArray& folder) { lastFolderOnDrive_[DirectoryListBox1->Root()] = folder; });
  connect(Button1, &QPushButton::clicked, this, &TfrmSelectFolder::Button1Click);
  connect(Button2, &QPushButton::clicked, this, &TfrmSelectFolder::Button2Click);
  connect(Button3, &QPushButton::clicked, this, &TfrmSelectFolder::Button3Click);
}

TfrmSelectFolder::~TfrmSelectFolder() = default;

void TfrmSelectFolder::StartAtCurrentFolder() {
  const QString current = QDir::currentPath();
  const QList<Drive>& drives = DriveComboBox1->Drives();
  const int index = DriveIndexForFolder(drives, current);
  const QString mountPoint = index >= 0 ? drives[index].mountPoint : QStringLiteral("/");
  DriveComboBox1->ShowDrive(index);
  try {
    DirectoryListBox1->Open(mountPoint, current);
  } catch (const brindle::Failure&) {
    // The current folder was removed under the process: start at the root.
    try {
      DirectoryListBox1->Open(mountPoint, mountPoint);
    } catch (const brindle::Failure&) {
    }
  }
  lastFolderOnDrive_[DirectoryListBox1->Root()] = DirectoryListBox1->Path();
}

void TfrmSelectFolder::ReadCurrentFolderAgain() {
  // Folders may have been made or removed since the chooser last closed: it
  // opens where the user left it, with the list as the folder is now.
  try {
    DirectoryListBox1->OpenPath(DirectoryListBox1->Root(), DirectoryListBox1->Path());
  } catch (const brindle::Failure&) {
    // The folder is gone: start again from the process's current folder.
    StartAtCurrentFolder();
  }
}

QByteArray TfrmSelectFolder::Choose() {
  ChosenFolder.clear();
  ReadCurrentFolderAgain();
  dialogs_->RunModal(*this);
  return ChosenFolder;
}

void TfrmSelectFolder::setVisible(bool visible) {
  if (visible && !placed_) {
    placed_ = true;
    PlaceOverMainWindow();
  }
  QDialog::setVisible(visible);
}

void TfrmSelectFolder::PlaceOverMainWindow() {
  if (!mainWindow_) return;
  // Moving marks the window as placed, so Qt leaves it where it is from now
  // on: it reopens wherever it was when it last closed. Under a window
  // manager the frame is known only once the window is framed; it is
  // centred again by its frame then (KeepOuterSize's callback).
  move(CentredOver(mainWindow_->frameGeometry(), kOuterSize));
  centreWhenFramed_ = true;
}

void TfrmSelectFolder::DriveComboBox1Change() {
  RunHandler(*dialogs_, this, [this] {
    const Drive* drive = DriveComboBox1->CurrentDrive();
    if (!drive) return;
    const QString root = RootFolder(QDir::cleanPath(drive->mountPoint));
    try {
      DirectoryListBox1->OpenPath(root, lastFolderOnDrive_.value(root, QFile::encodeName(root)));
    } catch (const brindle::Failure& failure) {
      // The list stays where it was; the selector goes on showing the drive
      // just chosen.
      dialogs_->ShowError(this, "An error has raised! \n" + QString::fromLatin1(failure.what()));
    }
  });
}

void TfrmSelectFolder::DirectoryListBox1Open(int row) {
  RunHandler(*dialogs_, this, [this, row] { DirectoryListBox1->OpenRow(row); });
}

void TfrmSelectFolder::Button1Click() {
  RunHandler(*dialogs_, this, [this] {
    const QByteArray folder = DirectoryListBox1->Path();
    const QString name = dialogs_->AskFolderName(this).value_or(kNewFolderPreset);
    if (!CreateOneFolder(folder, name)) {
      dialogs_->ShowError(this, "Could not create folder!");
      return;
    }
    DirectoryListBox1->Refresh();
    DirectoryListBox1->OpenPath(DirectoryListBox1->Root(),
                                ChildFolder(folder, QFile::encodeName(name)));
  });
}

void TfrmSelectFolder::Button2Click() {
  ChosenFolder = DirectoryListBox1->Path();
  accept();
}

void TfrmSelectFolder::Button3Click() {
  ChosenFolder.clear();
  reject();
}

void TfrmSelectFolder::keyPressEvent(QKeyEvent* event) {
  // Escape does nothing, and Enter reaches no default button: keys that the
  // focused control leaves alone end here.
  switch (event->key()) {
    case Qt::Key_Escape:
    case Qt::Key_Return:
    case Qt::Key_Enter:
      event->accept();
      return;
    default:
      QDialog::keyPressEvent(event);
  }
}

}  // namespace brindle::ui
