// The index of a chunked entry's chunks: where each chunk lies and which
// bytes of the entry it yields, kept within a memory cap by keeping every
// few chunks, with the chunks between two kept ones found again on demand;
// and the walk's end told as damage.

#include "archive/entry/ChunkIndex.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "archive/format/ChunkFormat.h"
#include "support/ArchiveWriter.h"
#include "support/LzssEncoder.h"

namespace brindle {
namespace {

using testing::Bytes;
using testing::BytesOf;
using testing::Concat;
using testing::StoredChunk;

// Bytes in front of the entry's data, so that archive positions and entry
// positions differ.
constexpr std::int64_t kDataAt = 7;

struct Expected {
  std::int64_t payload;
  std::uint32_t decodedStart;
};

// An entry of 37 chunks yielding 1 to 5 bytes each, an LZSS chunk among
// them and empty chunks in between, which yield nothing and are no chunk of
// the index. expected gets each yielding chunk's place.
Bytes ManyChunks(std::vector<Expected>& expected, std::int32_t& size) {
  Bytes archive(kDataAt, 0xEE);
  std::uint32_t produced = 0;
  for (int k = 0; k < 37; ++k) {
    Bytes chunk;
    std::uint32_t yields = 0;
    if (k == 11) {
      const Bytes text = BytesOf("an LZSS chunk among stored ones, an LZSS chunk");
      chunk = testing::LzssChunk(testing::LzssEncode(text));
      yields = static_cast<std::uint32_t>(text.size());
    } else {
      yields = static_cast<std::uint32_t>(k % 5 + 1);
      chunk = StoredChunk(Bytes(yields, static_cast<std::uint8_t>('a' + k % 26)));
    }
    expected.push_back({static_cast<std::int64_t>(archive.size() + kChunkHeaderBytes), produced});
    archive = Concat({archive, chunk});
    produced += yields;
    if (k % 7 == 3) archive = Concat({archive, StoredChunk({})});
  }
  size = static_cast<std::int32_t>(produced);
  return archive;
}

ArchiveStream StreamOf(Bytes bytes) {
  return ArchiveStream(std::make_unique<MemorySource>(std::move(bytes)));
}

TEST(ChunkIndex, KeepsEveryFewChunksWithinItsCapAndFindsTheOthersAgain) {
  std::vector<Expected> all;
  std::int32_t size = 0;
  const Bytes bytes = ManyChunks(all, size);
  std::vector<std::uint8_t> room(kMaxChunkPayload);
  for (const std::size_t cap : {0, 1, 2, 3, 5, 8, 36, 37, 100}) {
    SCOPED_TRACE(cap);
    ArchiveStream archive = StreamOf(bytes);
    const ChunkIndex index = ChunkIndex::Build(archive, kDataAt, size, room.data(), cap);
    ASSERT_TRUE(index.ReadVerdict(size).Sound());
    EXPECT_EQ(index.produced, size);
    EXPECT_EQ(index.yielding, all.size());
    if (cap == 0 || cap >= all.size()) {
      EXPECT_EQ(index.stride, 1u);
      EXPECT_EQ(index.chunks.size(), all.size());
    } else {
      EXPECT_LE(index.chunks.size(), cap);
      EXPECT_LE(index.chunks.capacity(), cap) << "the room too stays within the cap";
      // The coarsest stride that still fits: half of it would not.
      EXPECT_GT((all.size() + index.stride / 2 - 1) / (index.stride / 2), cap);
    }

    // Kept chunk j is the (j * stride)-th; its group, walked again, is every
    // chunk from it to the next kept one, and the groups cover the entry.
    std::vector<Expected> found;
    for (std::size_t j = 0; j < index.chunks.size(); ++j) {
      const ChunkIndex::Chunk& kept = index.chunks[j];
      ASSERT_LT(j * index.stride, all.size());
      EXPECT_EQ(kept.payload, all[j * index.stride].payload) << j;
      EXPECT_EQ(kept.decodedStart, all[j * index.stride].decodedStart) << j;
      const std::vector<ChunkIndex::Chunk> group = ChunkGroup(archive, index, j, room.data());
      EXPECT_EQ(group.size(), std::min(index.stride, all.size() - j * index.stride)) << j;
      for (const ChunkIndex::Chunk& chunk : group) {
        found.push_back({chunk.payload, chunk.decodedStart});
      }
    }
    ASSERT_EQ(found.size(), all.size());
    for (std::size_t k = 0; k < all.size(); ++k) {
      EXPECT_EQ(found[k].payload, all[k].payload) << k;
      EXPECT_EQ(found[k].decodedStart, all[k].decodedStart) << k;
    }
  }
}

// A position of the entry is found in the group whose decoded range holds
// it: the kept chunks' starts and lengths tile the entry without a gap.
TEST(ChunkIndex, EveryPositionFallsInExactlyOneGroup) {
  std::vector<Expected> all;
  std::int32_t size = 0;
  const Bytes bytes = ManyChunks(all, size);
  std::vector<std::uint8_t> room(kMaxChunkPayload);
  ArchiveStream archive = StreamOf(bytes);
  const ChunkIndex index = ChunkIndex::Build(archive, kDataAt, size, room.data(), 4);
  ASSERT_GT(index.stride, 1u);
  for (std::int64_t at = 0; at < size; ++at) {
    const auto after = std::upper_bound(index.chunks.begin(), index.chunks.end(), at,
                                        [](std::int64_t position, const ChunkIndex::Chunk& chunk) {
                                          return position < chunk.decodedStart;
                                        });
    ASSERT_NE(after, index.chunks.begin()) << at;
    const std::size_t group = static_cast<std::size_t>(after - index.chunks.begin()) - 1;
    const std::int64_t start = index.chunks[group].decodedStart;
    EXPECT_LT(at, start + index.DecodedLength(group)) << at;
  }
  EXPECT_EQ(index.chunks.back().decodedStart + index.DecodedLength(index.chunks.size() - 1), size);
}

// The index walks only as far as it is asked, and on from there.
TEST(ChunkIndex, WalksOnlyAsFarAsAskedAndOnLater) {
  std::vector<Expected> all;
  std::int32_t size = 0;
  const Bytes bytes = ManyChunks(all, size);
  std::vector<std::uint8_t> room(kMaxChunkPayload);
  ArchiveStream archive = StreamOf(bytes);
  ChunkIndex index = ChunkIndex::Build(archive, kDataAt, 4, room.data());
  EXPECT_EQ(index.chunks.size(), 3u) << "chunks of 1, 2 and 3 bytes reach 4";
  EXPECT_EQ(index.produced, 6);
  index.WalkOn(archive, size, room.data());
  EXPECT_EQ(index.chunks.size(), all.size());
  EXPECT_EQ(index.produced, size);
  EXPECT_TRUE(index.ReadVerdict(size).Sound());
}

// How a walk that could not yield Size bytes ends, and what a reader and an
// extraction are told.
TEST(ChunkIndex, TellsWhyTheWalkEnded) {
  const Bytes ok = StoredChunk(BytesOf("12345"));
  const Bytes data = Concat({ok, StoredChunk(BytesOf("6789"))});
  struct Case {
    const char* name;
    Bytes bytes;
    std::int64_t offset;
    std::int32_t size;
    EntryDamage read;
    EntryDamage extraction;
    std::int64_t produced;
  };
  Bytes cutPayload = data;
  cutPayload.resize(cutPayload.size() - 2);  // "67" of "6789" remain
  Bytes cutHeader = ok;
  cutHeader.push_back(0x80);  // one byte of the next header
  const Case cases[] = {
      {"sound", data, 0, 9, EntryDamage::None, EntryDamage::None, 9},
      {"longer", data, 0, 7, EntryDamage::LongerThanSize, EntryDamage::LongerThanSize, 9},
      {"negative offset", data, -3, 9, EntryDamage::OffsetOutside, EntryDamage::None, 0},
      {"header cut", cutHeader, 0, 9, EntryDamage::CutShort, EntryDamage::CutShort, 5},
      {"payload cut", cutPayload, 0, 9, EntryDamage::CutShort, EntryDamage::CutShort, 7},
      // The bytes a cut chunk holds make up Size: a reader has all it asks
      // for; an extraction still finds the chunk cut short.
      {"cut at size", cutPayload, 0, 7, EntryDamage::None, EntryDamage::CutShort, 7},
      {"corrupt", Concat({ok, testing::LzssChunk(testing::ExpandingLzssStream())}), 0, 1000,
       EntryDamage::CorruptChunk, EntryDamage::CorruptChunk, 5},
  };
  std::vector<std::uint8_t> room(kMaxChunkPayload);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ArchiveStream archive = StreamOf(c.bytes);
    const ChunkIndex index = ChunkIndex::Build(archive, c.offset, c.size, room.data());
    const EntryVerdict read = index.ReadVerdict(c.size);
    EXPECT_EQ(read.damage, c.read);
    EXPECT_EQ(read.produced, c.produced);
    if (c.read == EntryDamage::OffsetOutside) {
      EXPECT_EQ(read.offset, c.offset);
      continue;  // no extraction reads from there
    }
    const EntryVerdict extraction = index.ExtractionVerdict(c.size);
    EXPECT_EQ(extraction.damage, c.extraction);
  }
}

// An extraction of fewer bytes than the chunks hold stops in the chunk that
// holds its last byte: a later chunk's damage is not its concern.
TEST(ChunkIndex, AnExtractionIsJudgedByTheChunkItStopsIn) {
  Bytes bytes = Concat({StoredChunk(BytesOf("abc")), StoredChunk(BytesOf("defg"))});
  bytes.resize(bytes.size() - 1);  // "g" is missing
  std::vector<std::uint8_t> room(kMaxChunkPayload);
  ArchiveStream archive = StreamOf(bytes);
  const ChunkIndex index = ChunkIndex::Build(archive, 0, 6, room.data());
  ASSERT_TRUE(index.lastCut);
  struct Case {
    std::int32_t size;
    EntryDamage damage;
    std::int64_t produced;
  };
  for (const Case& c : {Case{3, EntryDamage::None, 3}, Case{2, EntryDamage::LongerThanSize, 3},
                        Case{4, EntryDamage::CutShort, 6}, Case{6, EntryDamage::CutShort, 6}}) {
    const EntryVerdict verdict = index.ExtractionVerdict(c.size);
    EXPECT_EQ(verdict.damage, c.damage) << c.size;
    EXPECT_EQ(verdict.produced, c.produced) << c.size;
  }
}

}  // namespace
}  // namespace brindle
