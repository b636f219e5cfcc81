#include "ui/qt/SelectFolderUnit.h"

#include <QFile>
#include <QKeyEvent>
#include <QPushButton>

#include "ui/logic/Placement.h"
#include "ui/logic/WindowLayout.h"
#include "ui/logic/WindowTexts.h"
#include "ui/qt/Controls.h"
#include "ui/qt/DialogSeam.h"
#include "ui/qt/DirectoryListBox.h"
#include "ui/qt/DriveComboBox.h"
#include "ui/qt/EnterPresses.h"
#include "ui/qt/OuterSize.h"
#include "ui/qt/Startup.h"

namespace brindle::ui {

namespace {

constexpr QSize kOuterSize{logic::layout::ChooserOuterWidth, logic::layout::ChooserOuterHeight};

}  // namespace

QPoint CentredOver(const QRect& main, const QSize& own) {
  const logic::Point place = logic::CentredOver(main.left(), main.top(), main.width(),
                                                main.height(), own.width(), own.height());
  return {place.x, place.y};
}

TfrmSelectFolder::TfrmSelectFolder(QWidget* mainWindow)
    : TfrmSelectFolder(mainWindow, std::make_unique<MountedDrives>()) {}

TfrmSelectFolder::TfrmSelectFolder(QWidget* mainWindow, std::unique_ptr<DriveProvider> drives)
    : QDialog(mainWindow),
      mainWindow_(mainWindow),
      dialogs_(&RealDialogs()),
      drives_(std::move(drives)),
      logic_(*this) {
  namespace texts = logic::texts;
  setObjectName("frmSelectFolder");
  setWindowTitle(texts::ChooserCaption);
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

  using logic::layout::ChooserControl;
  using logic::layout::PlaceOf;
  DirectoryListBox1 =
      MakeControl<DirectoryListBox>(this, "DirectoryListBox1", PlaceOf(ChooserControl::FolderList));
  DriveComboBox1 =
      MakeControl<DriveComboBox>(this, "DriveComboBox1", PlaceOf(ChooserControl::DriveSelector));

  auto makeButton = [this](const char* name, const char* text, ChooserControl control) {
    auto* button = MakeControl<QPushButton>(this, name, PlaceOf(control), text);
    // Neither button is the window's default: Enter acts on the control that
    // has the focus.
    button->setAutoDefault(false);
    button->setDefault(false);
    PressOnEnter(*button);
    return button;
  };
  Button1 = makeButton("Button1", texts::NewFolder, ChooserControl::NewFolderButton);
  Button2 = makeButton("Button2", texts::Select, ChooserControl::SelectButton);
  Button3 = makeButton("Button3", texts::Cancel, ChooserControl::CancelButton);

  setTabOrder(DirectoryListBox1, DriveComboBox1);
  setTabOrder(DriveComboBox1, Button1);
  setTabOrder(Button1, Button2);
  setTabOrder(Button2, Button3);
  DirectoryListBox1->setFocus();

  logic_.Start();

  connect(DriveComboBox1, &QComboBox::currentIndexChanged, this,
          [this](int index) { logic_.ChangeDrive(index); });
  connect(DirectoryListBox1, &DirectoryListBox::openRequested, this,
          [this](int row) { logic_.EnterFolder(row); });
  connect(Button1, &QPushButton::clicked, this, [this] { logic_.CreateFolder(); });
  connect(Button2, &QPushButton::clicked, this, [this] { logic_.SelectFolder(); });
  connect(Button3, &QPushButton::clicked, this, [this] { logic_.Cancel(); });
}

TfrmSelectFolder::~TfrmSelectFolder() = default;

QByteArray TfrmSelectFolder::Choose() {
  return QByteArray::fromStdString(logic_.Choose());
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

void TfrmSelectFolder::ShowBox(const logic::Box& box) {
  dialogs_->ShowBox(this, box);
}

std::vector<Drive> TfrmSelectFolder::Drives() {
  return drives_->Drives();
}

void TfrmSelectFolder::ShowDrives(const std::vector<Drive>& drives) {
  DriveComboBox1->SetDrives(drives);
}

void TfrmSelectFolder::ShowDrive(int index) {
  DriveComboBox1->ShowDrive(index);
}

void TfrmSelectFolder::ShowFolders(const std::vector<logic::FolderItem>& items, int currentRow) {
  DirectoryListBox1->ShowFolders(items, currentRow);
}

void TfrmSelectFolder::SortFolderNames(std::vector<std::string>& names) const {
  SortByShownName(names);
}

std::optional<std::string> TfrmSelectFolder::AskFolderName() {
  const std::optional<QString> name = dialogs_->AskFolderName(this);
  if (!name) return std::nullopt;
  return QFile::encodeName(*name).toStdString();
}

void TfrmSelectFolder::RunModal() {
  dialogs_->RunModal(*this);
}

void TfrmSelectFolder::EndModal(bool chosen) {
  if (chosen) {
    accept();
  } else {
    reject();
  }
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
