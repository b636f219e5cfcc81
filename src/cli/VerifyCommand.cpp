// verify: decodes every entry of every directory without writing anything,
// reports each damaged entry and each directory that cannot be read to its
// end, and ends with a line of totals. The exit status is 0 only when every
// entry is sound.

#include <unistd.h>

#include <optional>
#include <vector>

#include "archive/entry/ArchiveVerification.h"
#include "cli/Commands.h"
#include "cli/ProgressBar.h"

namespace brindle::cli {
namespace {

// Each damaged entry and each unreadable directory gets its line, below
// the progress bar.
class PrintedReport final : public VerificationReport {
 public:
  PrintedReport(ProgressBar& bar, Whereabouts& where, const DirectoryIndex& index)
      : bar_(bar), where_(where), index_(index) {}

  ProgressHook& EnterDirectory(std::int64_t directory, const VerificationTotals& soFar) override {
    where_.EnterDirectory(directory, index_.Name(directory));
    return progress_.emplace(bar_, soFar.entries);
  }
  void Checked(std::int64_t, std::int32_t k, const EntryRecord& record,
               const EntryVerdict& verdict) override {
    bar_.AddBytes(verdict.produced);
    if (verdict.Sound()) return;
    bar_.Clear();
    Print(PlaceText(where_.EntryPlace(k, record.FileName), NameTargetOf(STDOUT_FILENO)) + ": " +
          DamageText(verdict, record.Size) + "\n");
  }
  void Unreadable(std::int64_t, const Failure& failure) override {
    // The records behind a failure cannot be found; the other directories,
    // whose blocks the index knows, are still checked.
    bar_.Clear();
    Print(where_.Place(failure.Place(), NameTargetOf(STDOUT_FILENO)) + ": " + failure.Text() +
          "; the rest of the directory is not checked\n");
  }

 private:
  ProgressBar& bar_;
  Whereabouts& where_;
  const DirectoryIndex& index_;
  std::optional<DirectoryProgress> progress_;
};

}  // namespace

int RunVerify(const VerifyOptions& options, Whereabouts& where) {
  ArchiveState state;
  LoadArchive(state, options.archive);
  const DirectoryIndex& index = state.Index();
  const std::vector<std::int64_t> directories = ChooseDirectories(index, std::string());

  ProgressBar bar;
  if (bar.Shown()) bar.SetTotalEntries(CountEntries(state, directories));

  PrintedReport report(bar, where, index);
  const VerificationTotals totals = VerifyDirectories(state, directories, report);
  where.LeaveDirectory();
  bar.Clear();

  Print(totals.Text() + "\n");
  return totals.Sound() ? kExitSuccess : kExitFailure;
}

}  // namespace brindle::cli
