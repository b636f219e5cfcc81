#pragma once

// An archive written into memory, for tests and benchmarks of the core's
// archive writer.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "archive/write/ArchiveWriting.h"

namespace brindle::testing {

class MemoryArchiveSink final : public ArchiveSink {
 public:
  void Write(const std::uint8_t* bytes, std::size_t count) override;
  void WriteAt(std::int64_t position, const std::uint8_t* bytes, std::size_t count) override;
  std::vector<std::uint8_t> bytes;
};

}  // namespace brindle::testing
