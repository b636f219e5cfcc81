#include "archive/internal/OutputFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "archive/Failures.h"

namespace brindle {

OutputFile::OutputFile(const std::string& path) {
  constexpr mode_t kMode = S_IRUSR | S_IWUSR | S_IRGRP | S_IROTH;  // 0644
  do {
    descriptor_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, kMode);
  } while (descriptor_ < 0 && errno == EINTR);
  if (descriptor_ < 0) throw IoFailure::FromErrno(errno);
}

OutputFile::~OutputFile() {
  if (descriptor_ >= 0) ::close(descriptor_);
}

void OutputFile::Write(const std::uint8_t* bytes, std::size_t count) {
  // A write may take fewer bytes than offered (a signal, a pipe, a medium
  // close to full): the rest is offered again, and the medium says with
  // ENOSPC, or by taking nothing, when it is full.
  while (count > 0) {
    ssize_t written = ::write(descriptor_, bytes, count);
    if (written < 0) {
      if (errno == EINTR) continue;
      throw IoFailure::FromErrno(errno);
    }
    if (written == 0) throw IoFailure::DiskFull();
    bytes += written;
    count -= static_cast<std::size_t>(written);
  }
}

void OutputFile::Close() {
  if (descriptor_ < 0) return;
  int descriptor = descriptor_;
  descriptor_ = -1;
  // On Linux the descriptor is released even when close reports EINTR.
  if (::close(descriptor) != 0 && errno != EINTR) throw IoFailure::FromErrno(errno);
}

}  // namespace brindle
