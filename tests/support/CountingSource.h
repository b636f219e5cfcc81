#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "archive/ByteSource.h"

namespace brindle::testing {

// Passes reads and seeks on to another source and counts them, so that a
// test can tell how often, and how much, a reader asked its source.
class CountingSource : public ByteSource {
 public:
  explicit CountingSource(std::unique_ptr<ByteSource> inner) : inner_(std::move(inner)) {}

  std::size_t Read(std::uint8_t* destination, std::size_t count) override {
    ++readCalls_;
    std::size_t received = inner_->Read(destination, count);
    bytesHandedOut_ += received;
    return received;
  }
  void Seek(std::int64_t position) override { inner_->Seek(position); }
  void Close() override { inner_->Close(); }

  std::size_t ReadCalls() const { return readCalls_; }
  std::uint64_t BytesHandedOut() const { return bytesHandedOut_; }

 private:
  std::unique_ptr<ByteSource> inner_;
  std::size_t readCalls_ = 0;
  std::uint64_t bytesHandedOut_ = 0;
};

}  // namespace brindle::testing
