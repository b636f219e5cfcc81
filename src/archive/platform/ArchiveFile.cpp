// The part of ArchiveFile that needs no system call; the rest is in
// ArchiveFile.cpp (POSIX) or ArchiveFileWin.cpp (Windows).

#include <cerrno>

#include "archive/platform/ArchiveFile.h"

namespace brindle {
namespace {

// Reads this file from a position of its own.
class ArchiveFileSource : public ByteSource {
 public:
  explicit ArchiveFileSource(const ArchiveFile& file) : file_(file) {}
  std::size_t Read(std::uint8_t* destination, std::size_t count) override {
    std::size_t received = file_.ReadAt(position_, destination, count);
    position_ += static_cast<std::int64_t>(received);
    return received;
  }
  void Seek(std::int64_t position) override {
    if (position < 0) throw IoFailure::FromErrno(EINVAL);
    position_ = position;
  }

 private:
  const ArchiveFile& file_;
  std::int64_t position_ = 0;
};

}  // namespace

std::unique_ptr<ByteSource> ArchiveFile::NewSource() const {
  return std::make_unique<ArchiveFileSource>(*this);
}

}  // namespace brindle
