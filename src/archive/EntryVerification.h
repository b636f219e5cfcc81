#pragma once

// Checking entries without writing them. Each entry is decoded, exactly as an
// extraction would decode it, into a sink that only counts, and whatever goes
// wrong is sorted into the kinds of damage a user can act on: data that runs
// past the end of the archive, a compressed chunk that cannot be decoded, or
// an output whose length is not the entry's Size.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "archive/ArchiveFormat.h"
#include "archive/ArchiveState.h"
#include "archive/ArchiveStream.h"
#include "archive/EntryExtraction.h"
#include "archive/Hooks.h"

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

// A line of text for the user about an entry of the given Size.
std::string DamageText(const EntryVerdict& verdict, std::int32_t size);

// Decodes the entry from its Offset without writing it anywhere and tells
// what, if anything, is wrong with it; the archive's end flag tells data cut
// short from a sound end (it is cleared first). The archive is left behind
// the data consumed; callers reposition. Failures of the archive file
// itself, other than its end, are thrown.
EntryVerdict VerifyEntry(ArchiveStream& archive, const EntryRecord& record, TransferBuffer& buffer);

// Receives the verdict on entry k (counting from 1) of a directory.
using VerdictHook =
    std::function<void(std::int32_t k, const EntryRecord& record, const EntryVerdict& verdict)>;

// Walks directory's block again, as the extraction batch does
// (ArchiveState::ForEachEntry), and verifies every entry in archive order,
// reporting each to report. The progress maximum is the EntryCount and the
// position counts the entries. A failure to read the block or a record ends
// the walk and is thrown: the entries behind it cannot be found.
void VerifyDirectory(ArchiveState& state, std::int64_t directory, ProgressHook& progress,
                     const VerdictHook& report, TransferBuffer& buffer);

}  // namespace brindle
