// The part of ArchiveFile that is the same on every system; the rest is in
// posix/ArchiveFile.cpp or windows/ArchiveFile.cpp.

#include "archive/platform/ArchiveFile.h"

#include <cerrno>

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

std::unique_ptr<ArchiveFile> ArchiveFile::Open(const std::string& path) {
  OpenedFile opened = OpenRegularFile(path, ReadingOrder::AnyPlace);
  if (opened.kind != FileKind::Regular) throw IoFailure("Not a regular file");
  return std::unique_ptr<ArchiveFile>(
      new ArchiveFile(std::move(opened.file), AbsolutePath(path), opened.look));
}

bool ArchiveFile::Unchanged() const {
  try {
    if (LookAt(file_.Get()) != look_) return false;
  } catch (const IoFailure&) {
    return false;
  }
  return PathUnchanged();
}

std::unique_ptr<ByteSource> ArchiveFile::NewSource() const {
  return std::make_unique<ArchiveFileSource>(*this);
}

}  // namespace brindle
