// The error report's text rule and the handler guard, and the hand-off of
// progress from the worker to the progress window.

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <thread>

#include "archive/Failures.h"
#include "ui/logic/BoxFace.h"
#include "ui/logic/FakeFaces.h"
#include "ui/logic/WorkProgress.h"

namespace {

using namespace brindle::ui::logic;

TEST(ErrorReportTest, TextGetsAFullStopUnlessItEndsAtOrBelowIt) {
  const std::pair<std::string, std::string> cases[] = {
      {"Read beyond end of file", "Read beyond end of file."},
      {"Value must be between 1 and 2147483647", "Value must be between 1 and 2147483647."},
      {"Done.", "Done."},
      {"Done!", "Done!"},
      {"I/O error -", "I/O error -"},
      {"a,", "a,"},
      {"a/", "a/."},
      {"caf\xE9", "caf\xE9."},  // a byte above 127 sorts above '.'
      {"", ""},
  };
  for (const auto& [message, shown] : cases) EXPECT_EQ(ErrorReportText(message), shown);
}

struct RecordingFace final : BoxFace {
  std::vector<Box> boxes;
  void ShowBox(const Box& box) override { boxes.push_back(box); }
};

TEST(ErrorReportTest, HandlerShowsAFailureWithTheStopSignAndTheApplicationTitle) {
  RecordingFace face;
  RunHandler(face, [] { throw brindle::IoFailure::ReadBeyondEnd(); });
  RunHandler(face, [] { throw std::out_of_range("Index out of range"); });
  RunHandler(face, [] {});
  EXPECT_EQ(
      face.boxes,
      (std::vector<Box>{{"Dunmarrow 1 Brindle!", BoxIcon::Error, "Read beyond end of file.", ""},
                        {"Dunmarrow 1 Brindle!", BoxIcon::Error, "Index out of range.", ""}}));
}

// The worker hands on only what the gauge shows (a new maximum or a new
// whole percent) and keeps the rules itself; a stop asked for is honoured
// at the next step.
TEST(WorkProgressTest, HandsOnWholePercentsAndCarriesTheStop) {
  std::atomic<bool> stop{false};
  WorkProgress progress(100, 0, stop);
  std::thread worker([&] {
    progress.SetMax(1000);
    for (std::int32_t k = 1; k <= 555; ++k) progress.SetPosition(k);
  });
  worker.join();
  EXPECT_EQ(progress.LatestMax(), 1000);
  EXPECT_EQ(progress.LatestPosition(), 550);  // the last whole percent
  EXPECT_EQ(progress.Position(), 555);        // what the core reads back
  EXPECT_EQ(progress.Max(), 1000);
  EXPECT_THROW(progress.SetMax(-1), brindle::RangeFailure);

  stop = true;
  EXPECT_THROW(progress.SetPosition(556), CommandStopped);
  EXPECT_EQ(progress.Position(), 555);
}

// The window shows the worker's latest values at each tick and, once the
// work has ended, its exact last ones before the finish step runs; a load
// is not stopped by Escape, a failure reaches the finish step.
TEST(ProgressWindowTest, TicksShowTheWorkAndFinishOnTheTickingThread) {
  logictest::Screen screen;
  logictest::FakeProgressFace face(screen);
  ProgressWindow window(face);
  std::atomic<bool> go{false};
  bool finished = false;
  std::exception_ptr failure;
  window.Run(
      [&](brindle::ProgressHook& progress) {
        progress.SetMax(300);
        progress.SetPosition(3);
        while (!go) std::this_thread::yield();
        progress.SetPosition(299);
        throw brindle::Failure("late");
      },
      [&](std::exception_ptr thrown) {
        finished = true;
        failure = thrown;
        EXPECT_EQ(face.position, 299);
        EXPECT_FALSE(face.ticking);
      },
      false);
  EXPECT_TRUE(face.shown);
  EXPECT_TRUE(face.ticking);
  EXPECT_TRUE(window.Shown());
  while (face.position != 3) window.Tick();
  EXPECT_EQ(face.maximum, 300);
  window.EscapePressed();  // not stoppable: runs on
  go = true;
  while (window.Running()) window.Tick();
  EXPECT_TRUE(finished);
  ASSERT_TRUE(failure);
  EXPECT_THROW(std::rethrow_exception(failure), brindle::Failure);
  // The command hides the window itself.
  EXPECT_TRUE(face.shown);
  window.Hide();
  EXPECT_FALSE(face.shown);
}

}  // namespace
