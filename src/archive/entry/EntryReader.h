#pragma once

// Reading any part of an entry without extracting it: the random access
// behind a mounted archive.
//
// A plain entry is read straight from the archive at Offset + position. A
// chunked entry is a run of chunks, and every LZSS chunk is an independent
// stream, so once the chunks' places and decoded lengths are known a read at
// any position decodes only the chunks it touches. The first open of a
// chunked entry learns them in one pass over the entry (a ChunkIndex); the
// indexes are kept, least recently used dropped first, within a memory
// budget, and the decoded chunks that reads touched last are kept in a small
// cache so that reading on in small pieces decodes each chunk once.
//
// An entry reads as its Size says (0 bytes for a negative Size and for types
// other than 32 and 64, which extract as empty files). Where the data yields
// a different length, the declared Size still rules: bytes missing behind a
// cut read as zeros, bytes past Size are not shown. Such an entry is reported
// once, at its first read, through the damage hook.
//
// Every member may be called from several threads at once. Plain entries are
// read without a lock; chunked entries share the cache and one decoder under
// one lock. Each read checks afterwards that the archive is unchanged and
// fails with ArchiveChangedFailure otherwise; from then on every read fails.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "archive/entry/ChunkIndex.h"
#include "archive/format/ArchiveStream.h"
#include "archive/platform/ArchiveFile.h"

namespace brindle {

// Where an entry's data lies and how it is stored; id tells entries apart
// (any number unique per entry, such as an inode number).
struct EntryPlace {
  std::uint64_t id = 0;
  std::int32_t type = 0;
  std::int32_t offset = 0;
  std::int32_t size = 0;
};

// The number of bytes an entry shows: Size for types 32 and 64 (0 when
// negative), 0 for any other type.
std::int64_t ShownEntrySize(std::int32_t type, std::int32_t size);

class EntryReader {
 public:
  struct Limits {
    std::size_t cachedChunks = 64;              // decoded chunks kept
    std::size_t indexBytes = 64 * 1024 * 1024;  // memory for kept chunk indexes
  };
  // Called once for a damaged entry, at its first read, with what is wrong.
  using DamageHook = std::function<void(std::uint64_t id, const std::string& text)>;

  EntryReader(const ArchiveFile& file, DamageHook damage);
  EntryReader(const ArchiveFile& file, DamageHook damage, Limits limits);
  ~EntryReader();

  // Gets an entry ready for reading: a chunked entry's index is built now,
  // unless it is kept already. Fails when the archive has changed.
  void Open(const EntryPlace& entry);

  // Copies up to length bytes from position of the entry into destination;
  // fewer only at the shown size. Fails with ArchiveChangedFailure when the
  // archive changed, or with the archive's read failure.
  std::size_t Read(const EntryPlace& entry, std::int64_t position, std::uint8_t* destination,
                   std::size_t length);

  // For tests and benchmarks: the LZSS chunks decoded by reads, and the
  // indexes built, so far.
  std::uint64_t ChunksDecoded() const { return chunksDecoded_; }
  std::uint64_t IndexesBuilt() const { return indexesBuilt_; }
  // The chunks kept by the indexes held now, and their memory.
  std::size_t KeptIndexBytes() {
    std::lock_guard<std::mutex> lock(mutex_);
    return indexBytes_;
  }

 private:
  struct CachedChunk {
    std::uint64_t id = 0;
    std::size_t chunk = 0;
    std::unique_ptr<std::uint8_t[]> bytes;  // kMaxChunkDecoded bytes
    std::size_t length = 0;                 // of them decoded
    bool valid = false;                     // false while (or after a failed) decode
  };
  struct ChunkKey {
    std::uint64_t id;
    std::size_t chunk;
    bool operator==(const ChunkKey&) const = default;
  };
  struct ChunkKeyHash {
    std::size_t operator()(const ChunkKey& key) const {
      // The 64-bit golden ratio spreads ids that differ in few bits.
      constexpr std::uint64_t kGoldenRatio = 0x9E3779B97F4A7C15ull;
      return std::hash<std::uint64_t>()(key.id * kGoldenRatio ^ key.chunk);
    }
  };
  struct KeptIndex {
    std::unique_ptr<ChunkIndex> index;
    std::list<std::uint64_t>::iterator recent;
  };

  void RequireUnchanged();
  std::size_t ReadPlain(const EntryPlace& entry, std::int64_t position, std::uint8_t* destination,
                        std::size_t length);
  std::size_t ReadChunked(const EntryPlace& entry, std::int64_t position, std::uint8_t* destination,
                          std::size_t length);
  // The rest need the lock held.
  const ChunkIndex& IndexOf(const EntryPlace& entry);
  // The chunks of group g of an index (one chunk where every chunk is
  // kept); the group last walked is kept.
  std::span<const ChunkIndex::Chunk> GroupOf(std::uint64_t id, const ChunkIndex& index,
                                             std::size_t g);
  const CachedChunk& DecodedChunk(std::uint64_t id, std::size_t i, const ChunkIndex::Chunk& chunk);
  void ReportOnce(std::uint64_t id, const EntryVerdict& damage, std::int32_t size);

  const ArchiveFile& file_;
  DamageHook damage_;
  Limits limits_;
  std::atomic<bool> changed_{false};

  std::mutex mutex_;
  ArchiveStream stream_;
  std::unique_ptr<std::uint8_t[]> payloadRoom_;  // kMaxChunkPayload bytes
  std::unordered_map<std::uint64_t, KeptIndex> indexes_;
  std::list<std::uint64_t> indexRecency_;  // most recent first
  std::size_t indexBytes_ = 0;
  std::vector<ChunkIndex::Chunk> group_;
  std::uint64_t groupId_ = 0;
  std::size_t groupNumber_ = 0;
  std::list<CachedChunk> cache_;  // most recent first
  std::unordered_map<ChunkKey, std::list<CachedChunk>::iterator, ChunkKeyHash> cacheSlots_;
  std::mutex reportMutex_;
  std::unordered_set<std::uint64_t> reported_;
  std::atomic<std::uint64_t> chunksDecoded_{0};
  std::atomic<std::uint64_t> indexesBuilt_{0};
};

}  // namespace brindle
