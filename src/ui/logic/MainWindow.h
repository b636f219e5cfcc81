#pragma once

// The main window Form1's logic: it loads an archive, shows its directories
// in the tree and, for the directory clicked, its entries in the list; its
// extraction buttons start the batch commands. It holds the open archive
// and the window's state, runs the commands in their order, words their
// texts and boxes, and sends each failure where it goes: the batch box, or
// else the application's error report.
//
// The load and both batches run on the progress window's worker thread;
// the worker alone touches the open archive while it runs. A listing stays
// on the GUI thread.

#include <cstdint>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "archive/ByteSource.h"
#include "archive/format/ArchiveState.h"
#include "archive/write/ArchiveEdits.h"
#include "ui/logic/ArchiveEditing.h"
#include "ui/logic/EditMenus.h"
#include "ui/logic/MainWindowFace.h"
#include "ui/logic/PrivateFolder.h"

namespace brindle::ui::logic {

class AboutBox;
class FolderChooser;
class ProgressWindow;

class MainWindow : private EditingWindow {
 public:
  // Calls no face method.
  explicit MainWindow(MainWindowFace& face);
  ~MainWindow();
  MainWindow(const MainWindow&) = delete;
  MainWindow& operator=(const MainWindow&) = delete;

  // The secondary windows' logic, made after this one at start-up. They
  // must outlive this object's commands (the progress window waits for its
  // worker when it goes).
  void AttachWindows(ProgressWindow& progress, FolderChooser& folderChooser, AboutBox& about);

  // The handlers the face forwards.
  void LoadArchive();       // "Load DAT": its dialog, then the load
  void ListDirectory();     // a click, or Enter or Space, in the tree
  void Exit();              // "Exit"
  void ExtractDirectory();  // "Extract folder": the directory selected in the tree
  void ExtractSelection();  // "Extract file(s)": the rows selected in the list
  void ShowAbout();         // "About..."
  // The title bar's close box: as "Exit". True when the window may close:
  // the program is ending.
  bool Close();
  // A double click on row `row` (-1: on no row): the entry is written to
  // this window's private temporary folder and opened with the desktop's
  // application for its type.
  void OpenEntry(std::int32_t row);
  // Selected rows dragged out of the list: their entries are written, as
  // "Extract file(s)" writes them, into a new folder inside the private
  // temporary folder, and those files are dragged.
  void DragOut();

  // Loads the archive at path as "Load DAT" does once its dialog has chosen
  // it: a file dropped on the window, the archive named on the command line.
  void LoadArchiveFile(const std::string& path);
  // Whether a file dropped on the window now would be loaded.
  bool TakesDrop() const { return !CommandRunning(); }

  // A drag over the window: where a drop would go (overList: at a point
  // over the list); whether some place of the window would take it (a drag
  // refused as it enters gets no moves); and the drop itself. Rows dragged
  // out of this window are neither files to add nor archives to load; a
  // folder is no archive.
  DropTarget DropTargetOf(const DraggedFiles& drag, bool overList) const;
  bool TakesDrag(const DraggedFiles& drag) const;
  void Drop(const DraggedFiles& drag, bool overList);

  // Editing the open archive: the context menus (EditMenus.h) and their
  // commands. Changes are kept until saved as a new archive or discarded;
  // the open archive is never written. A command not enabled now is
  // ignored; each asks the face for its dialogs.
  std::vector<MenuItem> ListMenu() const;
  std::vector<MenuItem> TreeMenu() const;
  bool Enabled(EditCommand command) const;
  void RunCommand(EditCommand command);
  // Files dropped on the list: added to the directory it shows (a name that
  // is an entry's already asks whether to replace that entry). Taken only
  // while a directory is listed and no command runs; elsewhere a drop loads.
  bool TakesListDrop() const;
  void AddDroppedFiles(const std::vector<std::string>& paths);
  // Whether there are changes that no save has written yet: a load, "Exit"
  // and the window's close box ask before they lose them.
  bool UnsavedChanges() const { return editing_.UnsavedChanges(); }
  const brindle::ArchiveEdits& Edits() const { return editing_.Edits(); }

  // True while a command that shows the progress window runs.
  bool CommandRunning() const override;

  // The open archive and its directory index. Not to be used while a
  // command runs.
  const brindle::ArchiveState& Archive() const { return archive_; }

  // Opens the file "Load DAT" chose, on the worker thread: the archive's
  // file by default. Tests put a source of their own here.
  using ArchiveOpener = std::function<std::unique_ptr<brindle::ByteSource>(const std::string&)>;
  void SetArchiveOpener(ArchiveOpener opener) { openArchive_ = std::move(opener); }

 private:
  // What a batch does once it has written everything, in place of saying
  // "Done extracting files!"; writtenName is the name of the last entry it
  // wrote.
  using BatchDone = std::function<void(const std::string& writtenName)>;
  enum class BatchSelection { EveryEntry, SelectedRows };

  void RunBatch(BatchSelection selection);
  void StartBatch(BatchSelection selection, int directory, std::vector<bool> selectedRows,
                  std::string folder, BatchDone done);
  void FinishBatch(std::exception_ptr failure, int directory, const std::string& writtenName,
                   const BatchDone& done);
  // The load of the archive at path, once its changes may go.
  void StartLoad(const std::string& path);
  void FinishLoad(std::exception_ptr failure);
  std::vector<bool> RowSelection() const;

  // The file that stands for the row's entry or is added as the row, if any.
  const std::string* FileOfRow(std::int32_t row) const { return editing_.FileOfRow(row); }
  const std::string& PrivateFolderPath();
  // Hands a file to the desktop; when no program is set to open it, says
  // so and offers `folder` (none when empty).
  void OpenFileOrOfferFolder(const std::string& path, const std::string& name,
                             const std::string& folder);
  // The face a box shown now stands over: the progress window while it is
  // up, else this window.
  BoxFace& TopFace() override;

  // What editing needs of this window.
  int ListedDirectory() const override { return listedDirectory_; }
  std::int32_t RowCount() const override { return rowCount_; }
  void SetRowCount(std::int32_t rows) override { rowCount_ = rows; }
  void ForgetListing() override;
  void OpenRow(std::int32_t row) override { OpenEntry(row); }
  void ExtractSelectedRows() override { RunBatch(BatchSelection::SelectedRows); }
  ProgressWindow& Progress() override { return *progress_; }

  MainWindowFace& face_;
  ProgressWindow* progress_ = nullptr;
  FolderChooser* folderChooser_ = nullptr;
  AboutBox* about_ = nullptr;

  brindle::ArchiveState archive_;
  ArchiveOpener openArchive_;
  // The directory names of the last load, as the tree shows them.
  std::vector<std::string> directoryNames_;
  // The names a running load has read, handed to the tree when it ends.
  std::vector<std::string> loadedNames_;
  // The directory the list was last filled from, or -1 when it shows none:
  // the rows "Extract file(s)" pairs with entries.
  int listedDirectory_ = -1;
  std::int32_t rowCount_ = 0;
  // Where a double click writes the entry it opens and a drag out the
  // entries it carries; made at the first one and removed with its contents
  // when this window goes.
  std::unique_ptr<PrivateFolder> privateFolder_;
  // Drags out so far: each writes into a folder of its own.
  int dragsOut_ = 0;
  // Set once "Exit" has ended the program: the window may close.
  bool ending_ = false;

  // The changes to the open archive and the rows that show them.
  ArchiveEditing editing_{*this, face_, archive_};
};

}  // namespace brindle::ui::logic
