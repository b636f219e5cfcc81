// Arbitrary bytes as an LZSS chunk. The decoder must produce exactly what the
// textbook decoder produces from the same bytes, or refuse with
// CorruptChunkFailure when that is more than its destination holds; it must
// never write past the destination (which is allocated to its exact size, so
// that AddressSanitizer sees any overrun) and, on success, must have consumed
// the chunk and nothing behind it. The chunk's bytes come out of the
// archive as an extraction takes them (ReadChunkPayload) and are decoded
// from a copy of their exact size, so that a read past them is seen too.
//
// Input layout: three setting bytes, then the archive.
//   byte 0  destination size: one of kCapacities
//   byte 1  most bytes the archive hands over per read (0: no limit)
//   byte 2  the chunk's compressed length: with the top bit set, the archive
//           holds (byte 2 & 0x7F) bytes fewer than the chunk claims; else
//           byte 2 bytes of the archive lie behind the chunk

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include "archive/Failures.h"
#include "archive/entry/ChunkWalk.h"
#include "archive/format/ArchiveStream.h"
#include "archive/lzss/Unlzss32.h"
#include "fuzz/FuzzChecks.h"
#include "fuzz/FuzzInput.h"
#include "support/LzssEncoder.h"

namespace {

using brindle::fuzz::Check;

constexpr std::size_t kCapacities[] = {65536, 65536, 0, 1, 17, 150, 4096, 20000};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  std::size_t capacity = kCapacities[data[0] % std::size(kCapacities)];
  std::size_t maxPerRead = data[1] == 0 ? std::numeric_limits<std::size_t>::max() : data[1];
  std::vector<std::uint8_t> archiveBytes(data + 3, data + size);
  std::size_t available = archiveBytes.size();
  std::size_t length = data[2] & 0x80 ? available + (data[2] & 0x7Fu)
                                      : available - std::min<std::size_t>(data[2], available);
  std::size_t chunkPresent = std::min(length, available);

  std::vector<std::uint8_t> expected =
      brindle::testing::ReferenceLzssDecode(std::vector<std::uint8_t>(
          archiveBytes.begin(), archiveBytes.begin() + static_cast<std::ptrdiff_t>(chunkPresent)));

  brindle::ArchiveStream archive(
      std::make_unique<brindle::MemorySource>(std::move(archiveBytes), maxPerRead));
  std::unique_ptr<std::uint8_t[]> destination(new std::uint8_t[capacity]);
  std::vector<std::uint8_t> room(std::max<std::size_t>(length, 1));
  const std::span<const std::uint8_t> payload =
      brindle::ReadChunkPayload(archive, length, room.data());
  const std::vector<std::uint8_t> compressed(payload.begin(), payload.end());
  try {
    std::size_t produced = brindle::UnLzssChunk(compressed, {destination.get(), capacity});
    Check(expected.size() <= capacity);
    Check(produced == expected.size());
    Check(std::equal(expected.begin(), expected.end(), destination.get()));
    Check(archive.Tell() == static_cast<std::int64_t>(chunkPresent));
  } catch (const brindle::CorruptChunkFailure&) {
    Check(expected.size() > capacity);
  }
  return 0;
}
