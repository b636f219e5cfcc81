// Extracting one 64 MiB entry from an archive file to a file in a temporary
// folder, plain and LZSS-chunked. BM_CatCopy runs `cat SOURCE > DEST` on the
// plain entry's archive, the yardstick for the plain copy.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "archive/entry/EntryExtraction.h"
#include "archive/format/ArchiveFormat.h"
#include "support/ArchiveWriter.h"
#include "support/LzssEncoder.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using brindle::testing::ArchiveWriter;
using brindle::testing::Bytes;
using brindle::testing::TestEntry;

constexpr std::int32_t kEntrySize = 64 * 1024 * 1024;

// BRINDLE_BENCH_DIR keeps the archives in a folder of your choice, to time
// other tools (cat) on the same file.
fs::path BenchFolder() {
  static brindle::testing::TempDir temporary;
  const char* keep = std::getenv("BRINDLE_BENCH_DIR");
  return keep ? fs::path(keep) : temporary.path();
}

// Mixed content: text-like runs, small numbers and noise.
Bytes MixedData(std::size_t size, std::uint32_t seed) {
  static const char* const kWords[] = {"torch ", "stone ",   "the ",   "of ",   "gate ",
                                       "rune ",  "opens.\n", "wall, ", "deep ", "a "};
  std::mt19937 random(seed);
  Bytes out;
  out.reserve(size + 64);
  while (out.size() < size) {
    switch (random() % 3) {
      case 0: {
        const char* word = kWords[random() % std::size(kWords)];
        out.insert(out.end(), word, word + std::strlen(word));
        break;
      }
      case 1:
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(random() % 8));
        break;
      default:
        out.push_back(static_cast<std::uint8_t>(random()));
        break;
    }
  }
  out.resize(size);
  return out;
}

// An archive of one directory with one entry of kEntrySize bytes; returns
// its path and the entry's Offset.
struct BenchArchive {
  fs::path path;
  std::int32_t offset = 0;
  std::int32_t type = 0;
};

BenchArchive MakeArchive(const std::string& fileName, std::int32_t type) {
  BenchArchive archive{BenchFolder() / fileName, 0, type};
  Bytes stored;
  if (type == brindle::EntryTypePlain) {
    stored = MixedData(kEntrySize, 1);
  } else {
    // 16 different chunks of 65536 decoded bytes each, repeated.
    std::vector<Bytes> chunks;
    for (std::uint32_t n = 0; n < 16; ++n) {
      chunks.push_back(brindle::testing::LzssChunks(MixedData(65536, n + 10)));
    }
    for (std::size_t n = 0; n < kEntrySize / 65536; ++n) {
      brindle::testing::PutBytes(stored, chunks[n % chunks.size()]);
    }
  }
  ArchiveWriter writer;
  TestEntry entry = type == brindle::EntryTypePlain
                        ? TestEntry::Plain("ENTRY.BIN", std::move(stored))
                        : TestEntry::Chunked("ENTRY.BIN", std::move(stored), kEntrySize);
  writer.Add({"bench", {entry}});
  archive.offset = static_cast<std::int32_t>(writer.LayoutOf().dataStart);
  if (!fs::exists(archive.path) ||
      fs::file_size(archive.path) !=
          archive.offset + writer.directories[0].entries[0].stored.size()) {
    brindle::testing::WriteFile(archive.path, writer.Build());
  }
  return archive;
}

const BenchArchive& PlainArchive() {
  static const BenchArchive archive = MakeArchive("plain-64m.dat", brindle::EntryTypePlain);
  return archive;
}

const BenchArchive& LzssArchive() {
  static const BenchArchive archive = MakeArchive("lzss-64m.dat", brindle::EntryTypeLzss);
  return archive;
}

void BM_ExtractEntry(benchmark::State& state, const BenchArchive& (*which)()) {
  const BenchArchive& source = which();
  std::string output = (BenchFolder() / "extracted.bin").string();
  const brindle::HeldFolder folder = brindle::HeldFolder::Open(BenchFolder().string());
  brindle::ArchiveStream archive(brindle::FileSource::Open(source.path.string()));
  brindle::TransferBuffer buffer;
  for (auto _ : state) {
    archive.Seek(source.offset);
    brindle::ExtractEntry(archive, folder, "extracted.bin", kEntrySize, source.type, buffer);
  }
  if (fs::file_size(output) != static_cast<std::uintmax_t>(kEntrySize)) {
    state.SkipWithError("wrong output size");
  }
  state.SetBytesProcessed(std::int64_t{kEntrySize} * state.iterations());
}
BENCHMARK_CAPTURE(BM_ExtractEntry, plain, PlainArchive)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ExtractEntry, lzss, LzssArchive)->Unit(benchmark::kMillisecond);

// `cat SOURCE > DEST`, as a shell runs it: the output file is created (or
// truncated) and handed to cat as its standard output.
void BM_CatCopy(benchmark::State& state) {
  const BenchArchive& source = PlainArchive();
  std::string output = (BenchFolder() / "cat-copy.bin").string();
  std::string sourcePath = source.path.string();
  char cat[] = "cat";
  char* arguments[] = {cat, sourcePath.data(), nullptr};
  for (auto _ : state) {
    int descriptor = ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, descriptor, STDOUT_FILENO);
    pid_t child = 0;
    int failed = posix_spawnp(&child, "cat", &actions, nullptr, arguments, environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(descriptor);
    int status = 0;
    if (failed != 0 || ::waitpid(child, &status, 0) < 0 || status != 0) {
      state.SkipWithError("cat failed");
      break;
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(fs::file_size(source.path)) *
                          state.iterations());
}
BENCHMARK(BM_CatCopy)->Unit(benchmark::kMillisecond);

}  // namespace
