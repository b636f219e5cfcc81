// How long brindle.exe takes to list one big directory: the real main
// window made as the program makes it, an archive of one directory of N
// entries loaded, and a click on its node timed until every row is in the
// list and the list has painted. Each count is listed several times; the
// fastest and the median run are reported, beside the core's reading of the
// same records with no window at all.
//
//   win32_listing_bench.exe [RUNS] [ENTRIES...]   (defaults: 5 10000 100000)
//
// Run it under wine on an X display: bench/win32/run-listing-bench.sh does.

#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "archive/GaugeModel.h"
#include "archive/Hooks.h"
#include "archive/format/ArchiveState.h"
#include "archive/format/Listing.h"
#include "support/ArchiveWriter.h"
#include "ui/win32/Win32Dialogs.h"
#include "ui/win32/Win32Text.h"
#include "ui/win32/Win32Window.h"
#include "ui/win32/Win32Windows.h"

namespace {

using namespace brindle::win32;
using Clock = std::chrono::steady_clock;

// Opens the archive it is given and prints any box: a bench run shows none.
class BenchDialogs final : public Win32Dialogs {
 public:
  std::wstring archive;
  int boxes = 0;

  void ShowBox(HWND, const brindle::ui::logic::Box& box) override {
    ++boxes;
    std::fprintf(stderr, "box: %s\n%s\n", box.text.c_str(), box.details.c_str());
  }
  std::optional<std::wstring> AskArchive(HWND) override { return archive; }
  std::optional<std::wstring> AskFolderName(HWND) override { return std::nullopt; }
  brindle::ui::logic::OpenResult OpenFile(const std::wstring&) override {
    return brindle::ui::logic::OpenResult::Failed;
  }
  std::vector<std::wstring> AskFiles(HWND, const std::wstring&, bool) override { return {}; }
  std::optional<std::wstring> AskNewArchive(HWND) override { return std::nullopt; }
  std::optional<std::wstring> AskDirectoryName(HWND) override { return std::nullopt; }
  bool Ask(HWND, const brindle::ui::logic::Question&) override { return false; }
  brindle::ui::logic::UnsavedAnswer AskUnsaved(HWND, const brindle::ui::logic::Question&) override {
    return brindle::ui::logic::UnsavedAnswer::Cancel;
  }
};

// Runs the thread's messages, as the program's loop does, until done() or a
// minute has passed.
bool PumpUntil(const std::function<bool()>& done) {
  const auto end = Clock::now() + std::chrono::minutes(1);
  while (!done()) {
    if (Clock::now() > end) return false;
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      if (TakeWindowKeys(message)) continue;
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 1, QS_ALLINPUT);
  }
  return true;
}

// One directory of count records with extended details to show; a listing
// reads the records only, so the data they point at is left out.
void WriteArchive(const std::filesystem::path& path, int count) {
  brindle::testing::TestDirectory directory{"BIG", {}};
  directory.entries.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    auto entry =
        brindle::testing::TestEntry::Plain("FILE" + std::to_string(100000 + i) + ".BIN", {});
    entry.type = i % 3 ? 32 : 64;
    entry.offset = 0x10000 + 37 * i;
    entry.size = 1000 + i;
    directory.entries.push_back(std::move(entry));
  }
  brindle::testing::ArchiveWriter archive;
  archive.Add(std::move(directory));
  brindle::testing::WriteFile(path, archive.Build());
}

double Milliseconds(Clock::duration time) {
  return std::chrono::duration<double, std::milli>(time).count();
}

// The core alone: the records read and their texts made, shown nowhere.
double CoreListing(const std::string& path) {
  brindle::ArchiveState archive;
  brindle::GaugeModel progress;
  brindle::NoDirectoryDisplay directories;
  archive.LoadIndex(path, progress, directories);
  brindle::NoEntryDisplay entries;
  const auto start = Clock::now();
  brindle::ListDirectory(archive, 0, {.extended = true}, progress, entries);
  return Milliseconds(Clock::now() - start);
}

// A click on the tree's only node, as the tree reports it, timed until the
// list holds count rows, the label says so and the list has painted them.
std::optional<double> WindowListing(Win32Windows& windows, int count) {
  HWND main = windows.mainFace.Handle();
  HWND tree = windows.mainFace.Control(kMainTreeView1);
  HWND list = windows.mainFace.Control(kMainListView1);
  HWND label = windows.mainFace.Control(kMainLabel1);
  const std::wstring listed = std::to_wstring(count) + L" files in this folder";
  // First a click with no node selected, which empties the list.
  TreeView_SelectItem(tree, nullptr);
  NMHDR click{tree, static_cast<UINT_PTR>(kMainTreeView1), static_cast<UINT>(NM_CLICK)};
  SendMessageW(main, WM_NOTIFY, click.idFrom, reinterpret_cast<LPARAM>(&click));
  if (!PumpUntil([&] { return ListView_GetItemCount(list) == 0 && WindowText(label).empty(); })) {
    return std::nullopt;
  }
  const auto start = Clock::now();
  TreeView_SelectItem(tree, TreeView_GetRoot(tree));
  SendMessageW(main, WM_NOTIFY, click.idFrom, reinterpret_cast<LPARAM>(&click));
  if (!PumpUntil(
          [&] { return ListView_GetItemCount(list) == count && WindowText(label) == listed; })) {
    return std::nullopt;
  }
  RedrawWindow(list, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  return Milliseconds(Clock::now() - start);
}

}  // namespace

int main(int argc, char** argv) {
  int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  std::vector<int> counts;
  for (int i = 2; i < argc; ++i) counts.push_back(std::atoi(argv[i]));
  if (counts.empty()) counts = {10000, 100000};

  brindle::testing::TempDir folder;
  BenchDialogs dialogs;
  Win32Windows windows(dialogs);
  ShowWindow(windows.mainFace.Handle(), SW_SHOW);
  UpdateWindow(windows.mainFace.Handle());

  std::printf("%10s %10s %12s %12s\n", "rows", "core ms", "window min", "window median");
  for (int count : counts) {
    const std::filesystem::path archive = folder / ("BIG" + std::to_string(count) + ".DAT");
    WriteArchive(archive, count);
    dialogs.archive = archive.wstring();
    SendMessageW(windows.mainFace.Control(kMainButton2), BM_CLICK, 0, 0);
    if (!PumpUntil([&] { return !windows.main.CommandRunning(); }) || dialogs.boxes) return 1;

    const double core = CoreListing(Bytes(archive.wstring()));
    std::vector<double> times;
    for (int run = 0; run < runs; ++run) {
      const std::optional<double> time = WindowListing(windows, count);
      if (!time) {
        std::fprintf(stderr, "%d rows: not listed within a minute\n", count);
        return 1;
      }
      times.push_back(*time);
    }
    std::sort(times.begin(), times.end());
    std::printf("%10d %10.1f %12.1f %12.1f\n", count, core, times.front(), times[times.size() / 2]);
    std::fflush(stdout);
  }
  return 0;
}
