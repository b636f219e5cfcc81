#pragma once

// Checking entries without writing them. Each entry is decoded, exactly as an
// extraction would decode it, into a sink that only counts (or, with shared
// data, walked into a chunk index that yields the same lengths), and
// whatever goes wrong is sorted into the kinds of damage a user can act on
// (EntryDamage.h): data that runs past the end of the archive, a compressed
// chunk that cannot be decoded, or an output whose length is not the
// entry's Size.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "archive/Hooks.h"
#include "archive/entry/ChunkIndex.h"
#include "archive/entry/EntryDamage.h"
#include "archive/entry/EntryExtraction.h"
#include "archive/format/ArchiveFormat.h"
#include "archive/format/ArchiveState.h"
#include "archive/format/ArchiveStream.h"

namespace brindle {

// Decodes the entry from its Offset without writing it anywhere and tells
// what, if anything, is wrong with it; the archive's end flag tells data cut
// short from a sound end (it is cleared first). The archive is left behind
// the data consumed; callers reposition. Failures of the archive file
// itself, other than its end, are thrown.
EntryVerdict VerifyEntry(ArchiveStream& archive, const EntryRecord& record, TransferBuffer& buffer);
// The same, handing every decoded byte to sink on the way (a comparison
// takes a digest of them); the verdict counts the bytes sink was given.
EntryVerdict VerifyEntryInto(ArchiveStream& archive, const EntryRecord& record, ByteSink& sink,
                             TransferBuffer& buffer);

// Verdicts for the entries of one archive, each piece of data decoded once.
//
// Entries may point at the same data, and an archive can make thousands of
// them share one long run of chunks: decoded again for each, a megabyte of
// archive costs hundreds of gigabytes of decoding. The key is the data's
// start (Type and Offset), not the whole record, so that entries sharing a
// start but declaring different Sizes share the work too:
// - a Type-64 run is walked into a chunk index (ChunkIndex.h), which keeps
//   what each chunk yields; chunks are independent, so an entry of any Size
//   is judged from the index as its extraction would judge it, and the walk
//   goes on from the last chunk only when a Size asks for more than was
//   walked;
// - Type-32 data is known sound up to the longest Size read so far (and cut
//   at the end once met), and a longer Size reads on from there.
// Entries whose data overlaps at different starts are decoded again.
class SharedDataVerdicts {
 public:
  EntryVerdict Verify(ArchiveStream& archive, const EntryRecord& record, TransferBuffer& buffer);

 private:
  struct PlainRun {
    std::int64_t soundUpTo = 0;
    std::int64_t endAt = -1;  // bytes there are before the end, once met
  };

  EntryVerdict VerifyChunks(ArchiveStream& archive, const EntryRecord& record,
                            TransferBuffer& buffer);
  EntryVerdict VerifyPlain(ArchiveStream& archive, const EntryRecord& record,
                           TransferBuffer& buffer);

  std::map<std::int32_t, ChunkIndex> chunkRuns_;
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
