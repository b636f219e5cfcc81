#pragma once

// Checking entries without writing them. Each entry is decoded, exactly as an
// extraction would decode it, into a sink that only counts, and whatever goes
// wrong is sorted into the kinds of damage a user can act on: data that runs
// past the end of the archive, a compressed chunk that cannot be decoded, or
// an output whose length is not the entry's Size.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "archive/Hooks.h"
#include "archive/entry/EntryExtraction.h"
#include "archive/format/ArchiveFormat.h"
#include "archive/format/ArchiveState.h"
#include "archive/format/ArchiveStream.h"

namespace brindle {

enum class EntryDamage {
  None,
  OffsetOutside,    // a negative Offset: the data lies before the archive
  CutShort,         // the data, or a chunk header, runs past the end of the archive
  CorruptChunk,     // a compressed chunk decodes to more than a chunk can hold
  ShorterThanSize,  // fewer bytes than Size, with nothing cut short
  LongerThanSize,   // more bytes than Size: the chunks run on past it
};

struct EntryVerdict {
  EntryDamage damage = EntryDamage::None;
  // Bytes the entry yielded, up to the point where it ended or failed.
  std::int64_t produced = 0;

  bool Sound() const { return damage == EntryDamage::None; }
};

// The verdict on an entry that yielded produced bytes for its Size, where
// endMet tells whether its data ran into the end of the archive.
EntryVerdict OutputVerdict(bool endMet, std::int64_t produced, std::int32_t size);

// A line of text for the user about an entry of the given Size.
std::string DamageText(const EntryVerdict& verdict, std::int32_t size);

// Decodes the entry from its Offset without writing it anywhere and tells
// what, if anything, is wrong with it; the archive's end flag tells data cut
// short from a sound end (it is cleared first). The archive is left behind
// the data consumed; callers reposition. Failures of the archive file
// itself, other than its end, are thrown.
EntryVerdict VerifyEntry(ArchiveStream& archive, const EntryRecord& record, TransferBuffer& buffer);

// Verdicts for the entries of one archive, each piece of data decoded once.
//
// Entries may point at the same data, and an archive can make thousands of
// them share one long run of chunks: decoded again for each, a megabyte of
// archive costs hundreds of gigabytes of decoding. The key is the data's
// start (Type and Offset), not the whole record, so that entries sharing a
// start but declaring different Sizes share the work too:
// - a Type-64 run is decoded chunk by chunk, and what each chunk brings the
//   total to is kept; chunks are independent, so an entry of any Size is
//   judged from those totals, and decoding goes on from the last chunk kept
//   only when a Size asks for more than was decoded;
// - Type-32 data is known sound up to the longest Size read so far (and cut
//   at the end once met), and a longer Size reads on from there.
// Entries whose data overlaps at different starts are decoded again.
class SharedDataVerdicts {
 public:
  EntryVerdict Verify(ArchiveStream& archive, const EntryRecord& record, TransferBuffer& buffer);

 private:
  struct ChunkRun {
    std::vector<std::int64_t> totals;      // bytes produced after each chunk
    std::int64_t resumeAt = 0;             // where the next chunk begins
    bool lastCut = false;                  // the last chunk ran into the archive's end
    EntryDamage stop = EntryDamage::None;  // CutShort or CorruptChunk once the run ends
  };
  struct PlainRun {
    std::int64_t soundUpTo = 0;
    std::int64_t endAt = -1;  // bytes there are before the end, once met
  };

  EntryVerdict VerifyChunks(ArchiveStream& archive, const EntryRecord& record,
                            TransferBuffer& buffer);
  EntryVerdict VerifyPlain(ArchiveStream& archive, const EntryRecord& record,
                           TransferBuffer& buffer);

  std::map<std::int32_t, ChunkRun> chunkRuns_;
  std::map<std::int32_t, PlainRun> plainRuns_;
};

// Receives the verdict on entry k (counting from 1) of a directory.
using VerdictHook =
    std::function<void(std::int32_t k, const EntryRecord& record, const EntryVerdict& verdict)>;

// Walks directory's block again, as the extraction batch does
// (ArchiveState::ForEachEntry), and verifies every entry in archive order,
// reporting each to report. The progress maximum is the EntryCount and the
// position counts the entries. A failure to read the block or a record ends
// the walk and is thrown: the entries behind it cannot be found.
// With shared, entries whose data was judged before share its verdict.
void VerifyDirectory(ArchiveState& state, std::int64_t directory, ProgressHook& progress,
                     const VerdictHook& report, TransferBuffer& buffer,
                     SharedDataVerdicts* shared = nullptr);

}  // namespace brindle
