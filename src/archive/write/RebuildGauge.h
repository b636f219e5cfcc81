#pragma once

// A rebuild's progress on a gauge, by the bytes it reads: a gauge whose
// maximum is a signed 32-bit count cannot take an archive's bytes as they
// are, so they are scaled down until the total fits. The gauge starts at
// 0 when the rebuild has made its plan, whatever it showed before (a load's
// 100%), and moves with every piece read, so that one large entry moves it
// and a gauge that throws from SetPosition (a stop asked for) stops the
// rebuild within that piece.

#include <cstdint>
#include <string>

#include "archive/Hooks.h"
#include "archive/write/ArchiveRebuild.h"

namespace brindle {

// Tells nothing of the entries themselves; a report that also wants those
// derives from it and overrides them.
class RebuildGauge : public RebuildReport {
 public:
  explicit RebuildGauge(ProgressHook& gauge) : gauge_(gauge) {}

  void PlannedBytes(std::int64_t bytes) override;
  void Progressed(std::int64_t bytes) override;

  void Removed(const std::string&, const EntryRecord&) override {}
  void Copied(const std::string&, const EntryRecord&, std::int64_t) override {}
  void Replaced(const std::string&, const EntryRecord&, std::int64_t) override {}
  void Added(const std::string&, const EntryRecord&, std::int64_t) override {}
  void Finished(const RebuildSummary&) override {}

 private:
  ProgressHook& gauge_;
  std::int64_t scale_ = 1;  // bytes per step of the gauge
};

}  // namespace brindle
