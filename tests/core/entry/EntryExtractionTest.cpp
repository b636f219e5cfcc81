// Writing one entry: plain copies, the chunk framing of Type 64, and the
// output file's creation, replacement and failures.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <random>

#include "archive/Failures.h"
#include "archive/entry/EntryExtraction.h"
#include "archive/format/ArchiveFormat.h"
#include "support/ArchiveWriter.h"
#include "support/FailureText.h"
#include "support/LzssEncoder.h"
#include "support/Platform.h"

namespace brindle {
namespace {

using testing::Bytes;
using testing::BytesOf;
using testing::Concat;
using testing::FailureText;
using testing::LzssChunk;
using testing::StoredChunk;

// Keeps every write: the bytes and the size of each piece.
struct RecordedSink : ByteSink {
  Bytes bytes;
  std::vector<std::size_t> pieces;
  void Write(const std::uint8_t* data, std::size_t count) override {
    bytes.insert(bytes.end(), data, data + count);
    pieces.push_back(count);
  }
};

Bytes Pattern(std::size_t size) {
  Bytes out(size);
  for (std::size_t i = 0; i < size; ++i) out[i] = static_cast<std::uint8_t>(i * 7 + i / 251);
  return out;
}

struct Extracted {
  Bytes bytes;
  std::vector<std::size_t> pieces;
  std::int64_t produced = -1;
  std::int64_t positionAfter = 0;
  std::string failure;
};

// Extracts the entry whose data starts at offset 3 of a small archive (three
// bytes of something else in front), reading at most maxPerRead bytes per
// call from the source.
Extracted Extract(const Bytes& data, std::int32_t size, std::int32_t type,
                  std::size_t maxPerRead = SIZE_MAX) {
  Bytes archiveBytes = Concat({Bytes{1, 2, 3}, data});
  ArchiveStream archive(std::make_unique<MemorySource>(archiveBytes, maxPerRead));
  archive.Seek(3);
  TransferBuffer buffer;
  RecordedSink sink;
  Extracted result;
  result.failure =
      FailureText([&] { result.produced = ExtractEntryTo(archive, sink, size, type, buffer); });
  result.bytes = sink.bytes;
  result.pieces = sink.pieces;
  result.positionAfter = archive.Tell() - 3;
  return result;
}

TEST(ExtractPlain, CopiesSizeBytesInPiecesOfAtMostTheBuffer) {
  Bytes data = Pattern(65536 * 2 + 10);
  struct Case {
    std::int32_t size;
    std::vector<std::size_t> pieces;
  };
  for (const Case& c : {Case{0, {}}, Case{1, {1}}, Case{65536, {65536}}, Case{65537, {65536, 1}},
                        Case{65536 * 2 + 10, {65536, 65536, 10}}}) {
    Extracted e = Extract(data, c.size, EntryTypePlain, 1000);
    EXPECT_EQ(e.failure, "(no failure)") << c.size;
    EXPECT_TRUE(e.bytes == Bytes(data.begin(), data.begin() + c.size)) << c.size;
    EXPECT_EQ(e.pieces, c.pieces) << c.size;
    EXPECT_EQ(e.produced, c.size);
    // Nothing behind the entry is read.
    EXPECT_EQ(e.positionAfter, c.size);
  }
}

TEST(ExtractPlain, DataEndingBeforeSizeFailsAfterWritingWhatCame) {
  Bytes data = Pattern(70000);
  Extracted e = Extract(data, 100000, EntryTypePlain);
  EXPECT_EQ(e.failure, "Read beyond end of file");
  EXPECT_TRUE(e.bytes == data);
  // An Offset beyond the end gives nothing at all.
  Extracted beyond = Extract({}, 5, EntryTypePlain);
  EXPECT_EQ(beyond.failure, "Read beyond end of file");
  EXPECT_TRUE(beyond.bytes.empty());
}

TEST(ExtractEntryTo, NegativeSizeOrOtherTypeReadsNothing) {
  for (auto [size, type] :
       {std::pair{-1, EntryTypePlain}, std::pair{-65536, EntryTypePlain},
        std::pair{-2147483647 - 1, EntryTypePlain}, std::pair{-5, EntryTypeLzss},
        std::pair{0, EntryTypeLzss}, std::pair{10, 16}, std::pair{10, 48}, std::pair{10, 0}}) {
    Extracted e = Extract(StoredChunk(BytesOf("0123456789")), size, type);
    EXPECT_EQ(e.failure, "(no failure)") << size << "/" << type;
    EXPECT_TRUE(e.bytes.empty()) << size << "/" << type;
    EXPECT_EQ(e.produced, 0);
    EXPECT_EQ(e.positionAfter, 0) << size << "/" << type;
  }
}

struct ChunkCase {
  const char* name;
  Bytes data;
  std::int32_t size;
  std::string expected;
  std::string failure;
  std::int64_t positionAfter;  // -1: the whole data
};

class ChunkFraming : public ::testing::TestWithParam<ChunkCase> {};

TEST_P(ChunkFraming, ProducesTheChunksUpToSize) {
  const ChunkCase& c = GetParam();
  for (std::size_t maxPerRead : {SIZE_MAX, std::size_t{3}}) {
    Extracted e = Extract(c.data, c.size, EntryTypeLzss, maxPerRead);
    EXPECT_EQ(std::string(e.bytes.begin(), e.bytes.end()), c.expected);
    EXPECT_EQ(e.failure, c.failure.empty() ? "(no failure)" : c.failure);
    if (c.failure.empty()) {
      EXPECT_EQ(e.produced, static_cast<std::int64_t>(c.expected.size()));
    }
    EXPECT_EQ(e.positionAfter,
              c.positionAfter < 0 ? static_cast<std::int64_t>(c.data.size()) : c.positionAfter);
  }
}

const Bytes kHello = BytesOf("HELLO");
const Bytes kSix = BytesOf("abcdef");
const Bytes kAaaa = {0x01, 'A', 0xEE, 0xF0};  // LZSS for AAAA
const Bytes kTrailer = BytesOf("TRAILER");    // never read

INSTANTIATE_TEST_SUITE_P(
    Cases, ChunkFraming,
    ::testing::Values(
        ChunkCase{"Stored", Concat({StoredChunk(kHello), kTrailer}), 5, "HELLO", "", 7},
        ChunkCase{"Lzss", Concat({LzssChunk(kAaaa), kTrailer}), 4, "AAAA", "", 6},
        ChunkCase{"MixedUntilSize",
                  Concat({StoredChunk(kHello), LzssChunk(kAaaa), StoredChunk(kSix), kTrailer}), 15,
                  "HELLOAAAAabcdef", "", 21},
        // 6 + 6 for a Size of 10: every byte of the second chunk is kept.
        ChunkCase{"YieldPastSize", Concat({StoredChunk(kSix), StoredChunk(kSix), kTrailer}), 10,
                  "abcdefabcdef", "", 16},
        ChunkCase{"EmptyChunksAreSkipped",
                  Concat({Bytes{0x00, 0x00}, Bytes{0x80, 0x00}, StoredChunk(kHello)}), 5, "HELLO",
                  "", -1},
        ChunkCase{"HeaderCutByTheEnd", Concat({StoredChunk(kHello), Bytes{0x80}}), 6, "HELLO",
                  "Read beyond end of file", -1},
        ChunkCase{"NoHeaderAtAll", {}, 1, "", "Read beyond end of file", 0},
        // A stored payload cut short yields what is there; still owing bytes,
        // the next header read fails.
        ChunkCase{"StoredPayloadCut", Bytes{0x80, 0x0A, 'x', 'y', 'z'}, 10, "xyz",
                  "Read beyond end of file", -1},
        // The bytes produced reach Size: the entry ends normally.
        ChunkCase{"StoredPayloadCutButEnough", Bytes{0x80, 0x0A, 'x', 'y', 'z'}, 3, "xyz", "", -1},
        ChunkCase{"LzssPayloadCut", Bytes{0x00, 0x20, 0x01, 'A', 0xEE, 0xF0, 0x00}, 4, "AAAA", "",
                  -1},
        ChunkCase{"LzssPayloadCutShortOfSize", Bytes{0x00, 0x20, 0x01, 'A', 0xEE}, 4, "A",
                  "Read beyond end of file", -1}),
    [](const auto& info) { return info.param.name; });

TEST(ExtractChunks, LargeEntryOfManyChunksComesBackWhole) {
  std::mt19937 random(3);
  Bytes data;
  while (data.size() < 300000) {
    // Runs and noise, so that chunks of both kinds are worth making.
    std::size_t run = random() % 200;
    data.insert(data.end(), run, static_cast<std::uint8_t>(random()));
    for (int i = 0; i < 20; ++i) data.push_back(static_cast<std::uint8_t>(random()));
  }
  Bytes framed;
  for (std::size_t at = 0, n = 0; at < data.size(); ++n) {
    std::size_t piece = std::min<std::size_t>(n % 2 ? 20000 : 60000, data.size() - at);
    Bytes part(data.begin() + static_cast<std::ptrdiff_t>(at),
               data.begin() + static_cast<std::ptrdiff_t>(at + piece));
    testing::PutBytes(framed, n % 2 ? StoredChunk(part) : testing::LzssChunks(part));
    at += piece;
  }
  Extracted e = Extract(framed, static_cast<std::int32_t>(data.size()), EntryTypeLzss, 4096);
  EXPECT_EQ(e.failure, "(no failure)");
  EXPECT_TRUE(e.bytes == data);
  EXPECT_EQ(e.positionAfter, static_cast<std::int64_t>(framed.size()));
}

TEST(ExtractChunks, ChunkOverflowingTheBufferFailsAndKeepsEarlierChunks) {
  // 70000 bytes from one LZSS chunk: more than the 65536-byte buffer.
  Bytes tooBig = testing::LzssEncode(Bytes(70000, 'z'));
  Extracted e = Extract(Concat({StoredChunk(kHello), LzssChunk(tooBig), StoredChunk(kSix)}), 100000,
                        EntryTypeLzss);
  EXPECT_EQ(e.failure, "Corrupt compressed chunk");
  EXPECT_EQ(e.bytes, kHello);
}

// Files.

// Windows has no /proc: the count is 0 there, and the test says so.
int OpenDescriptors() {
  int count = 0;
  if (testing::OnWindows) {
    std::printf("Windows: open handles are not counted (no /proc)\n");
    return count;
  }
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    ++count;
  }
  return count;
}

// Writes the entry into the file at path, through its folder held open, as
// the extraction batch writes.
void ExtractAt(ArchiveStream& archive, const std::string& path, std::int32_t size,
               std::int32_t type, TransferBuffer& buffer) {
  const std::filesystem::path file(path);
  const HeldFolder folder = HeldFolder::Open(file.parent_path().string());
  ExtractEntry(archive, folder, file.filename().string(), size, type, buffer);
}

void ExtractToFile(const Bytes& data, const std::string& path, std::int32_t size,
                   std::int32_t type) {
  ArchiveStream archive(std::make_unique<MemorySource>(data));
  TransferBuffer buffer;
  ExtractAt(archive, path, size, type, buffer);
}

TEST(ExtractEntry, CreatesOrReplacesTheFile) {
  testing::TempDir dir;
  auto path = (dir / "OUT.BIN").string();
#ifdef _WIN32
  // (Windows files have no permission bits to check.)
  ExtractToFile(Concat({StoredChunk(kHello), LzssChunk(kAaaa)}), path, 9, EntryTypeLzss);
  EXPECT_EQ(testing::ReadFile(path), BytesOf("HELLOAAAA"));
#else
  mode_t oldMask = ::umask(022);
  ExtractToFile(Concat({StoredChunk(kHello), LzssChunk(kAaaa)}), path, 9, EntryTypeLzss);
  ::umask(oldMask);
  EXPECT_EQ(testing::ReadFile(path), BytesOf("HELLOAAAA"));
  struct stat info {};
  ASSERT_EQ(::stat(path.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0644u);
#endif

  // A longer file of the same name is replaced, not overwritten in part.
  testing::WriteFile(path, Bytes(1000, 'q'));
  ExtractToFile(BytesOf("abc"), path, 3, EntryTypePlain);
  EXPECT_EQ(testing::ReadFile(path), BytesOf("abc"));

  // Any other Type, and a Size of 0, leave an empty file.
  ExtractToFile(BytesOf("abc"), path, 3, 16);
  EXPECT_TRUE(testing::ReadFile(path).empty());
  testing::WriteFile(path, Bytes(10, 'q'));
  ExtractToFile(BytesOf("abc"), path, 0, EntryTypePlain);
  EXPECT_TRUE(testing::ReadFile(path).empty());
}

TEST(ExtractEntry, FailureLeavesTheEarlierFileAndClosesEverything) {
  testing::TempDir dir;
  auto path = (dir / "CUT.BIN").string();
  int before = OpenDescriptors();
  Bytes data = Pattern(100000);
  EXPECT_EQ(FailureText([&] { ExtractToFile(data, path, 200000, EntryTypePlain); }),
            "Read beyond end of file");
  EXPECT_FALSE(std::filesystem::exists(path));

  testing::WriteFile(path, BytesOf("earlier"));
  Bytes tooBig = testing::LzssEncode(Bytes(70000, 'z'));
  EXPECT_EQ(
      FailureText([&] {
        ExtractToFile(Concat({StoredChunk(kSix), LzssChunk(tooBig)}), path, 100, EntryTypeLzss);
      }),
      "Corrupt compressed chunk");
  EXPECT_EQ(testing::ReadFile(path), BytesOf("earlier"));
  // No temporary file stays beside it.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()),
                          std::filesystem::directory_iterator()),
            1);
  EXPECT_EQ(OpenDescriptors(), before);
}

// A full disk is met on a small file system of its own (OutputRulesTest):
// writing to /dev/full by name would now replace the device node.

TEST(ExtractEntry, OutputThatCannotBePutInPlaceFails) {
  testing::TempDir dir;
  std::filesystem::create_directory(dir / "folder");
  struct Case {
    std::string path;
    std::string failure;
  };
  for (const Case& c : {Case{(dir / "missing" / "A.TXT").string(), "File not found"},
                        Case{(dir / "folder").string(), "File access denied"},
                        // A name over 255 characters: Windows says "not found".
                        Case{(dir / std::string(300, 'n')).string(),
                             testing::OnWindows ? "File not found" : "Invalid filename"}}) {
    ArchiveStream archive(std::make_unique<MemorySource>(BytesOf("abc")));
    TransferBuffer buffer;
    EXPECT_EQ(FailureText([&] { ExtractAt(archive, c.path, 3, EntryTypePlain, buffer); }),
              c.failure);
  }
}

}  // namespace
}  // namespace brindle
