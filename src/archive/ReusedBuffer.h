#pragma once

// Room for bytes that is kept from one use to the next and never filled with
// zeros: work done over and over (entry after entry, chunk after chunk)
// would otherwise pay for fresh, zeroed memory, and its page faults, every
// time.

#include <cstddef>
#include <cstdint>
#include <memory>

namespace brindle {

class ReusedBuffer {
 public:
  // Room for at least size bytes; what it held before is lost when it grows.
  std::uint8_t* Room(std::size_t size) {
    if (size > size_) {
      bytes_ = std::make_unique_for_overwrite<std::uint8_t[]>(size);
      size_ = size;
    }
    return bytes_.get();
  }
  std::uint8_t* Data() { return bytes_.get(); }

 private:
  std::unique_ptr<std::uint8_t[]> bytes_;
  std::size_t size_ = 0;
};

}  // namespace brindle
