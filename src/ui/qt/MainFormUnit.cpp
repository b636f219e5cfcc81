/*
 * Builds the main window's controls and carries calls between them and the logic object. Clicks,
 * keys, menu choices and drops go to logic_, which decides what happens and calls back into this
 * class to fill the tree and list, set the label and gauge, or ask the user. Dialogs, menus and
 * outgoing drags run through dialogs_, so that one replacement reaches them together. Paths travel
 * as file system bytes, while names inside the archive are converted as Latin-1.
 */
#include "ui/qt/MainFormUnit.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFont>
#include <QItemSelectionModel>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QShortcut>
#include <QTreeWidgetItem>
#include <QUrl>

#include <algorithm>

#include "ui/logic/WindowLayout.h"
#include "ui/logic/WindowTexts.h"
#include "ui/qt/CaptionFit.h"
#include "ui/qt/Controls.h"
#include "ui/qt/DialogSeam.h"
#include "ui/qt/EnterPresses.h"
#include "ui/qt/Gauge.h"
#include "ui/qt/MouseClickTree.h"
#include "ui/qt/ProgressUnit.h"
#include "ui/qt/QtText.h"
#include "ui/qt/ReportListView.h"
#include "ui/qt/SelectFolderUnit.h"
#include "ui/qt/untAbout.h"

namespace brindle::ui {

namespace {

// The URL of a local file by its path's bytes. Percent-encoding the bytes
// keeps a name that is not UTF-8 as it is (QUrl::fromLocalFile would go
// through a QString and change it), so a file manager finds the very file.
QUrl LocalFileUrl(const std::string& path) {
  return QUrl::fromEncoded("file://" + QByteArray::fromStdString(path).toPercentEncoding("/"));
}

// The local files a drag carries, by their paths' bytes (the way back of
// LocalFileUrl: a name that is not UTF-8 stays as it is); none when it
// carries anything else as well.
std::vector<std::string> LocalFiles(const QMimeData* data) {
  if (!data || !data->hasUrls()) return {};
  std::vector<std::string> paths;
  for (const QUrl& url : data->urls()) {
    if (!url.isLocalFile()) return {};
    // A fully encoded path is plain ASCII, so toLatin1 loses nothing, and decoding gives back the
    // very bytes: "%E9" becomes the single byte E9.
    paths.push_back(
        QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1()).toStdString());
  }
  return paths;
}

QKeySequence KeySequenceOf(logic::CommandKey key) {
  switch (key) {
    case logic::CommandKey::Delete:
      return QKeySequence(Qt::Key_Delete);
    case logic::CommandKey::CtrlS:
      return QKeySequence(Qt::CTRL | Qt::Key_S);
    case logic::CommandKey::None:
      break;
  }
  // A command without a key gets the empty sequence, which makes its menu item show no key.
  return {};
}

// The archive filters of the open and save dialogs, shown by their names
// only: the archive filter finds GAME.DAT as well as game.dat, and "All
// Files" is every file, with a dot in its name or not.
void SetArchiveFilters(QFileDialog& dialog) {
  namespace texts = logic::texts;
  dialog.setOption(QFileDialog::HideNameFilterDetails);
  dialog.setNameFilters(
      {QString(texts::ArchiveFilterName) + " (" + texts::ArchiveFilterPattern + ")",
       QString(texts::AllFilesFilterName) + " (*)"});
  dialog.setDefaultSuffix(texts::DefaultExtension);
}

// An empty list stays empty, which AskNewArchive reads as no file chosen.
std::vector<std::string> PathBytes(const QStringList& paths) {
  std::vector<std::string> bytes;
  for (const QString& path : paths) bytes.push_back(QFile::encodeName(path).toStdString());
  return bytes;
}

}  // namespace

// The logic is handed this window in the initialiser list, before any control exists, so it can
// use the window's display methods only once CreateControls has run. The window flags leave out a
// maximise button, in keeping with the fixed size.
TForm1::TForm1(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint),
      dialogs_(&RealDialogs()),
      logic_(*this) {
  setObjectName("Form1");
  setWindowTitle(logic::texts::MainCaption);
  const QRect client = QtRect(logic::layout::MainWindowClient);
  move(client.topLeft());
  setFixedSize(client.size());
  // The controls come first, since CreateEditKeys hangs a shortcut on ListView1.
  CreateControls();
  CreateOpenDialog();
  CreateEditKeys();
  setAcceptDrops(true);
}

TForm1::~TForm1() = default;

void TForm1::CreateControls() {
  namespace texts = logic::texts;
  using logic::layout::MainControl;
  using logic::layout::PlaceOf;
  Label1 = MakeControl<QLabel>(this, "Label1", PlaceOf(MainControl::Status));
  Label1->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  // Left to itself, QLabel guesses whether a text is rich text, and one that holds markup such as
  // "<b>" would be formatted instead of shown as written.
  Label1->setTextFormat(Qt::PlainText);

  // Created after Label1, in the same place: it covers the label while shown.
  Gauge1 = MakeControl<TGauge>(this, "Gauge1", PlaceOf(MainControl::ListingGauge));
  Gauge1->SetForeColor(Qt::blue);
  Gauge1->hide();

  ListView1 = MakeControl<ReportListView>(this, "ListView1", PlaceOf(MainControl::EntryList));
  TreeView1 = MakeControl<MouseClickTree>(this, "TreeView1", PlaceOf(MainControl::DirectoryTree));

  Button2 =
      MakeControl<QPushButton>(this, "Button2", PlaceOf(MainControl::LoadButton), texts::LoadDat);
  Button3 =
      MakeControl<QPushButton>(this, "Button3", PlaceOf(MainControl::ExitButton), texts::Exit);
  Button4 = MakeControl<QPushButton>(this, "Button4", PlaceOf(MainControl::ExtractDirectoryButton),
                                     texts::ExtractFolder);
  // Both extract buttons start disabled and stay so until the logic turns them on through
  // EnableButton.
  Button4->setEnabled(false);
  Button5 = MakeControl<QPushButton>(this, "Button5", PlaceOf(MainControl::ExtractSelectionButton),
                                     texts::ExtractFiles);
  Button5->setEnabled(false);

  CheckBox1 = MakeControl<QCheckBox>(this, "CheckBox1", PlaceOf(MainControl::ExtendedCheck),
                                     texts::ExtendedInformation);
  CheckBox1->setChecked(true);
  // Free space reaches to the "About..." button.
  WidenToFitCaption(CheckBox1, logic::layout::ExtendedCheckRightLimit);

  Button1 =
      MakeControl<QPushButton>(this, "Button1", PlaceOf(MainControl::AboutButton), texts::About);

  QWidget* tabOrder[] = {ListView1, TreeView1, Button2,   Button3,
                         Button4,   Button5,   CheckBox1, Button1};
  // setTabOrder joins two widgets at a time, so eight controls take seven calls, each linking a
  // control to the one before it.
  for (std::size_t i = 1; i < std::size(tabOrder); ++i) setTabOrder(tabOrder[i - 1], tabOrder[i]);

  connect(Button2, &QPushButton::clicked, this, &TForm1::Button2Click);
  connect(TreeView1, &MouseClickTree::Clicked, this, &TForm1::TreeView1Click);
  // Enter presses the focused button, as Space does.
  for (QPushButton* button : {Button2, Button3, Button4, Button5, Button1}) PressOnEnter(*button);
  connect(Button3, &QPushButton::clicked, this, &TForm1::Button3Click);
  connect(Button4, &QPushButton::clicked, this, &TForm1::Button4Click);
  connect(Button5, &QPushButton::clicked, this, &TForm1::Button5Click);
  connect(Button1, &QPushButton::clicked, this, &TForm1::Button1Click);
  // The model is flat, so the row is the entry's position in the list, whichever column was
  // clicked.
  connect(ListView1, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
    logic_.OpenEntry(index.isValid() ? index.row() : -1);
  });
  connect(ListView1, &ReportListView::DragRequested, this, [this] { logic_.DragOut(); });
  connect(ListView1, &ReportListView::MenuRequested, this,
          [this](const QPoint& at) { ShowMenu(logic_.ListMenu(), at); });
  connect(TreeView1, &MouseClickTree::MenuRequested, this,
          [this](const QPoint& at) { ShowMenu(logic_.TreeMenu(), at); });
}

void TForm1::CreateOpenDialog() {
  namespace texts = logic::texts;
  // Made once and reused by each AskArchive, whereas AskFiles and AskNewArchive build a dialog for
  // a single call. What this one holds, such as its current folder, can therefore carry over to
  // the next use.
  OpenDialog1 = new QFileDialog(this, texts::OpenDialogTitle);
  OpenDialog1->setObjectName("OpenDialog1");
  // Qt's own dialog everywhere, so that the filters behave as tested.
  OpenDialog1->setOption(QFileDialog::DontUseNativeDialog);
  OpenDialog1->setAcceptMode(QFileDialog::AcceptOpen);
  OpenDialog1->setFileMode(QFileDialog::ExistingFile);
  SetArchiveFilters(*OpenDialog1);
  OpenDialog1->setSizeGripEnabled(true);
}

// The key for Remove works only while the list or a child of it has the focus, the key for saving
// anywhere in the window. Neither looks at the enabled flags that ShowMenu gets, so it is
// RunCommand that judges whether the command applies.
void TForm1::CreateEditKeys() {
  using logic::EditCommand;
  DeleteKey = new QShortcut(KeySequenceOf(logic::KeyOf(EditCommand::Remove)), ListView1);
  DeleteKey->setContext(Qt::WidgetWithChildrenShortcut);
  connect(DeleteKey, &QShortcut::activated, this,
          [this] { logic_.RunCommand(EditCommand::Remove); });
  SaveKey = new QShortcut(KeySequenceOf(logic::KeyOf(EditCommand::SaveAsNewArchive)), this);
  SaveKey->setContext(Qt::WindowShortcut);
  connect(SaveKey, &QShortcut::activated, this,
          [this] { logic_.RunCommand(EditCommand::SaveAsNewArchive); });
}

// Runs one menu for either the list or the tree, and passes the chosen command on to the logic.
// The menu lives on the stack and owns its actions, so the choice has to be read before this
// method returns.
void TForm1::ShowMenu(const std::vector<logic::MenuItem>& items, const QPoint& at) {
  QMenu menu(this);
  menu.setObjectName("EditMenu");
  for (const logic::MenuItem& item : items) {
    if (item.separatorBefore) menu.addSeparator();
    QAction* action = menu.addAction(logic::CommandText(item.command));
    action->setEnabled(item.enabled);
    action->setShortcut(KeySequenceOf(logic::KeyOf(item.command)));
    action->setShortcutVisibleInContextMenu(true);
    // The keys are the window's own (CreateEditKeys); the menu only shows
    // them.
    action->setShortcutContext(Qt::WidgetShortcut);
    // The command travels in the action as a number, so the choice is found again without
    // comparing texts or positions.
    action->setData(static_cast<int>(item.command));
  }
  const QAction* chosen = dialogs_->RunMenu(menu, at);
  // No action means that nothing was chosen, and then no command runs.
  if (chosen) logic_.RunCommand(static_cast<logic::EditCommand>(chosen->data().toInt()));
}

// None of the three may be null, as their logic objects are fetched at once. ShareDialogs comes
// last, so that a seam set earlier through SetDialogs reaches these windows too.
void TForm1::AttachWindows(TForm2* progress, TfrmSelectFolder* folderChooser, TfrmAbout* about) {
  Form2 = progress;
  frmSelectFolder = folderChooser;
  frmAbout = about;
  logic_.AttachWindows(Form2->Logic(), frmSelectFolder->Logic(), frmAbout->Logic());
  ShareDialogs();
}

// Only the address is kept, so the seam must outlive its use by this window and the attached ones.
void TForm1::SetDialogs(DialogSeam& dialogs) {
  dialogs_ = &dialogs;
  ShareDialogs();
}

// The null checks allow a seam to be set before the other windows are attached; AttachWindows then
// shares it.
void TForm1::ShareDialogs() {
  if (Form2) Form2->SetDialogs(*dialogs_);
  if (frmSelectFolder) frmSelectFolder->SetDialogs(*dialogs_);
  if (frmAbout) frmAbout->SetDialogs(*dialogs_);
}

void TForm1::Button2Click() {
  logic_.LoadArchive();
}

void TForm1::TreeView1Click() {
  logic_.ListDirectory();
}

void TForm1::Button3Click() {
  logic_.Exit();
}

void TForm1::Button4Click() {
  logic_.ExtractDirectory();
}

void TForm1::Button5Click() {
  logic_.ExtractSelection();
}

void TForm1::Button1Click() {
  logic_.ShowAbout();
}

// Hands over the path in the same byte form that AskArchive returns.
void TForm1::LoadArchiveFile(const QString& path) {
  logic_.LoadArchiveFile(QFile::encodeName(path).toStdString());
}

logic::DraggedFiles TForm1::DraggedOf(const QDropEvent& event) const {
  logic::DraggedFiles drag;
  // Qt gives a source only for a drag that began in this same application; files from another
  // program have none.
  drag.fromThisWindow = event.source() != nullptr;
  drag.paths = LocalFiles(event.mimeData());
  if (!drag.paths.empty()) {
    const QFileInfo first(QFile::decodeName(QByteArray::fromStdString(drag.paths.front())));
    // Only the first path is looked at. Whatever is not a directory counts as a file, and with no
    // paths the field keeps its default.
    drag.firstIsFile = !first.isDir();
  }
  return drag;
}

bool TForm1::OverList(const QDropEvent& event) const {
  // The list does not take drops itself: they reach the window.
  return ListView1->geometry().contains(event.position().toPoint());
}

void TForm1::dragEnterEvent(QDragEnterEvent* event) {
  // Only the files are judged here, not the place. Qt sends no moves after a refused entry, so
  // refusing a drag that enters away from the list would also keep it from reaching the list.
  if (logic_.TakesDrag(DraggedOf(*event))) {
    event->acceptProposedAction();
  } else {
    event->ignore();
  }
}

void TForm1::dragMoveEvent(QDragMoveEvent* event) {
  // Judged anew at each move, because the target depends on whether the pointer is over the list.
  if (logic_.DropTargetOf(DraggedOf(*event), OverList(*event)) != logic::DropTarget::None) {
    event->acceptProposedAction();
  } else {
    event->ignore();
  }
}

void TForm1::dropEvent(QDropEvent* event) {
  const logic::DraggedFiles drag = DraggedOf(*event);
  const bool overList = OverList(*event);
  // The drop is checked by its own position, and the logic then gets the same drag and place that
  // passed the check.
  if (logic_.DropTargetOf(drag, overList) == logic::DropTarget::None) {
    event->ignore();
    return;
  }
  event->acceptProposedAction();
  logic_.Drop(drag, overList);
}

void TForm1::closeEvent(QCloseEvent* event) {
  // A false answer ignores the event, which keeps the window open.
  if (logic_.Close()) {
    event->accept();
  } else {
    event->ignore();
  }
}

void TForm1::ShowBox(const logic::Box& box) {
  dialogs_->ShowBox(this, box);
}

void TForm1::ClearTree() {
  TreeView1->clear();
}

// Appends to what is there; ClearTree empties the tree first where a fresh one is wanted. A node's
// position among the top-level items is the number that RemoveNodesFrom and MarkNewNode take.
void TForm1::AddNodes(const std::vector<std::string>& names) {
  for (const std::string& name : names) {
    TreeView1->addTopLevelItem(new QTreeWidgetItem(QStringList{Latin1(name)}));
  }
}

int TForm1::SelectedNode() const {
  return TreeView1->SelectedPosition();
}

void TForm1::RemoveNodesFrom(int node) {
  // Takes nodes from the end, so those that stay keep their numbers: of 5 nodes, a cut from 3
  // removes 4, then 3. A negative node empties the tree.
  while (TreeView1->topLevelItemCount() > std::max(node, 0)) {
    // takeTopLevelItem hands the item over to the caller, so it must be deleted here.
    delete TreeView1->takeTopLevelItem(TreeView1->topLevelItemCount() - 1);
  }
}

void TForm1::MarkNewNode(int node) {
  QTreeWidgetItem* item = TreeView1->topLevelItem(node);
  if (!item) return;
  // Only the style: the rest comes from the tree's font.
  QFont font;
  font.setItalic(true);
  item->setFont(0, font);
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
  // The selection model promises no order, so rows picked as 7, 2, 5 are returned as 2, 5, 7.
  std::sort(rows.begin(), rows.end());
  return rows;
}

void TForm1::RemoveRowsFrom(std::int32_t row) {
  ListView1->Entries().RemoveRowsFrom(row);
}

void TForm1::MarkRow(std::int32_t row, logic::RowMark mark, const std::string& tip) {
  ListView1->Entries().MarkRow(row, mark, Latin1(tip));
}

bool TForm1::ExtendedChecked() const {
  return CheckBox1->isChecked();
}

void TForm1::SetLabel(const std::string& text) {
  Label1->setText(Latin1(text));
  // Painted at once, since a queued update would wait until the running command returns to the
  // event loop.
  Label1->repaint();
}

void TForm1::ShowGauge(std::int32_t maximum, std::int32_t position) {
  // The maximum goes first because the position is clamped to it: under an old maximum of 100,
  // position 150 of 300 would be cut to 100.
  Gauge1->SetMax(maximum);
  Gauge1->SetPosition(position);
  // While the gauge is hidden, the repaints asked for by the two setters draw nothing, so its
  // first showing needs a repaint of its own.
  if (Gauge1->isHidden()) {
    Gauge1->show();
    Gauge1->raise();
    Gauge1->repaint();
  }
}

void TForm1::HideGauge() {
  // Hidden before the position goes back to 0, so that the bar is not seen to empty.
  Gauge1->hide();
  Gauge1->SetPosition(0);
}

void TForm1::EnableButton(logic::MainButton button, bool enabled) {
  QPushButton* control = nullptr;
  switch (button) {
    case logic::MainButton::Load:
      control = Button2;
      break;
    case logic::MainButton::Exit:
      control = Button3;
      break;
    case logic::MainButton::ExtractDirectory:
      control = Button4;
      break;
    case logic::MainButton::ExtractSelection:
      control = Button5;
      break;
    case logic::MainButton::About:
      control = Button1;
      break;
  }
  if (control) control->setEnabled(enabled);
}

std::optional<std::string> TForm1::AskArchive() {
  const QString path = dialogs_->RunOpenDialog(*OpenDialog1);
  // An empty path stands for no choice, and the logic gets no value rather than an empty name.
  if (path.isEmpty()) return std::nullopt;
  return QFile::encodeName(path).toStdString();
}

std::vector<std::string> TForm1::AskFiles(const std::string& title, bool several) {
  QFileDialog dialog(this, Latin1(title));
  dialog.setObjectName("FilesDialog");
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(several ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
  dialog.setNameFilter(QString(logic::texts::AllFilesFilterName) + " (*)");
  dialog.setSizeGripEnabled(true);
  // No choice shows as an empty list, not as a missing value as in AskArchive.
  return PathBytes(dialogs_->RunFileDialog(dialog));
}

std::optional<std::string> TForm1::AskNewArchive() {
  QFileDialog dialog(this, logic::texts::SaveDialogTitle);
  dialog.setObjectName("SaveDialog");
  // Qt's own dialog, as OpenDialog1. It does not ask before a file is
  // replaced: the logic refuses the open archive first, then asks itself.
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setOption(QFileDialog::DontConfirmOverwrite);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  // Allows a name that does not exist yet, which ExistingFile would refuse.
  dialog.setFileMode(QFileDialog::AnyFile);
  SetArchiveFilters(dialog);
  dialog.setSizeGripEnabled(true);
  const std::vector<std::string> files = PathBytes(dialogs_->RunFileDialog(dialog));
  if (files.empty()) return std::nullopt;
  return files.front();
}

std::optional<std::string> TForm1::AskDirectoryName() {
  const std::optional<QString> name = dialogs_->AskDirectoryName(this);
  if (!name) return std::nullopt;
  // This name is converted as Latin-1, like the names shown in the tree, and not with the file
  // system's encoding used for paths. An empty name is passed on as it is; only a missing one
  // means no answer.
  return Latin1Bytes(*name);
}

bool TForm1::Ask(const logic::Question& question) {
  return dialogs_->AskQuestion(this, Latin1(question.title), Latin1(question.text));
}

logic::UnsavedAnswer TForm1::AskUnsaved(const logic::Question& question) {
  return dialogs_->AskUnsaved(this, Latin1(question.title), Latin1(question.text));
}

logic::OpenResult TForm1::OpenFile(const std::string& path) {
  // The desktop tells only whether a program was started; the file is
  // there, so a refusal means that none is set to open it.
  return dialogs_->OpenUrl(LocalFileUrl(path)) ? logic::OpenResult::Opened
                                               : logic::OpenResult::NoProgram;
}

void TForm1::DragFiles(const std::vector<std::string>& paths) {
  QList<QUrl> files;
  // The URLs carry the paths' exact bytes, which LocalFiles can read back should the drag return
  // to this window.
  for (const std::string& path : paths) files << LocalFileUrl(path);
  dialogs_->DragFiles(ListView1, files);
}

void TForm1::EndProgram() {
  // Asks the event loop to end and returns, so the calling code still runs to its end.
  QCoreApplication::quit();
}

}  // namespace brindle::ui
