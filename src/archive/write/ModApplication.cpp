/*
 * Works out what a list of mods does to a game's archive, has the result written, and makes a mod
 * from chosen entries of an archive. PlanMods reads the game and the mods into a ModPlan,
 * PlanWithMods turns that into a RebuildPlan, and ApplyMods hands this to WritePlan. The steps are
 * joined by indexes, not names, so a ModPlan fits just the game and the order of mods it was made
 * from. WriteMod builds its RebuildPlan straight from the source's entries and uses no ModPlan.
 */
#include "archive/write/ModApplication.h"

#include <optional>

#include "archive/entry/EntryVerification.h"
#include "archive/format/DirectoryNames.h"
#include "archive/output/OutputClaims.h"
#include "archive/write/ArchiveComparison.h"

namespace brindle {

// An entry changed by three mods counts once: its one change lists both earlier mods in overrides.
std::int64_t ModPlan::Conflicts() const {
  std::int64_t conflicts = 0;
  for (const ModChange& change : changes) conflicts += change.overrides.empty() ? 0 : 1;
  return conflicts;
}

namespace {

// A directory of the game as the mods change it: its entries' keys (the
// game's, then those added), and for each the change that takes effect.
struct TargetDirectory {
  std::string name;  // as stored
  std::vector<std::string> keys;
  // Parallel to keys; a value is an index into ModPlan::changes, none where no mod has touched the
  // entry.
  std::vector<std::optional<std::size_t>> changes;
  // Slots below this are the game's own entries, later ones were added; 0 for a directory that a
  // mod made.
  std::int32_t gameEntries = 0;
};

// Every entry of mod, its damage refused.
std::vector<ReadDirectory> ReadSoundMod(ArchiveState& mod, std::size_t number) {
  std::vector<ReadDirectory> directories = ReadDirectories(mod);
  SharedDataVerdicts verdicts;
  TransferBuffer buffer;
  for (std::size_t d = 0; d < directories.size(); ++d) {
    const ReadDirectory& directory = directories[d];
    if (directory.failure) {
      ModFailure failure(number, directory.failure->Text() + "; the mod cannot be applied");
      if (directory.failure->Place()) failure.Locate(*directory.failure->Place());
      throw failure;
    }
    for (std::size_t e = 0; e < directory.records.size(); ++e) {
      const EntryRecord& record = directory.records[e];
      const EntryVerdict verdict = verdicts.Verify(mod.Archive(), record, buffer);
      if (verdict.Sound()) continue;
      ModFailure failure(number, DamageText(verdict, record.Size) + "; the mod cannot be applied");
      FailurePlace place;
      place.directory = static_cast<std::int64_t>(d);
      place.directoryName = directory.name;
      // Entries count from 1 in a place, directories from 0.
      place.entry = static_cast<std::int32_t>(e + 1);
      place.entryName = record.FileName;
      failure.Locate(place);
      throw failure;
    }
  }
  return directories;
}

}  // namespace

ModPlan PlanMods(ArchiveState& game, const std::vector<ArchiveState*>& mods) {
  ModPlan plan;
  plan.gameDirectories = game.DirectoryCount();
  std::vector<TargetDirectory> targets;
  for (ReadDirectory& directory : ReadDirectories(game)) {
    // A game directory that cannot be read cannot be rebuilt: its failure
    // ends the application before anything is written.
    if (directory.failure) throw *directory.failure;
    TargetDirectory& target = targets.emplace_back();
    target.name = directory.name;
    for (const EntryRecord& record : directory.records)
      target.keys.push_back(CollisionKey(record.FileName));
    target.changes.resize(target.keys.size());
    target.gameEntries = static_cast<std::int32_t>(target.keys.size());
  }
  for (std::size_t m = 0; m < mods.size(); ++m) {
    const std::vector<ReadDirectory> modDirectories = ReadSoundMod(*mods[m], m);
    std::vector<std::string> targetNames;
    std::vector<std::string> modNames;
    // Gathered anew for each mod, because the mods before it may have added directories, which
    // this one can match too.
    for (const TargetDirectory& target : targets) targetNames.push_back(LowerCaseName(target.name));
    for (const ReadDirectory& directory : modDirectories)
      modNames.push_back(LowerCaseName(directory.name));
    const auto directoryPairs = PairInOrder(targetNames, modNames);
    for (std::size_t d = 0; d < modDirectories.size(); ++d) {
      const ReadDirectory& modDirectory = modDirectories[d];
      // Skipped after the pairing, not before it: an empty directory changes nothing and makes no
      // new one, but it still holds its place among directories of its name, as the empty ones
      // WriteMod writes must.
      if (modDirectory.records.empty()) continue;
      std::size_t t;
      if (directoryPairs[d]) {
        t = *directoryPairs[d];
      } else {
        // Targets grow in step with newDirectories, so in a game of 5 directories the first new
        // one gets index 5, the place PlanWithMods later gives it.
        t = targets.size();
        targets.push_back({modDirectory.name, {}, {}, 0});
        plan.newDirectories.push_back(modDirectory.name);
      }
      std::vector<std::string> keys;
      for (const EntryRecord& record : modDirectory.records)
        keys.push_back(CollisionKey(record.FileName));
      // Paired once, before the loop adds keys: two entries of one name in this mod that find no
      // partner become two added entries instead of the second overriding the first. Keys added by
      // earlier mods are included, so those entries can be overridden.
      const auto entryPairs = PairInOrder(targets[t].keys, keys);
      for (std::size_t e = 0; e < modDirectory.records.size(); ++e) {
        ModChange change;
        change.mod = m;
        change.modPlace.directory = static_cast<std::int64_t>(d);
        change.modPlace.directoryName = modDirectory.name;
        change.modPlace.entry = static_cast<std::int32_t>(e + 1);
        change.modPlace.entryName = modDirectory.records[e].FileName;
        change.record = modDirectory.records[e];
        change.directory = static_cast<std::int64_t>(t);
        change.directoryName = targets[t].name;
        std::size_t slot;
        if (entryPairs[e]) {
          slot = *entryPairs[e];
        } else {
          slot = targets[t].keys.size();
          targets[t].keys.push_back(keys[e]);
          targets[t].changes.emplace_back();
        }
        // Slot 6 is the game's entry number 7; an added slot leaves replaces at 0, also when a
        // later mod overrides it.
        if (slot < static_cast<std::size_t>(targets[t].gameEntries)) {
          change.replaces = static_cast<std::int32_t>(slot + 1);
        }
        std::optional<std::size_t>& taken = targets[t].changes[slot];
        if (taken) {
          // A later mod changes the entry again: it wins, in the earlier
          // change's place, and the entry is a conflict.
          ModChange& earlier = plan.changes[*taken];
          // The list must be taken over before earlier is overwritten. With mods 0, 1 and 2
          // changing one entry, mod 1 ends with overrides {0}, then mod 2 with {0, 1}.
          change.overrides = std::move(earlier.overrides);
          change.overrides.push_back(earlier.mod);
          earlier = std::move(change);
        } else {
          taken = plan.changes.size();
          plan.changes.push_back(std::move(change));
        }
      }
    }
  }
  return plan;
}

std::vector<ModChange> ConflictsWithEdits(
    const ModPlan& plan, const std::set<std::pair<std::int64_t, std::int64_t>>& pendingEntries) {
  std::vector<ModChange> conflicts;
  for (const ModChange& change : plan.changes) {
    // Added entries have no number in the game, so no pending edit can name them.
    if (change.replaces > 0 && pendingEntries.count({change.directory, change.replaces})) {
      conflicts.push_back(change);
    }
  }
  return conflicts;
}

RebuildPlan PlanWithMods(ArchiveState& game, const ModPlan& plan) {
  // With no removals, the game's entry number n lies at index n - 1 of its directory, which the
  // replacing below relies on.
  RebuildPlan rebuild = PlanFromArchive(game, {});
  for (const std::string& name : plan.newDirectories) {
    PlannedDirectory& directory = rebuild.directories.emplace_back();
    directory.name = name;
  }
  // Added entries go in the order they were made: a change overriding an
  // added one took its place in the list.
  for (const ModChange& change : plan.changes) {
    PlannedDirectory& directory = rebuild.directories[static_cast<std::size_t>(change.directory)];
    PlannedEntry entry;
    entry.record = change.record;
    entry.source = EntrySource::Other;
    entry.other = change.mod;
    entry.adds = change.replaces == 0;
    if (change.replaces > 0) {
      directory.entries[static_cast<std::size_t>(change.replaces - 1)] = std::move(entry);
    } else {
      // Appending leaves the game's entries at their indexes, so replacements later in the list
      // still hit the right ones.
      directory.entries.push_back(std::move(entry));
    }
  }
  return rebuild;
}

void ApplyMods(const ModApplication& application, const ModPlan& plan, RebuildReport& report) {
  PlanWriting writing;
  writing.archive = application.game;
  // The mod number in each change is its index in this list, so it must be the list PlanMods was
  // given, in the same order.
  writing.others = application.mods;
  writing.output = application.output;
  writing.replaceExisting = application.replaceExisting;
  writing.keepLayout = application.keepLayout;
  WritePlan(writing, PlanWithMods(*application.game, plan), report);
}

void WriteMod(ArchiveState& source, const std::set<std::pair<std::int64_t, std::int32_t>>& entries,
              const PlanWriting& writing, RebuildReport& report) {
  const std::vector<ReadDirectory> directories = ReadDirectories(source);
  // Which entries go in: the chosen ones and those of their names before
  // them; which directories: those with entries, and those of their names
  // before them.
  std::vector<std::vector<bool>> taken(directories.size());
  std::vector<bool> directoryTaken(directories.size(), false);
  for (std::size_t d = 0; d < directories.size(); ++d) {
    const std::vector<EntryRecord>& records = directories[d].records;
    taken[d].assign(records.size(), false);
    std::set<std::string> wanted;
    // Backwards, so that a chosen entry marks its name before the earlier ones are looked at. With
    // names A, B, A, A and entry 3 chosen, entry 4 is passed over, 3 is taken, 2 is not, and 1 is
    // taken for its name.
    for (std::size_t e = records.size(); e-- > 0;) {
      const std::string key = CollisionKey(records[e].FileName);
      if (entries.count({static_cast<std::int64_t>(d), static_cast<std::int32_t>(e + 1)})) {
        wanted.insert(key);
      }
      taken[d][e] = wanted.count(key) > 0;
      if (taken[d][e]) directoryTaken[d] = true;
    }
  }
  std::set<std::string> wantedDirectories;
  // The same walk over directories, after all entries are settled. Of three directories of one
  // name with a choice in the second alone, the first goes in empty and the third stays out.
  for (std::size_t d = directories.size(); d-- > 0;) {
    const std::string key = LowerCaseName(directories[d].name);
    if (directoryTaken[d]) wantedDirectories.insert(key);
    directoryTaken[d] = wantedDirectories.count(key) > 0;
  }
  RebuildPlan plan;
  for (std::size_t d = 0; d < directories.size(); ++d) {
    if (!directoryTaken[d]) continue;
    PlannedDirectory& directory = plan.directories.emplace_back();
    directory.name = directories[d].name;
    for (std::size_t e = 0; e < directories[d].records.size(); ++e) {
      if (!taken[d][e]) continue;
      PlannedEntry& entry = directory.entries.emplace_back();
      entry.record = directories[d].records[e];
      // The number in source, not in the mod: if entries 1 and 3 are taken, they keep 1 and 3.
      entry.number = static_cast<std::int64_t>(e + 1);
    }
  }
  PlanWriting mod = writing;
  mod.archive = &source;
  // Off whatever the caller set; the output and the other settings stay the caller's.
  mod.keepLayout = false;
  WritePlan(mod, std::move(plan), report);
}

}  // namespace brindle
