// The buffered archive reader.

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

}  // namespace
}  // namespace brindle
