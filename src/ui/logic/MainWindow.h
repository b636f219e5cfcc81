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
#include "ui/logic/EditMenus.h"
#include "ui/logic/MainWindowFace.h"
#include "ui/logic/PrivateFolder.h"

namespace brindle::ui::logic {

class AboutBox;
class FolderChooser;
class ProgressWindow;

class MainWindow {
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
  void Button2Click();    // "Load DAT"
  void TreeView1Click();  // a click, or Enter or Space, in the tree
  void Button3Click();    // "Exit"
  void Button4Click();    // "Extract folder"
  void Button5Click();    // "Extract file(s)"
  void Button1Click();    // "About..."
  // A double click on row `row` (-1: on no row): the entry is written to
  // this window's private temporary folder and opened with the desktop's
  // application for its type.
  void ListView1DblClick(std::int32_t row);
  // Selected rows dragged out of the list: their entries are written, as
  // "Extract file(s)" writes them, into a new folder inside the private
  // temporary folder, and those files are dragged.
  void ListView1DragOut();

  // Loads the archive at path as "Load DAT" does once its dialog has chosen
  // it: a file dropped on the window, the archive named on the command line.
  void LoadArchive(const std::string& path);
  // Whether a file dropped on the window now would be loaded.
  bool TakesDrop() const { return !CommandRunning(); }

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
  void ListView1DropFiles(const std::vector<std::string>& paths);
  // Whether there are changes that no save has written yet: a load, "Exit"
  // and the window's close box ask before they lose them.
  bool UnsavedChanges() const { return unsaved_; }
  const brindle::ArchiveEdits& Edits() const { return edits_; }

  // True while a command that shows the progress window runs.
  bool CommandRunning() const;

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
  void FinishLoad(std::exception_ptr failure);
  std::vector<bool> RowSelection() const;

  // Editing (MainWindowEdits.cpp).
  // The row's entry, or none for an added file's row.
  std::optional<brindle::EntryPlace> EntryOfRow(std::int32_t row) const;
  // The file that stands for the row's entry or is added as the row, if any.
  const std::string* FileOfRow(std::int32_t row) const;
  // Marks the listed rows and shows the added files' rows again.
  void ShowEdits();
  // Asks before unsaved changes are lost; true when they may go.
  bool MayLoseChanges();
  void Changed();
  void ReplaceRow();
  void RemoveRows();
  void AddFilesTo(int directory, const std::vector<std::string>& paths);
  void AddNewDirectory();
  // The last step of a command of the progress window other than a batch:
  // done on success, else the box of a stop or of a failure (with
  // afterFailure added to its text), then the window goes.
  void EndWork(std::exception_ptr failure, const std::function<void(BoxFace&)>& done,
               const std::string& stopped, const std::string& failed,
               const std::string& afterFailure);
  void StartVerification();
  void StartSave();
  void DiscardEdits();
  void ForgetEdits();
  const std::string& PrivateFolderPath();
  // The face a box shown now stands over: the progress window while it is
  // up, else this window.
  BoxFace& TopFace();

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

  // The changes to the open archive; whether some are not saved yet.
  brindle::ArchiveEdits edits_;
  bool unsaved_ = false;
  // Whether the open archive was read whole, so that it can be edited.
  bool editable_ = false;
  // The rows of the listed directory's entries, and the marks they show;
  // the rows after them, up to rowCount_, are its added files, by name.
  std::int32_t entryRows_ = 0;
  std::vector<RowMark> shownMarks_;
  std::vector<std::string> addedRows_;
  std::map<std::string, std::string> addedFiles_;
};

}  // namespace brindle::ui::logic
