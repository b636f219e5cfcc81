/*
 * Checks the listed directories one after another, adding each entry's verdict to the totals and
 * passing it to the report. A directory that fails with a Failure is counted as unreadable and the
 * next one follows; other exceptions end the run.
 */
#include "archive/entry/ArchiveVerification.h"

namespace brindle {

std::string VerificationTotals::Text() const {
  // Both counts grow in the same callback, so damaged never exceeds entries: 10 entries with 3
  // damaged print 7 sound.
  return std::to_string(directories) + " directories, " + std::to_string(entries) +
         " entries: " + std::to_string(entries - damaged) + " sound, " + std::to_string(damaged) +
         " damaged, " + std::to_string(unreadableDirectories) + " directories unreadable; " +
         std::to_string(bytes) + " bytes decoded";
}

VerificationTotals VerifyDirectories(ArchiveState& state,
                                     const std::vector<std::int64_t>& directories,
                                     VerificationReport& report) {
  VerificationTotals totals;
  TransferBuffer buffer;
  SharedDataVerdicts shared;
  for (const std::int64_t directory : directories) {
    ++totals.directories;
    ProgressHook& progress = report.EnterDirectory(directory, totals);
    const auto checked = [&](std::int32_t k, const EntryRecord& record,
                             const EntryVerdict& verdict) {
      ++totals.entries;
      totals.bytes += verdict.produced;
      if (!verdict.Sound()) ++totals.damaged;
      report.Checked(directory, k, record, verdict);
    };
    try {
      VerifyDirectory(state, directory, progress, checked, buffer, &shared);
    } catch (const Failure& failure) {
      // Entries checked before the failure stay in the totals.
      ++totals.unreadableDirectories;
      report.Unreadable(directory, failure);
    }
  }
  return totals;
}

}  // namespace brindle
