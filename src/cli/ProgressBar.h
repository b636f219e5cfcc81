#pragma once

// The progress of extract, verify, repack and pack on standard error: a bar
// with the count of entries and of bytes, redrawn in place. It is drawn only
// while standard error is a terminal; in a pipe or a file it stays silent,
// so that scripts see only what they asked for.

#include <chrono>
#include <cstdint>

#include "archive/Hooks.h"

namespace brindle::cli {

class ProgressBar {
 public:
  // Draws on standard error when it is a terminal.
  ProgressBar();
  ~ProgressBar();
  ProgressBar(const ProgressBar&) = delete;
  ProgressBar& operator=(const ProgressBar&) = delete;

  bool Shown() const { return enabled_; }
  void SetTotalEntries(std::int64_t total) { totalEntries_ = total; }
  void SetEntriesDone(std::int64_t done);
  void AddBytes(std::int64_t bytes);
  // Takes the bar off the screen, so that a line can be written; the next
  // update draws it again.
  void Clear();

 private:
  void Draw();

  bool enabled_;
  bool drawn_ = false;
  std::int64_t totalEntries_ = 0;
  std::int64_t entriesDone_ = 0;
  std::int64_t bytes_ = 0;
  std::chrono::steady_clock::time_point lastDraw_{};
};

// The progress hook of one directory's walk: it moves the run's bar.
class DirectoryProgress : public ProgressHook {
 public:
  DirectoryProgress(ProgressBar& bar, std::int64_t entriesBefore)
      : bar_(bar), entriesBefore_(entriesBefore) {}

  void SetMax(std::int32_t) override {}
  void SetPosition(std::int32_t position) override;
  std::int32_t Position() const override { return position_; }

 private:
  std::int32_t position_ = 0;
  ProgressBar& bar_;
  std::int64_t entriesBefore_;
};

}  // namespace brindle::cli
