// Listing one directory of 100,000 entries with extended information, into
// the real ListView1 of a shown main window, and the parts of that cost:
// reading the records, filling the row model, the view taking the rows one at
// a time, and the view's first layout and paint after the command returns.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCheckBox>
#include <QTreeWidget>
#include <memory>

#include "BenchWindows.h"
#include "archive/GaugeModel.h"
#include "archive/Hooks.h"
#include "archive/format/ArchiveState.h"
#include "archive/format/Listing.h"
#include "support/ArchiveWriter.h"
#include "ui/qt/DialogSeam.h"
#include "ui/qt/EntryListModel.h"
#include "ui/qt/Gauge.h"
#include "ui/qt/MainFormUnit.h"
#include "ui/qt/MouseClickTree.h"
#include "ui/qt/ReportListView.h"
#include "ui/qt/Startup.h"

using namespace brindle::testing;

namespace {

constexpr int kEntries = 100000;

// One directory of kEntries records; the data they point at is not needed
// for a listing, so the offsets and sizes are made up.
const TempDir& ArchiveFolder() {
  static TempDir folder;
  static bool written = [] {
    TestDirectory directory{"BIG", {}};
    directory.entries.reserve(kEntries);
    for (int i = 0; i < kEntries; ++i) {
      TestEntry entry = TestEntry::Plain("FILE" + std::to_string(100000 + i) + ".BIN", {});
      entry.type = i % 3 ? 32 : 64;
      entry.offset = 0x10000 + 37 * i;
      entry.size = 1000 + i;
      directory.entries.push_back(std::move(entry));
    }
    ArchiveWriter archive;
    archive.Add(std::move(directory));
    WriteFile(folder / "big.dat", archive.Build());
    return true;
  }();
  (void)written;
  return folder;
}

std::string ArchivePath() {
  return (ArchiveFolder() / "big.dat").string();
}

// The core alone: reading the block and making the texts.
void BM_ReadRecords(benchmark::State& state) {
  brindle::ArchiveState archive;
  brindle::GaugeModel progress;
  brindle::NoDirectoryDisplay directories;
  archive.LoadIndex(ArchivePath(), progress, directories);
  brindle::NoEntryDisplay entries;
  for (auto _ : state) brindle::ListDirectory(archive, 0, {.extended = true}, progress, entries);
  state.SetItemsProcessed(state.iterations() * kEntries);
}
BENCHMARK(BM_ReadRecords)->Unit(benchmark::kMillisecond);

// The core filling the row model, with no view attached.
void BM_FillRowModel(benchmark::State& state) {
  brindle::ArchiveState archive;
  brindle::GaugeModel progress;
  brindle::NoDirectoryDisplay directories;
  archive.LoadIndex(ArchivePath(), progress, directories);
  brindle::ui::EntryListModel model;
  for (auto _ : state) {
    model.Clear();
    brindle::ListDirectory(archive, 0, {.extended = true}, progress, model);
  }
  state.SetItemsProcessed(state.iterations() * kEntries);
}
BENCHMARK(BM_FillRowModel)->Unit(benchmark::kMillisecond);

// The whole command as the user starts it with a click in the tree (extended
// information on): the label, clearing the list, 100,000 rows appended one at
// a time into the shown ListView1 with Gauge1 repainting, and the count.
void BM_ListIntoListView1(benchmark::State& state) {
  benchwindows::ShownMainWindow window(ArchivePath());
  window.checkBox.setChecked(state.range(0) != 0);
  for (auto _ : state) {
    window.ClickTree();
    state.PauseTiming();
    if (window.list.model()->rowCount() != kEntries || !window.dialogs.lastMessage.isEmpty()) {
      state.SkipWithError("not listed");
    }
    QApplication::processEvents();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kEntries);
}
BENCHMARK(BM_ListIntoListView1)->Arg(1)->Arg(0)->ArgName("extended")->Unit(benchmark::kMillisecond);

// The same, and then what follows when the command returns to the event loop:
// the view's deferred layout of the rows and its first paint.
void BM_ListIntoListView1AndPaint(benchmark::State& state) {
  benchwindows::ShownMainWindow window(ArchivePath());
  for (auto _ : state) {
    window.ClickTree();
    QApplication::processEvents();
    window.form.repaint();
  }
  state.SetItemsProcessed(state.iterations() * kEntries);
}
BENCHMARK(BM_ListIntoListView1AndPaint)->Unit(benchmark::kMillisecond);

// Gauge1 on its own: 100,000 position steps of which 100 change the percent
// and repaint at once.
void BM_GaugeSteps(benchmark::State& state) {
  benchwindows::ShownMainWindow window(ArchivePath());
  brindle::ui::TGauge& gauge = window.gauge;
  gauge.show();
  for (auto _ : state) {
    gauge.SetMax(kEntries);
    gauge.SetPosition(0);
    for (int k = 1; k <= kEntries; ++k) gauge.SetPosition(k);
  }
  gauge.hide();
}
BENCHMARK(BM_GaugeSteps)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  brindle::ui::SetUpApplication();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
