#include "ui/MainFormUnit.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFile>
#include <QFileDialog>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidgetItem>

#include "archive/Batch.h"
#include "archive/Listing.h"
#include "ui/CaptionFit.h"
#include "ui/Controls.h"
#include "ui/DialogSeam.h"
#include "ui/ErrorReport.h"
#include "ui/Gauge.h"
#include "ui/MouseClickTree.h"
#include "ui/ProgressUnit.h"
#include "ui/ReportListView.h"
#include "ui/SelectFolderUnit.h"
#include "ui/untAbout.h"

namespace brindle::ui {

namespace {

// The load's directory display: each name becomes a new top-level node at the
// end of the tree, so that node position i is directory i of the index. Names
// are bytes, shown one character per byte.
class TreeNodes final : public brindle::DirectoryDisplay {
 public:
  explicit TreeNodes(QTreeWidget& tree) : tree_(tree) {}

  void AppendDirectory(const std::string& name) override {
    const QString text = QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
    tree_.addTopLevelItem(new QTreeWidgetItem(QStringList{text}));
  }

 private:
  QTreeWidget& tree_;
};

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
}

TForm1::~TForm1() = default;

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
  connect(TreeView1, &MouseClickTree::MouseClicked, this, &TForm1::TreeView1Click);
  connect(Button3, &QPushButton::clicked, this, &TForm1::Button3Click);
  connect(Button4, &QPushButton::clicked, this, &TForm1::Button4Click);
  connect(Button5, &QPushButton::clicked, this, &TForm1::Button5Click);
  connect(Button1, &QPushButton::clicked, this, &TForm1::Button1Click);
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

void TForm1::Button2Click() {
  RunHandler(*dialogs_, this, [this] {
    const QString path = dialogs_->RunOpenDialog(*OpenDialog1);
    if (path.isEmpty()) return;

    if (archive_.Loaded()) {
      archive_.Close();
      TreeView1->clear();
      ListView1->Entries().Clear();
    }

    // A failure from here on leaves the progress window up and the tree as
    // far as the load got; the extraction buttons keep their state.
    Form2->ShowNow();
    TreeNodes nodes(*TreeView1);
    archive_.LoadIndex(QFile::encodeName(path).toStdString(), Form2->Progress(), nodes);
    Form2->hide();

    Button4->setEnabled(true);
    Button5->setEnabled(true);
  });
}

void TForm1::TreeView1Click() {
  RunHandler(*dialogs_, this, [this] {
    if (TreeView1->topLevelItemCount() == 0) return;

    Label1->setText("Clearing list...");
    Label1->repaint();
    ListView1->Entries().Clear();

    // A click on blank space before any node was chosen: nothing to list.
    const int directory = TreeView1->SelectedPosition();
    if (directory < 0) {
      Label1->clear();
      return;
    }

    // A failure leaves "Clearing list..." and perhaps the gauge on screen.
    ListingProgress progress(*Gauge1);
    const std::int32_t count = brindle::ListDirectory(
        archive_, directory, {.extended = CheckBox1->isChecked()}, progress, ListView1->Entries());

    Label1->setText(QString::number(count) + " files in this folder");
    Gauge1->hide();
    Gauge1->SetPosition(0);
  });
}

void TForm1::Button3Click() {
  RunHandler(*dialogs_, this, [this] {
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

bool TForm1::WantsEntry(BatchSelection selection, std::int32_t k) const {
  if (selection == EveryEntry) return true;
  // Rows and entries are paired by position only: entry k goes with the k-th
  // row from the top, whatever the list happens to show.
  const QAbstractItemModel* rows = ListView1->model();
  const int row = k - 1;
  if (row >= rows->rowCount()) {
    throw brindle::Failure("The list has no row for entry " + std::to_string(k));
  }
  return ListView1->selectionModel()->isSelected(rows->index(row, 0));
}

void TForm1::RunBatch(BatchSelection selection) {
  if (frmSelectFolder->Choose().isEmpty()) return;

  Form2->ShowNow();
  try {
    {
      // The block every extracted byte passes through, for this batch only.
      brindle::TransferBuffer buffer;
      const int directory = TreeView1->SelectedPosition();
      if (directory < 0) throw brindle::Failure("No directory is selected");
      const brindle::EntryFilter wanted = [this, selection](std::int32_t k,
                                                            const brindle::EntryRecord&) {
        return WantsEntry(selection, k);
      };
      // Output names are the entries' bytes, so the folder goes to the core
      // in the file system's encoding too.
      brindle::ExtractDirectory(archive_, directory, QFile::encodeName(ChosenFolder).toStdString(),
                                Form2->Progress(), wanted, buffer);
    }
    // Shown while the progress window is still up.
    dialogs_->ShowMessage(this, "Information", "Done extracting files!", QMessageBox::Information);
  } catch (const std::exception&) {
    // Files written before the failure stay; the one being written keeps
    // what it received.
    dialogs_->ShowMessage(this, "Error", "Could not extract the file!", QMessageBox::Critical);
  }
  Form2->Progress().SetPosition(0);
  Form2->hide();
  ChosenFolder.clear();
}

void TForm1::Button1Click() {
  RunHandler(*dialogs_, this, [this] { dialogs_->RunModal(*frmAbout); });
}

}  // namespace brindle::ui
