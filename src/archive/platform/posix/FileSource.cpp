/*
 * Opens an archive for reading from front to back and serves it through the FileSource interface.
 * Open refuses what is no regular file and hands the descriptor to a PosixFileSource, which owns
 * it from then on. Read and Seek share the descriptor's offset, so each read starts where the last
 * one or a Seek left it.
 */
#include <unistd.h>

#include <cerrno>

#include "archive/ByteSource.h"
#include "archive/Failures.h"
#include "archive/platform/RegularFile.h"

namespace brindle {
namespace {

class PosixFileSource final : public FileSource {
 public:
  explicit PosixFileSource(UniqueDescriptor file) : file_(std::move(file)) {}

  std::size_t Read(std::uint8_t* destination, std::size_t count) override {
    while (true) {
      ssize_t received = ::read(file_.Get(), destination, count);
      // Fewer bytes than count may come back, and 0 means the end when count is not 0; only a read
      // interrupted by a signal is tried again.
      if (received >= 0) return static_cast<std::size_t>(received);
      if (errno != EINTR) throw IoFailure::FromErrno(errno);
    }
  }

  void Seek(std::int64_t position) override {
    if (::lseek(file_.Get(), static_cast<off_t>(position), SEEK_SET) < 0) {
      throw IoFailure::FromErrno(errno);
    }
  }

  void Close() override { file_.Close(); }

  std::optional<SourceFile> File() const override {
    // After Close there is no descriptor to ask. A failed look gives the same empty answer instead
    // of an exception.
    if (!file_.Valid()) return std::nullopt;
    try {
      const FileLook look = LookAt(file_.Get());
      return SourceFile{look.identity, static_cast<std::uint64_t>(look.size)};
    } catch (const IoFailure&) {
      return std::nullopt;
    }
  }

 private:
  UniqueDescriptor file_;
};

}  // namespace

std::unique_ptr<FileSource> FileSource::Open(const std::string& path) {
  OpenedFile opened = OpenRegularFile(path, ReadingOrder::Sequential);
  // A folder opens for reading on Linux; it is refused as opening a folder
  // as a file fails elsewhere.
  if (opened.kind == FileKind::Folder) throw IoFailure::FromErrno(EISDIR);
  if (opened.kind != FileKind::Regular) {
    throw IoFailure("Not a regular file (a pipe, device or socket cannot be read as an archive)");
  }
  return std::make_unique<PosixFileSource>(std::move(opened.file));
}

}  // namespace brindle
