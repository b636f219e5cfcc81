/*
 * Compares two archives by reading all their records first, pairing directories and then entries
 * by name, and decoding each side's data into a digest. The entries of the new archive are walked
 * first, marking the old ones they match; a second walk tells the unmarked old ones as removed.
 * Results go to the report as they are found, while the totals are counted alongside and returned
 * at the end.
 */
#include "archive/write/ArchiveComparison.h"

#include <deque>

#include "archive/entry/EntryVerification.h"
#include "archive/format/DirectoryNames.h"
#include "archive/output/OutputClaims.h"

namespace brindle {
namespace {

// Keeps only a running digest of what is written to it, so an entry's size does not matter for
// memory.
class DigestSink : public ByteSink {
 public:
  void Write(const std::uint8_t* bytes, std::size_t count) override { digest_.Add(bytes, count); }
  DataDigest Finish() { return digest_.Finish(); }

 private:
  DigestStream digest_;
};

}  // namespace

// The key does not say which archive the data lies in, so one object must serve one archive only;
// Comparison holds two for that reason.
DecodedData DataDigests::Of(ArchiveStream& archive, const EntryRecord& record,
                            TransferBuffer& buffer) {
  const auto key = std::make_tuple(record.Type, record.Offset, record.Size);
  if (auto known = known_.find(key); known != known_.end()) return known->second;
  DigestSink sink;
  DecodedData data;
  data.verdict = VerifyEntryInto(archive, record, sink, buffer);
  data.digest = sink.Finish();
  // Stored only after decoding has ended: if VerifyEntryInto throws, nothing is remembered. A
  // verdict of damage is remembered like any other.
  known_.emplace(key, data);
  return data;
}

// A Failure during the walk ends only that directory: the records read so far stay, and the next
// directory is read as usual. Other exceptions pass through to the caller.
std::vector<ReadDirectory> ReadDirectories(ArchiveState& state) {
  std::vector<ReadDirectory> directories;
  NoProgress progress;
  for (std::int32_t i = 0; i < state.DirectoryCount(); ++i) {
    ReadDirectory& directory = directories.emplace_back();
    directory.name = state.Index().Name(i);
    try {
      state.ForEachEntry(i, progress, [&](const WalkedEntry& entry) {
        directory.records.push_back(entry.record);
      });
    } catch (const Failure& failure) {
      directory.failure = failure;
      // A place that the failure already carries is kept; only one without a place is given the
      // directory's.
      if (!directory.failure->Place()) directory.failure->Locate(state.PlaceOf(i));
    }
  }
  return directories;
}

// Queues the indices of first under their keys and hands them out from the front. With first {a,
// b, a} and second {a, a, a} the result is 0, 2 and none.
std::vector<std::optional<std::size_t>> PairInOrder(const std::vector<std::string>& first,
                                                    const std::vector<std::string>& second) {
  std::map<std::string, std::deque<std::size_t>> waiting;
  for (std::size_t i = 0; i < first.size(); ++i) waiting[first[i]].push_back(i);
  std::vector<std::optional<std::size_t>> pairs(second.size());
  for (std::size_t i = 0; i < second.size(); ++i) {
    auto found = waiting.find(second[i]);
    // An emptied queue stays in the map, so a used-up key has to be told from a waiting one here.
    if (found == waiting.end() || found->second.empty()) continue;
    pairs[i] = found->second.front();
    found->second.pop_front();
  }
  return pairs;
}

namespace {

std::vector<std::string> DirectoryKeys(const std::vector<ReadDirectory>& directories) {
  std::vector<std::string> keys;
  for (const ReadDirectory& directory : directories) keys.push_back(LowerCaseName(directory.name));
  return keys;
}

// One key for each record, in the same order, so that an index from PairInOrder is also an index
// into records.
std::vector<std::string> EntryKeys(const ReadDirectory& directory) {
  std::vector<std::string> keys;
  for (const EntryRecord& record : directory.records) keys.push_back(CollisionKey(record.FileName));
  return keys;
}

// One run over two archives. The report and both states are held by reference and must outlive it;
// the totals start at zero and are not reset, so an object is good for a single Run.
class Comparison {
 public:
  Comparison(ArchiveState& old, ArchiveState& now, ComparisonReport& report)
      : old_(old), now_(now), report_(report) {}

  ComparisonTotals Run() {
    const std::vector<ReadDirectory> oldDirectories = ReadDirectories(old_);
    const std::vector<ReadDirectory> newDirectories = ReadDirectories(now_);
    std::int64_t entries = 0;
    for (const auto* side : {&oldDirectories, &newDirectories}) {
      for (const ReadDirectory& directory : *side) {
        entries += static_cast<std::int64_t>(directory.records.size());
      }
    }
    // Equals the number of calls to Side below: each new entry is decoded once, each old one
    // either with its match or as removed.
    report_.Planned(entries);
    // Unreadable directories of both archives are told before any entry is compared.
    for (const ReadDirectory& directory : oldDirectories)
      Unreadable(ComparedArchive::Old, directory);
    for (const ReadDirectory& directory : newDirectories)
      Unreadable(ComparedArchive::New, directory);

    const auto directoryPairs =
        PairInOrder(DirectoryKeys(oldDirectories), DirectoryKeys(newDirectories));
    // Which of OLD's entries found their match in NEW.
    std::vector<std::vector<bool>> matched(oldDirectories.size());
    // Starts all false, so the entries of an old directory without a partner end up as removed.
    for (std::size_t d = 0; d < oldDirectories.size(); ++d) {
      matched[d].assign(oldDirectories[d].records.size(), false);
    }
    for (std::size_t n = 0; n < newDirectories.size(); ++n) {
      const ReadDirectory& directory = newDirectories[n];
      // Stays without pairs when the directory has no partner, which makes all its entries added
      // ones. A pair here therefore implies that directoryPairs[n] is set, as the loop below
      // relies on.
      std::vector<std::optional<std::size_t>> entryPairs(directory.records.size());
      if (directoryPairs[n]) {
        entryPairs =
            PairInOrder(EntryKeys(oldDirectories[*directoryPairs[n]]), EntryKeys(directory));
      }
      for (std::size_t e = 0; e < directory.records.size(); ++e) {
        ComparedEntry compared;
        compared.now = Side(ComparedArchive::New, n, directory, e);
        if (entryPairs[e]) {
          const std::size_t o = *directoryPairs[n];
          matched[o][*entryPairs[e]] = true;
          compared.old = Side(ComparedArchive::Old, o, oldDirectories[o], *entryPairs[e]);
          // Both sides were decoded by now, so any damage on either has been reported before the
          // entry itself is told.
          compared.change = compared.old->data.SameAs(compared.now->data) ? EntryChange::Same
                                                                          : EntryChange::Changed;
        } else {
          compared.change = EntryChange::Added;
        }
        Tell(compared);
      }
    }
    for (std::size_t o = 0; o < oldDirectories.size(); ++o) {
      for (std::size_t e = 0; e < oldDirectories[o].records.size(); ++e) {
        if (matched[o][e]) continue;
        ComparedEntry compared;
        compared.change = EntryChange::Removed;
        compared.old = Side(ComparedArchive::Old, o, oldDirectories[o], e);
        Tell(compared);
      }
    }
    return totals_;
  }

 private:
  void Unreadable(ComparedArchive which, const ReadDirectory& directory) {
    if (!directory.failure) return;
    ++totals_.unreadableDirectories;
    report_.Unreadable(which, *directory.failure);
  }

  // Gathers one entry's place, record and decoded data, and reports its damage. An entry whose
  // data is known already still counts as decoded, and if damaged is reported again under its own
  // name.
  ComparedSide Side(ComparedArchive which, std::size_t d, const ReadDirectory& directory,
                    std::size_t e) {
    ArchiveState& state = which == ComparedArchive::Old ? old_ : now_;
    ComparedSide side;
    side.directory = static_cast<std::int64_t>(d);
    side.directoryName = directory.name;
    // Entries count from 1 and directories from 0: the record at index 0 is number 1.
    side.number = static_cast<std::int32_t>(e + 1);
    side.record = directory.records[e];
    DataDigests& digests = which == ComparedArchive::Old ? oldDigests_ : newDigests_;
    side.data = digests.Of(state.Archive(), side.record, buffer_);
    report_.Decoded(side.data.verdict.produced);
    if (!side.data.verdict.Sound()) {
      // Counted for each side: a pair damaged alike adds two here but only one to same.
      ++totals_.damaged;
      FailurePlace place;
      place.directory = side.directory;
      place.directoryName = side.directoryName;
      place.entry = side.number;
      place.entryName = side.record.FileName;
      report_.Damaged(which, place, side.record, side.data.verdict);
    }
    return side;
  }

  // Adds the entry to exactly one of the four change totals before passing it on.
  void Tell(const ComparedEntry& compared) {
    switch (compared.change) {
      case EntryChange::Same:
        ++totals_.same;
        break;
      case EntryChange::Added:
        ++totals_.added;
        break;
      case EntryChange::Removed:
        ++totals_.removed;
        break;
      case EntryChange::Changed:
        ++totals_.changed;
        break;
    }
    report_.Compared(compared);
  }

  ArchiveState& old_;
  ArchiveState& now_;
  ComparisonReport& report_;
  TransferBuffer buffer_;
  DataDigests oldDigests_;
  DataDigests newDigests_;
  ComparisonTotals totals_;
};

}  // namespace

ComparisonTotals CompareArchives(ArchiveState& old, ArchiveState& now, ComparisonReport& report) {
  return Comparison(old, now, report).Run();
}

}  // namespace brindle
