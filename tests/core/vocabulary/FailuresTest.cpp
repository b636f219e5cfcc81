// Failures: what a caller can do about each, told by its kind, and the texts
// of the system's errors.

#include "archive/Failures.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <memory>

#include "archive/format/ArchiveFormat.h"
#include "support/ArchiveWriter.h"

namespace brindle {
namespace {

using testing::Bytes;

ArchiveStream StreamOf(Bytes bytes, std::size_t maxPerRead = SIZE_MAX) {
  return ArchiveStream(std::make_unique<MemorySource>(std::move(bytes), maxPerRead));
}

// What a caller can do about a failure is told by its kind, apart from its
// text.
TEST(Failure, KindSaysWhatTheCallerCanDo) {
  EXPECT_EQ(IoFailure::ReadBeyondEnd().Kind(), FailureKind::EndOfArchive);
  EXPECT_EQ(IoFailure::FromErrno(EACCES).Kind(), FailureKind::Io);
  EXPECT_EQ(IoFailure::DiskFull().Kind(), FailureKind::Io);
  EXPECT_EQ(CorruptChunkFailure().Kind(), FailureKind::CorruptChunk);
  EXPECT_EQ(RefusedNameFailure("x").Kind(), FailureKind::RefusedName);
  EXPECT_EQ(RangeFailure().Kind(), FailureKind::Format);
  EXPECT_EQ(IndexFailure("x").Kind(), FailureKind::Format);
  EXPECT_EQ(Failure("x").Kind(), FailureKind::Request);
  // Reading past the end of a real stream gives the end-of-archive kind.
  auto stream = StreamOf({1, 2});
  try {
    ReadBE32(stream);
    FAIL() << "no failure";
  } catch (const Failure& failure) {
    EXPECT_EQ(failure.Kind(), FailureKind::EndOfArchive);
  }
}

TEST(IoFailureText, NamesEachCause) {
  EXPECT_EQ(IoFailureText(ENOENT), "File not found");
  EXPECT_EQ(IoFailureText(ENAMETOOLONG), "Invalid filename");
  EXPECT_EQ(IoFailureText(EMFILE), "Too many open files");
  EXPECT_EQ(IoFailureText(EROFS), "File access denied");
  EXPECT_EQ(IoFailureText(ENOSPC), "Disk full");
  EXPECT_EQ(IoFailureText(EFBIG), "Disk full");
#ifdef ENOMEDIUM
  EXPECT_EQ(IoFailureText(ENOMEDIUM), "I/O error 123");
#endif
  EXPECT_EQ(IoFailureText(EIO), "I/O error 5");
}

// Windows reports the same conditions with codes of its own; each gives the
// text of its Linux counterpart.
TEST(WindowsErrorText, GivesTheLinuxTextOfTheSameCondition) {
  struct Case {
    unsigned long code;
    const char* text;
  };
  const Case cases[] = {
      {2, "File not found"},       // ERROR_FILE_NOT_FOUND
      {3, "File not found"},       // ERROR_PATH_NOT_FOUND (also a path through a file)
      {123, "Invalid filename"},   // ERROR_INVALID_NAME
      {206, "Invalid filename"},   // ERROR_FILENAME_EXCED_RANGE
      {5, "File access denied"},   // ERROR_ACCESS_DENIED
      {32, "File access denied"},  // ERROR_SHARING_VIOLATION
      {112, "Disk full"},          // ERROR_DISK_FULL
      {39, "Disk full"},           // ERROR_HANDLE_DISK_FULL
      {4, "Too many open files"},  // ERROR_TOO_MANY_OPEN_FILES
      {21, "I/O error 21"},        // ERROR_NOT_READY: no Linux text
  };
  for (const Case& c : cases) EXPECT_EQ(WindowsErrorText(c.code), c.text) << c.code;
}

}  // namespace
}  // namespace brindle
