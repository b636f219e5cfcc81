/*
 * Serves reads from one buffer and turns to the source when it runs dry. The logical position is
 * bufferStart_ plus cursor_, while sourcePosition_ tracks where the source itself stands;
 * PositionSource brings the two together just before a source read. ReadSome drains the buffer,
 * then either refills it or reads straight into the caller's memory. A seek outside the buffer
 * only empties it and moves bufferStart_.
 */
#include "archive/format/ArchiveStream.h"

#include <algorithm>
#include <cerrno>

namespace brindle {

ArchiveStream::ArchiveStream(std::unique_ptr<ByteSource> source)
    : source_(std::move(source)), buffer_(new std::uint8_t[kBufferSize]) {}

void ArchiveStream::PositionSource(std::int64_t position) {
  if (sourcePosition_ != position) {
    source_->Seek(position);
    sourcePosition_ = position;
  }
}

bool ArchiveStream::Refill() {
  std::int64_t logical = Tell();
  PositionSource(logical);
  // The buffer is emptied before the read, so a read that throws leaves Tell() unchanged and no
  // stale bytes to serve.
  bufferStart_ = logical;
  cursor_ = 0;
  filled_ = 0;
  std::size_t received = source_->Read(buffer_.get(), readAhead_);
  // After a far seek, successive refills ask for 4096, 8192, 16384 and so on, up to 262144 bytes.
  readAhead_ = std::min(readAhead_ * 2, kBufferSize);
  sourcePosition_ += static_cast<std::int64_t>(received);
  filled_ = received;
  if (received == 0) endMet_ = true;
  return received > 0;
}

std::size_t ArchiveStream::ReadDirect(std::uint8_t* destination, std::size_t count) {
  std::int64_t logical = Tell();
  PositionSource(logical);
  std::size_t total = 0;
  while (total < count) {
    std::size_t received = source_->Read(destination + total, count - total);
    if (received == 0) {
      endMet_ = true;
      break;
    }
    total += received;
  }
  sourcePosition_ += static_cast<std::int64_t>(total);
  readAhead_ = std::min(std::max(readAhead_ * 2, total), kBufferSize);
  // The buffer now lies behind the logical position: start afresh there.
  bufferStart_ = logical + static_cast<std::int64_t>(total);
  cursor_ = 0;
  filled_ = 0;
  return total;
}

std::size_t ArchiveStream::ReadSome(void* destination, std::size_t count) {
  auto* out = static_cast<std::uint8_t*>(destination);
  std::size_t total = 0;
  while (total < count) {
    std::size_t buffered = filled_ - cursor_;
    if (buffered > 0) {
      std::size_t n = std::min(buffered, count - total);
      std::memcpy(out + total, buffer_.get() + cursor_, n);
      cursor_ += n;
      total += n;
      continue;
    }
    // Large reads bypass the buffer: copying them twice gains nothing.
    if (count - total >= readAhead_) return total + ReadDirect(out + total, count - total);
    if (!Refill()) break;
  }
  return total;
}

void ArchiveStream::ReadExactSlow(void* destination, std::size_t count) {
  if (ReadSome(destination, count) != count) throw IoFailure::ReadBeyondEnd();
}

void ArchiveStream::SeekSlow(std::int64_t position) {
  if (position < 0) throw IoFailure::FromErrno(EINVAL);
  // A short skip forward past the buffered bytes is still reading on; any
  // other jump starts the read-ahead afresh.
  std::int64_t bufferEnd = bufferStart_ + static_cast<std::int64_t>(filled_);
  // With buffered bytes ending at 10000, a seek to 50000 keeps the read-ahead, while one to 272144
  // drops it to 4096.
  bool readingOn =
      position > bufferEnd && position - bufferEnd < static_cast<std::int64_t>(kBufferSize);
  if (!readingOn) readAhead_ = kFirstReadAhead;
  bufferStart_ = position;
  cursor_ = 0;
  filled_ = 0;
}

void ArchiveStream::Close() {
  if (source_) {
    // Moving the pointer out first leaves source_ null even if closing throws, so a second Close()
    // does nothing.
    auto source = std::move(source_);
    source->Close();
  }
}

}  // namespace brindle
