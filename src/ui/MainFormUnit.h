#pragma once

// The main window Form1: it loads an archive, shows its directories in
// TreeView1 and, for the directory clicked, its entries in ListView1. Its
// extraction buttons start the batch commands.

#include <QByteArray>
#include <QWidget>

#include <atomic>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "archive/ByteSource.h"
#include "archive/format/ArchiveState.h"
#include "ui/BackgroundCommand.h"

class QCheckBox;
class QDragEnterEvent;
class QDropEvent;
class QMimeData;
class QModelIndex;
class QFileDialog;
class QLabel;
class QPushButton;

namespace brindle::ui {

class DialogSeam;
class MouseClickTree;
class PrivateFolder;
class ProgressRelay;
class ReportListView;
class TForm2;
class TGauge;
class TfrmAbout;
class TfrmSelectFolder;

class TForm1 : public QWidget {
  Q_OBJECT

 public:
  explicit TForm1(QWidget* parent = nullptr);
  ~TForm1() override;

  // The secondary windows, created after this one at start-up. They open
  // their dialogs through this window's seam.
  void AttachWindows(TForm2* progress, TfrmSelectFolder* folderChooser, TfrmAbout* about);

  // The seam every window opens its dialogs through; the real Qt dialogs by
  // default.
  void SetDialogs(DialogSeam& dialogs);

  // The open archive and its directory index. Not to be used while a
  // command runs.
  const brindle::ArchiveState& Archive() const { return archive_; }

  // Opens the file "Load DAT" chose, on the command's worker thread: the
  // archive's file by default. Tests put a source of their own here.
  using ArchiveOpener = std::function<std::unique_ptr<brindle::ByteSource>(const std::string&)>;
  void SetArchiveOpener(ArchiveOpener opener) { openArchive_ = std::move(opener); }

  // Loads the archive at path as "Load DAT" does once its dialog has chosen
  // it: the same progress window, the same error report. The program calls
  // it for the archive named on its command line.
  void LoadArchive(const QString& path);

  // True while a command that shows the progress window (a load, a batch)
  // runs; its work is on a worker thread meanwhile.
  bool CommandRunning() const { return command_.Running(); }

 signals:
  // A command that showed the progress window has ended and its result box
  // has been closed.
  void CommandFinished();

 private slots:
  void Button2Click();    // "Load DAT"
  void TreeView1Click();  // a click, or Enter or Space, in the tree: list the selected directory
  void Button3Click();    // "Exit"
  void Button4Click();    // "Extract folder"
  void Button5Click();    // "Extract file(s)"
  void Button1Click();    // "About..."
  // A double click on a row of the list: the entry is written to this
  // window's private temporary folder and opened with the desktop's
  // default application for its type.
  void ListView1DblClick(const QModelIndex& index);
  // Selected rows dragged out of the list: their entries are written, as
  // "Extract file(s)" writes them, into a new folder inside the private
  // temporary folder, and those files are dragged; the receiver copies them.
  void ListView1DragOut();

 protected:
  // A file dropped on the window loads as if "Load DAT" had chosen it. One
  // local file is taken; anything else is refused while dragged over.
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  // The local file a drag carries, or an empty string when it carries
  // anything else than exactly one.
  static QString DroppedFile(const QMimeData* data);

  // For each row of the list, whether it is selected.
  std::vector<bool> RowSelection() const;
  // This window's private temporary folder (its path's bytes), made on
  // first use.
  QByteArray PrivateFolderPath();

  // The two extraction commands run the same batch and differ only in which
  // entries they write.
  enum BatchSelection { EveryEntry, SelectedRows };

  void CreateControls();
  void CreateOpenDialog();

  // The batch: asks the folder chooser for ChosenFolder, then writes, on the
  // worker thread under the progress window, the entries of the directory
  // selected in the tree ("Extract folder") or the selected rows of the
  // directory the list shows ("Extract file(s)"). FinishBatch reports
  // "Done extracting files!", "Extraction stopped." or, for any failure,
  // "Could not extract the file!", and ends with the progress window closed
  // and ChosenFolder empty.
  void RunBatch(BatchSelection selection);
  // What a batch does once it has written everything, in place of saying
  // "Done extracting files!"; writtenName is the name of the last entry it
  // wrote.
  using BatchDone = std::function<void(const std::string& writtenName)>;
  // The batch's work under the progress window, into folder (the file
  // system's bytes).
  void StartBatch(BatchSelection selection, int directory, std::vector<bool> selectedRows,
                  std::string folder, BatchDone done);
  // directoryName is the batch's directory as the tree shows it.
  void FinishBatch(std::exception_ptr failure, const QString& directoryName,
                   const std::string& writtenName, const BatchDone& done);
  void FinishLoad(std::exception_ptr failure);

  // Shows the progress window and starts work on the worker thread;
  // `finish` runs on the GUI thread when it has ended, with the gauge
  // showing where the work left it.
  void StartCommand(BackgroundCommand::Work work, BackgroundCommand::Finish finish);
  // The window a box shown now stands above: the progress window while it
  // is up, else this one.
  QWidget* TopWindow();

  // Hands this window's seam to the secondary windows.
  void ShareDialogs();

  // The controls, in the order they are created.
  QLabel* Label1;
  TGauge* Gauge1;
  ReportListView* ListView1;
  MouseClickTree* TreeView1;
  QPushButton* Button2;
  QPushButton* Button3;
  QPushButton* Button4;
  QPushButton* Button5;
  QCheckBox* CheckBox1;
  QPushButton* Button1;
  QFileDialog* OpenDialog1;

  TForm2* Form2 = nullptr;
  TfrmSelectFolder* frmSelectFolder = nullptr;
  TfrmAbout* frmAbout = nullptr;

  brindle::ArchiveState archive_;
  DialogSeam* dialogs_;
  ArchiveOpener openArchive_;
  // The directory the list was last filled from, or -1 when it shows none:
  // the rows "Extract file(s)" pairs with entries.
  int listedDirectory_ = -1;
  // The directory names a load read, handed to the tree when it ends.
  std::vector<std::string> loadedNames_;
  // Asks the running command to stop before its next step.
  std::atomic<bool> stop_{false};
  bool batchRunning_ = false;
  std::unique_ptr<ProgressRelay> relay_;
  // Where a double click writes the entry it opens and a drag out the
  // entries it carries; made at the first one and removed with its contents
  // when this window goes.
  std::unique_ptr<PrivateFolder> privateFolder_;
  // Drags out so far: each writes into a folder of its own.
  int dragsOut_ = 0;
  // Last, so that it is destroyed first: it waits for the worker, which uses
  // the members above.
  BackgroundCommand command_;
};

}  // namespace brindle::ui
