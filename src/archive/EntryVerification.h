#pragma once

// Checking entries without writing them. Each entry is decoded, exactly as an
// extraction would decode it, into a sink that only counts, and whatever goes
// wrong is sorted into the kinds of damage a user can act on: data that runs
// past the end of the archive, a compressed chunk that cannot be decoded, or
// an output whose length is not the entry's Size.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "ArchiveFormat.h"
#include "ArchiveStream.h"
#include "ByteSource.h"
#include "DirectoryIndex.h"
#include "EntryExtraction.h"
#include "Hooks.h"

namespace brindle {

// A source that remembers whether anything asked it for bytes it does not
// have. The archive stream asks its source again only when it needs more
// bytes than it has buffered, and a file read receives nothing only at the
// end, so a read that receives nothing means that some reader wanted data
// from beyond the end of the archive. Data that ends exactly at the end of
// the archive does not trip it.
class EndWatchingSource : public ByteSource {
 public:
  explicit EndWatchingSource(std::unique_ptr<ByteSource> inner) : inner_(std::move(inner)) {}

  std::size_t Read(std::uint8_t* destination, std::size_t count) override;
  void Seek(std::int64_t position) override { inner_->Seek(position); }
  void Close() override { inner_->Close(); }

  bool EndMet() const { return endMet_; }
  void Rearm() { endMet_ = false; }

 private:
  std::unique_ptr<ByteSource> inner_;
  bool endMet_ = false;
};

// Opens the archive at path behind an EndWatchingSource and loads its index
// into state, as LoadIndex does. The returned watch belongs to the archive
// that state keeps open and lives until state closes it or loads another.
EndWatchingSource& LoadWatched(ArchiveState& state, const std::string& path, ProgressHook& progress,
                               DirectoryDisplay& directories);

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
// what, if anything, is wrong with it. watch must be the source under
// archive. The archive is left behind the data consumed; callers reposition.
// Failures of the archive file itself, other than its end, are thrown.
EntryVerdict VerifyEntry(ArchiveStream& archive, EndWatchingSource& watch,
                         const EntryRecord& record, TransferBuffer& buffer);

// Receives the verdict on entry k (counting from 1) of a directory.
using VerdictHook =
    std::function<void(std::int32_t k, const EntryRecord& record, const EntryVerdict& verdict)>;

// Reads directory's block again, as the extraction batch does (its count and
// the three words behind it), and verifies every entry in archive order,
// reporting each to report. The progress maximum is the EntryCount and the
// position counts the entries. A failure to read the block or a record ends
// the walk and is thrown: the entries behind it cannot be found.
void VerifyDirectory(ArchiveState& state, EndWatchingSource& watch, std::int64_t directory,
                     ProgressHook& progress, const VerdictHook& report, TransferBuffer& buffer);

}  // namespace brindle
