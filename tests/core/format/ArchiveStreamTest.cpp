// The reading primitives and the buffered archive reader.

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

#include "archive/Failures.h"
#include "archive/format/ArchiveFormat.h"
#include "support/ArchiveWriter.h"
#include "support/CountingSource.h"
#include "support/FailureText.h"
#include "support/Platform.h"

namespace brindle {
namespace {

using testing::Bytes;
using testing::FailureText;

ArchiveStream StreamOf(Bytes bytes, std::size_t maxPerRead = SIZE_MAX) {
  return ArchiveStream(std::make_unique<MemorySource>(std::move(bytes), maxPerRead));
}

struct Be32Case {
  const char* name;
  Bytes bytes;
  std::int32_t value;
};

class ReadBE32Test : public ::testing::TestWithParam<Be32Case> {};

TEST_P(ReadBE32Test, ReadsSignedBigEndian) {
  auto stream = StreamOf(GetParam().bytes);
  EXPECT_EQ(ReadBE32(stream), GetParam().value);
  EXPECT_EQ(stream.Tell(), 4);
}

INSTANTIATE_TEST_SUITE_P(
    Values, ReadBE32Test,
    ::testing::Values(Be32Case{"Zero", {0, 0, 0, 0}, 0},
                      Be32Case{"MinusTwo", {0xFF, 0xFF, 0xFF, 0xFE}, -2},
                      Be32Case{"MostSignificantFirst", {0x00, 0x00, 0x01, 0x00}, 256},
                      Be32Case{"Largest", {0x7F, 0xFF, 0xFF, 0xFF}, 2147483647},
                      Be32Case{"Smallest", {0x80, 0x00, 0x00, 0x00}, -2147483647 - 1},
                      Be32Case{"AllBytesCount", {0x12, 0x34, 0x56, 0x78}, 0x12345678}),
    [](const auto& info) { return info.param.name; });

TEST(ReadBE32, FailsWhenFewerThanFourBytesRemain) {
  for (std::size_t n = 0; n < 4; ++n) {
    auto stream = StreamOf(Bytes(n, 0x01));
    EXPECT_EQ(FailureText([&] { ReadBE32(stream); }), "Read beyond end of file") << n;
  }
}

TEST(ReadName, ReadsLengthPrefixedBytesAsTheyStand) {
  auto stream = StreamOf({0x00, 0x03, 'A', 0xE9, 0x00, 0x02, 'x', 'y'});
  EXPECT_EQ(ReadName(stream), "");
  EXPECT_EQ(stream.Tell(), 1);
  EXPECT_EQ(ReadName(stream), std::string("A\xE9\0", 3));
  EXPECT_EQ(ReadName(stream), "xy");
  EXPECT_EQ(FailureText([&] { ReadName(stream); }), "Read beyond end of file");
}

TEST(ReadName, FailsWhenTheNameIsCutShort) {
  auto stream = StreamOf({0x05, 'A', 'B'});
  EXPECT_EQ(FailureText([&] { ReadName(stream); }), "Read beyond end of file");
}

TEST(ReadEntryRecord, ReadsTheWorkedExample) {
  auto stream = StreamOf({0x05, 0x41, 0x2E, 0x54, 0x58, 0x54, 0x00, 0x00, 0x00, 0x20, 0x00,
                          0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x0A, 0x00, 0x00, 0x00, 0x0A});
  EntryRecord r = ReadEntryRecord(stream);
  EXPECT_EQ(r.FileName, "A.TXT");
  EXPECT_EQ(r.Type, EntryTypePlain);
  EXPECT_EQ(r.Offset, 256);
  EXPECT_EQ(r.Size, 10);
  EXPECT_EQ(r.PackedSize, 10);
  EXPECT_EQ(stream.Tell(), 22);

  auto again = StreamOf({0x05, 0x41, 0x2E, 0x54, 0x58, 0x54, 0x00, 0x00, 0x00, 0x20, 0x00,
                         0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x0A, 0x00, 0x00, 0x00, 0x0A});
  SkipEntryRecord(again);
  EXPECT_EQ(again.Tell(), 22);
}

TEST(ArchiveStream, SkippingPastTheEndFailsOnlyAtTheNextRead) {
  auto stream = StreamOf({0, 0, 0, 1, 9, 9});
  stream.Skip(12);
  EXPECT_EQ(stream.Tell(), 12);
  EXPECT_EQ(FailureText([&] { ReadBE32(stream); }), "Read beyond end of file");
  stream.Seek(0);
  EXPECT_EQ(ReadBE32(stream), 1);
}

// The end flag is raised only by a read that wanted bytes from beyond the
// end, and stays raised through repositioning until cleared.
TEST(ArchiveStream, KeepsTheEndOfTheArchiveUntilCleared) {
  Bytes bytes(3 * ArchiveStream::kBufferSize, 0x41);
  auto stream = StreamOf(bytes, 1000);
  Bytes out(bytes.size());
  EXPECT_EQ(stream.ReadSome(out.data(), out.size()), bytes.size());
  EXPECT_FALSE(stream.EndMet()) << "data ending exactly at the end is sound";

  stream.Seek(static_cast<std::int64_t>(bytes.size()) - 2);
  EXPECT_EQ(stream.ReadSome(out.data(), 10), 2u);
  EXPECT_TRUE(stream.EndMet());
  stream.Seek(0);
  EXPECT_EQ(ReadBE32(stream), 0x41414141);
  EXPECT_TRUE(stream.EndMet()) << "kept through a reposition and a sound read";
  stream.ClearEnd();
  EXPECT_FALSE(stream.EndMet());

  // A large read that goes straight to the caller's memory raises it too,
  // as does a fixed-size read that fails.
  stream.Seek(1);
  EXPECT_EQ(stream.ReadSome(out.data(), out.size()), bytes.size() - 1);
  EXPECT_TRUE(stream.EndMet());
  stream.ClearEnd();
  stream.Skip(100);
  EXPECT_EQ(FailureText([&] { ReadBE32(stream); }), "Read beyond end of file");
  EXPECT_TRUE(stream.EndMet());
}

TEST(ArchiveStream, NegativePositionFailsWithInvalidArgumentText) {
  auto stream = StreamOf({1, 2, 3});
  EXPECT_EQ(FailureText([&] { stream.Seek(-1); }), "I/O error 22");
}

TEST(ArchiveStream, ReadSomeStopsAtTheEndAndCountsWhatCame) {
  Bytes bytes(1000);
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 7);
  auto stream = StreamOf(bytes, 3);
  Bytes out(2000);
  stream.Seek(10);
  EXPECT_EQ(stream.ReadSome(out.data(), out.size()), 990u);
  EXPECT_TRUE(std::equal(bytes.begin() + 10, bytes.end(), out.begin()));
  EXPECT_EQ(stream.ReadSome(out.data(), 5), 0u);
}

// Reads across the buffer's edges, buffered and unbuffered, small and large,
// with repositioning in between, against a plain copy of the bytes.
TEST(ArchiveStream, AgreesWithTheBytesAcrossBufferBoundaries) {
  const std::size_t total = 3 * ArchiveStream::kBufferSize + 12345;
  Bytes bytes(total);
  std::uint32_t seed = 12345;
  for (auto& b : bytes) {
    seed = seed * 1103515245u + 12345u;
    b = static_cast<std::uint8_t>(seed >> 16);
  }
  for (std::size_t maxPerRead : {std::size_t{1}, std::size_t{7}, SIZE_MAX}) {
    auto stream = StreamOf(bytes, maxPerRead);
    std::int64_t position = 0;
    std::uint32_t rng = 99;
    Bytes out(ArchiveStream::kBufferSize * 2);
    for (int step = 0; step < (maxPerRead == 1 ? 40 : 400); ++step) {
      rng = rng * 1664525u + 1013904223u;
      std::size_t count;
      switch (rng % 4) {
        case 0:
          count = rng % 8;
          break;
        case 1:
          count = rng % 5000;
          break;
        case 2:
          count = ArchiveStream::kBufferSize + rng % 1000;
          break;
        default:
          position = static_cast<std::int64_t>((rng >> 4) % (total + 10));
          stream.Seek(position);
          continue;
      }
      std::size_t got = stream.ReadSome(out.data(), count);
      std::size_t expected =
          position >= static_cast<std::int64_t>(total)
              ? 0
              : std::min<std::size_t>(count, total - static_cast<std::size_t>(position));
      ASSERT_EQ(got, expected) << "step " << step;
      ASSERT_TRUE(std::equal(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(got),
                             bytes.begin() + position));
      position += static_cast<std::int64_t>(got);
      ASSERT_EQ(stream.Tell(), position);
    }
  }
}

TEST(ArchiveStream, ParsesFieldsWithoutAReadPerField) {
  Bytes bytes;
  for (int i = 0; i < 10000; ++i) testing::PutBE32(bytes, i);
  auto source = std::make_unique<testing::CountingSource>(std::make_unique<MemorySource>(bytes));
  testing::CountingSource* raw = source.get();
  ArchiveStream stream(std::move(source));
  for (int i = 0; i < 10000; ++i) ASSERT_EQ(ReadBE32(stream), i);
  EXPECT_LE(raw->ReadCalls(), 2u);
}

// A batch goes back and forth between an entry's record and its data; each
// jump must not cost a whole buffer's worth of reading.
TEST(ArchiveStream, ReadsLittleAfterEachJump) {
  Bytes bytes(8 * ArchiveStream::kBufferSize, 0x5A);
  auto source = std::make_unique<testing::CountingSource>(std::make_unique<MemorySource>(bytes));
  testing::CountingSource* raw = source.get();
  ArchiveStream stream(std::move(source));
  Bytes piece(100);
  for (int i = 0; i < 100; ++i) {
    stream.Seek(i * 40);
    ReadBE32(stream);
    stream.Seek(static_cast<std::int64_t>(bytes.size() / 2) + i * 5000);
    ASSERT_EQ(stream.ReadSome(piece.data(), piece.size()), piece.size());
  }
  // The first read of a fresh stream fills a whole buffer: it is parsed on.
  EXPECT_LE(raw->BytesHandedOut(),
            ArchiveStream::kBufferSize + 200u * ArchiveStream::kFirstReadAhead);

  // Reading on from one place still ramps up to whole buffers.
  stream.Seek(0);
  std::size_t callsBefore = raw->ReadCalls();
  while (stream.ReadSome(piece.data(), piece.size()) > 0) {
  }
  EXPECT_LE(raw->ReadCalls() - callsBefore, 8u + 8u + 1u);
}

TEST(FileSource, OpensAndReadsARealFile) {
  testing::TempDir dir;
  testing::WriteFile(dir / "a.dat", {0, 0, 0, 42, 3, 'a', 'b', 'c'});
  ArchiveStream stream(FileSource::Open((dir / "a.dat").string()));
  EXPECT_EQ(ReadBE32(stream), 42);
  EXPECT_EQ(ReadName(stream), "abc");
  stream.Close();
}

TEST(FileSource, OpenFailuresCarryTheirTexts) {
  testing::TempDir dir;
  testing::WriteFile(dir / "file", {1});
  EXPECT_EQ(FailureText([&] { FileSource::Open((dir / "missing.dat").string()); }),
            "File not found");
  EXPECT_EQ(FailureText([&] { FileSource::Open(dir.path().string()); }), "File access denied");
  // A path through a file: Linux says "not a directory", Windows "not found".
  EXPECT_EQ(FailureText([&] { FileSource::Open((dir / "file" / "x").string()); }),
            testing::OnWindows ? "File not found" : "Invalid filename");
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
