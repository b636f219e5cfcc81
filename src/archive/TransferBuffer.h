#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace brindle {

inline constexpr std::size_t TransferBufferSize = 65536;

// The block through which every byte of an extracted entry passes; one per
// batch, released when the batch ends.
class TransferBuffer {
 public:
  TransferBuffer() : bytes_(new std::uint8_t[TransferBufferSize]) {}
  std::uint8_t* data() { return bytes_.get(); }
  static constexpr std::size_t size() { return TransferBufferSize; }

 private:
  std::unique_ptr<std::uint8_t[]> bytes_;
};

}  // namespace brindle
