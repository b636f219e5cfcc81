#include "ui/logic/MainWindow.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "archive/Failures.h"
#include "archive/GaugeModel.h"
#include "archive/format/DirectoryNames.h"
#include "archive/format/Listing.h"
#include "archive/output/Extraction.h"
#include "archive/platform/FolderPaths.h"
#include "archive/platform/Folders.h"
#include "ui/logic/AboutBox.h"
#include "ui/logic/DroppedFiles.h"
#include "ui/logic/FolderChooser.h"
#include "ui/logic/ProgressWindow.h"
#include "ui/logic/WindowTexts.h"

namespace brindle::ui::logic {

namespace {

// The load's directory display on the worker thread: the names are kept,
// and become the tree's nodes on the GUI thread when the load ends.
class CollectedNames final : public brindle::DirectoryDisplay {
 public:
  explicit CollectedNames(std::vector<std::string>& names) : names_(names) {}
  void AppendDirectory(const std::string& name) override { names_.push_back(name); }

 private:
  std::vector<std::string>& names_;
};

// The listing's rows: each entry goes to the face, and is counted.
class ListedRows final : public brindle::EntryDisplay {
 public:
  ListedRows(MainWindowFace& face, std::int32_t& count) : face_(face), count_(count) {}
  void ShowEntry(const brindle::ListedEntry& entry) override {
    face_.AddRow(entry);
    ++count_;
  }

 private:
  MainWindowFace& face_;
  std::int32_t& count_;
};

// Gauge1 during a listing: its rules here, what it shows on the face. It is
// shown over Label1 from the first position set, before the first entry is
// read, and painted at once: the listing keeps the event loop busy until
// it ends.
class ListingProgress final : public brindle::ProgressHook {
 public:
  explicit ListingProgress(MainWindowFace& face) : face_(face) {}

  void SetMax(std::int32_t maximum) override { model_.ApplyMax(maximum); }
  void SetPosition(std::int32_t position) override {
    model_.ApplyPosition(position);
    face_.ShowGauge(model_.Max(), model_.Position());
  }
  std::int32_t Position() const override { return model_.Position(); }

 private:
  MainWindowFace& face_;
  brindle::GaugeModel model_;
};

// The failure box's details: the directory, the entry where the failure
// struck (with its name once its record was read), and the failure's text.
// A failure that struck outside the walk over the entries names the batch's
// directory only.
std::string FailureDetails(const std::exception& error, const std::string& batchDirectory) {
  std::optional<brindle::FailurePlace> place;
  if (const auto* failure = dynamic_cast<const brindle::Failure*>(&error)) {
    place = failure->Place();
  }
  std::string details =
      "Directory: " + (place ? brindle::LowerCaseName(place->directoryName) : batchDirectory) +
      '\n';
  if (place && place->entry > 0) {
    details += "Entry " + std::to_string(place->entry);
    if (place->entryName) details += ": " + *place->entryName;
    details += '\n';
  }
  return details + error.what();
}

// What a batch of the windows takes from the extraction: the walk's progress
// on the progress window's gauge, and the name of the last entry it chose to
// write.
class BatchProgress final : public brindle::ExtractionReport {
 public:
  BatchProgress(brindle::ProgressHook& progress, std::string& writtenName)
      : progress_(progress), writtenName_(writtenName) {}
  brindle::ProgressHook& DirectoryProgress(std::int64_t) override { return progress_; }
  void Writing(const brindle::WalkedEntry& entry) override { writtenName_ = entry.record.FileName; }

 private:
  brindle::ProgressHook& progress_;
  std::string& writtenName_;
};

}  // namespace

MainWindow::MainWindow(MainWindowFace& face) : face_(face) {}

MainWindow::~MainWindow() {
  // A command still running stops at its next step; its worker uses the
  // archive, which goes with this object.
  if (progress_) progress_->StopAndWait();
}

void MainWindow::AttachWindows(ProgressWindow& progress, FolderChooser& folderChooser,
                               AboutBox& about) {
  progress_ = &progress;
  folderChooser_ = &folderChooser;
  about_ = &about;
}

bool MainWindow::CommandRunning() const {
  return progress_ && progress_->Running();
}

BoxFace& MainWindow::TopFace() {
  if (progress_ && progress_->Shown()) return progress_->Boxes();
  return face_;
}

void MainWindow::LoadArchive() {
  RunHandler(face_, [this] {
    if (CommandRunning()) return;
    const std::optional<std::string> path = face_.AskArchive();
    if (!path || path->empty()) return;
    LoadArchiveFile(*path);
  });
}

void MainWindow::LoadArchiveFile(const std::string& path) {
  RunHandler(face_, [this, &path] {
    if (CommandRunning()) return;
    editing_.WhenChangesMayGo([this, path] { RunHandler(TopFace(), [&] { StartLoad(path); }); });
  });
}

void MainWindow::StartLoad(const std::string& path) {
  editing_.Forget();
  if (archive_.Loaded()) {
    archive_.Close();
    face_.ClearTree();
    face_.ClearRows();
    directoryNames_.clear();
    rowCount_ = 0;
    listedDirectory_ = -1;
  }

  // The file is opened and read on the worker thread: a file that makes
  // the open or a read wait keeps only the worker waiting.
  loadedNames_.clear();
  progress_->Run(
      [this, path](brindle::ProgressHook& progress) {
        CollectedNames names(loadedNames_);
        if (openArchive_) {
          archive_.LoadIndex(openArchive_(path), progress, names);
        } else {
          archive_.LoadIndex(path, progress, names);
        }
      },
      [this](std::exception_ptr failure) { FinishLoad(failure); }, false);
}

void MainWindow::FinishLoad(std::exception_ptr failure) {
  // The tree gets the names read, also those of a load that failed part-way.
  face_.AddNodes(loadedNames_);
  directoryNames_.insert(directoryNames_.end(), loadedNames_.begin(), loadedNames_.end());
  loadedNames_.clear();
  // A failure's report stands above the progress window; the extraction
  // buttons keep their state then.
  RunHandler(TopFace(), [this, failure] {
    if (failure) std::rethrow_exception(failure);
    editing_.Loaded();
    face_.EnableButton(MainButton::ExtractDirectory, true);
    face_.EnableButton(MainButton::ExtractSelection, true);
  });
  progress_->Hide();
}

void MainWindow::ListDirectory() {
  RunHandler(face_, [this] {
    if (CommandRunning() || directoryNames_.empty()) return;

    face_.SetLabel("Clearing list...");
    face_.ClearRows();
    rowCount_ = 0;

    // A click on blank space before any node was chosen: nothing to list.
    const int directory = face_.SelectedNode();
    listedDirectory_ = directory;
    if (directory < 0) {
      face_.SetLabel("");
      return;
    }

    editing_.StartListing();
    if (directory >= archive_.DirectoryCount()) {
      // A new directory: only the files added to it.
      editing_.ShowEdits();
      face_.SetLabel(std::to_string(rowCount_) + " files in this folder");
      return;
    }

    ListingProgress progress(face_);
    ListedRows rows(face_, rowCount_);
    const auto endListing = [this] {
      editing_.EntriesListed(rowCount_);
      // The rows read so far stay; the report says why the rest is missing.
      face_.SetLabel("");
      face_.HideGauge();
    };
    try {
      const std::int32_t count = brindle::ListDirectory(
          archive_, directory, {.extended = face_.ExtendedChecked()}, progress, rows);
      editing_.EntriesListed(rowCount_);
      editing_.ShowEdits();
      face_.SetLabel(std::to_string(count) + " files in this folder");
    } catch (const brindle::Failure& failure) {
      // An entry whose record is cut behind its name still gets its row,
      // with the name only.
      const std::optional<brindle::FailurePlace>& place = failure.Place();
      if (place && place->entryName && place->directory == directory &&
          place->entry == rowCount_ + 1) {
        rows.ShowEntry({*place->entryName, std::nullopt});
      }
      endListing();
      throw;
    } catch (...) {
      endListing();
      throw;
    }
    face_.HideGauge();
  });
}

void MainWindow::Exit() {
  RunHandler(face_, [this] {
    if (CommandRunning()) return;
    editing_.WhenChangesMayGo([this] {
      if (archive_.Loaded()) archive_.Close();
      ending_ = true;
      face_.EndProgram();
    });
  });
}

bool MainWindow::Close() {
  // Ending the program closes its windows, this one too: that close is
  // taken as it comes.
  if (!ending_) Exit();
  return ending_;
}

DropTarget MainWindow::DropTargetOf(const DraggedFiles& drag, bool overList) const {
  if (drag.fromThisWindow || drag.paths.empty()) return DropTarget::None;
  if (overList && TakesListDrop()) return DropTarget::List;
  // Anywhere else one file is loaded; anything else is refused.
  if (drag.paths.size() == 1 && drag.firstIsFile && TakesDrop()) return DropTarget::Load;
  return DropTarget::None;
}

bool MainWindow::TakesDrag(const DraggedFiles& drag) const {
  return DropTargetOf(drag, true) != DropTarget::None ||
         DropTargetOf(drag, false) != DropTarget::None;
}

void MainWindow::Drop(const DraggedFiles& drag, bool overList) {
  switch (DropTargetOf(drag, overList)) {
    case DropTarget::List:
      AddDroppedFiles(drag.paths);
      break;
    case DropTarget::Load:
      // A pipe or a device is named for what it is, not read as an archive.
      if (const std::optional<std::string> why = WhyNoFile(drag.paths.front())) {
        face_.ShowBox(ErrorBox("Could not load the archive!", drag.paths.front() + ": " + *why));
        break;
      }
      LoadArchiveFile(drag.paths.front());
      break;
    case DropTarget::None:
      break;
  }
}

std::vector<MenuItem> MainWindow::ListMenu() const {
  return editing_.ListMenu();
}

std::vector<MenuItem> MainWindow::TreeMenu() const {
  return editing_.TreeMenu();
}

bool MainWindow::Enabled(EditCommand command) const {
  return editing_.Enabled(command);
}

void MainWindow::RunCommand(EditCommand command) {
  RunHandler(face_, [this, command] { editing_.Run(command); });
}

bool MainWindow::TakesListDrop() const {
  return editing_.TakesListDrop();
}

void MainWindow::AddDroppedFiles(const std::vector<std::string>& paths) {
  RunHandler(face_, [this, &paths] { editing_.AddDroppedFiles(paths); });
}

void MainWindow::ForgetListing() {
  listedDirectory_ = -1;
  rowCount_ = 0;
}

void MainWindow::ExtractDirectory() {
  RunHandler(face_, [this] { RunBatch(BatchSelection::EveryEntry); });
}

void MainWindow::ExtractSelection() {
  RunHandler(face_, [this] { RunBatch(BatchSelection::SelectedRows); });
}

void MainWindow::ShowAbout() {
  RunHandler(face_, [this] { about_->Show(); });
}

void MainWindow::RunBatch(BatchSelection selection) {
  if (CommandRunning()) return;
  // "Extract folder" writes the directory selected in the tree; "Extract
  // file(s)" the rows selected in the list, of the directory the list was
  // filled from, whatever the tree's selection has moved to since.
  const int directory =
      selection == BatchSelection::EveryEntry ? face_.SelectedNode() : listedDirectory_;
  if (archive_.Loaded() && directory >= archive_.DirectoryCount()) {
    // A directory made in this window: nothing of it is in the archive yet.
    face_.ShowBox(InformationBox("This directory is new: save the archive to extract it."));
    return;
  }
  std::string folder = folderChooser_->Choose();
  if (folder.empty()) return;

  // What the worker needs from the window is taken now, on the GUI thread.
  std::vector<bool> selectedRows;
  if (selection == BatchSelection::SelectedRows) selectedRows = RowSelection();
  StartBatch(selection, directory, std::move(selectedRows), std::move(folder), {});
}

void MainWindow::StartBatch(BatchSelection selection, int directory, std::vector<bool> selectedRows,
                            std::string folder, BatchDone done) {
  // The name of the last entry the batch chose to write.
  auto writtenName = std::make_shared<std::string>();
  progress_->Run(
      [this, selection, directory, selectedRows = std::move(selectedRows),
       folder = std::move(folder), writtenName](brindle::ProgressHook& progress) {
        if (directory < 0) {
          throw brindle::Failure(selection == BatchSelection::EveryEntry
                                     ? "No directory is selected"
                                     : "The list shows no directory");
        }
        // The windows' own rule for the way out, with the rows as the
        // selection: entry k goes with the k-th row of the list, which was
        // filled from this very directory.
        brindle::ExtractionRequest request = brindle::ChosenFolderRequest(directory, folder);
        if (selection == BatchSelection::SelectedRows) {
          request.wanted = [&](std::int32_t k, const brindle::EntryRecord&) {
            const auto row = static_cast<std::size_t>(k - 1);
            if (row >= selectedRows.size()) {
              throw brindle::Failure("The list has no row for entry " + std::to_string(k));
            }
            return static_cast<bool>(selectedRows[row]);
          };
        }
        BatchProgress report(progress, *writtenName);
        brindle::Extract(archive_, request, report);
      },
      [this, directory, writtenName, done = std::move(done)](std::exception_ptr failure) {
        FinishBatch(failure, directory, *writtenName, done);
      },
      true);
}

void MainWindow::FinishBatch(std::exception_ptr failure, int directory,
                             const std::string& writtenName, const BatchDone& done) {
  // The box stands above the progress window, which is still up.
  BoxFace& over = TopFace();
  try {
    if (failure) std::rethrow_exception(failure);
    if (done) {
      done(writtenName);
    } else {
      over.ShowBox(InformationBox("Done extracting files!"));
    }
  } catch (const CommandStopped&) {
    // Files written before the stop stay.
    over.ShowBox(InformationBox("Extraction stopped."));
  } catch (const std::exception& error) {
    // Files written before the failure stay; the one being written keeps
    // what it received.
    const std::string directoryName =
        directory >= 0 && static_cast<std::size_t>(directory) < directoryNames_.size()
            ? directoryNames_[static_cast<std::size_t>(directory)]
            : std::string();
    over.ShowBox(ErrorBox("Could not extract the file!", FailureDetails(error, directoryName)));
  }
  progress_->SetPosition(0);
  progress_->Hide();
  folderChooser_->ClearChosenFolder();
}

std::vector<bool> MainWindow::RowSelection() const {
  std::vector<bool> selected(static_cast<std::size_t>(rowCount_), false);
  for (const std::int32_t row : face_.SelectedRows()) {
    if (row >= 0 && row < rowCount_) selected[static_cast<std::size_t>(row)] = true;
  }
  return selected;
}

const std::string& MainWindow::PrivateFolderPath() {
  // Readable by this user only; an entry's name cannot leave it, as the
  // extraction refuses any name that is not a plain file name.
  if (!privateFolder_) privateFolder_ = std::make_unique<PrivateFolder>();
  return privateFolder_->Path();
}

void MainWindow::OpenEntry(std::int32_t row) {
  RunHandler(face_, [this, row] {
    if (CommandRunning() || listedDirectory_ < 0 || row < 0 || row >= rowCount_) return;
    // A row that a file stands for, or that a file is added as, opens that
    // file: what the new archive will hold.
    if (const std::string* file = FileOfRow(row)) {
      OpenFileOrOfferFolder(*file, *file, {});
      return;
    }
    const std::string folder = PrivateFolderPath();
    // The same batch as "Extract file(s)", of this one row.
    std::vector<bool> rows(static_cast<std::size_t>(rowCount_), false);
    rows[static_cast<std::size_t>(row)] = true;
    StartBatch(BatchSelection::SelectedRows, listedDirectory_, std::move(rows), folder,
               [this, folder](const std::string& writtenName) {
                 OpenFileOrOfferFolder(ChildFolder(folder, writtenName), writtenName, folder);
               });
  });
}

void MainWindow::OpenFileOrOfferFolder(const std::string& path, const std::string& name,
                                       const std::string& folder) {
  switch (face_.OpenFile(path)) {
    case OpenResult::Opened:
      return;
    case OpenResult::Failed:
      throw brindle::Failure("No application opens " + name);
    case OpenResult::NoProgram:
      break;
  }
  // The file is there, only nothing is set to open it: say so, and offer
  // the folder that holds it so that it can be opened from there.
  const std::string said = name + texts::NoProgramSaid;
  if (folder.empty()) {
    face_.ShowBox(InformationBox(said));
    return;
  }
  if (!face_.Ask(Question{texts::NoProgramTitle, said + "\n" + texts::ShowFolderAsked})) return;
  if (face_.OpenFile(folder) != OpenResult::Opened) {
    throw brindle::Failure("No application shows the folder " + folder);
  }
}

void MainWindow::DragOut() {
  RunHandler(face_, [this] {
    if (CommandRunning() || listedDirectory_ < 0) return;
    std::vector<bool> rows = RowSelection();
    if (std::find(rows.begin(), rows.end(), true) == rows.end()) return;
    // A folder of its own, so that the drag carries exactly what this batch
    // wrote, whatever earlier drags and double clicks left beside it.
    const std::string folder =
        ChildFolder(PrivateFolderPath(), "drag-" + std::to_string(++dragsOut_));
    brindle::MakeFolder(folder, brindle::FolderAccess::OwnerOnly).ThrowIfFailed();
    StartBatch(BatchSelection::SelectedRows, listedDirectory_, std::move(rows), folder,
               [this, folder](const std::string&) {
                 std::vector<std::string> files;
                 for (const std::string& name : brindle::NamesInFolder(folder)) {
                   files.push_back(ChildFolder(folder, name));
                 }
                 // The drag follows the pointer, not the finished batch's
                 // window.
                 progress_->Hide();
                 face_.DragFiles(files);
               });
  });
}

}  // namespace brindle::ui::logic
