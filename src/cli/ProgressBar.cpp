/*
 * Draws one progress line on standard error and redraws it in place. Counts are stored at once but
 * reach the screen only through Draw, which SetEntriesDone calls; bytes added by AddBytes show
 * with the next draw.
 */
#include "cli/ProgressBar.h"

#include <unistd.h>

#include <cstdio>
#include <string>

#include "cli/TextOutput.h"

namespace brindle::cli {
namespace {

constexpr int kBarWidth = 30;
constexpr auto kRedrawInterval = std::chrono::milliseconds(100);

std::string ByteText(std::int64_t bytes) {
  char text[32];
  if (bytes < 1024 * 1024) {
    std::snprintf(text, sizeof text, "%.1f KiB", static_cast<double>(bytes) / 1024);
  } else {
    std::snprintf(text, sizeof text, "%.1f MiB", static_cast<double>(bytes) / (1024 * 1024));
  }
  return text;
}

}  // namespace

ProgressBar::ProgressBar() : enabled_(::isatty(STDERR_FILENO) == 1) {}

ProgressBar::~ProgressBar() {
  Clear();
}

void ProgressBar::SetEntriesDone(std::int64_t done) {
  entriesDone_ = done;
  Draw();
}

void ProgressBar::AddBytes(std::int64_t bytes) {
  bytes_ += bytes;
}

void ProgressBar::Clear() {
  if (!drawn_) return;
  // Goes back to the start of the line and erases it to the end.
  PrintError("\r\x1b[K");
  std::fflush(stderr);
  drawn_ = false;
}

void ProgressBar::Draw() {
  if (!enabled_) return;
  auto now = std::chrono::steady_clock::now();
  // An update within 100 ms of the last draw is stored but not shown. After Clear the bar is not
  // drawn, so the next update shows at once.
  if (drawn_ && now - lastDraw_ < kRedrawInterval) return;
  lastDraw_ = now;

  std::string line = "\r[";
  int filled = 0;
  if (totalEntries_ > 0) {
    std::int64_t done = entriesDone_ < totalEntries_ ? entriesDone_ : totalEntries_;
    // Multiplying before dividing keeps the fraction: 5 of 20 entries give 5 * 30 / 20 = 7 marks.
    // The cap on done keeps the count of dots from going below zero.
    filled = static_cast<int>(done * kBarWidth / totalEntries_);
  }
  line.append(static_cast<std::size_t>(filled), '#');
  line.append(static_cast<std::size_t>(kBarWidth - filled), '.');
  line += "] " + std::to_string(entriesDone_);
  if (totalEntries_ > 0) line += "/" + std::to_string(totalEntries_);
  line += " entries, " + ByteText(bytes_) + "\x1b[K";
  PrintError(line);
  std::fflush(stderr);
  drawn_ = true;
}

void DirectoryProgress::SetPosition(std::int32_t position) {
  position_ = position;
  bar_.SetEntriesDone(entriesBefore_ + position_);
}

}  // namespace brindle::cli
