// Random access into entries: every read must give the bytes an extraction
// writes, at any position and length, for plain and chunked entries alike.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <random>
#include <thread>

#include "archive/entry/EntryExtraction.h"
#include "archive/entry/EntryReader.h"
#include "archive/platform/ArchiveFile.h"
#include "support/ArchiveWriter.h"
#include "support/FailureText.h"
#include "support/LzssEncoder.h"
#include "support/Platform.h"
#include "support/SampleData.h"

namespace brindle {
namespace {

using testing::ArchiveWriter;
using testing::Bytes;
using testing::BytesOf;
using testing::Concat;
using testing::FailureText;
using testing::LzssChunk;
using testing::LzssChunks;
using testing::StoredChunk;
using testing::TempDir;
using testing::TestDirectory;
using testing::TestEntry;

// Gathers all writes into one run of bytes, so that an extraction's output can be compared whole,
// however it was cut into pieces.
struct MemorySink : ByteSink {
  Bytes bytes;
  void Write(const std::uint8_t* data, std::size_t count) override {
    bytes.insert(bytes.end(), data, data + count);
  }
};

// An archive of one directory written to disk, with each entry's place and
// the bytes a reader must show for it: what extraction yields, cut or
// padded with zeros to the shown size.
class ArchiveOnDisk {
 public:
  // Works out each entry's place beside the writer: data begins at dataStart and entries follow
  // one another without gaps, so after an entry stored in 10 bytes the next lies at dataStart +
  // 10. An offset or size set in the entry itself wins over the computed one. Ids count from 1.
  explicit ArchiveOnDisk(std::vector<TestEntry> entries) {
    ArchiveWriter writer;
    writer.Add(TestDirectory{"dir", entries});
    bytes_ = writer.Build();
    testing::WriteFile(path(), bytes_);
    std::int64_t dataAt = static_cast<std::int64_t>(writer.LayoutOf().dataStart);
    for (const TestEntry& entry : entries) {
      EntryPlace place;
      place.id = places.size() + 1;
      place.type = entry.type;
      place.offset = entry.offset.value_or(static_cast<std::int32_t>(dataAt));
      place.size = entry.size.value_or(static_cast<std::int32_t>(entry.stored.size()));
      // Advances by the stored bytes even where the entry names another offset or size; otherwise
      // the places of the entries behind it would be wrong.
      dataAt += static_cast<std::int64_t>(entry.stored.size());
      places.push_back(place);
      expected.push_back(Expected(place));
    }
    // Opened last, once the bytes are on disk. Readers are built on a reference to this
    // ArchiveFile, so an ArchiveOnDisk must outlive them; the tests declare it first.
    file = ArchiveFile::Open(path());
  }

  std::string path() const { return (folder_ / "game.dat").string(); }

  // Runs parallel to expected and to the entries passed in: index i means the same entry in all
  // three.
  std::vector<EntryPlace> places;
  std::vector<Bytes> expected;
  std::unique_ptr<ArchiveFile> file;

 private:
  // Runs the extraction over the bytes in memory and not through file, so the answer does not
  // depend on the reader under test. bytes_ must be filled before the call.
  Bytes Expected(const EntryPlace& place) const {
    MemorySink sink;
    TransferBuffer buffer;
    ArchiveStream archive(std::make_unique<MemorySource>(bytes_));
    try {
      // The seek stands inside the try too: should it fail for a negative Offset, the sink stays
      // empty and the entry is expected as zeros alone.
      archive.Seek(place.offset);
      ExtractEntryTo(archive, sink, place.size, place.type, buffer);
    } catch (const Failure&) {
      // A damaged entry: what came out before the failure is what it shows.
    }
    // Extraction keeps the whole chunk in which Size is reached: with chunks of 16384 bytes and a
    // Size of 20000, 32768 bytes come out and the surplus is cut here. Output that broke off early
    // is filled up with zeros instead.
    sink.bytes.resize(static_cast<std::size_t>(ShownEntrySize(place.type, place.size)), 0);
    return sink.bytes;
  }

  TempDir folder_;
  Bytes bytes_;
};

// Reads on from where the last read stopped until one comes back short. An entry of 8192 bytes
// read in pieces of 4096 therefore takes a third read, which returns 0. piece must be above 0, or
// the loop would never end.
Bytes ReadAll(EntryReader& reader, const EntryPlace& place, std::size_t piece) {
  Bytes out;
  std::vector<std::uint8_t> buffer(piece);
  while (true) {
    std::size_t got =
        reader.Read(place, static_cast<std::int64_t>(out.size()), buffer.data(), piece);
    out.insert(out.end(), buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(got));
    if (got < piece) return out;
  }
}

// Chunks of many kinds one after another: LZSS of text, stored, the empty
// chunk, LZSS of random bytes (stored-like), a single byte.
Bytes MixedChunks(const Bytes& text) {
  // text must hold at least 30000 bytes. The first 20000 become LZSS chunks of 16384 and 3616
  // bytes, the next 10000 one stored chunk, and the rest LZSS chunks again. The random bytes and
  // the '!' add 3001, so 60000 bytes of text make an entry of 63001.
  Bytes part1(text.begin(), text.begin() + 20000);
  Bytes part2(text.begin() + 20000, text.begin() + 30000);
  Bytes random = testing::RandomBytes(3000, 7);
  return Concat({LzssChunks(part1, 16384), StoredChunk(part2), StoredChunk({}),
                 LzssChunks(random, 1000), StoredChunk({'!'}),
                 LzssChunks(Bytes(text.begin() + 30000, text.end()), 16384)});
}

class EntryReaderTest : public ::testing::Test {
 protected:
  // Sets mixedTextSize on the way. Chunked entries are given their decoded size, since the framed
  // bytes differ from it in length. Tests pick entries by index, so the order counts: 0 is plain,
  // 1 and 2 are chunked, 3 is empty.
  std::vector<TestEntry> SoundEntries() {
    Bytes text = testing::ProseLike(100000, 3);
    Bytes mixedText = testing::WordText(60000, 4);
    mixedTextSize = static_cast<std::int32_t>(3000 + 1 + mixedText.size());
    return {TestEntry::Plain("PLAIN.BIN", testing::RandomBytes(70001, 1)),
            TestEntry::Chunked("PROSE.TXT", LzssChunks(text, 16384),
                               static_cast<std::int32_t>(text.size())),
            TestEntry::Chunked("MIXED.TXT", MixedChunks(mixedText), mixedTextSize),
            TestEntry::Plain("EMPTY", {})};
  }
  std::int32_t mixedTextSize = 0;
};

TEST_F(EntryReaderTest, ReadsAtAnyPlaceGiveTheExtractedBytes) {
  ArchiveOnDisk archive(SoundEntries());
  int damaged = 0;
  EntryReader reader(*archive.file, [&](std::uint64_t, const std::string&) { ++damaged; });
  std::mt19937 random(11);
  for (std::size_t e = 0; e < archive.places.size(); ++e) {
    const EntryPlace& place = archive.places[e];
    const Bytes& expected = archive.expected[e];
    reader.Open(place);
    // Pieces of 4096 spread a 16384-byte chunk over several reads, while 100003 is more than the
    // longest entry (100000), so that a single short read returns the entry whole.
    EXPECT_EQ(ReadAll(reader, place, 4096), expected) << "entry " << e;
    EXPECT_EQ(ReadAll(reader, place, 100003), expected) << "entry " << e;
    std::vector<std::uint8_t> buffer(70000);
    for (int n = 0; n < 300; ++n) {
      std::size_t size = expected.size();
      // Reaches up to 99 bytes past the end, where a read has to return 0 and not fail. For the
      // empty entry every position is such a one.
      std::size_t at = random() % (size + 100);
      std::size_t length = random() % (n % 3 == 0 ? 70000 : 5000);
      std::size_t got = reader.Read(place, static_cast<std::int64_t>(at), buffer.data(), length);
      std::size_t want = at >= size ? 0 : std::min(length, size - at);
      ASSERT_EQ(got, want) << "entry " << e << " at " << at << " length " << length;
      // Past the end got is 0, but expected.begin() + at would already be an invalid iterator; min
      // keeps it at end() or before.
      ASSERT_TRUE(std::equal(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(got),
                             expected.begin() + static_cast<std::ptrdiff_t>(std::min(at, size))))
          << "entry " << e << " at " << at << " length " << length;
    }
  }
  EXPECT_EQ(damaged, 0);
}

TEST_F(EntryReaderTest, ReadsAcrossEveryChunkBoundary) {
  ArchiveOnDisk archive(SoundEntries());
  // Without a callback the reader has nobody to report damage to. This test also never calls Open,
  // so Read has to manage without it.
  EntryReader reader(*archive.file, nullptr);
  const EntryPlace& place = archive.places[2];  // the mixed chunks
  const Bytes& expected = archive.expected[2];
  // Chunk boundaries of the mixed entry, in decoded bytes.
  const std::vector<std::size_t> boundaries = {16384, 20000, 21000, 22000,
                                               23000, 30000, 30001, 46385};
  std::uint8_t buffer[64];
  for (std::size_t boundary : boundaries) {
    for (std::size_t before : {1u, 2u, 17u}) {
      std::size_t at = boundary - before;
      // Starts before bytes ahead of the position and ends before + 1 bytes past it. For 16384 and
      // 17 that is 35 bytes, 16367 to 16401, the last ones from the next chunk. The buffer of 64
      // has room for the longest read, 35.
      std::size_t got = reader.Read(place, static_cast<std::int64_t>(at), buffer, 2 * before + 1);
      ASSERT_EQ(got, 2 * before + 1);
      EXPECT_TRUE(
          std::equal(buffer, buffer + got, expected.begin() + static_cast<std::ptrdiff_t>(at)))
          << "boundary " << boundary;
    }
  }
}

TEST_F(EntryReaderTest, ReadingOnInSmallPiecesDecodesEachChunkOnce) {
  Bytes text = testing::ProseLike(100 * 16384, 5);  // 100 chunks, more than the cache holds
  ArchiveOnDisk archive({TestEntry::Chunked("BIG.TXT", LzssChunks(text, 16384),
                                            static_cast<std::int32_t>(text.size()))});
  EntryReader reader(*archive.file, nullptr);
  const EntryPlace& place = archive.places[0];
  reader.Open(place);
  // Four reads fall into each 16384-byte chunk. Were the decoded chunk not kept between them, the
  // count below would come to 400 and not 100.
  EXPECT_EQ(ReadAll(reader, place, 4096), archive.expected[0]);
  EXPECT_EQ(reader.ChunksDecoded(), 100u);
  EXPECT_EQ(reader.IndexesBuilt(), 1u);

  // The last 64 chunks are still cached; the first was dropped.
  std::uint8_t byte;
  reader.Read(place, 99 * 16384, &byte, 1);
  EXPECT_EQ(reader.ChunksDecoded(), 100u);
  reader.Read(place, 0, &byte, 1);
  EXPECT_EQ(reader.ChunksDecoded(), 101u);
  // A read in the middle decodes only the chunks it touches.
  std::vector<std::uint8_t> buffer(20000);
  // The read runs from 10000 to 30000 counted from the start of chunk 10, and chunk 11 ends at
  // 32768. So it touches chunks 10 and 11, neither of them cached any more, and the count goes
  // from 101 to 103.
  reader.Read(place, 10 * 16384 + 10000, buffer.data(), buffer.size());
  EXPECT_EQ(reader.ChunksDecoded(), 103u);
}

TEST_F(EntryReaderTest, IndexesBeyondTheBudgetAreDroppedOldestFirst) {
  Bytes text = testing::WordText(50000, 6);
  auto chunked = [&](const char* name) {
    return TestEntry::Chunked(name, LzssChunks(text, 4096), static_cast<std::int32_t>(text.size()));
  };
  ArchiveOnDisk archive({chunked("A"), chunked("B"), chunked("C")});
  EntryReader::Limits limits;
  // 50000 bytes in chunks of 4096 make 13 chunks, so the budget is exactly two such indexes.
  // Opening the third entry pushes out the first.
  limits.indexBytes = 2 * ChunkIndex{std::vector<ChunkIndex::Chunk>(13)}.MemoryBytes();
  EntryReader reader(*archive.file, nullptr, limits);
  for (const EntryPlace& place : archive.places) reader.Open(place);
  EXPECT_EQ(reader.IndexesBuilt(), 3u);
  // The order of these two opens matters. C is now the one unused for longest, although B was
  // built earlier, so building A again drops C. Dropping by time of building would drop B, and the
  // last count would stay at 4.
  reader.Open(archive.places[2]);  // kept
  reader.Open(archive.places[1]);  // kept
  EXPECT_EQ(reader.IndexesBuilt(), 3u);
  EXPECT_EQ(ReadAll(reader, archive.places[0], 3000), archive.expected[0]);  // built again
  EXPECT_EQ(reader.IndexesBuilt(), 4u);
  reader.Open(archive.places[2]);  // dropped by the one before
  EXPECT_EQ(reader.IndexesBuilt(), 5u);
}

// An entry of more chunks than the index budget holds: only every few
// chunks are kept, the index stays within the budget, and every read still
// gives the extracted bytes, also where a read crosses from one group of
// chunks into the next, and with the decoded chunks evicted all the time.
TEST_F(EntryReaderTest, AnEntryOfMoreChunksThanTheBudgetHoldsReadsRight) {
  const Bytes text = testing::WordText(12000, 8);
  Bytes chunks;
  std::size_t used = 0;
  for (std::size_t i = 0; used < text.size(); ++i) {
    // Lengths go 1, 2, 3, 4, 5 and round again, 15 bytes in five chunks, so 12000 bytes make 4000
    // chunks that yield something.
    const std::size_t piece = std::min<std::size_t>(1 + i % 5, text.size() - used);
    const Bytes part(text.begin() + static_cast<std::ptrdiff_t>(used),
                     text.begin() + static_cast<std::ptrdiff_t>(used + piece));
    used += piece;
    // Stored, LZSS and empty chunks by turns.
    const Bytes chunk = i % 3 == 1 ? LzssChunk(testing::LzssEncode(part)) : StoredChunk(part);
    chunks.insert(chunks.end(), chunk.begin(), chunk.end());
    if (i % 7 == 0) chunks.insert(chunks.end(), {0x80, 0x00});  // an empty stored chunk
  }
  ArchiveOnDisk archive(
      {TestEntry::Chunked("MANY.TXT", chunks, static_cast<std::int32_t>(text.size()))});
  // Room for 16 chunk records besides the index itself. With 4000 chunks, each kept record has to
  // stand for at least 250 of them.
  const std::size_t budget = 16 * sizeof(ChunkIndex::Chunk) + sizeof(ChunkIndex);
  EntryReader reader(*archive.file, nullptr, {.cachedChunks = 2, .indexBytes = budget});
  const EntryPlace& place = archive.places[0];
  reader.Open(place);
  EXPECT_LE(reader.KeptIndexBytes(), budget);
  // Checks the chunks built above before text serves as the reference for the reads below.
  EXPECT_EQ(archive.expected[0], text);
  // 7 bytes span a few chunks at most, 500 span well over a hundred, and 40000 take the entire
  // entry in one read.
  for (std::size_t piece : {7u, 500u, 40000u}) {
    SCOPED_TRACE(piece);
    EXPECT_EQ(ReadAll(reader, place, piece), text);
  }
  // Backwards, a byte at a time, across every group boundary.
  std::uint8_t byte = 0;
  // Compares before it decrements, so the body sees 11999 down to 10400 and the unsigned at cannot
  // wrap below zero.
  for (std::size_t at = text.size(); at-- > text.size() - 1600;) {
    ASSERT_EQ(reader.Read(place, static_cast<std::int64_t>(at), &byte, 1), 1u);
    ASSERT_EQ(byte, text[at]) << at;
  }
  // Finding the chunks between two kept ones again, as these reads did all along, must not count
  // as building the index anew.
  EXPECT_EQ(reader.IndexesBuilt(), 1u);
}

TEST_F(EntryReaderTest, DamagedEntriesReadAsTheirSizeAndAreReportedOnce) {
  Bytes text = testing::WordText(40000, 8);
  Bytes chunks = LzssChunks(text, 16384);
  struct Case {
    const char* what;
    TestEntry entry;
    const char* report;  // a part of the damage text; empty: sound
  };
  auto withOffset = [](TestEntry entry, std::int32_t offset) {
    entry.offset = offset;
    return entry;
  };
  auto withSize = [](TestEntry entry, std::int32_t size) {
    entry.size = size;
    return entry;
  };
  auto withType = [](TestEntry entry, std::int32_t type) {
    entry.type = type;
    return entry;
  };
  // The order matters, as an entry's data is followed by that of the next. PAST has 10 bytes of
  // its own, but its Size of 5000 runs on over the 3 + 3 + 3000 bytes behind it and ends at 3016.
  // CUT has to come last, or its chunk would go on into another entry's bytes.
  std::vector<Case> cases = {
      {"chunks yielding more than Size", TestEntry::Chunked("LONG", chunks, 20000),
       "yield 32768 bytes, more than its 20000"},
      {"Size ending inside the last chunk", TestEntry::Chunked("INSIDE", chunks, 39000),
       "more than its 39000"},
      {"corrupt compressed chunk",
       TestEntry::Chunked(
           "CORRUPT",
           Concat({StoredChunk(BytesOf("abc")), LzssChunk(testing::ExpandingLzssStream())}),
           100000),
       "behind its first 3 of 100000 bytes is corrupt"},
      {"chunked, negative Offset", withOffset(TestEntry::Chunked("NEGC", chunks, 40000), -5),
       "Offset -5 lies outside"},
      {"plain, negative Offset", withOffset(TestEntry::Plain("NEGP", BytesOf("xyz")), -1),
       "Offset -1 lies outside"},
      {"plain, Size past the end of the archive",
       withSize(TestEntry::Plain("PAST", BytesOf("0123456789")), 5000),
       "of its 5000 bytes (cut short"},
      {"negative Size", withSize(TestEntry::Plain("NEGS", BytesOf("abc")), -3), ""},
      {"type 16", withType(TestEntry::Plain("T16", BytesOf("abc")), 16), ""},
      // Last: cut short by the end of the archive.
      {"chunked, cut short",
       TestEntry::Chunked("CUT", Bytes(chunks.begin(), chunks.begin() + 3000), 40000),
       "ends after"},
  };
  std::vector<TestEntry> entries;
  for (const Case& c : cases) entries.push_back(c.entry);
  ArchiveOnDisk archive(entries);
  std::map<std::uint64_t, std::vector<std::string>> reports;
  // The callback holds reports by reference, so reports is declared before the reader and outlives
  // it. Entries are told apart by the id in their place.
  EntryReader reader(*archive.file, [&](std::uint64_t id, const std::string& text) {
    reports[id].push_back(text);
  });
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].what);
    const EntryPlace& place = archive.places[i];
    // Open and both passes, with different piece sizes, meet the same damage; a single report may
    // come of them.
    reader.Open(place);
    EXPECT_EQ(ReadAll(reader, place, 4096), archive.expected[i]);
    EXPECT_EQ(ReadAll(reader, place, 1000), archive.expected[i]);
    EXPECT_EQ(archive.expected[i].size(),
              static_cast<std::size_t>(ShownEntrySize(place.type, place.size)));
    // Extraction writes nothing for a negative Size or for type 16 and does not fail either, so
    // the reader has no damage to tell.
    if (*cases[i].report == '\0') {
      EXPECT_EQ(reports.count(place.id), 0u);
    } else {
      ASSERT_EQ(reports[place.id].size(), 1u);
      EXPECT_NE(reports[place.id][0].find(cases[i].report), std::string::npos)
          << reports[place.id][0];
    }
  }
  // The cut entry: what the chunks gave, then zeros.
  const Bytes& cut = archive.expected.back();
  EXPECT_EQ(cut.size(), 40000u);
  EXPECT_TRUE(std::equal(text.begin(), text.begin() + 1000, cut.begin()));
  EXPECT_EQ(cut.back(), 0);
}

TEST_F(EntryReaderTest, ReadsFailOnceTheArchiveHasChanged) {
  ArchiveOnDisk archive(SoundEntries());
  EntryReader reader(*archive.file, nullptr);
  std::uint8_t buffer[16];
  // Succeeds first, so the same bytes may be cached by the time the file changes. The next read
  // must fail all the same, which means the check cannot be skipped for cached chunks.
  EXPECT_EQ(reader.Read(archive.places[1], 0, buffer, 16), 16u);

  // Rewritten in place with the same size: the modification time tells.
  Bytes same = testing::ReadFile(archive.path());
  // Taken before the rewrite. Setting the time to 5 seconds later makes the change visible even if
  // the rewrite falls within the file system's time resolution.
  const auto before = std::filesystem::last_write_time(archive.path());
  testing::WriteFile(archive.path(), same);
  std::filesystem::last_write_time(archive.path(), before + std::chrono::seconds(5));
  EXPECT_EQ(FailureText([&] { reader.Read(archive.places[1], 0, buffer, 16); }),
            "The archive has changed since it was opened");
  // It stays failed, also for plain entries and opens.
  std::filesystem::last_write_time(archive.path(), before);
  // Size and modification time are those of the opened file again, so the reader has to remember
  // the change it once saw.
  EXPECT_THROW(reader.Read(archive.places[0], 0, buffer, 16), ArchiveChangedFailure);
  EXPECT_THROW(reader.Open(archive.places[0]), ArchiveChangedFailure);
}

TEST_F(EntryReaderTest, AReplacedOrRemovedArchiveCountsAsChanged) {
  BRINDLE_SKIP_ON_WINDOWS(
      "an open file cannot be renamed over there, and its removal waits for the last handle");
  for (bool replace : {true, false}) {
    SCOPED_TRACE(replace ? "replaced" : "removed");
    // Each pass needs an archive and a reader of its own, since the pass before leaves its archive
    // replaced or gone.
    ArchiveOnDisk archive(SoundEntries());
    EntryReader reader(*archive.file, nullptr);
    std::uint8_t buffer[16];
    EXPECT_EQ(reader.Read(archive.places[0], 0, buffer, 16), 16u);
    std::string other = archive.path() + ".new";
    if (replace) {
      // Same bytes, same modification time, another file.
      std::filesystem::copy_file(archive.path(), other);
      std::filesystem::last_write_time(other, std::filesystem::last_write_time(archive.path()));
      std::filesystem::rename(other, archive.path());
    } else {
      std::filesystem::remove(archive.path());
    }
    // On POSIX systems an open handle still reaches the old bytes after a rename or removal.
    // Reading alone would therefore succeed; the file now found at the path has to be looked at as
    // well.
    EXPECT_THROW(reader.Read(archive.places[0], 0, buffer, 16), ArchiveChangedFailure);
  }
}

TEST_F(EntryReaderTest, OnlyRegularFilesOpen) {
  TempDir folder;
  EXPECT_EQ(FailureText([&] { ArchiveFile::Open(folder.path().string()); }), "Not a regular file");
#ifdef _WIN32
  // A device name opens the device in every folder; it is refused by name.
  EXPECT_EQ(FailureText([&] { ArchiveFile::Open((folder / "NUL").string()); }),
            "Not a regular file");
#else
  // Opening a pipe for reading normally waits for a writer, and none comes here, so Open has to
  // refuse it without waiting.
  std::string fifo = (folder / "pipe").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_EQ(FailureText([&] { ArchiveFile::Open(fifo); }), "Not a regular file");
#endif
  EXPECT_EQ(FailureText([&] { ArchiveFile::Open((folder / "missing").string()); }),
            "File not found");
}

TEST_F(EntryReaderTest, ThreadsReadingAtOnceGetTheRightBytes) {
  ArchiveOnDisk archive(SoundEntries());
  EntryReader::Limits limits;
  limits.cachedChunks = 2;  // so that threads evict each other's chunks
  EntryReader reader(*archive.file, nullptr, limits);
  std::atomic<int> wrong{0};
  std::vector<std::thread> threads;
  for (unsigned t = 0; t < 4; ++t) {
    // t is captured by value, because the loop changes it while the threads run. As the seed it
    // gives each thread its own, repeatable sequence of reads.
    threads.emplace_back([&, t] {
      std::mt19937 random(t);
      std::vector<std::uint8_t> buffer(6000);
      for (int n = 0; n < 400; ++n) {
        // Leaves out the empty entry at index 3: its size of 0 would make the modulo below a
        // division by zero.
        std::size_t e = random() % 3;
        const Bytes& expected = archive.expected[e];
        std::size_t at = random() % expected.size();
        std::size_t got = reader.Read(archive.places[e], static_cast<std::int64_t>(at),
                                      buffer.data(), buffer.size());
        // The length is compared first, so std::equal runs only over bytes that exist in both
        // buffers.
        if (got != std::min(buffer.size(), expected.size() - at) ||
            !std::equal(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(got),
                        expected.begin() + static_cast<std::ptrdiff_t>(at))) {
          ++wrong;
        }
      }
    });
  }
  // Every thread is joined before wrong is read and before the reader, archive and counter they
  // refer to go out of scope.
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(wrong, 0);
}

}  // namespace
}  // namespace brindle
