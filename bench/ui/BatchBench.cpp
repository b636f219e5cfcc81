// "Extract folder" on a directory of 1,000 entries, 64 MiB in all, half of
// them stored plain and half in LZSS chunks made by the test encoder from
// text-like data: the whole command as the button starts it (chooser
// answered, progress window up, the final message box answered), and beside
// it the same work without windows, and `cp -r` of the files it writes, the
// floor that any extraction into the same folder has to pay.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTreeWidget>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "BenchWindows.h"
#include "archive/GaugeModel.h"
#include "archive/format/ArchiveState.h"
#include "archive/output/DirectoryExtraction.h"
#include "archive/output/Extraction.h"
#include "support/ArchiveWriter.h"
#include "support/LzssEncoder.h"
#include "support/SampleData.h"
#include "ui/qt/DialogSeam.h"
#include "ui/qt/MainFormUnit.h"
#include "ui/qt/MouseClickTree.h"
#include "ui/qt/Startup.h"

using namespace brindle::testing;
namespace fs = std::filesystem;

namespace {

constexpr int kEntries = 1000;
// 1,000 entries of this size make 64 MiB.
constexpr std::size_t kEntrySize = (64u << 20) / kEntries;
constexpr std::int64_t kTotalBytes = static_cast<std::int64_t>(kEntrySize) * kEntries;

// The archive, written once: one directory, plain and LZSS entries by turns,
// each with its own data.
struct BenchArchive {
  TempDir folder;
  std::string path = (folder / "batch.dat").string();

  BenchArchive() {
    TestDirectory directory{"BATCH", {}};
    for (int i = 0; i < kEntries; ++i) {
      const std::string name = "FILE" + std::to_string(1000 + i) + (i % 2 ? ".LZ" : ".TXT");
      Bytes data = brindle::testing::ProseLike(kEntrySize, static_cast<std::uint32_t>(i));
      if (i % 2) {
        directory.entries.push_back(
            TestEntry::Chunked(name, LzssChunks(data), static_cast<std::int32_t>(kEntrySize)));
      } else {
        directory.entries.push_back(TestEntry::Plain(name, std::move(data)));
      }
    }
    ArchiveWriter archive;
    archive.Add(std::move(directory));
    WriteFile(path, archive.Build());
  }
};

const BenchArchive& Archive() {
  static const BenchArchive archive;
  return archive;
}

// Checks what a batch wrote: every file there, each of its full size.
bool WroteEverything(const fs::path& folder) {
  int files = 0;
  for (const auto& item : fs::directory_iterator(folder)) {
    if (item.file_size() != kEntrySize) return false;
    ++files;
  }
  return files == kEntries;
}

void EmptyFolder(const fs::path& folder) {
  fs::remove_all(folder);
  fs::create_directory(folder);
}

// The whole "Extract folder" command into an empty folder each time.
void BM_ExtractFolderCommand(benchmark::State& state) {
  TempDir out;
  benchwindows::ShownMainWindow window(Archive().path, QString::fromStdString(out.path().string()));

  for (auto _ : state) {
    state.PauseTiming();
    EmptyFolder(out.path());
    window.dialogs.lastMessage.clear();
    state.ResumeTiming();
    window.ExtractFolder();
  }
  if (window.dialogs.lastMessage != "Done extracting files!" || !WroteEverything(out.path()))
    state.SkipWithError("not extracted");
  state.SetBytesProcessed(state.iterations() * kTotalBytes);
}
BENCHMARK(BM_ExtractFolderCommand)->Unit(benchmark::kMillisecond)->UseRealTime();

// The core's batch alone, with no windows.
void BM_ExtractDirectoryCore(benchmark::State& state) {
  TempDir out;
  brindle::ArchiveState archive;
  brindle::GaugeModel progress;
  brindle::NoDirectoryDisplay directories;
  archive.LoadIndex(Archive().path, progress, directories);
  brindle::TransferBuffer buffer;
  const brindle::EntryFilter all = [](std::int32_t, const brindle::EntryRecord&) { return true; };
  for (auto _ : state) {
    state.PauseTiming();
    EmptyFolder(out.path());
    state.ResumeTiming();
    brindle::ExtractDirectory(archive, 0, out.path().string(), progress, all, buffer);
  }
  if (!WroteEverything(out.path())) state.SkipWithError("not extracted");
  state.SetBytesProcessed(state.iterations() * kTotalBytes);
}
BENCHMARK(BM_ExtractDirectoryCore)->Unit(benchmark::kMillisecond)->UseRealTime();

// `cp -r` of the files the batch writes, into a folder that does not exist
// yet, as the batch's target is empty.
void BM_CopyOutputWithCp(benchmark::State& state) {
  TempDir work;
  const fs::path source = work / "source";
  const fs::path copy = work / "copy";
  {
    brindle::ArchiveState archive;
    brindle::GaugeModel progress;
    brindle::NoDirectoryDisplay directories;
    archive.LoadIndex(Archive().path, progress, directories);
    brindle::TransferBuffer buffer;
    fs::create_directory(source);
    brindle::ExtractDirectory(
        archive, 0, source.string(), progress,
        [](std::int32_t, const brindle::EntryRecord&) { return true; }, buffer);
  }
  const std::string command = "cp -r '" + source.string() + "' '" + copy.string() + "'";
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove_all(copy);
    state.ResumeTiming();
    if (std::system(command.c_str()) != 0) state.SkipWithError("cp failed");
  }
  if (!WroteEverything(copy)) state.SkipWithError("not copied");
  state.SetBytesProcessed(state.iterations() * kTotalBytes);
}
BENCHMARK(BM_CopyOutputWithCp)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
