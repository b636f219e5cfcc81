#include "archive/entry/EntryVerification.h"

#include <algorithm>
#include <limits>

#include "archive/Failures.h"

namespace brindle {
namespace {

// Counts what it is given on its way to another sink, if any.
class CountingSink : public ByteSink {
 public:
  explicit CountingSink(ByteSink* next = nullptr) : next_(next) {}
  void Write(const std::uint8_t* bytes, std::size_t count) override {
    count_ += static_cast<std::int64_t>(count);
    if (next_) next_->Write(bytes, count);
  }
  std::int64_t Count() const { return count_; }

 private:
  ByteSink* next_;
  std::int64_t count_ = 0;
};

EntryVerdict VerifyEntryThrough(ArchiveStream& archive, const EntryRecord& record, ByteSink* next,
                                TransferBuffer& buffer) {
  EntryVerdict verdict;
  // Extraction fails on a negative Offset whatever the Type, since it
  // repositions before it looks at the Type.
  if (record.Offset < 0) {
    verdict.damage = EntryDamage::OffsetOutside;
    verdict.offset = record.Offset;
    return verdict;
  }
  CountingSink sink(next);
  archive.ClearEnd();
  try {
    archive.Seek(record.Offset);
    ExtractEntryTo(archive, sink, record.Size, record.Type, buffer);
  } catch (const CorruptChunkFailure&) {
    verdict.produced = sink.Count();
    verdict.damage = EntryDamage::CorruptChunk;
    return verdict;
  } catch (const IoFailure&) {
    // Only the end of the archive is the entry's damage; any other failure
    // to read is the archive file's own and goes to the caller.
    if (!archive.EndMet()) throw;
  }
  return OutputVerdict(archive.EndMet(), sink.Count(), record.Size);
}

}  // namespace

EntryVerdict VerifyEntry(ArchiveStream& archive, const EntryRecord& record,
                         TransferBuffer& buffer) {
  return VerifyEntryThrough(archive, record, nullptr, buffer);
}

EntryVerdict VerifyEntryInto(ArchiveStream& archive, const EntryRecord& record, ByteSink& sink,
                             TransferBuffer& buffer) {
  return VerifyEntryThrough(archive, record, &sink, buffer);
}

EntryVerdict SharedDataVerdicts::Verify(ArchiveStream& archive, const EntryRecord& record,
                                        TransferBuffer& buffer) {
  // A negative Offset or a Size of nothing reads nothing.
  if (record.Offset < 0 || record.Size <= 0) return VerifyEntry(archive, record, buffer);
  if (record.Type == EntryTypeLzss) return VerifyChunks(archive, record, buffer);
  if (record.Type == EntryTypePlain) return VerifyPlain(archive, record, buffer);
  return VerifyEntry(archive, record, buffer);
}

EntryVerdict SharedDataVerdicts::VerifyChunks(ArchiveStream& archive, const EntryRecord& record,
                                              TransferBuffer& buffer) {
  // The buffer serves as the room for payloads: the walk decodes nothing.
  const auto [run, fresh] = chunkRuns_.try_emplace(record.Offset);
  if (fresh) {
    run->second = ChunkIndex::Build(archive, record.Offset, record.Size, buffer.data());
  } else {
    run->second.WalkOn(archive, record.Size, buffer.data());
  }
  return run->second.ExtractionVerdict(record.Size);
}

EntryVerdict SharedDataVerdicts::VerifyPlain(ArchiveStream& archive, const EntryRecord& record,
                                             TransferBuffer& buffer) {
  PlainRun& run = plainRuns_[record.Offset];
  const std::int64_t size = record.Size;
  if (size <= run.soundUpTo) return OutputVerdict(false, size, record.Size);
  if (run.endAt >= 0) {
    EntryVerdict verdict;
    verdict.produced = run.endAt;
    verdict.damage = EntryDamage::CutShort;
    return verdict;
  }
  // Reads on from what is known sound; the rest is a record of its own.
  const std::int64_t start = std::int64_t{record.Offset} + run.soundUpTo;
  if (start > std::numeric_limits<std::int32_t>::max()) return VerifyEntry(archive, record, buffer);
  EntryRecord rest = record;
  rest.Offset = static_cast<std::int32_t>(start);
  rest.Size = static_cast<std::int32_t>(size - run.soundUpTo);
  EntryVerdict verdict = VerifyEntry(archive, rest, buffer);
  verdict.produced += run.soundUpTo;
  if (verdict.damage == EntryDamage::None) {
    run.soundUpTo = size;
  } else if (verdict.damage == EntryDamage::CutShort) {
    // Every byte before the end is there: a shorter entry at this Offset
    // is sound, whichever entry met the end first.
    run.endAt = verdict.produced;
    run.soundUpTo = std::max(run.soundUpTo, verdict.produced);
  }
  return verdict;
}

void VerifyDirectory(ArchiveState& state, std::int64_t directory, ProgressHook& progress,
                     const VerdictHook& report, TransferBuffer& buffer,
                     SharedDataVerdicts* shared) {
  ArchiveStream& archive = state.Archive();
  state.ForEachEntry(directory, progress, [&](const WalkedEntry& entry) {
    report(entry.number, entry.record,
           shared ? shared->Verify(archive, entry.record, buffer)
                  : VerifyEntry(archive, entry.record, buffer));
  });
}

}  // namespace brindle
