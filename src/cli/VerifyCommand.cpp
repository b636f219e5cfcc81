// verify: decodes every entry of every directory without writing anything,
// reports each damaged entry and each directory that cannot be read to its
// end, and ends with a line of totals. The exit status is 0 only when every
// entry is sound.

#include <unistd.h>

#include <vector>

#include "archive/entry/EntryVerification.h"
#include "cli/Commands.h"
#include "cli/ProgressBar.h"

namespace brindle::cli {
namespace {

struct Totals {
  std::int64_t directories = 0;
  std::int64_t unreadableDirectories = 0;
  std::int64_t entries = 0;
  std::int64_t damaged = 0;
  std::int64_t bytes = 0;
};

}  // namespace

int RunVerify(const VerifyOptions& options, Whereabouts& where) {
  ArchiveState state;
  LoadArchive(state, options.archive);
  const DirectoryIndex& index = state.Index();
  const std::vector<std::int64_t> directories = ChooseDirectories(index, std::string());

  ProgressBar bar;
  if (bar.Shown()) bar.SetTotalEntries(CountEntries(state, directories));

  Totals totals;
  TransferBuffer buffer;
  SharedDataVerdicts shared;
  for (std::int64_t i : directories) {
    where.EnterDirectory(i, index.Name(i));
    ++totals.directories;
    DirectoryProgress progress(bar, totals.entries);
    auto report = [&](std::int32_t k, const EntryRecord& record, const EntryVerdict& verdict) {
      ++totals.entries;
      totals.bytes += verdict.produced;
      bar.AddBytes(verdict.produced);
      if (verdict.Sound()) return;
      ++totals.damaged;
      bar.Clear();
      Print(PlaceText(where.EntryPlace(k, record.FileName), NameTargetOf(STDOUT_FILENO)) + ": " +
            DamageText(verdict, record.Size) + "\n");
    };
    try {
      VerifyDirectory(state, i, progress, report, buffer, &shared);
    } catch (const Failure& failure) {
      // The records behind a failure cannot be found; the other
      // directories, whose blocks the index knows, are still checked.
      ++totals.unreadableDirectories;
      bar.Clear();
      Print(where.Place(failure.Place(), NameTargetOf(STDOUT_FILENO)) + ": " + failure.Text() +
            "; the rest of the directory is not checked\n");
    }
  }
  where.LeaveDirectory();
  bar.Clear();

  Print(std::to_string(totals.directories) + " directories, " + std::to_string(totals.entries) +
        " entries: " + std::to_string(totals.entries - totals.damaged) + " sound, " +
        std::to_string(totals.damaged) + " damaged, " +
        std::to_string(totals.unreadableDirectories) + " directories unreadable; " +
        std::to_string(totals.bytes) + " bytes decoded\n");
  bool sound = totals.damaged == 0 && totals.unreadableDirectories == 0;
  return sound ? kExitSuccess : kExitFailure;
}

}  // namespace brindle::cli
