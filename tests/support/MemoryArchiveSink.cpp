/*
 * Keeps the written bytes in one vector: Write appends at its end, while WriteAt overwrites in
 * place, first growing the vector with zeros if the range passes the end.
 */
#include "support/MemoryArchiveSink.h"

#include <algorithm>

namespace brindle::testing {

void MemoryArchiveSink::Write(const std::uint8_t* bytes, std::size_t count) {
  this->bytes.insert(this->bytes.end(), bytes, bytes + count);
}

void MemoryArchiveSink::WriteAt(std::int64_t position, const std::uint8_t* bytes,
                                std::size_t count) {
  auto at = static_cast<std::size_t>(position);
  if (at + count > this->bytes.size()) this->bytes.resize(at + count);
  std::copy(bytes, bytes + count, this->bytes.begin() + static_cast<std::ptrdiff_t>(at));
}

}  // namespace brindle::testing
