/*
 * Serves reads from bytes held in memory through a cursor that Seek sets and Read moves on by what
 * it copied.
 */
#include <algorithm>
#include <cerrno>
#include <cstring>

#include "archive/ByteSource.h"
#include "archive/Failures.h"

namespace brindle {

std::size_t MemorySource::Read(std::uint8_t* destination, std::size_t count) {
  if (position_ >= bytes_.size()) return 0;
  std::size_t available = bytes_.size() - static_cast<std::size_t>(position_);
  std::size_t n = std::min({count, available, maxPerRead_});
  std::memcpy(destination, bytes_.data() + position_, n);
  position_ += n;
  return n;
}

void MemorySource::Seek(std::int64_t position) {
  if (position < 0) throw IoFailure::FromErrno(EINVAL);
  // A position past the end is accepted; the next Read then returns 0.
  position_ = static_cast<std::uint64_t>(position);
}

}  // namespace brindle
