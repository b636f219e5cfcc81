#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "archive/ByteSource.h"
#include "archive/Failures.h"

namespace brindle {

// The open archive: a buffered reader over a ByteSource. Parsing reads many
// small fields, so they are served from a buffer of kBufferSize bytes and the
// source is asked only when the buffer runs dry. A reposition inside the
// buffered bytes only moves the cursor; elsewhere the buffer is dropped and the
// source is repositioned lazily, at the next read. Tell() is always the
// logical position.
//
// After a reposition outside the buffer the read-ahead starts small and
// doubles with each refill that follows on: a batch that jumps between an
// entry record and the entry's data would otherwise read a whole buffer at
// the record for every entry. Reads at least as large as the read-ahead go
// straight to the caller's memory.
//
// The stream keeps a flag for the end of the archive, as a C stream keeps its
// end-of-file indicator: it is raised when a read wanted bytes from beyond
// the end (the source had nothing more to give) and stays raised, through
// repositioning too, until ClearEnd(). Data that ends exactly at the end of
// the archive does not raise it. A reader that must tell "cut short by the
// end of the archive" from "the medium failed" clears it, reads, and looks.
class ArchiveStream {
 public:
  static constexpr std::size_t kBufferSize = 256 * 1024;
  static constexpr std::size_t kFirstReadAhead = 4 * 1024;

  explicit ArchiveStream(std::unique_ptr<ByteSource> source);

  ArchiveStream(ArchiveStream&&) noexcept = default;
  ArchiveStream& operator=(ArchiveStream&&) noexcept = default;

  // Reads up to count bytes; fewer only when the archive ends.
  std::size_t ReadSome(void* destination, std::size_t count);

  // Reads exactly count bytes or fails with "Read beyond end of file".
  void ReadExact(void* destination, std::size_t count) {
    if (filled_ - cursor_ >= count) {
      std::memcpy(destination, buffer_.get() + cursor_, count);
      cursor_ += count;
      return;
    }
    ReadExactSlow(destination, count);
  }

  // Reads one byte or fails with "Read beyond end of file".
  std::uint8_t ReadByte() {
    if (cursor_ < filled_) return buffer_[cursor_++];
    std::uint8_t byte;
    ReadExactSlow(&byte, 1);
    return byte;
  }

  // Moves to an absolute position. Any position from 0 up is accepted, past
  // the end too (the next read then meets the end); a negative one names no
  // place in the archive and fails with EINVAL's text.
  void Seek(std::int64_t position) {
    if (position >= bufferStart_ && position <= bufferStart_ + static_cast<std::int64_t>(filled_)) {
      cursor_ = static_cast<std::size_t>(position - bufferStart_);
      return;
    }
    SeekSlow(position);
  }

  // The bytes already buffered at the current position, for parsers that
  // walk many small records at once; Advance() consumes what they used.
  const std::uint8_t* Buffered(std::size_t& available) const {
    available = filled_ - cursor_;
    return buffer_.get() + cursor_;
  }
  void Advance(std::size_t count) { cursor_ += count; }

  // Moves count bytes forward from the current position.
  void Skip(std::int64_t count) { Seek(Tell() + count); }

  std::int64_t Tell() const { return bufferStart_ + static_cast<std::int64_t>(cursor_); }

  // True when a read since the last ClearEnd() wanted bytes from beyond the
  // end of the archive.
  bool EndMet() const { return endMet_; }
  void ClearEnd() { endMet_ = false; }

  // Closes the source, reporting a failure to do so.
  void Close();

  // The file the archive is read from, when it is one.
  std::optional<SourceFile> File() const { return source_ ? source_->File() : std::nullopt; }

 private:
  void ReadExactSlow(void* destination, std::size_t count);
  void SeekSlow(std::int64_t position);
  // Refills the buffer at the logical position; returns false at the end.
  bool Refill();
  // Reads straight from the source at the logical position.
  std::size_t ReadDirect(std::uint8_t* destination, std::size_t count);
  void PositionSource(std::int64_t position);

  std::unique_ptr<ByteSource> source_;
  std::unique_ptr<std::uint8_t[]> buffer_;
  std::int64_t bufferStart_ = 0;  // archive position of buffer_[0]
  std::size_t cursor_ = 0;        // next byte to hand out
  std::size_t filled_ = 0;        // valid bytes in the buffer
  std::int64_t sourcePosition_ = 0;
  std::size_t readAhead_ = kBufferSize;  // bytes the next refill asks for
  bool endMet_ = false;
};

}  // namespace brindle
