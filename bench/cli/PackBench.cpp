// Helper of run-pack-bench.sh:
//
//   pack-bench make FOLDER          writes FOLDER/KIND for every kind of the
//                                   benchmark corpus (support/DataKinds.h),
//                                   each 16 MiB in 16 files of 1 MiB below one
//                                   subfolder, the same pieces archive_bench
//                                   encodes (machine code: this program's own)
//   pack-bench kinds                prints the kinds' names, one a line
//   pack-bench baseline FOLDER OUT  the baseline for pack: every file below
//                                   FOLDER cut into 16 KiB chunks, each
//                                   encoded by the classic 1989 encoder and
//                                   framed (raw when it would not shrink),
//                                   written to OUT

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>

#include "ClassicLzssEncoder.h"
#include "support/ArchiveWriter.h"
#include "support/DataKinds.h"

namespace {

namespace fs = std::filesystem;
using brindle::testing::Bytes;

constexpr std::size_t kFileBytes = 1024 * 1024;
constexpr int kFiles = 16;
constexpr std::size_t kChunk = 16384;

void Make(const fs::path& folder) {
  for (brindle::testing::DataKind kind : brindle::testing::kAllDataKinds) {
    fs::path data = folder / std::string(brindle::testing::DataKindName(kind)) / "data";
    fs::create_directories(data);
    for (int i = 0; i < kFiles; ++i) {
      auto seed = static_cast<std::uint32_t>(1000 + i);
      brindle::testing::WriteFile(data / ("file" + std::to_string(i) + ".bin"),
                                  brindle::testing::GenerateData(kind, kFileBytes, seed));
    }
  }
}

int Baseline(const fs::path& folder, const fs::path& out) {
  brindle::bench::ClassicLzssEncoder encoder;
  Bytes all;
  for (const auto& item : fs::recursive_directory_iterator(folder)) {
    if (!item.is_regular_file()) continue;
    Bytes data = brindle::testing::ReadFile(item.path());
    for (std::size_t at = 0; at < data.size(); at += kChunk) {
      std::span<const std::uint8_t> chunk(data.data() + at, std::min(kChunk, data.size() - at));
      std::vector<std::uint8_t> packed = encoder.Encode(chunk);
      if (packed.size() < chunk.size()) {
        brindle::testing::PutBytes(all, brindle::testing::LzssChunk(packed));
      } else {
        brindle::testing::PutBytes(
            all, brindle::testing::StoredChunk(Bytes(chunk.begin(), chunk.end())));
      }
    }
  }
  brindle::testing::WriteFile(out, all);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "make" && argc == 3) {
    Make(argv[2]);
    return 0;
  }
  if (mode == "kinds" && argc == 2) {
    for (brindle::testing::DataKind kind : brindle::testing::kAllDataKinds) {
      std::cout << brindle::testing::DataKindName(kind) << "\n";
    }
    return 0;
  }
  if (mode == "baseline" && argc == 4) return Baseline(argv[2], argv[3]);
  std::cerr
      << "usage: pack-bench make FOLDER | pack-bench kinds | pack-bench baseline FOLDER OUT\n";
  return 2;
}
