#include "archive/EntryVerification.h"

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
  verdict.produced = sink.Count();
  // A chunk cut short can still bring the output up to Size; it is damage
  // all the same, since the data the headers promise is not there.
  verdict.damage =
      archive.EndMet() ? EntryDamage::CutShort : LengthDamage(verdict.produced, record.Size);
  return verdict;
}

void VerifyDirectory(ArchiveState& state, std::int64_t directory, ProgressHook& progress,
                     const VerdictHook& report, TransferBuffer& buffer) {
  ArchiveStream& archive = state.Archive();
  state.ForEachEntry(directory, progress, [&](const WalkedEntry& entry) {
    report(entry.number, entry.record, VerifyEntry(archive, entry.record, buffer));
  });
}

}  // namespace brindle
