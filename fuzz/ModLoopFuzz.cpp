// The modder's loop on a pair of arbitrary archives, OLD and NEW (the
// input's first two bytes give OLD's length, the rest after OLD is NEW):
// - OLD compared with itself differs nowhere;
// - the mod of NEW's changes, applied to OLD, gives an archive that differs
//   from NEW only by the entries NEW removed (added back from OLD);
// - applied keeping OLD's layout, every entry copied from OLD and not
//   moved keeps its stored bytes at its Offset.
// A step that fails must fail with a Failure that says something and leave
// no output behind.

#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "archive/Failures.h"
#include "archive/TransferBuffer.h"
#include "archive/entry/StoredData.h"
#include "archive/format/ArchiveState.h"
#include "archive/write/ArchiveComparison.h"
#include "archive/write/ModApplication.h"
#include "fuzz/FuzzChecks.h"
#include "fuzz/FuzzInput.h"
#include "support/ArchiveWriter.h"

namespace {

using brindle::fuzz::Check;
using brindle::fuzz::Sandbox;

namespace fs = std::filesystem;

constexpr std::size_t kMostInput = 64 * 1024;

struct Totals final : brindle::ComparisonReport {
  std::set<std::pair<std::int64_t, std::int32_t>> chosen;  // NEW's added and changed
  bool chosenDamaged = false;
  void Compared(const brindle::ComparedEntry& entry) override {
    if (entry.change == brindle::EntryChange::Added ||
        entry.change == brindle::EntryChange::Changed) {
      chosen.insert({entry.now->directory, entry.now->number});
      chosenDamaged = chosenDamaged || !entry.now->data.verdict.Sound();
    }
  }
  void Damaged(brindle::ComparedArchive, const brindle::FailurePlace&, const brindle::EntryRecord&,
               const brindle::EntryVerdict&) override {}
  void Unreadable(brindle::ComparedArchive, const brindle::Failure&) override {}
};

// The entries copied in place (not moved) and the Offsets moved ones left.
struct Copies final : brindle::RebuildReport {
  std::vector<brindle::EntryRecord> kept;
  void Removed(const std::string&, const brindle::EntryRecord&) override {}
  void Copied(const std::string&, const brindle::EntryRecord& entry, std::int64_t) override {
    kept.push_back(entry);
  }
  void Moved(const std::string&, const brindle::EntryRecord&, std::int32_t, std::int64_t) override {
  }
  void Replaced(const std::string&, const brindle::EntryRecord&, std::int64_t) override {}
  void Added(const std::string&, const brindle::EntryRecord&, std::int64_t) override {}
  void Finished(const brindle::RebuildSummary&) override {}
};

// Loads path whole: false when the load fails or a directory is unreadable.
bool LoadWhole(brindle::ArchiveState& state, const fs::path& path) {
  brindle::NoProgress progress;
  brindle::NoDirectoryDisplay directories;
  try {
    state.LoadIndex(path.string(), progress, directories);
  } catch (const brindle::Failure&) {
    return false;
  }
  if (state.DirectoryCount() < 0) return false;
  for (const brindle::ReadDirectory& directory : brindle::ReadDirectories(state)) {
    if (directory.failure) return false;
  }
  return true;
}

template <typename Step>
bool Fails(const fs::path& output, Step&& step) {
  try {
    step();
    return false;
  } catch (const brindle::Failure& failure) {
    Check(failure.what()[0] != '\0');
    Check(!fs::exists(output));
    return true;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2 || size > kMostInput) return 0;
  const std::size_t oldBytes =
      std::min<std::size_t>((std::size_t{data[0]} << 8) | data[1], size - 2);
  const fs::path work = Sandbox().path() / "loop";
  fs::remove_all(work);
  fs::create_directories(work);
  const fs::path oldPath = work / "OLD.DAT";
  const fs::path newPath = work / "NEW.DAT";
  brindle::testing::WriteFile(oldPath, std::vector<std::uint8_t>(data + 2, data + 2 + oldBytes));
  brindle::testing::WriteFile(newPath, std::vector<std::uint8_t>(data + 2 + oldBytes, data + size));

  brindle::ArchiveState old;
  brindle::ArchiveState oldAgain;
  brindle::ArchiveState now;
  if (!LoadWhole(old, oldPath) || !LoadWhole(oldAgain, oldPath) || !LoadWhole(now, newPath)) {
    return 0;
  }
  Totals same;
  const brindle::ComparisonTotals itself = brindle::CompareArchives(old, oldAgain, same);
  Check(itself.added == 0 && itself.removed == 0 && itself.changed == 0);

  Totals changes;
  const brindle::ComparisonTotals diff = brindle::CompareArchives(old, now, changes);
  if (changes.chosenDamaged) return 0;  // no mod is written of damaged entries
  const fs::path modPath = work / "MOD.DAT";
  brindle::PlanWriting modWriting;
  modWriting.output = modPath.string();
  Copies quiet;
  if (Fails(modPath, [&] { brindle::WriteMod(now, changes.chosen, modWriting, quiet); })) return 0;

  brindle::ArchiveState mod;
  Check(LoadWhole(mod, modPath));
  brindle::ModPlan plan;
  try {
    plan = brindle::PlanMods(old, {&mod});
  } catch (const brindle::ModFailure&) {
    Check(false);  // the mod's entries were sound in NEW and copied as stored
  }
  for (const bool keepLayout : {false, true}) {
    const fs::path outPath = work / (keepLayout ? "KEPT.DAT" : "OUT.DAT");
    Copies copies;
    if (Fails(outPath, [&] {
          brindle::ApplyMods({&old, {&mod}, outPath.string(), false, keepLayout}, plan, copies);
        })) {
      continue;
    }
    brindle::ArchiveState result;
    Check(LoadWhole(result, outPath));
    Totals against;
    const brindle::ComparisonTotals loop = brindle::CompareArchives(now, result, against);
    Check(loop.changed == 0 && loop.removed == 0 && loop.added == diff.removed);
    if (!keepLayout) continue;
    // Every copy in place: its stored bytes where they were.
    const std::vector<std::uint8_t> before = brindle::testing::ReadFile(oldPath);
    const std::vector<std::uint8_t> after = brindle::testing::ReadFile(outPath);
    brindle::TransferBuffer buffer;
    for (const brindle::EntryRecord& record : copies.kept) {
      brindle::StoredExtent extent;
      try {
        extent = brindle::StoredExtentOf(old.Archive(), record, buffer);
      } catch (const brindle::Failure&) {
        continue;  // damaged: no whole extent to compare
      }
      if (extent.bytes <= 0) continue;
      const auto from = static_cast<std::size_t>(extent.offset);
      const auto to = from + static_cast<std::size_t>(extent.bytes);
      Check(to <= before.size() && to <= after.size());
      Check(std::equal(before.begin() + static_cast<std::ptrdiff_t>(from),
                       before.begin() + static_cast<std::ptrdiff_t>(to),
                       after.begin() + static_cast<std::ptrdiff_t>(from)));
    }
  }
  return 0;
}
