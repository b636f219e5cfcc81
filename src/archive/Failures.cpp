/*
 * Maps error numbers of system calls and Windows error codes to one small set of user texts, and
 * builds the failures that carry them. A condition without a text of its own keeps its number in
 * the message. The factories fix text and kind together, so that callers can act on Kind() instead
 * of comparing texts.
 */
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
#ifdef EDQUOT
    // Not every platform defines EDQUOT, and naming it there would not compile.
    case EDQUOT:
#endif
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

std::string WindowsErrorText(unsigned long code) {
  // The codes of winerror.h, written out so that the texts can be checked
  // on any system.
  switch (code) {
    case 2:   // ERROR_FILE_NOT_FOUND
    case 3:   // ERROR_PATH_NOT_FOUND
    case 15:  // ERROR_INVALID_DRIVE
    case 53:  // ERROR_BAD_NETPATH
      return "File not found";
    case 123:  // ERROR_INVALID_NAME
    case 161:  // ERROR_BAD_PATHNAME
    case 206:  // ERROR_FILENAME_EXCED_RANGE
    case 267:  // ERROR_DIRECTORY
      return "Invalid filename";
    case 4:  // ERROR_TOO_MANY_OPEN_FILES
      return "Too many open files";
    case 5:   // ERROR_ACCESS_DENIED
    case 19:  // ERROR_WRITE_PROTECT
    case 32:  // ERROR_SHARING_VIOLATION
    case 33:  // ERROR_LOCK_VIOLATION
      return "File access denied";
    case 39:    // ERROR_HANDLE_DISK_FULL
    case 112:   // ERROR_DISK_FULL
    case 1295:  // ERROR_DISK_QUOTA_EXCEEDED
      return "Disk full";
    default: {
      // A 64-bit code of 20 digits still fits: 10 characters of prefix, the digits and the closing
      // zero make 31.
      char text[32];
      std::snprintf(text, sizeof text, "I/O error %lu", code);
      return text;
    }
  }
}

IoFailure IoFailure::FromWindowsError(unsigned long code) {
  return IoFailure(WindowsErrorText(code));
}

IoFailure IoFailure::ReadBeyondEnd() {
  // The kind is passed because IoFailure defaults to Io, which would make a cut archive look like
  // a failed medium.
  return IoFailure("Read beyond end of file", FailureKind::EndOfArchive);
}

IoFailure IoFailure::DiskFull() {
  return IoFailure("Disk full");
}

// The base class needs its text before the constructor body runs, so a lambda called on the spot
// formats it.
RangeFailure::RangeFailure()
    : Failure(
          [] {
            char text[64];
            std::snprintf(text, sizeof text, "Value must be between %d and %d", 1, 2147483647);
            return std::string(text);
          }(),
          FailureKind::Format) {}

}  // namespace brindle
