// Verification of an archive whose entries share one run of chunks: 20,000
// entries pointing at the same 1 MiB of LZSS data must cost about what one
// entry costs, since each distinct piece of data is decoded once.
//
//   archive_bench --benchmark_filter=VerifySharedRun

#include <benchmark/benchmark.h>

#include <memory>

#include "archive/entry/EntryVerification.h"
#include "archive/format/ArchiveState.h"
#include "support/ArchiveWriter.h"
#include "support/LzssEncoder.h"
#include "support/SampleData.h"

namespace {

using brindle::testing::ArchiveWriter;
using brindle::testing::Bytes;
using brindle::testing::TestEntry;

// count entries, every one pointing at the first one's chunks, with Sizes
// that differ by a byte (so that no two records are alike).
Bytes SharedRunArchive(int count) {
  const Bytes text = brindle::testing::WordText(1 << 20, 7);
  Bytes chunks;
  for (std::size_t at = 0; at < text.size(); at += 16384) {
    const Bytes piece(
        text.begin() + static_cast<std::ptrdiff_t>(at),
        text.begin() + static_cast<std::ptrdiff_t>(std::min(at + 16384, text.size())));
    brindle::testing::PutBytes(chunks,
                               brindle::testing::LzssChunk(brindle::testing::LzssEncode(piece)));
  }
  const auto size = static_cast<std::int32_t>(text.size());
  brindle::testing::TestDirectory directory{"Shared", {TestEntry::Chunked("E0", chunks, size)}};
  for (int i = 1; i < count; ++i) {
    TestEntry entry = TestEntry::Chunked("E" + std::to_string(i), {}, size - i);
    entry.offset = 0;
    directory.entries.push_back(entry);
  }
  ArchiveWriter writer;
  writer.Add(directory);
  const auto dataStart = static_cast<std::int32_t>(writer.LayoutOf().dataStart);
  for (std::size_t i = 1; i < writer.directories[0].entries.size(); ++i) {
    writer.directories[0].entries[i].offset = dataStart;
  }
  return writer.Build();
}

void BM_VerifySharedRun(benchmark::State& state) {
  const Bytes archive = SharedRunArchive(static_cast<int>(state.range(0)));
  brindle::TransferBuffer buffer;
  for (auto _ : state) {
    brindle::ArchiveState loaded;
    brindle::NoProgress progress;
    brindle::NoDirectoryDisplay directories;
    loaded.LoadIndex(std::make_unique<brindle::MemorySource>(archive), progress, directories);
    brindle::SharedDataVerdicts shared;
    std::int64_t damaged = 0;
    brindle::VerifyDirectory(
        loaded, 0, progress,
        [&](std::int32_t, const brindle::EntryRecord&, const brindle::EntryVerdict& verdict) {
          damaged += verdict.Sound() ? 0 : 1;
        },
        buffer, &shared);
    benchmark::DoNotOptimize(damaged);
  }
}
BENCHMARK(BM_VerifySharedRun)->Arg(1)->Arg(20000)->Unit(benchmark::kMillisecond);

}  // namespace
