#pragma once

#include <cstddef>
#include <cstdint>

namespace brindle {

// Where extracted bytes go: an output file, or anything else that wants them.
class ByteSink {
 public:
  virtual ~ByteSink() = default;
  virtual void Write(const std::uint8_t* bytes, std::size_t count) = 0;
};

}  // namespace brindle
