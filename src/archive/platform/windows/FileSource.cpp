// Reading an archive on Windows: ReadFile, in binary (the C runtime's text
// mode would turn "\r\n" into "\n" and stop at byte 0x1A), with 64-bit
// positions.

#include <windows.h>

#include "archive/ByteSource.h"
#include "archive/Failures.h"
#include "archive/platform/RegularFile.h"
#include "archive/platform/windows/WindowsFiles.h"

namespace brindle {
namespace {

class WindowsFileSource final : public FileSource {
 public:
  explicit WindowsFileSource(UniqueDescriptor file) : file_(std::move(file)) {}

  std::size_t Read(std::uint8_t* destination, std::size_t count) override {
    DWORD received = 0;
    DWORD asked = static_cast<DWORD>(std::min(count, windows::kMostBytesPerCall));
    if (!::ReadFile(windows::AsHandle(file_.Get()), destination, asked, &received, nullptr)) {
      if (::GetLastError() == ERROR_HANDLE_EOF) return 0;
      windows::ThrowLastError();
    }
    return received;
  }

  void Seek(std::int64_t position) override {
    if (position < 0) throw IoFailure::FromWindowsError(ERROR_NEGATIVE_SEEK);
    LARGE_INTEGER to{};
    to.QuadPart = position;
    if (!::SetFilePointerEx(windows::AsHandle(file_.Get()), to, nullptr, FILE_BEGIN)) {
      windows::ThrowLastError();
    }
  }

  void Close() override { file_.Close(); }

  std::optional<SourceFile> File() const override {
    if (!file_.Valid()) return std::nullopt;
    try {
      windows::HandleInfo info = windows::InfoOf(file_);
      return SourceFile{info.identity, info.size};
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
  // A folder does not open as a file: access denied, as EISDIR on Linux.
  if (opened.kind == FileKind::Folder) throw IoFailure::FromWindowsError(ERROR_ACCESS_DENIED);
  // Only a file on a disk is an archive: a pipe or a character device (a
  // console, a port, a device name such as "COM1") is refused.
  if (opened.kind != FileKind::Regular) {
    throw IoFailure("Not a regular file (a pipe, device or socket cannot be read as an archive)");
  }
  return std::make_unique<WindowsFileSource>(std::move(opened.file));
}

}  // namespace brindle
