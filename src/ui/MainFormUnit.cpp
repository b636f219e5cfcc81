/*
 * Builds the main window's controls at fixed places and hands the user's actions to logic_, which
 * works the window through the methods in the second half, from ShowBox to EndProgram. Paths pass
 * between the two as the file system's bytes, and names as bytes that Latin1 turns into text.
 * Dialogs go through dialogs_, which the secondary windows share once AttachWindows has supplied
 * them.
 */
#include "ui/MainFormUnit.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QTreeWidgetItem>
#include <QUrl>

#include <algorithm>

#include "ui/CaptionFit.h"
#include "ui/Controls.h"
#include "ui/DialogSeam.h"
#include "ui/EnterPresses.h"
#include "ui/Gauge.h"
#include "ui/MouseClickTree.h"
#include "ui/ProgressUnit.h"
#include "ui/QtText.h"
#include "ui/ReportListView.h"
#include "ui/SelectFolderUnit.h"
#include "ui/logic/WindowTexts.h"
#include "ui/untAbout.h"

namespace brindle::ui {

namespace {

// The URL of a local file by its path's bytes. Percent-encoding the bytes
// keeps a name that is not UTF-8 as it is (QUrl::fromLocalFile would go
// through a QString and change it), so a file manager finds the very file.
QUrl LocalFileUrl(const std::string& path) {
  return QUrl::fromEncoded("file://" + QByteArray::fromStdString(path).toPercentEncoding("/"));
}

}  // namespace

// logic_ receives this window before any control exists, so nothing may call back into the
// window's control methods until CreateControls has run.
TForm1::TForm1(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint),
      dialogs_(&RealDialogs()),
      logic_(*this) {
  setObjectName("Form1");
  setWindowTitle(logic::texts::MainCaption);
  move(203, 144);
  setFixedSize(481, 307);
  CreateControls();
  CreateOpenDialog();
  // Without this Qt would not deliver drags to dragEnterEvent and dropEvent.
  setAcceptDrops(true);
}

TForm1::~TForm1() = default;

void TForm1::CreateControls() {
  namespace texts = logic::texts;
  Label1 = MakeControl<QLabel>(this, "Label1", {248, 260, 141, 13});
  Label1->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  Label1->setTextFormat(Qt::PlainText);

  // Created after Label1, in the same place: it covers the label while shown.
  Gauge1 = MakeControl<TGauge>(this, "Gauge1", {248, 260, 141, 16});
  Gauge1->SetForeColor(Qt::blue);
  Gauge1->hide();

  ListView1 = MakeControl<ReportListView>(this, "ListView1", {204, 4, 269, 245});
  TreeView1 = MakeControl<MouseClickTree>(this, "TreeView1", {8, 4, 189, 245});

  Button2 = MakeControl<QPushButton>(this, "Button2", {8, 256, 75, 25}, texts::LoadDat);
  Button3 = MakeControl<QPushButton>(this, "Button3", {396, 256, 75, 25}, texts::Exit);
  Button4 = MakeControl<QPushButton>(this, "Button4", {88, 256, 75, 25}, texts::ExtractFolder);
  // Both extraction buttons start disabled and are switched on through EnableButton.
  Button4->setEnabled(false);
  Button5 = MakeControl<QPushButton>(this, "Button5", {168, 256, 75, 25}, texts::ExtractFiles);
  Button5->setEnabled(false);

  CheckBox1 =
      MakeControl<QCheckBox>(this, "CheckBox1", {88, 288, 241, 13}, texts::ExtendedInformation);
  CheckBox1->setChecked(true);
  // Free space reaches to the "About..." button.
  WidenToFitCaption(CheckBox1, 396 - 8);

  Button1 = MakeControl<QPushButton>(this, "Button1", {396, 288, 75, 17}, texts::About);

  QWidget* tabOrder[] = {ListView1, TreeView1, Button2,   Button3,
                         Button4,   Button5,   CheckBox1, Button1};
  // Each call links one neighbouring pair, so the eight controls take seven calls. All of them
  // must have been created by now.
  for (std::size_t i = 1; i < std::size(tabOrder); ++i) setTabOrder(tabOrder[i - 1], tabOrder[i]);

  connect(Button2, &QPushButton::clicked, this, &TForm1::Button2Click);
  connect(TreeView1, &MouseClickTree::Clicked, this, &TForm1::TreeView1Click);
  // Enter presses the focused button, as Space does.
  for (QPushButton* button : {Button2, Button3, Button4, Button5, Button1}) PressOnEnter(*button);
  connect(Button3, &QPushButton::clicked, this, &TForm1::Button3Click);
  connect(Button4, &QPushButton::clicked, this, &TForm1::Button4Click);
  connect(Button5, &QPushButton::clicked, this, &TForm1::Button5Click);
  connect(Button1, &QPushButton::clicked, this, &TForm1::Button1Click);
  // An invalid index is passed on as row -1 rather than dropped, so the logic has to cope with it.
  connect(ListView1, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
    logic_.ListView1DblClick(index.isValid() ? index.row() : -1);
  });
  connect(ListView1, &ReportListView::DragRequested, this, [this] { logic_.ListView1DragOut(); });
}

void TForm1::CreateOpenDialog() {
  namespace texts = logic::texts;
  OpenDialog1 = new QFileDialog(this, texts::OpenDialogTitle);
  OpenDialog1->setObjectName("OpenDialog1");
  // Qt's own dialog everywhere, so that the filters behave as tested: the
  // archive filter finds GAME.DAT as well as game.dat. The filters show their
  // names only; "All Files" is every file, with a dot in its name or not.
  OpenDialog1->setOption(QFileDialog::DontUseNativeDialog);
  OpenDialog1->setOption(QFileDialog::HideNameFilterDetails);
  OpenDialog1->setAcceptMode(QFileDialog::AcceptOpen);
  OpenDialog1->setFileMode(QFileDialog::ExistingFile);
  OpenDialog1->setNameFilters(
      {QString(texts::ArchiveFilterName) + " (" + texts::ArchiveFilterPattern + ")",
       QString(texts::AllFilesFilterName) + " (*)"});
  OpenDialog1->setDefaultSuffix(texts::DefaultExtension);
  OpenDialog1->setSizeGripEnabled(true);
}

// All three windows must be non-null, as their logic is fetched at once. Sharing the dialogs comes
// last so that a seam set earlier reaches the new windows too.
void TForm1::AttachWindows(TForm2* progress, TfrmSelectFolder* folderChooser, TfrmAbout* about) {
  Form2 = progress;
  frmSelectFolder = folderChooser;
  frmAbout = about;
  logic_.AttachWindows(Form2->Logic(), frmSelectFolder->Logic(), frmAbout->Logic());
  ShareDialogs();
}

void TForm1::SetDialogs(DialogSeam& dialogs) {
  // Only the address is kept, so the seam must outlive this window or be replaced before it goes.
  dialogs_ = &dialogs;
  ShareDialogs();
}

void TForm1::ShareDialogs() {
  // The windows are still null when SetDialogs is called before AttachWindows, hence the checks.
  if (Form2) Form2->SetDialogs(*dialogs_);
  if (frmSelectFolder) frmSelectFolder->SetDialogs(*dialogs_);
  if (frmAbout) frmAbout->SetDialogs(*dialogs_);
}

void TForm1::Button2Click() {
  logic_.Button2Click();
}

void TForm1::TreeView1Click() {
  logic_.TreeView1Click();
}

void TForm1::Button3Click() {
  logic_.Button3Click();
}

void TForm1::Button4Click() {
  logic_.Button4Click();
}

void TForm1::Button5Click() {
  logic_.Button5Click();
}

void TForm1::Button1Click() {
  logic_.Button1Click();
}

void TForm1::LoadArchive(const QString& path) {
  // encodeName gives the path in the file system's encoding, the form in which AskArchive also
  // returns its choice.
  logic_.LoadArchive(QFile::encodeName(path).toStdString());
}

QString TForm1::DroppedFile(const QMimeData* data) {
  if (!data || !data->hasUrls()) return {};
  const QList<QUrl> urls = data->urls();
  if (urls.size() != 1 || !urls.first().isLocalFile()) return {};
  return urls.first().toLocalFile();
}

void TForm1::dragEnterEvent(QDragEnterEvent* event) {
  // Entries dragged out of this window are not archives to load.
  const bool fromThisProgram = event->source() != nullptr;
  // Qt gives a drag a source only when it began inside this application, so a drag from another
  // program has a null one.
  if (logic_.TakesDrop() && !fromThisProgram && !DroppedFile(event->mimeData()).isEmpty()) {
    event->acceptProposedAction();
  } else {
    event->ignore();
  }
}

void TForm1::dropEvent(QDropEvent* event) {
  const QString path = DroppedFile(event->mimeData());
  // The state is asked for again because it may have changed between the drag entering the window
  // and the drop.
  if (!logic_.TakesDrop() || path.isEmpty()) {
    event->ignore();
    return;
  }
  event->acceptProposedAction();
  LoadArchive(path);
}

void TForm1::ShowBox(const logic::Box& box) {
  dialogs_->ShowBox(this, box);
}

void TForm1::ClearTree() {
  TreeView1->clear();
}

void TForm1::AddNodes(const std::vector<std::string>& names) {
  for (const std::string& name : names) {
    // Nodes are appended in the order of the names, after those already there, so a fresh list
    // needs ClearTree first. The tree owns the items and deletes them when cleared.
    TreeView1->addTopLevelItem(new QTreeWidgetItem(QStringList{Latin1(name)}));
  }
}

int TForm1::SelectedNode() const {
  return TreeView1->SelectedPosition();
}

void TForm1::ClearRows() {
  ListView1->Entries().Clear();
}

void TForm1::AddRow(const brindle::ListedEntry& entry) {
  ListView1->Entries().ShowEntry(entry);
}

std::vector<std::int32_t> TForm1::SelectedRows() const {
  std::vector<std::int32_t> rows;
  for (const QModelIndex& index : ListView1->selectionModel()->selectedRows()) {
    rows.push_back(index.row());
  }
  // The selection model promises no row order. Rows picked as 5 and then 2 are returned as 2, 5,
  // so callers can rely on list order.
  std::sort(rows.begin(), rows.end());
  return rows;
}

bool TForm1::ExtendedChecked() const {
  return CheckBox1->isChecked();
}

void TForm1::SetLabel(const std::string& text) {
  Label1->setText(Latin1(text));
  // repaint() draws at once instead of waiting for the event loop, so the text appears even if the
  // caller keeps the GUI thread busy afterwards.
  Label1->repaint();
}

void TForm1::ShowGauge(std::int32_t maximum, std::int32_t position) {
  // The maximum is set before the position, so the new position is never paired with the previous
  // maximum.
  Gauge1->SetMax(maximum);
  Gauge1->SetPosition(position);
  // The first call brings the gauge up over Label1, which shares its place; later calls only move
  // it. isHidden() reports the gauge's own state, so the test also holds while the whole window is
  // not on screen.
  if (Gauge1->isHidden()) {
    Gauge1->show();
    Gauge1->raise();
    Gauge1->repaint();
  }
}

void TForm1::HideGauge() {
  Gauge1->hide();
  Gauge1->SetPosition(0);
}

void TForm1::EnableButton(logic::MainButton button, bool enabled) {
  QPushButton* const buttons[] = {Button1, Button2, Button3, Button4, Button5};
  // The button's enum value is used directly as the index, with no range check: 0 is Button1 and 4
  // is Button5. A change to the enum's order must be repeated in this table.
  buttons[static_cast<int>(button)]->setEnabled(enabled);
}

std::optional<std::string> TForm1::AskArchive() {
  const QString path = dialogs_->RunOpenDialog(*OpenDialog1);
  // An empty path means that no file was chosen, and the caller gets no value rather than an empty
  // string.
  if (path.isEmpty()) return std::nullopt;
  return QFile::encodeName(path).toStdString();
}

bool TForm1::OpenFile(const std::string& path) {
  return dialogs_->OpenUrl(LocalFileUrl(path));
}

void TForm1::DragFiles(const std::vector<std::string>& paths) {
  QList<QUrl> files;
  for (const std::string& path : paths) files << LocalFileUrl(path);
  dialogs_->DragFiles(ListView1, files);
}

void TForm1::EndProgram() {
  // quit() only asks the event loop to end and then returns, so the caller's remaining code still
  // runs.
  QCoreApplication::quit();
}

}  // namespace brindle::ui
