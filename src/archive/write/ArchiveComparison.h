#pragma once

// Comparing two archives, OLD and NEW, entry by entry: which entries NEW
// adds, which it removes, which it changes (their decoded bytes differ) and
// which stay the same, however each is stored.
//
// Directories are matched by their names as the tree shows them (A to Z
// lower-cased); entries within a matched pair of directories by their names
// as a folder tells files apart (CollisionKey, as repack matches files to
// entries). Where several share a name, they are matched in order: the
// second of OLD with the second of NEW.
//
// No entry is held in memory: each entry's data is decoded once, into a
// digest (DataDigest.h), as verification decodes it; entries that share
// their data (the same Type, Offset and Size) share the work. Damage is
// found on the way and told as verification tells it.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "archive/Failures.h"
#include "archive/Hooks.h"
#include "archive/TransferBuffer.h"
#include "archive/entry/EntryDamage.h"
#include "archive/format/ArchiveFormat.h"
#include "archive/format/ArchiveState.h"
#include "archive/write/DataDigest.h"

namespace brindle {

// What an entry's data decodes to.
struct DecodedData {
  EntryVerdict verdict;
  DataDigest digest;  // of the verdict's produced bytes

  // The same bytes, of one length and one digest, and the same damage if
  // any: an entry damaged alike on both sides is the same entry (its damage
  // is told apart, and makes the archives differ all the same).
  bool SameAs(const DecodedData& other) const {
    return verdict.damage == other.verdict.damage && verdict.produced == other.verdict.produced &&
           digest == other.digest;
  }
};

// The decoded data of one archive's entries, each piece decoded once.
class DataDigests {
 public:
  DecodedData Of(ArchiveStream& archive, const EntryRecord& record, TransferBuffer& buffer);

 private:
  std::map<std::tuple<std::int32_t, std::int32_t, std::int32_t>, DecodedData> known_;
};

enum class EntryChange { Same, Added, Removed, Changed };

// One side's entry: where it stands and what it holds.
struct ComparedSide {
  std::int64_t directory = 0;  // counting from 0
  std::string directoryName;   // as stored
  std::int32_t number = 0;     // counting from 1
  EntryRecord record;
  DecodedData data;
};

struct ComparedEntry {
  EntryChange change = EntryChange::Same;
  std::optional<ComparedSide> old;  // none for an added entry
  std::optional<ComparedSide> now;  // NEW's; none for a removed entry
};

enum class ComparedArchive { Old, New };

struct ComparisonTotals {
  std::int64_t added = 0;
  std::int64_t removed = 0;
  std::int64_t changed = 0;
  std::int64_t same = 0;
  std::int64_t damaged = 0;                // entries, of either archive
  std::int64_t unreadableDirectories = 0;  // of either archive

  // The archives hold the same entries and bytes, and neither is damaged.
  bool Same() const {
    return added == 0 && removed == 0 && changed == 0 && damaged == 0 && unreadableDirectories == 0;
  }
};

// Told what the comparison finds, in order: every entry of NEW in NEW's
// order (each directory's entries in turn), then OLD's removed ones in
// OLD's order. Damage is told when it is found, before its entry.
class ComparisonReport {
 public:
  virtual ~ComparisonReport() = default;
  // The comparison will decode entries entries (both archives').
  virtual void Planned(std::int64_t entries) { (void)entries; }
  // An entry was decoded (or its shared data known already): bytes decoded.
  virtual void Decoded(std::int64_t bytes) { (void)bytes; }
  virtual void Compared(const ComparedEntry& entry) = 0;
  // An entry of which is damaged: place names it.
  virtual void Damaged(ComparedArchive which, const FailurePlace& place, const EntryRecord& record,
                       const EntryVerdict& verdict) = 0;
  // The rest of a directory of which cannot be read: failure says why and
  // where. The entries read before it are compared.
  virtual void Unreadable(ComparedArchive which, const Failure& failure) = 0;
};

// Compares OLD with NEW, both loaded. Failures of the archive files
// themselves, other than damage to what they hold, are thrown.
ComparisonTotals CompareArchives(ArchiveState& old, ArchiveState& now, ComparisonReport& report);

// The records of one directory, read through the entry walk, as far as
// they can be read.
struct ReadDirectory {
  std::string name;  // as stored
  std::vector<EntryRecord> records;
  std::optional<Failure> failure;  // why the rest could not be read
};
std::vector<ReadDirectory> ReadDirectories(ArchiveState& state);

// Pairs items by key in order: the k-th of a key in one list with the
// k-th of that key in the other. Returns, for each of second, the index in
// first it pairs with, if any.
std::vector<std::optional<std::size_t>> PairInOrder(const std::vector<std::string>& first,
                                                    const std::vector<std::string>& second);

}  // namespace brindle
