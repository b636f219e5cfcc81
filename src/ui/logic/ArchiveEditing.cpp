/*
 * Decides which editing commands are open to the user, records the edits in edits_ and shows them
 * in the list, while the open archive itself stays unwritten. Run checks Enabled and hands over to
 * a handler; a handler that changes entries ends in Changed, which sets unsaved_ and redraws
 * through ShowEdits. The list holds entryRows_ rows of the archive's entries first, then one row
 * per added file in the order of addedRows_, and the row arithmetic depends on that order.
 * Verification and saving run through the progress window: one function does the work, a second
 * reports its end through EndWork.
 */
#include "ui/logic/ArchiveEditing.h"

#include <algorithm>
#include <climits>
#include <memory>
#include <utility>

#include "archive/ByteSource.h"
#include "archive/Failures.h"
#include "archive/entry/ArchiveVerification.h"
#include "archive/entry/EntryDamage.h"
#include "archive/format/DirectoryNames.h"
#include "archive/platform/FolderPaths.h"
#include "archive/platform/Folders.h"
#include "archive/platform/RegularFile.h"
#include "archive/write/RebuildGauge.h"
#include "ui/logic/DroppedFiles.h"
#include "ui/logic/ProgressWindow.h"
#include "ui/logic/WindowTexts.h"

namespace brindle::ui::logic {

namespace {

// The gauge counts in 32 bits, the archive's totals in 64: 3000000000 becomes 2147483647, and a
// negative value becomes 0.
std::int32_t Clamped(std::int64_t value) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, 0, INT32_MAX));
}

// The gauge during a verification counts the entries of every directory;
// each damaged entry and unreadable directory gets a line of the box's
// details.
class VerificationLines final : public brindle::VerificationReport {
 public:
  VerificationLines(brindle::ArchiveState& archive, brindle::ProgressHook& gauge)
      : archive_(archive), gauge_(gauge) {}

  ProgressHook& EnterDirectory(std::int64_t directory,
                               const brindle::VerificationTotals& soFar) override {
    directory_ = brindle::LowerCaseName(archive_.Index().Name(directory));
    // The base for this directory's positions: with 120 entries before it, its position 5 reaches
    // the gauge as 125.
    entriesBefore_ = soFar.entries;
    return inDirectory_;
  }
  void Checked(std::int64_t, std::int32_t k, const brindle::EntryRecord& record,
               const brindle::EntryVerdict& verdict) override {
    if (verdict.Sound()) return;
    lines += directory_ + "\\" + record.FileName + " (entry " + std::to_string(k) +
             "): " + brindle::DamageText(verdict, record.Size) + "\n";
  }
  void Unreadable(std::int64_t, const brindle::Failure& failure) override {
    lines += directory_ + ": " + failure.Text() + "; the rest of the directory is not checked\n";
  }

  // Each report ends in a line break, so StartVerification can append the summary directly and
  // still get it on a line of its own.
  std::string lines;

 private:
  // A directory's own positions, moved on to the whole archive's gauge.
  class InDirectory final : public brindle::ProgressHook {
   public:
    explicit InDirectory(VerificationLines& owner) : owner_(owner) {}
    // A directory's own maximum is dropped, because StartVerification has already set the gauge to
    // the entries of all directories and a smaller maximum would spoil that scale.
    void SetMax(std::int32_t) override {}
    void SetPosition(std::int32_t position) override {
      // Kept apart from the gauge's position, so that Position reads back the number within the
      // directory and not the one for the whole archive.
      position_ = position;
      owner_.gauge_.SetPosition(Clamped(owner_.entriesBefore_ + position));
    }
    std::int32_t Position() const override { return position_; }

   private:
    VerificationLines& owner_;
    std::int32_t position_ = 0;
  };

  brindle::ArchiveState& archive_;
  brindle::ProgressHook& gauge_;
  InDirectory inDirectory_{*this};
  std::string directory_;
  std::int64_t entriesBefore_ = 0;
};

std::string SummaryText(const brindle::RebuildSummary& summary) {
  return "The new archive is saved as " + summary.output +
         ".\n\nEntries: " + std::to_string(summary.replaced) + " replaced, " +
         std::to_string(summary.added) + " added, " + std::to_string(summary.removed) +
         " removed, " + std::to_string(summary.copied) + " copied.\nThe new archive holds " +
         std::to_string(summary.entries) + " entries in " + std::to_string(summary.directories) +
         " directories: " + std::to_string(summary.bytes) + " bytes.";
}

std::string NothingToSaveText() {
  return "Nothing to save: an empty new directory is not written to an archive. Add files to "
         "it first.";
}

// What stands at a save's output now: whether something does, and the
// identity of the regular file there. A path that does not open counts as
// free: the save itself says why it cannot write there.
struct OutputLook {
  bool exists = false;
  std::optional<brindle::FileIdentity> identity;
};

OutputLook LookAtOutput(const std::string& path) {
  try {
    const brindle::OpenedFile opened =
        brindle::OpenRegularFile(path, brindle::ReadingOrder::Sequential);
    if (opened.kind == brindle::FileKind::Regular) return {true, opened.look.identity};
    // Something that is not a regular file, such as a folder, exists but has no identity:
    // StartSave still asks about replacing it, but cannot match it with the open archive.
    return {opened.kind != brindle::FileKind::Missing, std::nullopt};
  } catch (const std::exception&) {
    return {};
  }
}

// A file picked or dropped must be one the save can read: a regular file
// that opens now.
void RequireReadableFile(const std::string& path) {
  // The opened source is dropped at once; only the failure it may throw matters, so a bad file is
  // reported when it is picked and not first when the archive is saved.
  brindle::FileSource::Open(path);
}

}  // namespace

// Answers for the menus and for Run alike, so a command shown as disabled is also refused when it
// arrives another way.
bool ArchiveEditing::Enabled(EditCommand command) const {
  if (window_.CommandRunning() || !editable_) return false;
  // With no directory listed the selection counts as empty, which turns off the commands that work
  // on rows.
  const std::vector<std::int32_t> rows =
      window_.ListedDirectory() >= 0 ? face_.SelectedRows() : std::vector<std::int32_t>{};
  switch (command) {
    case EditCommand::Open:
    case EditCommand::ReplaceWithFile:
      return rows.size() == 1;
    case EditCommand::Extract:
      // One entry among the selected rows is enough. With 10 entries, selecting rows 9 and 10
      // enables this, while row 10 alone, an added file, does not.
      return std::any_of(rows.begin(), rows.end(),
                         [&](std::int32_t row) { return row < entryRows_; });
    case EditCommand::Remove:
      return std::any_of(rows.begin(), rows.end(), [&](std::int32_t row) {
        const std::optional<brindle::EntryPlace> place = EntryOfRow(row);
        // An added file's row has no place and can be taken out at any time; an entry counts only
        // while it is not yet marked as removed.
        return !place || !edits_.Removed(*place);
      });
    case EditCommand::AddFiles:
      return face_.SelectedNode() >= 0;
    case EditCommand::NewDirectory:
    case EditCommand::VerifyArchive:
      return true;
    case EditCommand::SaveAsNewArchive:
      return edits_.Pending();
    case EditCommand::DiscardChanges:
      // Empty new directories are not pending for a save, but they are still something to discard.
      return edits_.Pending() || !edits_.NewDirectories().empty();
  }
  return false;
}

std::vector<MenuItem> ArchiveEditing::ListMenu() const {
  std::vector<MenuItem> items;
  for (const EditCommand command : {EditCommand::Open, EditCommand::Extract,
                                    EditCommand::ReplaceWithFile, EditCommand::Remove}) {
    items.push_back({command, Enabled(command)});
  }
  items.push_back({EditCommand::SaveAsNewArchive, Enabled(EditCommand::SaveAsNewArchive), true});
  items.push_back({EditCommand::DiscardChanges, Enabled(EditCommand::DiscardChanges)});
  return items;
}

std::vector<MenuItem> ArchiveEditing::TreeMenu() const {
  std::vector<MenuItem> items;
  for (const EditCommand command :
       {EditCommand::AddFiles, EditCommand::NewDirectory, EditCommand::VerifyArchive}) {
    items.push_back({command, Enabled(command)});
  }
  items.push_back({EditCommand::SaveAsNewArchive, Enabled(EditCommand::SaveAsNewArchive), true});
  items.push_back({EditCommand::DiscardChanges, Enabled(EditCommand::DiscardChanges)});
  return items;
}

void ArchiveEditing::Run(EditCommand command) {
  if (!Enabled(command)) {
    // Ctrl+S with only empty new directories: say why nothing is written.
    if (command == EditCommand::SaveAsNewArchive && editable_ && !window_.CommandRunning() &&
        !edits_.NewDirectories().empty()) {
      face_.ShowBox(InformationBox(NothingToSaveText()));
    }
    return;
  }
  switch (command) {
    case EditCommand::Open:
      // Enabled has just required exactly one selected row, so front() has a row to return;
      // ReplaceRow relies on the same check.
      window_.OpenRow(face_.SelectedRows().front());
      break;
    case EditCommand::Extract:
      window_.ExtractSelectedRows();
      break;
    case EditCommand::ReplaceWithFile:
      ReplaceRow();
      break;
    case EditCommand::Remove:
      RemoveRows();
      break;
    case EditCommand::AddFiles: {
      // Read before the dialog opens, so the files go to the directory that was selected when the
      // command began.
      const int directory = face_.SelectedNode();
      AddFilesTo(directory, face_.AskFiles(texts::AddDialogTitle, true));
      break;
    }
    case EditCommand::NewDirectory:
      AddNewDirectory();
      break;
    case EditCommand::VerifyArchive:
      StartVerification();
      break;
    case EditCommand::SaveAsNewArchive:
      StartSave();
      break;
    case EditCommand::DiscardChanges:
      DiscardEdits();
      break;
  }
}

bool ArchiveEditing::TakesListDrop() const {
  // Dropped files go into the listed directory, not the selected node, so without a listing there
  // is nowhere to put them.
  return !window_.CommandRunning() && editable_ && window_.ListedDirectory() >= 0;
}

void ArchiveEditing::AddDroppedFiles(const std::vector<std::string>& paths) {
  if (!TakesListDrop()) return;
  AddFilesTo(window_.ListedDirectory(), paths);
}

// Entries are numbered from 1 and rows from 0: with 3 entries, rows 0 to 2 give entries 1 to 3.
// Row 3 belongs to an added file and gives nothing, which is how callers tell the two kinds apart.
std::optional<brindle::EntryPlace> ArchiveEditing::EntryOfRow(std::int32_t row) const {
  const int directory = window_.ListedDirectory();
  if (directory < 0 || row < 0 || row >= entryRows_) return std::nullopt;
  return brindle::EntryPlace{directory, row + 1};
}

// Gives the file that stands behind a replaced or added row, or null for an entry that is not
// replaced. For an added row the pointer reaches into addedFiles_, which ShowEdits assigns anew,
// so it must not be kept across an edit.
const std::string* ArchiveEditing::FileOfRow(std::int32_t row) const {
  if (const std::optional<brindle::EntryPlace> place = EntryOfRow(row)) {
    return edits_.ReplacementOf(*place);
  }
  // With 10 entries, row 12 is added file 2. A row below entryRows_ wraps to a huge number here,
  // but the next line returns before it is used as an index.
  const auto added = static_cast<std::size_t>(row - entryRows_);
  if (row < entryRows_ || added >= addedRows_.size()) return nullptr;
  const auto& files = addedFiles_;
  const auto found = files.find(addedRows_[added]);
  return found == files.end() ? nullptr : &found->second;
}

void ArchiveEditing::ShowEdits() {
  const int directory = window_.ListedDirectory();
  if (directory < 0) return;
  // Rows without a remembered mark start as None, like a row that was never marked. The marks that
  // are remembered let the loop leave unchanged rows alone.
  shownMarks_.resize(static_cast<std::size_t>(entryRows_), RowMark::None);
  for (std::int32_t row = 0; row < entryRows_; ++row) {
    const brindle::EntryPlace place{directory, row + 1};
    RowMark mark = RowMark::None;
    std::string tip;
    // Removal is tested first, so an entry that is both removed and replaced shows as removed.
    if (edits_.Removed(place)) {
      mark = RowMark::Removed;
      tip = "Removed from the new archive";
    } else if (const std::string* file = edits_.ReplacementOf(place)) {
      mark = RowMark::Replaced;
      tip = "Replaced by " + *file;
    }
    RowMark& shown = shownMarks_[static_cast<std::size_t>(row)];
    // A replaced row is marked again even when its mark is the same, because the file named in its
    // tip may be a different one now.
    if (mark != shown || mark == RowMark::Replaced) face_.MarkRow(row, mark, tip);
    shown = mark;
  }

  // The added files' rows follow the entries', by name.
  face_.RemoveRowsFrom(entryRows_);
  addedFiles_ = edits_.AddedTo(directory);
  addedRows_.clear();
  std::int32_t rows = entryRows_;
  // The variable rows is the index of the row just appended: after 10 entries the first added file
  // is row 10. AddRow must therefore come before MarkRow, and addedRows_ must grow in the same
  // order for the index arithmetic elsewhere to hold.
  for (const auto& [name, file] : addedFiles_) {
    face_.AddRow({name, std::nullopt});
    face_.MarkRow(rows, RowMark::Added, "Added from " + file);
    addedRows_.push_back(name);
    ++rows;
  }
  // ReplaceRow and RemoveRows use this count as the upper bound before they index addedRows_.
  window_.SetRowCount(rows);
}

// Emptying shownMarks_ keeps one directory's marks from being taken for another's. addedFiles_ may
// keep its old content: FileOfRow reaches it only through addedRows_, which is empty now.
void ArchiveEditing::StartListing() {
  entryRows_ = 0;
  shownMarks_.clear();
  addedRows_.clear();
}

void ArchiveEditing::Changed() {
  unsaved_ = true;
  ShowEdits();
}

// Calls next at once when nothing would be lost, after the answer Discard, or after a save that
// wrote its archive. In the other cases next is dropped and the edits stay. Discard clears nothing
// here; that is left to next.
void ArchiveEditing::WhenChangesMayGo(const std::function<void()>& next) {
  // Both tests are needed. After a save the edits are still in edits_ but unsaved_ is false; after
  // adding a file and taking it out again unsaved_ is true but nothing may be left to keep.
  if (!unsaved_ || (!edits_.Pending() && edits_.NewDirectories().empty())) {
    next();
    return;
  }
  switch (face_.AskUnsaved({texts::UnsavedChangesTitle,
                            "The changes to this archive have not been saved as a new archive. "
                            "Save them first?"})) {
    case UnsavedAnswer::Save:
      // Only new directories, with nothing in them, write no archive: there
      // is nothing to keep, and nothing to go on after.
      if (!edits_.Pending()) {
        face_.ShowBox(InformationBox(NothingToSaveText()));
        return;
      }
      // The saving goes on after this returns control to the progress window's end function, which
      // calls next only if the archive was written; a cancelled dialog, a stop or a failure leaves
      // it uncalled.
      StartSave(next);
      return;
    case UnsavedAnswer::Discard:
      next();
      return;
    case UnsavedAnswer::Cancel:
      return;
  }
}

// Clears the state only and leaves the window's rows and nodes alone. With editable_ false,
// Enabled refuses every command.
void ArchiveEditing::Forget() {
  edits_.Discard();
  unsaved_ = false;
  editable_ = false;
  entryRows_ = 0;
  addedRows_.clear();
  addedFiles_.clear();
  shownMarks_.clear();
}

void ArchiveEditing::ReplaceRow() {
  const std::int32_t row = face_.SelectedRows().front();
  const std::vector<std::string> files = face_.AskFiles(texts::ReplaceDialogTitle, false);
  if (files.empty()) return;
  try {
    RequireReadableFile(files.front());
    if (const std::optional<brindle::EntryPlace> place = EntryOfRow(row)) {
      edits_.Replace(archive_, *place, files.front());
    } else if (row >= entryRows_ && row < window_.RowCount()) {
      // An added file's row: another file is added under its name.
      edits_.Add(archive_, window_.ListedDirectory(),
                 addedRows_[static_cast<std::size_t>(row - entryRows_)], files.front());
    }
  } catch (const brindle::Failure& failure) {
    // Returning here skips Changed, so a refused file neither sets unsaved_ nor redraws the list.
    face_.ShowBox(ErrorBox("Could not replace the entry!", files.front() + ": " + failure.Text()));
    return;
  }
  Changed();
}

void ArchiveEditing::RemoveRows() {
  // Edits go to edits_ only; addedRows_ stays as it was until Changed redraws the list after the
  // loop. With 10 entries and rows 10 and 11 selected, indexes 0 and 1 therefore still name the
  // right files. Redrawing inside the loop would shift the second one.
  for (const std::int32_t row : face_.SelectedRows()) {
    if (const std::optional<brindle::EntryPlace> place = EntryOfRow(row)) {
      edits_.Remove(*place);
    } else if (row >= entryRows_ && row < window_.RowCount()) {
      edits_.Unadd(window_.ListedDirectory(),
                   addedRows_[static_cast<std::size_t>(row - entryRows_)]);
    }
  }
  Changed();
}

// Takes each path by itself: a refused file does not keep the others out, and the refusals are
// gathered into one box at the end.
void ArchiveEditing::AddFilesTo(int directory, const std::vector<std::string>& paths) {
  if (directory < 0 || paths.empty()) return;
  std::string refusals;
  bool changed = false;
  for (const std::string& path : paths) {
    const std::string name = brindle::SplitPath(path).name;
    if (const std::optional<std::string> why = WhyNoFile(path)) {
      refusals += path + ": " + *why + "\n";
      continue;
    }
    try {
      RequireReadableFile(path);
      const std::optional<brindle::EntryPlace> entry =
          edits_.EntryForFile(archive_, directory, name);
      if (entry) {
        // The entry is named as the list shows it, whatever the file's spelling.
        const bool replace =
            face_.Ask({"Replace entry", "The directory already has an entry named \"" +
                                            edits_.EntryName(archive_, *entry) +
                                            "\". Replace it with this file?\n\n" + path});
        // Answering no skips this file alone and is not listed as a refusal.
        if (!replace) continue;
        edits_.Replace(archive_, *entry, path);
      } else {
        edits_.Add(archive_, directory, name, path);
      }
      changed = true;
    } catch (const brindle::Failure& failure) {
      refusals += path + ": " + failure.Text() + "\n";
    }
  }
  // The list is redrawn before the box appears, so the files that were accepted already show
  // behind it.
  if (changed) Changed();
  if (!refusals.empty()) {
    // Takes off the last line break.
    refusals.pop_back();
    face_.ShowBox(ErrorBox("Could not add every file!", refusals));
  }
}

void ArchiveEditing::AddNewDirectory() {
  const std::optional<std::string> name = face_.AskDirectoryName();
  if (!name || name->empty()) return;
  std::int64_t directory = 0;
  try {
    // The number returned is used below as the tree node's position, so nodes must stay in the
    // order of the directories, with new ones appended at the end.
    directory = edits_.NewDirectory(archive_, *name);
  } catch (const brindle::Failure& failure) {
    face_.ShowBox(ErrorBox("Could not make the directory!", failure.Text()));
    return;
  }
  face_.AddNodes({brindle::LowerCaseName(*name)});
  face_.MarkNewNode(static_cast<int>(directory));
  // Set directly and not through Changed, since a new empty directory alters no row of the listed
  // one.
  unsaved_ = true;
}

void ArchiveEditing::DiscardEdits() {
  if (!face_.Ask({"Discard changes", "Discard every change made to this archive?"})) return;
  // New directories are numbered after the archive's own: with 5 in the archive, 0 to 4 are its
  // own and 5 is the first new one. This is read before the nodes go, because removing them may
  // change what is listed.
  const bool listedNew = window_.ListedDirectory() >= archive_.DirectoryCount();
  edits_.Discard();
  unsaved_ = false;
  face_.RemoveNodesFrom(archive_.DirectoryCount());
  if (listedNew) {
    face_.ClearRows();
    face_.SetLabel("");
    // The listed directory no longer exists, so the window must not go on naming it; a later
    // ShowEdits would otherwise look up its number.
    window_.ForgetListing();
    entryRows_ = 0;
    addedRows_.clear();
    addedFiles_.clear();
  } else {
    ShowEdits();
  }
}

// Shared end of verifying and saving: shows one box for success, stop or failure, then resets and
// hides the progress window in all three cases. The failure does not travel further, so a caller
// that must know the outcome has to note it inside done.
void ArchiveEditing::EndWork(std::exception_ptr failure, const std::function<void(BoxFace&)>& done,
                             const std::string& stopped, const std::string& failed,
                             const std::string& afterFailure) {
  // The box stands above the progress window, which is still up.
  BoxFace& over = window_.TopFace();
  try {
    // Thrown again so that the handlers below can sort it by type. CommandStopped is itself a
    // standard exception, so its handler must come first, or a stop would be shown as an error.
    if (failure) std::rethrow_exception(failure);
    done(over);
  } catch (const CommandStopped&) {
    over.ShowBox(InformationBox(stopped));
  } catch (const std::exception& error) {
    over.ShowBox(ErrorBox(failed, error.what() + afterFailure));
  }
  window_.Progress().SetPosition(0);
  window_.Progress().Hide();
}

void ArchiveEditing::StartVerification() {
  // Shared by the work and the end function, so neither depends on this function's local
  // variables. Both are filled only when the verification returns normally; a stopped run shows
  // none of the damage found up to then.
  auto lines = std::make_shared<std::string>();
  auto totals = std::make_shared<brindle::VerificationTotals>();
  window_.Progress().Run(
      [this, lines, totals](brindle::ProgressHook& progress) {
        std::vector<std::int64_t> directories;
        // Only the archive's own directories are checked; new ones exist in edits_ alone. The same
        // list gives the gauge's maximum and the work, so the two agree.
        for (std::int32_t i = 0; i < archive_.DirectoryCount(); ++i) directories.push_back(i);
        progress.SetMax(Clamped(brindle::CountEntries(archive_, directories)));
        VerificationLines report(archive_, progress);
        *totals = brindle::VerifyDirectories(archive_, directories, report);
        *lines = std::move(report.lines);
      },
      [this, lines, totals](std::exception_ptr failure) {
        const auto done = [&](BoxFace& over) {
          const std::string summary = totals->Text() + ".";
          if (totals->Sound()) {
            over.ShowBox({"Information", BoxIcon::Information,
                          "The archive is sound: every entry decodes as it should.", summary});
          } else {
            over.ShowBox(ErrorBox("The archive is damaged!", *lines + summary));
          }
        };
        EndWork(failure, done, "Verification stopped.", "Could not verify the archive!", "");
      },
      true);
}

// Asks for the output, refuses the open archive, asks before replacing another file, and only then
// starts the work. The function passed as saved is called after a written archive and in no other
// case.
void ArchiveEditing::StartSave(std::function<void()> saved) {
  const std::optional<std::string> output = face_.AskNewArchive();
  if (!output || output->empty()) return;
  // The open archive is never written: refused before anything is asked.
  // Any other file there is replaced only when the user says so.
  const OutputLook look = LookAtOutput(*output);
  const std::optional<brindle::SourceFile> open = archive_.Archive().File();
  // Comparing identities and not paths also catches the open archive when it is reached by another
  // path.
  if (look.identity && open && *look.identity == open->identity) {
    face_.ShowBox(
        ErrorBox("Could not save the new archive!",
                 "the output \"" + *output + "\" is the archive itself\nNo archive was written."));
    return;
  }
  if (look.exists &&
      !face_.Ask({texts::SaveDialogTitle, *output + " already exists.\nDo you want to "
                                                    "replace it?"})) {
    return;
  }
  auto summary = std::make_shared<brindle::RebuildSummary>();
  window_.Progress().Run(
      [this, output = *output, summary](brindle::ProgressHook& progress) {
        // The gauge moves by the bytes read, from 0 whatever the load left
        // on it; a stop thrown from it ends the save within a piece.
        brindle::RebuildGauge report(progress);
        // An existing file was asked about above; new entries
        // are written as repack writes them, LZSS at the default level. The
        // edited files are read where they are: nothing is copied first.
        *summary = edits_.Save(archive_, output, true, {}, report);
      },
      [this, summary, saved = std::move(saved)](std::exception_ptr failure) {
        // EndWork returns nothing, so this flag carries the outcome out of done.
        bool written = false;
        const auto done = [&](BoxFace& over) {
          // The edits themselves stay in edits_, because the open archive is still the old one;
          // they merely no longer count as unsaved.
          unsaved_ = false;
          written = true;
          over.ShowBox(InformationBox(SummaryText(*summary)));
        };
        // The new archive is put in place only when whole.
        EndWork(failure, done, "Saving stopped: no archive was written.",
                "Could not save the new archive!", "\nNo archive was written.");
        // Runs after EndWork, once the progress window is hidden, so a following command does not
        // start beneath it. A save from the menu passes no function, hence the test.
        if (written && saved) saved();
      },
      true);
}

}  // namespace brindle::ui::logic
