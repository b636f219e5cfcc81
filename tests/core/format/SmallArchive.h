#pragma once

// What the loading and the listing tests share: a progress hook that
// remembers its calls, a small archive of three directories, and a load of
// archive bytes from memory.

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "archive/ByteSource.h"
#include "archive/GaugeModel.h"
#include "archive/format/ArchiveState.h"
#include "support/ArchiveWriter.h"

namespace brindle::formattest {

// A progress hook that keeps the gauge's rules and remembers every call.
struct RecordedProgress : GaugeModel {
  std::vector<std::int32_t> maxima;
  std::int32_t positionsSet = 0;
  void SetMax(std::int32_t m) override {
    GaugeModel::SetMax(m);
    maxima.push_back(m);
  }
  void SetPosition(std::int32_t p) override {
    GaugeModel::SetPosition(p);
    ++positionsSet;
  }
};

inline testing::ArchiveWriter SmallArchive() {
  using testing::BytesOf;
  using testing::TestEntry;
  testing::ArchiveWriter w;
  TestEntry lzss = TestEntry::Chunked("Packed.Bin", testing::StoredChunk(BytesOf("xyz")), 3);
  lzss.packedSize = 5;
  w.Add({"ABC\\XYZ1", {TestEntry::Plain("A.TXT", BytesOf("hello")), lzss}});
  w.Add({"Empty", {}});
  w.Add({"sounds", {TestEntry::Plain("Boom.WAV", BytesOf("0123456789"))}});
  return w;
}

inline void LoadBytes(ArchiveState& state, testing::Bytes bytes, ProgressHook& progress,
                      DirectoryDisplay& directories, std::size_t maxPerRead = SIZE_MAX) {
  state.LoadIndex(std::make_unique<MemorySource>(std::move(bytes), maxPerRead), progress,
                  directories);
}

}  // namespace brindle::formattest
