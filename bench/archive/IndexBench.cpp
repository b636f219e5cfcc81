// Loading the directory tree and listing one directory, from a file in the
// page cache. BM_ReadWholeFile reads the same file the way `cat` does, as the
// yardstick for the load.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

#include "archive/Hooks.h"
#include "archive/format/ArchiveState.h"
#include "archive/format/Listing.h"
#include "support/ArchiveWriter.h"

namespace {

using brindle::testing::ArchiveWriter;
using brindle::testing::TestDirectory;
using brindle::testing::TestEntry;

std::string EntryName(int n) {
  // 8.3-style names of varied length, as game archives have.
  std::string name = "FILE" + std::to_string(n);
  name += n % 3 == 0 ? ".TXT" : n % 3 == 1 ? ".BITMAP" : ".WAV";
  return name;
}

// Writes an archive of `directories` directories holding `entries` entries in
// all (the data region is empty: only the tree matters here).
std::filesystem::path MakeTreeArchive(const std::string& fileName, int directories, int entries) {
  // BRINDLE_BENCH_DIR keeps the archives in a folder of your choice, to time
  // other tools (cat) on the same file.
  static brindle::testing::TempDir temporary;
  const char* keep = std::getenv("BRINDLE_BENCH_DIR");
  std::filesystem::path path = (keep ? std::filesystem::path(keep) : temporary.path()) / fileName;
  if (std::filesystem::exists(path)) return path;
  ArchiveWriter w;
  int perDirectory = entries / directories;
  for (int d = 0; d < directories; ++d) {
    TestDirectory dir{"DIRECTORY" + std::to_string(d), {}};
    dir.entries.reserve(static_cast<std::size_t>(perDirectory));
    for (int e = 0; e < perDirectory; ++e) {
      TestEntry entry = TestEntry::Plain(EntryName(e), {});
      entry.size = e;
      entry.offset = e * 16;
      dir.entries.push_back(std::move(entry));
    }
    w.Add(std::move(dir));
  }
  brindle::testing::WriteFile(path, w.Build());
  return path;
}

void BM_ReadWholeFile(benchmark::State& state) {
  auto path = MakeTreeArchive("tree.dat", 10000, 1000000);
  std::vector<char> buffer(128 * 1024);
  std::int64_t bytes = 0;
  for (auto _ : state) {
    int fd = ::open(path.c_str(), O_RDONLY);
    ssize_t n;
    while ((n = ::read(fd, buffer.data(), buffer.size())) > 0) bytes += n;
    ::close(fd);
  }
  state.SetBytesProcessed(bytes);
}
BENCHMARK(BM_ReadWholeFile)->Unit(benchmark::kMillisecond);

void BM_LoadIndex(benchmark::State& state) {
  auto path = MakeTreeArchive("tree.dat", 10000, 1000000);
  auto size = static_cast<std::int64_t>(std::filesystem::file_size(path));
  for (auto _ : state) {
    brindle::ArchiveState archive;
    brindle::NoProgress progress;
    brindle::NoDirectoryDisplay directories;
    archive.LoadIndex(path.string(), progress, directories);
    benchmark::DoNotOptimize(archive.Index().NameCount());
  }
  state.SetBytesProcessed(size * state.iterations());
}
BENCHMARK(BM_LoadIndex)->Unit(benchmark::kMillisecond);

void BM_ListDirectory(benchmark::State& state) {
  auto path = MakeTreeArchive("one-directory.dat", 1, 100000);
  bool extended = state.range(0) != 0;
  brindle::ArchiveState archive;
  brindle::NoProgress progress;
  brindle::NoDirectoryDisplay directories;
  archive.LoadIndex(path.string(), progress, directories);
  for (auto _ : state) {
    brindle::NoEntryDisplay entries;
    brindle::ListDirectory(archive, 0, {.extended = extended}, progress, entries);
  }
  state.SetItemsProcessed(100000 * state.iterations());
  state.SetBytesProcessed(static_cast<std::int64_t>(std::filesystem::file_size(path)) *
                          state.iterations());
}
BENCHMARK(BM_ListDirectory)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
