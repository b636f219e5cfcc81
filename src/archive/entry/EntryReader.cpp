/*
 * Serves reads at any position of an entry, filling with zeros what a damaged entry cannot supply.
 * Plain entries are read straight from the file; chunked ones go through a kept index, a search
 * for the chunk holding the position and a cache of decoded chunks. The indexes, the last group,
 * the cache, stream_ and payloadRoom_ are shared by all reads and used under mutex_. Each read
 * ends by checking that the archive is unchanged, and damage is reported once per entry.
 */
#include "archive/entry/EntryReader.h"

#include <algorithm>
#include <cstring>

#include "archive/entry/ChunkWalk.h"
#include "archive/format/ArchiveFormat.h"
#include "archive/format/ChunkFormat.h"
#include "archive/lzss/Unlzss32.h"

namespace brindle {
// Types other than plain and LZSS show as empty, just as ExtractEntryTo writes nothing for them.
std::int64_t ShownEntrySize(std::int32_t type, std::int32_t size) {
  if (type != EntryTypePlain && type != EntryTypeLzss) return 0;
  return std::max(size, 0);
}

EntryReader::EntryReader(const ArchiveFile& file, DamageHook damage)
    : EntryReader(file, std::move(damage), Limits{}) {}

EntryReader::EntryReader(const ArchiveFile& file, DamageHook damage, Limits limits)
    : file_(file),
      damage_(std::move(damage)),
      limits_(limits),
      stream_(file.NewSource()),
      payloadRoom_(new std::uint8_t[kMaxChunkPayload]) {
  // DecodedChunk reuses the last slot once the cache is full; with a limit of 0 it would reach for
  // the back of an empty list.
  limits_.cachedChunks = std::max<std::size_t>(limits_.cachedChunks, 1);
}

EntryReader::~EntryReader() = default;

// A change once seen is final: changed_ stays set, so later calls throw even if the file should
// look unchanged again.
void EntryReader::RequireUnchanged() {
  if (changed_ || !file_.Unchanged()) {
    changed_ = true;
    throw ArchiveChangedFailure();
  }
}

// Builds a chunked entry's index ahead of its first Read. Damage found here is not reported until
// a Read meets it, and an index evicted meanwhile is built again.
void EntryReader::Open(const EntryPlace& entry) {
  RequireUnchanged();
  if (entry.type != EntryTypeLzss) return;
  std::lock_guard<std::mutex> lock(mutex_);
  IndexOf(entry);
}

std::size_t EntryReader::Read(const EntryPlace& entry, std::int64_t position,
                              std::uint8_t* destination, std::size_t length) {
  if (changed_) throw ArchiveChangedFailure();
  std::int64_t shown = ShownEntrySize(entry.type, entry.size);
  if (position < 0 || position >= shown) {
    length = 0;
  } else {
    // Cut to what the entry still shows: 50 bytes asked for at position 90 of 100 become 10.
    length = static_cast<std::size_t>(std::min<std::int64_t>(length, shown - position));
  }
  if (length > 0) {
    length = entry.type == EntryTypePlain ? ReadPlain(entry, position, destination, length)
                                          : ReadChunked(entry, position, destination, length);
  }
  // Checked behind the read, so that a change during the read is seen too.
  RequireUnchanged();
  return length;
}

std::size_t EntryReader::ReadPlain(const EntryPlace& entry, std::int64_t position,
                                   std::uint8_t* destination, std::size_t length) {
  std::size_t received = 0;
  if (entry.offset >= 0) received = file_.ReadAt(entry.offset + position, destination, length);
  std::memset(destination + received, 0, length - received);
  // Damage is judged on the entry's whole extent, not on this read: Offset 900 and Size 200 in an
  // archive of 1000 bytes report 100 bytes, even if only the first 10 were asked for. The sum is
  // taken in 64 bits, since two 32-bit values could overflow.
  if (entry.offset < 0) {
    ReportOnce(entry.id, {EntryDamage::OffsetOutside, 0, entry.offset}, entry.size);
  } else if (std::int64_t{entry.offset} + entry.size > file_.Size()) {
    ReportOnce(entry.id,
               {EntryDamage::CutShort, std::max<std::int64_t>(file_.Size() - entry.offset, 0)},
               entry.size);
  }
  return length;
}

std::size_t EntryReader::ReadChunked(const EntryPlace& entry, std::int64_t position,
                                     std::uint8_t* destination, std::size_t length) {
  // Held for the whole read: another thread could otherwise evict the index or reuse the cache
  // slot that the references below point to.
  std::lock_guard<std::mutex> lock(mutex_);
  const ChunkIndex& index = IndexOf(entry);
  const EntryVerdict damage = index.ReadVerdict(entry.size);
  if (!damage.Sound()) ReportOnce(entry.id, damage, entry.size);

  const auto& kept = index.chunks;
  // The kept chunk that holds position, or starts its group: the last one
  // starting at or before it.
  auto after = std::upper_bound(
      kept.begin(), kept.end(), position,
      [](std::int64_t at, const ChunkIndex::Chunk& chunk) { return at < chunk.decodedStart; });
  // With chunks starting at 0, 4096 and 8192, position 5000 gives 2 here and steps back to 1. An
  // empty index leaves 0, and the loop does not run.
  std::size_t g = static_cast<std::size_t>(after - kept.begin());
  if (g > 0) --g;

  const std::int64_t end = position + static_cast<std::int64_t>(length);
  std::int64_t at = position;
  std::uint8_t* out = destination;
  // at and out advance together by the same amount, whether bytes are copied or zeroed, so the
  // fill behind the loop covers exactly what is left.
  while (at < end && g < kept.size() && at < index.produced) {
    const std::span<const ChunkIndex::Chunk> group = GroupOf(entry.id, index, g);
    const std::int64_t groupEnd = kept[g].decodedStart + index.DecodedLength(g);
    for (std::size_t j = 0; j < group.size() && at < end; ++j) {
      const ChunkIndex::Chunk& chunk = group[j];
      const std::int64_t chunkEnd = j + 1 < group.size() ? group[j + 1].decodedStart : groupEnd;
      if (at >= chunkEnd) continue;
      const std::int64_t within = at - chunk.decodedStart;
      const auto take = static_cast<std::size_t>(std::min(end, chunkEnd) - at);
      std::size_t copied;
      // Stored bytes need no decoding, so they are read directly from their place in the file and
      // take no cache slot.
      if (chunk.header & kStoredChunkBit) {
        copied = file_.ReadAt(chunk.payload + within, out, take);
      } else {
        // The chunk's number among all that yield bytes, so that groups never share a key: group 3
        // at stride 4, member 2, is chunk 14. The comparison below keeps the unsigned subtraction
        // from wrapping when the decoded chunk is too short.
        const CachedChunk& decoded = DecodedChunk(entry.id, g * index.stride + j, chunk);
        copied = decoded.length > static_cast<std::size_t>(within)
                     ? std::min(take, decoded.length - static_cast<std::size_t>(within))
                     : 0;
        std::memcpy(out, decoded.bytes.get() + within, copied);
      }
      // Fewer bytes than the index promised: the archive has changed, which
      // the check behind the read reports. Nothing uninitialised goes out.
      std::memset(out + copied, 0, take - copied);
      at += static_cast<std::int64_t>(take);
      out += take;
    }
    // A group found shorter than the index says (a changed archive) must
    // not hold the loop: its bytes read as zeros.
    if (at < groupEnd && at < end) {
      const auto missing = static_cast<std::size_t>(std::min(end, groupEnd) - at);
      std::memset(out, 0, missing);
      at += static_cast<std::int64_t>(missing);
      out += missing;
    }
    ++g;
  }
  // Past the last byte the chunks yield: a cut entry reads on as zeros.
  std::memset(out, 0, static_cast<std::size_t>(end - at));
  return length;
}

// The caller holds mutex_. The reference stays good until a later call for another entry evicts
// this index.
const ChunkIndex& EntryReader::IndexOf(const EntryPlace& entry) {
  auto found = indexes_.find(entry.id);
  if (found != indexes_.end()) {
    indexRecency_.splice(indexRecency_.begin(), indexRecency_, found->second.recent);
    return *found->second.index;
  }
  // No one entry's index may take more than the whole budget, whatever its
  // number of chunks: beyond that, only every few chunks are kept.
  const std::size_t room =
      limits_.indexBytes > sizeof(ChunkIndex) ? limits_.indexBytes - sizeof(ChunkIndex) : 0;
  // At least 1, because Build takes 0 to mean no cap at all.
  const std::size_t maxChunks = std::max<std::size_t>(room / sizeof(ChunkIndex::Chunk), 1);
  // Built before any bookkeeping, so a failure thrown by the walk leaves the indexes and their
  // byte count as they were.
  auto index = std::make_unique<ChunkIndex>(
      ChunkIndex::Build(stream_, entry.offset, entry.size, payloadRoom_.get(), maxChunks));
  ++indexesBuilt_;
  indexBytes_ += index->MemoryBytes();
  indexRecency_.push_front(entry.id);
  KeptIndex& kept = indexes_[entry.id];
  kept.index = std::move(index);
  kept.recent = indexRecency_.begin();
  // Least recently used first; the index just built stays in any case.
  while (indexBytes_ > limits_.indexBytes && indexRecency_.size() > 1) {
    auto oldest = indexes_.find(indexRecency_.back());
    indexBytes_ -= oldest->second.index->MemoryBytes();
    indexes_.erase(oldest);
    indexRecency_.pop_back();
  }
  return *kept.index;
}

// At stride 1 a kept chunk is its own group. Otherwise the last group found is kept, so successive
// reads within it do not walk the archive again. The span is good only until the next call that
// replaces group_.
std::span<const ChunkIndex::Chunk> EntryReader::GroupOf(std::uint64_t id, const ChunkIndex& index,
                                                        std::size_t g) {
  if (index.stride == 1) return {&index.chunks[g], 1};
  // An empty group is never taken as a match, so the first call walks whatever groupId_ and
  // groupNumber_ hold.
  if (groupId_ != id || groupNumber_ != g || group_.empty()) {
    group_ = ChunkGroup(stream_, index, g, payloadRoom_.get());
    groupId_ = id;
    groupNumber_ = g;
  }
  return group_;
}

const EntryReader::CachedChunk& EntryReader::DecodedChunk(std::uint64_t id, std::size_t i,
                                                          const ChunkIndex::Chunk& chunk) {
  ChunkKey key{id, i};
  auto found = cacheSlots_.find(key);
  if (found != cacheSlots_.end()) {
    cache_.splice(cache_.begin(), cache_, found->second);
    return cache_.front();
  }
  // Reuse the least recently used slot once the cache is full.
  if (cache_.size() >= limits_.cachedChunks) {
    // A slot whose decoding failed is not valid and has no entry in cacheSlots_ to remove.
    if (cache_.back().valid) cacheSlots_.erase(ChunkKey{cache_.back().id, cache_.back().chunk});
    cache_.splice(cache_.begin(), cache_, std::prev(cache_.end()));
  } else {
    cache_.emplace_front();
    cache_.front().bytes.reset(new std::uint8_t[kMaxChunkDecoded]);
  }
  CachedChunk& slot = cache_.front();
  // Stays invalid until the decoding succeeds: if reading or decoding throws, the slot remains in
  // the list for reuse but no key leads to its half-written bytes.
  slot.valid = false;
  slot.length = 0;
  stream_.Seek(chunk.payload);
  // The payload may lie in the stream's own buffer or in payloadRoom_, so it must be decoded
  // before the stream is read again.
  const std::span<const std::uint8_t> payload =
      ReadChunkPayload(stream_, ChunkHeader::FromWord(chunk.header).length, payloadRoom_.get());
  slot.length = UnLzssChunk(payload, {slot.bytes.get(), kMaxChunkDecoded});
  ++chunksDecoded_;
  slot.id = id;
  slot.chunk = i;
  slot.valid = true;
  cacheSlots_[key] = cache_.begin();
  return slot;
}

// Only the first damage of each id reaches the hook. reportMutex_ is released before the hook
// runs, but ReadChunked still holds mutex_, so the hook must not read a chunked entry through this
// reader.
void EntryReader::ReportOnce(std::uint64_t id, const EntryVerdict& damage, std::int32_t size) {
  {
    std::lock_guard<std::mutex> lock(reportMutex_);
    if (!reported_.insert(id).second) return;
  }
  if (damage_) damage_(id, DamageText(damage, size, DamageWording::Reading));
}

}  // namespace brindle
