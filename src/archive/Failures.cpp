#include "archive/Failures.h"

#include <cerrno>
#include <cstdio>

namespace brindle {

std::string IoFailureText(int errorNumber) {
  switch (errorNumber) {
    case ENOENT:
      return "File not found";
    case ENOTDIR:
    case ENAMETOOLONG:
    case EILSEQ:
      return "Invalid filename";
    case EMFILE:
    case ENFILE:
      return "Too many open files";
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
      return "File access denied";
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return "Disk full";
    default: {
      char text[32];
      std::snprintf(text, sizeof text, "I/O error %d", errorNumber);
      return text;
    }
  }
}

IoFailure IoFailure::FromErrno(int errorNumber) {
  return IoFailure(IoFailureText(errorNumber));
}

IoFailure IoFailure::ReadBeyondEnd() {
  return IoFailure("Read beyond end of file", FailureKind::EndOfArchive);
}

IoFailure IoFailure::DiskFull() {
  return IoFailure("Disk full");
}

RangeFailure::RangeFailure()
    : Failure(
          [] {
            char text[64];
            std::snprintf(text, sizeof text, "Value must be between %d and %d", 1, 2147483647);
            return std::string(text);
          }(),
          FailureKind::Format) {}

}  // namespace brindle
