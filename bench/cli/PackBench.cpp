// Helper of run-pack-bench.sh:
//
//   pack-bench make FOLDER          writes FOLDER/text and FOLDER/binary, each
//                                   16 MiB in 16 files below one subfolder
//                                   (prose-like and game-like binary data)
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
#include "support/SampleData.h"

namespace {

namespace fs = std::filesystem;
using brindle::testing::Bytes;

constexpr std::size_t kFileBytes = 1024 * 1024;
constexpr int kFiles = 16;
constexpr std::size_t kChunk = 16384;

void Make(const fs::path& folder) {
  for (const char* kind : {"text", "binary"}) {
    fs::path data = folder / kind / "data";
    fs::create_directories(data);
    for (int i = 0; i < kFiles; ++i) {
      auto seed = static_cast<std::uint32_t>(1000 + i);
      Bytes bytes = std::string(kind) == "text" ? brindle::testing::ProseLike(kFileBytes, seed)
                                                : brindle::testing::BinaryLike(kFileBytes, seed);
      brindle::testing::WriteFile(data / ("file" + std::to_string(i) + ".bin"), bytes);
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
  if (mode == "baseline" && argc == 4) return Baseline(argv[2], argv[3]);
  std::cerr << "usage: pack-bench make FOLDER | pack-bench baseline FOLDER OUT\n";
  return 2;
}
