#include "archive/entry/EntryVerification.h"

#include <algorithm>
#include <limits>

#include "archive/Failures.h"

namespace brindle {
namespace {

// A sink that keeps nothing and counts what it is given.
class CountingSink : public ByteSink {
 public:
  void Write(const std::uint8_t*, std::size_t count) override {
    count_ += static_cast<std::int64_t>(count);
  }
  std::int64_t Count() const { return count_; }

 private:
  std::int64_t count_ = 0;
};

EntryDamage LengthDamage(std::int64_t produced, std::int32_t size) {
  if (produced < size) return EntryDamage::ShorterThanSize;
  if (produced > size) return EntryDamage::LongerThanSize;
  return EntryDamage::None;
}

}  // namespace

std::string DamageText(const EntryVerdict& verdict, std::int32_t size) {
  std::string produced = std::to_string(verdict.produced);
  std::string sized = " (Size " + std::to_string(size) + ")";
  switch (verdict.damage) {
    case EntryDamage::None:
      return "sound, " + produced + " bytes";
    case EntryDamage::OffsetOutside:
      return "its Offset lies before the start of the archive";
    case EntryDamage::CutShort:
      return "data cut short by the end of the archive after " + produced + " bytes" + sized;
    case EntryDamage::CorruptChunk:
      return "corrupt compressed chunk after " + produced + " bytes" + sized;
    case EntryDamage::ShorterThanSize:
      return "output of " + produced + " bytes is shorter than its Size of " + std::to_string(size);
    case EntryDamage::LongerThanSize:
      return "output of " + produced + " bytes is longer than its Size of " + std::to_string(size);
  }
  return "unknown damage";
}

EntryVerdict VerifyEntry(ArchiveStream& archive, const EntryRecord& record,
                         TransferBuffer& buffer) {
  EntryVerdict verdict;
  // Extraction fails on a negative Offset whatever the Type, since it
  // repositions before it looks at the Type.
  if (record.Offset < 0) {
    verdict.damage = EntryDamage::OffsetOutside;
    return verdict;
  }
  CountingSink sink;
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

EntryVerdict OutputVerdict(bool endMet, std::int64_t produced, std::int32_t size) {
  EntryVerdict verdict;
  verdict.produced = produced;
  // A chunk cut short can still bring the output up to Size; it is damage
  // all the same, since the data the headers promise is not there.
  verdict.damage = endMet ? EntryDamage::CutShort : LengthDamage(produced, size);
  return verdict;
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
  ChunkRun& run = chunkRuns_[record.Offset];
  const std::int64_t size = record.Size;
  const bool fresh = run.totals.empty() && run.stop == EntryDamage::None;
  const std::int64_t decoded = run.totals.empty() ? 0 : run.totals.back();
  if (run.stop == EntryDamage::None && decoded < size) {
    // Records each chunk as the decoder hands it over: the archive then
    // stands just behind it.
    class ChunkTotals : public ByteSink {
     public:
      ChunkTotals(ArchiveStream& archive, ChunkRun& run) : archive_(archive), run_(run) {}
      void Write(const std::uint8_t*, std::size_t count) override {
        const std::int64_t before = run_.totals.empty() ? 0 : run_.totals.back();
        run_.totals.push_back(before + static_cast<std::int64_t>(count));
        run_.resumeAt = archive_.Tell();
        run_.lastCut = archive_.EndMet();
      }

     private:
      ArchiveStream& archive_;
      ChunkRun& run_;
    } sink(archive, run);
    archive.ClearEnd();
    try {
      archive.Seek(fresh ? record.Offset : run.resumeAt);
      const std::int64_t owed = size - decoded;
      ExtractChunks(archive, sink, static_cast<std::int32_t>(owed), buffer);
    } catch (const CorruptChunkFailure&) {
      run.stop = EntryDamage::CorruptChunk;
    } catch (const IoFailure&) {
      if (!archive.EndMet()) throw;
      run.stop = EntryDamage::CutShort;
    }
  }
  const auto reached = std::lower_bound(run.totals.begin(), run.totals.end(), size);
  EntryVerdict verdict;
  if (reached == run.totals.end()) {
    verdict.produced = run.totals.empty() ? 0 : run.totals.back();
    verdict.damage = run.stop;
    return verdict;
  }
  const bool cut = run.lastCut && reached + 1 == run.totals.end();
  return OutputVerdict(cut, *reached, record.Size);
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
    run.endAt = verdict.produced;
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
