#pragma once

// The main window's editing: the context menus' commands, files dropped on
// the list, the marks of pending changes, and saving them as a new archive
// on the worker thread. The archive that is open is never written: the
// edits are kept (brindle::ArchiveEdits) until saved or discarded.
//
// The main window owns it and hands it what it needs of the window as an
// EditingWindow, so that editing never reaches into the window's logic and
// the window reaches editing only through this class.

#include <cstdint>
#include <exception>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "archive/format/ArchiveState.h"
#include "archive/write/ArchiveEdits.h"
#include "ui/logic/EditMenus.h"
#include "ui/logic/MainWindowFace.h"

namespace brindle::ui::logic {

class ProgressWindow;

// What editing needs of the main window.
class EditingWindow {
 public:
  // Whether a command that shows the progress window runs.
  virtual bool CommandRunning() const = 0;
  // The directory the list shows, or -1; and how many rows it has.
  virtual int ListedDirectory() const = 0;
  virtual std::int32_t RowCount() const = 0;
  virtual void SetRowCount(std::int32_t rows) = 0;
  // The list shows no directory any more (its rows are gone).
  virtual void ForgetListing() = 0;
  // "Open": as a double click on the row. "Extract...": as "Extract
  // file(s)".
  virtual void OpenRow(std::int32_t row) = 0;
  virtual void ExtractSelectedRows() = 0;
  // The progress window, for the work of a verification and a save.
  virtual ProgressWindow& Progress() = 0;
  // The face a box shown now stands over.
  virtual BoxFace& TopFace() = 0;

 protected:
  ~EditingWindow() = default;
};

class ArchiveEditing {
 public:
  ArchiveEditing(EditingWindow& window, MainWindowFace& face, brindle::ArchiveState& archive)
      : window_(window), face_(face), archive_(archive) {}
  ArchiveEditing(const ArchiveEditing&) = delete;
  ArchiveEditing& operator=(const ArchiveEditing&) = delete;

  // The context menus, which of their commands are enabled now, and running
  // one (a command not enabled is ignored).
  std::vector<MenuItem> ListMenu() const;
  std::vector<MenuItem> TreeMenu() const;
  bool Enabled(EditCommand command) const;
  void Run(EditCommand command);

  // Files dropped on the list: taken only while a directory is listed and
  // no command runs; added to that directory.
  bool TakesListDrop() const;
  void AddDroppedFiles(const std::vector<std::string>& paths);

  // Whether there are changes that no save has written yet. WhenChangesMayGo
  // runs next once they may be lost: at once when there are none, or when
  // the user discards them; after the new archive is written when the user
  // saves them; never on Cancel, nor after a save that wrote nothing.
  bool UnsavedChanges() const { return unsaved_; }
  void WhenChangesMayGo(const std::function<void()>& next);
  const brindle::ArchiveEdits& Edits() const { return edits_; }

  // A load begins: every change goes, and the archive cannot be edited
  // until the load has read it whole (Loaded).
  void Forget();
  void Loaded() { editable_ = true; }

  // The list is filled again: StartListing before its rows, EntriesListed
  // once its entries' rows are in (how many), then ShowEdits marks them and
  // adds the added files' rows.
  void StartListing();
  void EntriesListed(std::int32_t rows) { entryRows_ = rows; }
  void ShowEdits();

  // The file that stands for the row's entry or is added as the row, if any.
  const std::string* FileOfRow(std::int32_t row) const;

 private:
  // The row's entry, or none for an added file's row.
  std::optional<brindle::EntryPlace> EntryOfRow(std::int32_t row) const;
  void Changed();
  void ReplaceRow();
  void RemoveRows();
  void AddFilesTo(int directory, const std::vector<std::string>& paths);
  void AddNewDirectory();
  // The last step of a command of the progress window: done on success,
  // else the box of a stop or of a failure (with afterFailure added to its
  // text), then the window goes.
  void EndWork(std::exception_ptr failure, const std::function<void(BoxFace&)>& done,
               const std::string& stopped, const std::string& failed,
               const std::string& afterFailure);
  void StartVerification();
  // Asks for the new archive's path and saves; then runs `saved` once the
  // archive is written (not after a failure or a stop).
  void StartSave(std::function<void()> saved = {});
  void DiscardEdits();

  EditingWindow& window_;
  MainWindowFace& face_;
  brindle::ArchiveState& archive_;

  // The changes to the open archive; whether some are not saved yet.
  brindle::ArchiveEdits edits_;
  bool unsaved_ = false;
  // Whether the open archive was read whole, so that it can be edited.
  bool editable_ = false;
  // The rows of the listed directory's entries, and the marks they show;
  // the rows after them, up to the window's row count, are its added
  // files, by name.
  std::int32_t entryRows_ = 0;
  std::vector<RowMark> shownMarks_;
  std::vector<std::string> addedRows_;
  std::map<std::string, std::string> addedFiles_;
};

}  // namespace brindle::ui::logic
