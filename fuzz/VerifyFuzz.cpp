// Arbitrary bytes as an archive, verified two ways: a whole directory at a
// time with the verdicts that entries sharing data share, and each entry on
// its own. The two must agree on every entry (what is wrong and how many
// bytes it yields), and an entry found sound must extract to exactly its
// Size, while one found damaged must not.

#include <cstdlib>
#include <map>
#include <memory>
#include <vector>

#include "archive/ByteSink.h"
#include "archive/Failures.h"
#include "archive/TransferBuffer.h"
#include "archive/entry/EntryExtraction.h"
#include "archive/entry/EntryVerification.h"
#include "archive/format/ArchiveState.h"
#include "fuzz/FuzzChecks.h"
#include "fuzz/FuzzInput.h"

namespace {

using brindle::fuzz::Check;

class CountingSink final : public brindle::ByteSink {
 public:
  void Write(const std::uint8_t*, std::size_t count) override { bytes += count; }
  std::int64_t bytes = 0;
};

// True when extracting record alone succeeds and yields exactly its Size,
// nothing of it cut short by the end of the archive. An entry of another
// Type yields no bytes, and so is sound only for a Size of 0; a negative
// Size is never met.
bool ExtractsWhole(brindle::ArchiveStream& archive, const brindle::EntryRecord& record,
                   brindle::TransferBuffer& buffer) {
  CountingSink sink;
  try {
    archive.ClearEnd();
    archive.Seek(record.Offset);
    const std::int64_t produced =
        brindle::ExtractEntryTo(archive, sink, record.Size, record.Type, buffer);
    return produced == record.Size && !archive.EndMet();
  } catch (const brindle::Failure&) {
    return false;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  brindle::ArchiveState state;
  brindle::NoProgress progress;
  if (!brindle::fuzz::LoadAsArchive(state, data, size, progress)) return 0;

  brindle::TransferBuffer buffer;
  brindle::SharedDataVerdicts shared;
  for (std::int64_t i = 0; i < static_cast<std::int64_t>(state.Index().NameCount()); ++i) {
    std::vector<std::pair<brindle::EntryRecord, brindle::EntryVerdict>> verdicts;
    try {
      brindle::VerifyDirectory(
          state, i, progress,
          [&](std::int32_t, const brindle::EntryRecord& record,
              const brindle::EntryVerdict& verdict) { verdicts.emplace_back(record, verdict); },
          buffer, &shared);
    } catch (const brindle::Failure&) {
      // A block or record that cannot be read ends the walk; the verdicts
      // given before it stand.
    }
    for (const auto& [record, verdict] : verdicts) {
      brindle::ArchiveStream& archive = state.Archive();
      const brindle::EntryVerdict alone = brindle::VerifyEntry(archive, record, buffer);
      Check(alone.damage == verdict.damage);
      Check(alone.produced == verdict.produced);
      Check(alone.Sound() == ExtractsWhole(archive, record, buffer));
    }
  }
  return 0;
}
