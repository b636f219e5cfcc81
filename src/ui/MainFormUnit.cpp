#include "ui/MainFormUnit.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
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
#include <memory>
#include <utility>
#include <vector>

#include "archive/format/Listing.h"
#include "archive/output/DirectoryExtraction.h"
#include "archive/platform/Folders.h"
#include "ui/CaptionFit.h"
#include "ui/Controls.h"
#include "ui/DialogSeam.h"
#include "ui/EnterPresses.h"
#include "ui/ErrorReport.h"
#include "ui/Gauge.h"
#include "ui/MouseClickTree.h"
#include "ui/PrivateFolder.h"
#include "ui/ProgressRelay.h"
#include "ui/ProgressUnit.h"
#include "ui/ReportListView.h"
#include "ui/SelectFolderUnit.h"
#include "ui/untAbout.h"

namespace brindle::ui {

namespace {

// The URL of a local file by its path's bytes. Percent-encoding the bytes
// keeps a name that is not UTF-8 as it is (QUrl::fromLocalFile would go
// through a QString and change it), so a file manager finds the very file.
QUrl LocalFileUrl(const QByteArray& path) {
  return QUrl::fromEncoded("file://" + path.toPercentEncoding("/"));
}

// The names of the files in folder, by their bytes, sorted.
QList<QByteArray> FileNamesIn(const QByteArray& folder) {
  QList<QByteArray> names;
  for (const std::string& name : brindle::NamesInFolder(folder.toStdString())) {
    names.append(QByteArray::fromStdString(name));
  }
  return names;
}

// The load's directory display on the worker thread: the names are kept,
// and become the tree's nodes on the GUI thread when the load ends.
class CollectedNames final : public brindle::DirectoryDisplay {
 public:
  explicit CollectedNames(std::vector<std::string>& names) : names_(names) {}
  void AppendDirectory(const std::string& name) override { names_.push_back(name); }

 private:
  std::vector<std::string>& names_;
};

QString Latin1(const std::string& bytes) {
  return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

// The failure box's details: the directory, the entry where the failure
// struck (with its name once its record was read), and the failure's text.
// A failure that struck outside the walk over the entries names the batch's
// directory only.
QString FailureDetails(const std::exception& error, const QString& batchDirectory) {
  std::optional<brindle::FailurePlace> place;
  if (const auto* failure = dynamic_cast<const brindle::Failure*>(&error)) {
    place = failure->Place();
  }
  QString details =
      "Directory: " +
      (place ? Latin1(brindle::LowerCaseName(place->directoryName)) : batchDirectory) + '\n';
  if (place && place->entry > 0) {
    details += "Entry " + QString::number(place->entry);
    if (place->entryName) details += ": " + Latin1(*place->entryName);
    details += '\n';
  }
  return details + Latin1(error.what());
}

// Gauge1 during a listing. Once its range is set, before the first entry is
// read, it is shown over Label1 and painted at once: the listing keeps the
// event loop busy until it ends.
class ListingProgress final : public brindle::ProgressHook {
 public:
  explicit ListingProgress(TGauge& gauge) : gauge_(gauge) {}

  void SetMax(std::int32_t maximum) override { gauge_.SetMax(maximum); }

  void SetPosition(std::int32_t position) override {
    gauge_.SetPosition(position);
    if (gauge_.isHidden()) {
      gauge_.show();
      gauge_.raise();
      gauge_.repaint();
    }
  }

  std::int32_t Position() const override { return gauge_.Position(); }

 private:
  TGauge& gauge_;
};

}  // namespace

TForm1::TForm1(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint),
      dialogs_(&RealDialogs()) {
  setObjectName("Form1");
  setWindowTitle("Starvane Brindle! - by Quillon @ Tinkerfold");
  move(203, 144);
  setFixedSize(481, 307);
  CreateControls();
  CreateOpenDialog();
  setAcceptDrops(true);
}

TForm1::~TForm1() {
  // A command still running stops at its next step; its worker must be done
  // before the archive and the windows go.
  stop_ = true;
  command_.Wait();
}

void TForm1::CreateControls() {
  Label1 = MakeControl<QLabel>(this, "Label1", {248, 260, 141, 13});
  Label1->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  Label1->setTextFormat(Qt::PlainText);

  // Created after Label1, in the same place: it covers the label while shown.
  Gauge1 = MakeControl<TGauge>(this, "Gauge1", {248, 260, 141, 16});
  Gauge1->SetForeColor(Qt::blue);
  Gauge1->hide();

  ListView1 = MakeControl<ReportListView>(this, "ListView1", {204, 4, 269, 245});
  TreeView1 = MakeControl<MouseClickTree>(this, "TreeView1", {8, 4, 189, 245});

  Button2 = MakeControl<QPushButton>(this, "Button2", {8, 256, 75, 25}, "Load DAT");
  Button3 = MakeControl<QPushButton>(this, "Button3", {396, 256, 75, 25}, "Exit");
  Button4 = MakeControl<QPushButton>(this, "Button4", {88, 256, 75, 25}, "Extract folder");
  Button4->setEnabled(false);
  Button5 = MakeControl<QPushButton>(this, "Button5", {168, 256, 75, 25}, "Extract file(s)");
  Button5->setEnabled(false);

  CheckBox1 = MakeControl<QCheckBox>(this, "CheckBox1", {88, 288, 241, 13},
                                     "Show extended information (slower navigation)");
  CheckBox1->setChecked(true);
  // Free space reaches to the "About..." button.
  WidenToFitCaption(CheckBox1, 396 - 8);

  Button1 = MakeControl<QPushButton>(this, "Button1", {396, 288, 75, 17}, "About...");

  QWidget* tabOrder[] = {ListView1, TreeView1, Button2,   Button3,
                         Button4,   Button5,   CheckBox1, Button1};
  for (std::size_t i = 1; i < std::size(tabOrder); ++i) setTabOrder(tabOrder[i - 1], tabOrder[i]);

  connect(Button2, &QPushButton::clicked, this, &TForm1::Button2Click);
  connect(TreeView1, &MouseClickTree::Clicked, this, &TForm1::TreeView1Click);
  // Enter presses the focused button, as Space does.
  for (QPushButton* button : {Button2, Button3, Button4, Button5, Button1}) PressOnEnter(*button);
  connect(Button3, &QPushButton::clicked, this, &TForm1::Button3Click);
  connect(Button4, &QPushButton::clicked, this, &TForm1::Button4Click);
  connect(Button5, &QPushButton::clicked, this, &TForm1::Button5Click);
  connect(Button1, &QPushButton::clicked, this, &TForm1::Button1Click);
  connect(ListView1, &QAbstractItemView::doubleClicked, this, &TForm1::ListView1DblClick);
  connect(ListView1, &ReportListView::DragRequested, this, &TForm1::ListView1DragOut);
}

void TForm1::CreateOpenDialog() {
  OpenDialog1 = new QFileDialog(this, "Open Dunmarrow 1 DAT");
  OpenDialog1->setObjectName("OpenDialog1");
  // Qt's own dialog everywhere, so that the filters behave as tested: the
  // archive filter finds GAME.DAT as well as game.dat. The filters show their
  // names only; "All Files" is every file, with a dot in its name or not.
  OpenDialog1->setOption(QFileDialog::DontUseNativeDialog);
  OpenDialog1->setOption(QFileDialog::HideNameFilterDetails);
  OpenDialog1->setAcceptMode(QFileDialog::AcceptOpen);
  OpenDialog1->setFileMode(QFileDialog::ExistingFile);
  OpenDialog1->setNameFilters({"Dunmarrow 1 DAT Files (*.dat)", "All Files (*)"});
  OpenDialog1->setDefaultSuffix("dat");
  OpenDialog1->setSizeGripEnabled(true);
}

void TForm1::AttachWindows(TForm2* progress, TfrmSelectFolder* folderChooser, TfrmAbout* about) {
  Form2 = progress;
  connect(Form2, &TForm2::StopAsked, this, [this] {
    // Only an extraction stops; a load runs to its end.
    if (batchRunning_) stop_ = true;
  });
  frmSelectFolder = folderChooser;
  frmAbout = about;
  ShareDialogs();
}

void TForm1::SetDialogs(DialogSeam& dialogs) {
  dialogs_ = &dialogs;
  ShareDialogs();
}

void TForm1::ShareDialogs() {
  if (frmSelectFolder) frmSelectFolder->SetDialogs(*dialogs_);
  if (frmAbout) frmAbout->SetDialogs(*dialogs_);
}

void TForm1::StartCommand(BackgroundCommand::Work work, BackgroundCommand::Finish finish) {
  stop_ = false;
  Form2->show();
  Form2->raise();
  relay_ = std::make_unique<ProgressRelay>(Form2->Progress(), stop_);
  command_.Start(std::move(work), [this, finish = std::move(finish)](std::exception_ptr failure) {
    relay_->Settle();
    relay_.reset();
    finish(failure);
  });
}

QWidget* TForm1::TopWindow() {
  return Form2->isVisible() ? static_cast<QWidget*>(Form2) : this;
}

void TForm1::Button2Click() {
  RunHandler(*dialogs_, this, [this] {
    if (CommandRunning()) return;
    const QString path = dialogs_->RunOpenDialog(*OpenDialog1);
    if (path.isEmpty()) return;
    LoadArchive(path);
  });
}

void TForm1::LoadArchive(const QString& path) {
  RunHandler(*dialogs_, this, [this, &path] {
    if (CommandRunning()) return;
    if (archive_.Loaded()) {
      archive_.Close();
      TreeView1->clear();
      ListView1->Entries().Clear();
      listedDirectory_ = -1;
    }

    // The file is opened and read on the worker thread: a file that makes
    // the open or a read wait keeps only the worker waiting.
    loadedNames_.clear();
    StartCommand(
        [this, file = QFile::encodeName(path).toStdString()] {
          CollectedNames names(loadedNames_);
          if (openArchive_) {
            archive_.LoadIndex(openArchive_(file), *relay_, names);
          } else {
            archive_.LoadIndex(file, *relay_, names);
          }
        },
        [this](std::exception_ptr failure) { FinishLoad(failure); });
  });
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
  if (!CommandRunning() && !fromThisProgram && !DroppedFile(event->mimeData()).isEmpty()) {
    event->acceptProposedAction();
  } else {
    event->ignore();
  }
}

void TForm1::dropEvent(QDropEvent* event) {
  const QString path = DroppedFile(event->mimeData());
  if (CommandRunning() || path.isEmpty()) {
    event->ignore();
    return;
  }
  event->acceptProposedAction();
  LoadArchive(path);
}

void TForm1::FinishLoad(std::exception_ptr failure) {
  // The tree gets the names read, also those of a load that failed part-way.
  for (const std::string& name : loadedNames_) {
    TreeView1->addTopLevelItem(new QTreeWidgetItem(QStringList{Latin1(name)}));
  }
  loadedNames_.clear();
  // A failure's report stands above the progress window; the extraction
  // buttons keep their state then.
  RunHandler(*dialogs_, TopWindow(), [this, failure] {
    if (failure) std::rethrow_exception(failure);
    Button4->setEnabled(true);
    Button5->setEnabled(true);
  });
  Form2->hide();
  emit CommandFinished();
}

void TForm1::TreeView1Click() {
  RunHandler(*dialogs_, this, [this] {
    if (CommandRunning() || TreeView1->topLevelItemCount() == 0) return;

    Label1->setText("Clearing list...");
    Label1->repaint();
    ListView1->Entries().Clear();

    // A click on blank space before any node was chosen: nothing to list.
    const int directory = TreeView1->SelectedPosition();
    listedDirectory_ = directory;
    if (directory < 0) {
      Label1->clear();
      return;
    }

    ListingProgress progress(*Gauge1);
    const auto endListing = [this] {
      // The rows read so far stay; the report says why the rest is missing.
      Label1->clear();
      Gauge1->hide();
      Gauge1->SetPosition(0);
    };
    try {
      const std::int32_t count =
          brindle::ListDirectory(archive_, directory, {.extended = CheckBox1->isChecked()},
                                 progress, ListView1->Entries());
      Label1->setText(QString::number(count) + " files in this folder");
    } catch (const brindle::Failure& failure) {
      // An entry whose record is cut behind its name still gets its row,
      // with the name only.
      const std::optional<brindle::FailurePlace>& place = failure.Place();
      if (place && place->entryName && place->directory == directory &&
          place->entry == ListView1->Entries().rowCount() + 1) {
        ListView1->Entries().ShowEntry({*place->entryName, std::nullopt});
      }
      endListing();
      throw;
    } catch (...) {
      endListing();
      throw;
    }
    Gauge1->hide();
    Gauge1->SetPosition(0);
  });
}

void TForm1::Button3Click() {
  RunHandler(*dialogs_, this, [this] {
    if (CommandRunning()) return;
    if (archive_.Loaded()) archive_.Close();
    QCoreApplication::quit();
  });
}

void TForm1::Button4Click() {
  RunHandler(*dialogs_, this, [this] { RunBatch(EveryEntry); });
}

void TForm1::Button5Click() {
  RunHandler(*dialogs_, this, [this] { RunBatch(SelectedRows); });
}

void TForm1::RunBatch(BatchSelection selection) {
  if (CommandRunning()) return;
  if (frmSelectFolder->Choose().isEmpty()) return;

  // What the worker needs from the windows is taken now, on the GUI thread.
  // "Extract folder" writes the directory selected in the tree; "Extract
  // file(s)" the rows selected in the list, of the directory the list was
  // filled from, whatever the tree's selection has moved to since.
  const int directory = selection == EveryEntry ? TreeView1->SelectedPosition() : listedDirectory_;
  std::vector<bool> selectedRows;
  if (selection == SelectedRows) selectedRows = RowSelection();
  // Output names are the entries' bytes, so the folder goes to the core as
  // the file system's bytes too.
  StartBatch(selection, directory, std::move(selectedRows), ChosenFolder.toStdString(), {});
}

void TForm1::StartBatch(BatchSelection selection, int directory, std::vector<bool> selectedRows,
                        std::string folder, BatchDone done) {
  QString directoryName;
  if (QTreeWidgetItem* node = TreeView1->topLevelItem(directory)) directoryName = node->text(0);
  // The name of the last entry the batch chose to write.
  auto writtenName = std::make_shared<std::string>();

  batchRunning_ = true;
  StartCommand(
      [this, selection, directory, selectedRows = std::move(selectedRows), folder, writtenName] {
        if (directory < 0) {
          throw brindle::Failure(selection == EveryEntry ? "No directory is selected"
                                                         : "The list shows no directory");
        }
        const brindle::EntryFilter wanted = [&](std::int32_t k, const brindle::EntryRecord& entry) {
          bool wanted = true;
          if (selection == SelectedRows) {
            // Entry k goes with the k-th row of the list, which was filled
            // from this very directory.
            const auto row = static_cast<std::size_t>(k - 1);
            if (row >= selectedRows.size()) {
              throw brindle::Failure("The list has no row for entry " + std::to_string(k));
            }
            wanted = selectedRows[row];
          }
          if (wanted) *writtenName = entry.FileName;
          return wanted;
        };
        // The block every extracted byte passes through, for this batch only.
        brindle::TransferBuffer buffer;
        brindle::ExtractDirectory(archive_, directory, folder, *relay_, wanted, buffer);
      },
      [this, directoryName, writtenName, done = std::move(done)](std::exception_ptr failure) {
        FinishBatch(failure, directoryName, *writtenName, done);
      });
}

void TForm1::FinishBatch(std::exception_ptr failure, const QString& directoryName,
                         const std::string& writtenName, const BatchDone& done) {
  batchRunning_ = false;
  // The box stands above the progress window, which is still up.
  QWidget* over = TopWindow();
  try {
    if (failure) std::rethrow_exception(failure);
    if (done) {
      done(writtenName);
    } else {
      dialogs_->ShowMessage(over, "Information", "Done extracting files!", QMessageBox::Information,
                            {});
    }
  } catch (const CommandStopped&) {
    // Files written before the stop stay.
    dialogs_->ShowMessage(over, "Information", "Extraction stopped.", QMessageBox::Information, {});
  } catch (const std::exception& error) {
    // Files written before the failure stay; the one being written keeps
    // what it received.
    dialogs_->ShowMessage(over, "Error", "Could not extract the file!", QMessageBox::Critical,
                          FailureDetails(error, directoryName));
  }
  Form2->Progress().SetPosition(0);
  Form2->hide();
  ChosenFolder.clear();
  emit CommandFinished();
}

std::vector<bool> TForm1::RowSelection() const {
  std::vector<bool> selected;
  const QAbstractItemModel* rows = ListView1->model();
  for (int row = 0; row < rows->rowCount(); ++row) {
    selected.push_back(ListView1->selectionModel()->isSelected(rows->index(row, 0)));
  }
  return selected;
}

QByteArray TForm1::PrivateFolderPath() {
  // Readable by this user only; an entry's name cannot leave it, as the
  // extraction refuses any name that is not a plain file name.
  if (!privateFolder_) privateFolder_ = std::make_unique<PrivateFolder>();
  return privateFolder_->Path();
}

void TForm1::ListView1DblClick(const QModelIndex& index) {
  RunHandler(*dialogs_, this, [this, index] {
    if (CommandRunning() || listedDirectory_ < 0 || !index.isValid()) return;
    const QByteArray folder = PrivateFolderPath();
    // The same batch as "Extract file(s)", of this one row.
    std::vector<bool> rows(static_cast<std::size_t>(ListView1->model()->rowCount()), false);
    rows.at(static_cast<std::size_t>(index.row())) = true;
    StartBatch(SelectedRows, listedDirectory_, std::move(rows), folder.toStdString(),
               [this, folder](const std::string& writtenName) {
                 const QByteArray file = folder + '/' + QByteArray::fromStdString(writtenName);
                 if (!dialogs_->OpenUrl(LocalFileUrl(file))) {
                   throw brindle::Failure("No application opens " + writtenName);
                 }
               });
  });
}

void TForm1::ListView1DragOut() {
  RunHandler(*dialogs_, this, [this] {
    if (CommandRunning() || listedDirectory_ < 0) return;
    std::vector<bool> rows = RowSelection();
    if (std::find(rows.begin(), rows.end(), true) == rows.end()) return;
    // A folder of its own, so that the drag carries exactly what this batch
    // wrote, whatever earlier drags and double clicks left beside it.
    const QByteArray folder = PrivateFolderPath() + "/drag-" + QByteArray::number(++dragsOut_);
    brindle::MakeFolder(folder.toStdString(), brindle::FolderAccess::OwnerOnly).ThrowIfFailed();
    StartBatch(SelectedRows, listedDirectory_, std::move(rows), folder.toStdString(),
               [this, folder](const std::string&) {
                 QList<QUrl> files;
                 for (const QByteArray& name : FileNamesIn(folder)) {
                   files << LocalFileUrl(folder + '/' + name);
                 }
                 // The drag follows the pointer, not the finished batch's
                 // window.
                 Form2->hide();
                 dialogs_->DragFiles(ListView1, files);
               });
  });
}

void TForm1::Button1Click() {
  RunHandler(*dialogs_, this, [this] { dialogs_->RunModal(*frmAbout); });
}

}  // namespace brindle::ui
