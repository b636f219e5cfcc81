// extract: the main window's batch from the command line. One directory is
// written flat into the output folder, all of it or the entries named; with
// --all every directory goes into a subfolder named after it. The batch's own
// routine does the writing, so the rules (the FileName refusal, the path
// limit, the bytes) are the windowed program's.

#include <algorithm>
#include <set>
#include <vector>

#include "archive/Batch.h"
#include "archive/EntryExtraction.h"
#include "cli/Commands.h"
#include "cli/OutputFolders.h"
#include "cli/ProgressBar.h"

namespace brindle::cli {
namespace {

// Fails, before anything is written, when a name asked for is not an entry
// of the directory.
void RequireNames(ArchiveState& state, std::int64_t directory,
                  const std::set<std::string>& wanted) {
  std::set<std::string> names;
  NoProgress progress;
  state.ForEachEntry(
      directory, progress, [&](const WalkedEntry& entry) { names.insert(entry.record.FileName); },
      RecordFields::NameOnly);
  std::string missing;
  for (const std::string& name : wanted) {
    if (!names.count(name)) missing += (missing.empty() ? "\"" : ", \"") + name + "\"";
  }
  if (!missing.empty()) throw CommandFailure("no entry named " + missing + " in this directory");
}

class Extraction {
 public:
  Extraction(ArchiveState& state, Whereabouts& where) : state_(state), where_(where) {}

  void SetTotalEntries(std::int64_t total) { bar_.SetTotalEntries(total); }
  bool BarShown() const { return bar_.Shown(); }

  // Writes the entries of directory that wanted names (all when empty) into
  // folder.
  void Directory(std::int64_t directory, const std::string& folder,
                 const std::set<std::string>& wanted) {
    DirectoryProgress progress(bar_, where_, entriesBefore_);
    EntryFilter filter = [&](std::int32_t, const EntryRecord& record) {
      if (!wanted.empty() && !wanted.count(record.FileName)) return false;
      where_.NameEntry(record.FileName);
      RefuseSymbolicLink(BuildOutputPath(folder, record.FileName));
      bar_.AddBytes(std::max(record.Size, 0));
      return true;
    };
    ExtractDirectory(state_, directory, folder, progress, filter, buffer_);
    entriesBefore_ += progress.Position();
  }

 private:
  ArchiveState& state_;
  Whereabouts& where_;
  ProgressBar bar_;
  TransferBuffer buffer_;
  std::int64_t entriesBefore_ = 0;
};

}  // namespace

int RunExtract(const ExtractOptions& options, Whereabouts& where) {
  ArchiveState state;
  LoadArchive(state, options.archive);
  const DirectoryIndex& index = state.Index();

  const std::vector<std::int64_t> directories =
      options.all ? ChooseDirectories(index, std::string())
                  : std::vector<std::int64_t>{ResolveDirectory(index, options.directory)};
  const std::set<std::string> wanted(options.names.begin(), options.names.end());
  if (!wanted.empty()) {
    where.EnterDirectory(directories.front(), ShownName(index, directories.front()));
    RequireNames(state, directories.front(), wanted);
  }

  MakeOutputFolder(options.folder);
  Extraction extraction(state, where);
  if (extraction.BarShown()) extraction.SetTotalEntries(CountEntries(state, directories));
  for (std::int64_t i : directories) {
    std::string shown = ShownName(index, i);
    where.EnterDirectory(i, shown);
    std::string folder = options.folder;
    if (options.all) folder = MakeSubfolders(options.folder, SubfolderParts(shown));
    extraction.Directory(i, folder, wanted);
  }
  where.LeaveDirectory();
  return kExitSuccess;
}

}  // namespace brindle::cli
