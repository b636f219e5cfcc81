#pragma once

// Checking a whole archive without writing anything: every entry of the
// directories asked for is decoded (EntryVerification.h), each piece of
// shared data once, and the outcome counted. A directory whose block or
// records cannot be read to its end is counted as unreadable, and the
// other directories are still checked: the index knows where their blocks
// are.

#include <cstdint>
#include <string>
#include <vector>

#include "archive/Failures.h"
#include "archive/Hooks.h"
#include "archive/entry/EntryVerification.h"
#include "archive/format/ArchiveState.h"

namespace brindle {

struct VerificationTotals {
  std::int64_t directories = 0;
  std::int64_t unreadableDirectories = 0;
  std::int64_t entries = 0;
  std::int64_t damaged = 0;
  std::int64_t bytes = 0;  // decoded

  bool Sound() const { return damaged == 0 && unreadableDirectories == 0; }
  // "2 directories, 5 entries: 4 sound, 1 damaged, 0 directories
  // unreadable; 1234 bytes decoded"
  std::string Text() const;
};

// Told what the check finds, as it goes.
class VerificationReport {
 public:
  virtual ~VerificationReport() = default;
  // Directory's entries are checked next; the hook returned follows them
  // (maximum: its EntryCount, position: its entries checked). soFar are the
  // totals before it.
  virtual ProgressHook& EnterDirectory(std::int64_t directory, const VerificationTotals& soFar) = 0;
  // Entry k (counting from 1) of directory was checked; the totals count it
  // already.
  virtual void Checked(std::int64_t directory, std::int32_t k, const EntryRecord& record,
                       const EntryVerdict& verdict) = 0;
  // The rest of directory cannot be read: failure says why and where.
  virtual void Unreadable(std::int64_t directory, const Failure& failure) = 0;
};

// Checks the directories in the order given. Failures of the archive file
// itself, other than damage to what it holds, are thrown.
VerificationTotals VerifyDirectories(ArchiveState& state,
                                     const std::vector<std::int64_t>& directories,
                                     VerificationReport& report);

}  // namespace brindle
