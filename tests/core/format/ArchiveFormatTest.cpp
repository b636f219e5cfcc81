// The reading primitives of the archive's fields: big-endian numbers, names
// as a length and their bytes, and an entry's record.

#include "archive/format/ArchiveFormat.h"

#include <gtest/gtest.h>

#include <memory>

#include "archive/Failures.h"
#include "support/ArchiveWriter.h"
#include "support/FailureText.h"

namespace brindle {
namespace {

using testing::Bytes;
using testing::FailureText;

// Feeds hand-written bytes through an in-memory stream to the field readers and checks the value
// returned and, for sound input, mostly also how far the stream has moved, because a field is
// found only by where the one before it ended. Input that ends inside a field must fail instead of
// yielding a partial value. The tests here leave maxPerRead at its default, so the source's reads
// are not cut into pieces.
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

// The 256 case pins the byte order, since the same bytes read from the other end would give 65536.
// FF FF FF FE must come out as -2, not as 4294967294.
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
  // The explicit length of 3 keeps the zero byte in the expected string; without it the literal
  // would end after two characters.
  EXPECT_EQ(ReadName(stream), std::string("A\xE9\0", 3));
  EXPECT_EQ(ReadName(stream), "xy");
  EXPECT_EQ(FailureText([&] { ReadName(stream); }), "Read beyond end of file");
}

TEST(ReadName, FailsWhenTheNameIsCutShort) {
  auto stream = StreamOf({0x05, 'A', 'B'});
  EXPECT_EQ(FailureText([&] { ReadName(stream); }), "Read beyond end of file");
}

TEST(ReadEntryRecord, ReadsTheWorkedExample) {
  // One length byte, five name bytes and four numbers of four bytes make 1 + 5 + 16 = 22. The
  // numbers are the type 0x20, the offset 0x100, the size and the packed size.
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
  // Skipping has to land where reading does, or a walk that skips records would lose its place.
  SkipEntryRecord(again);
  EXPECT_EQ(again.Tell(), 22);
}

}  // namespace
}  // namespace brindle
