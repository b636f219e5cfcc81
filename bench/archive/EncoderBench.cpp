// The LZSS encoder's levels on 16 MiB of every kind of data in the benchmark
// corpus (support/DataKinds.h: prose, source code, tables, tile maps,
// pictures, sound, machine code, records, random bytes, and the two kinds the
// encoder was first tuned on), as 16 pieces of 1 MiB in 16 KiB chunks, beside
// the classic 1989 design (ClassicLzssEncoder). Each run reports its speed
// (input bytes per second) and these counters:
//   ratio        compressed bytes, chunk headers included, over input bytes
//   above_min_%  how much larger the output is than Best's, the exact minimum
//   x_classic    speed as a multiple of the classic encoder's on the same data
//   x_classic_cpu  the same by CPU time (all threads): what each core does,
//                whatever else the machine runs at the time
// The classic encoder is timed once per data kind, single-threaded, when it is
// first needed; its output is checked to decode to the input. Speeds are wall
// time; the CPU column is the whole process's, all threads together.

#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <map>
#include <stdexcept>
#include <string>

#include "ClassicLzssEncoder.h"
#include "archive/format/ChunkFormat.h"
#include "archive/lzss/encoder/LzssCompression.h"
#include "archive/write/ChunkEncoding.h"
#include "support/ArchiveWriter.h"
#include "support/DataKinds.h"
#include "support/LzssEncoder.h"

namespace {

using brindle::CompressionLevel;
using brindle::testing::Bytes;
using brindle::testing::DataKind;

constexpr std::size_t kPieceSize = 1 << 20;
constexpr std::size_t kPieces = 16;
constexpr std::size_t kChunkSize = 16 << 10;

// The same pieces as the pack benchmark's files (seeds 1000 on), made when
// first needed.
const Bytes& Data(DataKind kind) {
  static std::map<DataKind, Bytes> data;
  auto found = data.find(kind);
  if (found != data.end()) return found->second;
  Bytes all;
  all.reserve(kPieces * kPieceSize);
  for (std::size_t i = 0; i < kPieces; ++i) {
    Bytes piece =
        brindle::testing::GenerateData(kind, kPieceSize, static_cast<std::uint32_t>(1000 + i));
    all.insert(all.end(), piece.begin(), piece.end());
  }
  return data.emplace(kind, std::move(all)).first->second;
}

struct Reference {
  std::size_t minimumSize = 0;  // Best's output
  double classicBytesPerSecond = 0;
  double classicBytesPerCpuSecond = 0;
  std::size_t classicSize = 0;
};

// A chunk as the classic encoder leaves it: its stream, or stored when that
// is no smaller; two bytes of header either way.
std::size_t ClassicFramedSize(std::size_t streamSize, std::size_t chunkSize) {
  return 2 + std::min(streamSize, chunkSize);
}

// CPU time of the whole process, every thread included.
double CpuSeconds() {
  return static_cast<double>(std::clock()) / CLOCKS_PER_SEC;
}

const Reference& ReferenceFor(DataKind kind) {
  static std::map<DataKind, Reference> references;
  auto found = references.find(kind);
  if (found != references.end()) return found->second;
  const Bytes& data = Data(kind);
  Reference reference;
  reference.minimumSize = brindle::EncodeChunks(data, kChunkSize, CompressionLevel::Best, 2).size();
  brindle::bench::ClassicLzssEncoder classic;
  auto start = std::chrono::steady_clock::now();
  double startCpu = CpuSeconds();
  std::vector<Bytes> streams;
  for (std::size_t at = 0; at < data.size(); at += kChunkSize) {
    streams.push_back(
        classic.Encode(std::span(data).subspan(at, std::min(kChunkSize, data.size() - at))));
  }
  std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - start;
  reference.classicBytesPerSecond = static_cast<double>(data.size()) / seconds.count();
  reference.classicBytesPerCpuSecond = static_cast<double>(data.size()) / (CpuSeconds() - startCpu);
  for (std::size_t i = 0; i < streams.size(); ++i) {
    std::size_t at = i * kChunkSize;
    std::size_t length = std::min(kChunkSize, data.size() - at);
    if (brindle::testing::ReferenceLzssDecode(streams[i]) !=
        Bytes(data.begin() + static_cast<std::ptrdiff_t>(at),
              data.begin() + static_cast<std::ptrdiff_t>(at + length))) {
      throw std::runtime_error("classic encoder round trip failed");
    }
    reference.classicSize += ClassicFramedSize(streams[i].size(), length);
  }
  return references.emplace(kind, reference).first->second;
}

void SetCounters(benchmark::State& state, DataKind kind, std::size_t outputSize) {
  const Reference& reference = ReferenceFor(kind);
  const Bytes& data = Data(kind);
  state.SetBytesProcessed(static_cast<std::int64_t>(data.size()) * state.iterations());
  state.counters["ratio"] = static_cast<double>(outputSize) / static_cast<double>(data.size());
  state.counters["above_min_%"] =
      100.0 * (static_cast<double>(outputSize) / static_cast<double>(reference.minimumSize) - 1.0);
  double bytesPerSecond = static_cast<double>(data.size()) *
                          static_cast<double>(state.iterations()) /
                          state.counters.find("seconds")->second;
  double bytesPerCpuSecond = static_cast<double>(data.size()) *
                             static_cast<double>(state.iterations()) /
                             state.counters.find("cpu_seconds")->second;
  state.counters.erase("seconds");
  state.counters.erase("cpu_seconds");
  state.counters["x_classic"] = bytesPerSecond / reference.classicBytesPerSecond;
  state.counters["x_classic_cpu"] = bytesPerCpuSecond / reference.classicBytesPerCpuSecond;
}

void BM_Encode(benchmark::State& state, DataKind kind, CompressionLevel level) {
  const Bytes& data = Data(kind);
  ReferenceFor(kind);
  auto jobs = static_cast<unsigned>(state.range(0));
  std::size_t outputSize = 0;
  double seconds = 0;
  double cpuSeconds = 0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    double startCpu = CpuSeconds();
    Bytes out = brindle::EncodeChunks(data, kChunkSize, level, jobs);
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    cpuSeconds += CpuSeconds() - startCpu;
    outputSize = out.size();
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["seconds"] = seconds;
  state.counters["cpu_seconds"] = cpuSeconds;
  SetCounters(state, kind, outputSize);
}

void BM_ClassicEncoder(benchmark::State& state, DataKind kind) {
  const Bytes& data = Data(kind);
  brindle::bench::ClassicLzssEncoder classic;
  std::size_t outputSize = 0;
  double seconds = 0;
  double cpuSeconds = 0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    double startCpu = CpuSeconds();
    outputSize = 0;
    for (std::size_t at = 0; at < data.size(); at += kChunkSize) {
      std::size_t length = std::min(kChunkSize, data.size() - at);
      outputSize +=
          ClassicFramedSize(classic.Encode(std::span(data).subspan(at, length)).size(), length);
    }
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    cpuSeconds += CpuSeconds() - startCpu;
  }
  state.counters["seconds"] = seconds;
  state.counters["cpu_seconds"] = cpuSeconds;
  SetCounters(state, kind, outputSize);
}

// BM_Encode/KIND_LEVEL/JOBS and BM_ClassicEncoder/KIND, kind by kind.
const bool kRegistered = [] {
  for (DataKind kind : brindle::testing::kAllDataKinds) {
    const std::string name(brindle::testing::DataKindName(kind));
    for (CompressionLevel level :
         {CompressionLevel::Fast, CompressionLevel::Default, CompressionLevel::Best}) {
      benchmark::RegisterBenchmark(
          ("BM_Encode/" + name + "_" + CompressionLevelName(level)).c_str(), BM_Encode, kind, level)
          ->Arg(1)
          ->Arg(2)
          ->Unit(benchmark::kMillisecond)
          ->MeasureProcessCPUTime()
          ->UseRealTime()
          ->MinTime(0.5);
    }
    benchmark::RegisterBenchmark(("BM_ClassicEncoder/" + name).c_str(), BM_ClassicEncoder, kind)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
  }
  return true;
}();

}  // namespace
