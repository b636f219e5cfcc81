#pragma once

// Mods: small archives that carry only the entries they change. Applying
// mods to a game's archive, each mod's entry replaces the game's entry it
// matches or is added to its directory (a directory the game lacks is
// added at the end). Directories and entries are matched as a comparison
// matches them (ArchiveComparison.h): directories by their names as the
// tree shows them, entries by CollisionKey, several of one name in order.
//
// Mods are applied in the order given; where two change the same entry, the
// later one wins and the entry is a conflict. Everything else of the game
// is copied as repack copies it, or kept where it lies (keepLayout).

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "archive/Failures.h"
#include "archive/format/ArchiveState.h"
#include "archive/write/ArchiveRebuild.h"
#include "archive/write/RebuildPlan.h"

namespace brindle {

// One entry of a mod as it goes into the game.
struct ModChange {
  std::size_t mod = 0;    // which mod, counting from 0 in the order given
  FailurePlace modPlace;  // the entry in its mod
  EntryRecord record;     // as the mod stores it
  // The game's directory (counting from 0); from the game's DirectoryCount
  // on, a new directory, numbered in the order the mods make them.
  std::int64_t directory = 0;
  std::string directoryName;  // as stored (a new directory: as its mod stores it)
  std::int32_t replaces = 0;  // the game's entry it replaces, counting from 1; 0: added
  // The earlier mods whose change of this entry it overrides, in order.
  std::vector<std::size_t> overrides;
};

struct ModPlan {
  std::int64_t gameDirectories = 0;
  std::vector<std::string> newDirectories;  // as stored, in order made
  // The changes that take effect, mod by mod, each in its mod's order.
  std::vector<ModChange> changes;

  std::int64_t Conflicts() const;
};

// A mod's entry or directory that cannot be applied: damaged, or
// unreadable. Its place is in the mod, which mod says.
class ModFailure : public Failure {
 public:
  ModFailure(std::size_t mod, const std::string& text) : Failure(text), mod_(mod) {}
  std::size_t Mod() const { return mod_; }

 private:
  std::size_t mod_;
};

// What the mods do to game, all loaded; nothing is written. Every entry of
// every mod is decoded first: a damaged one fails with ModFailure, its
// place in the mod, since its bytes cannot go into a result as if sound.
ModPlan PlanMods(ArchiveState& game, const std::vector<ArchiveState*>& mods);

// The changes of plan that touch an entry with a pending edit (a game
// entry by its directory and number, as ArchiveEdits names them): the
// conflicts a window asks about before it makes the mod's entries pending.
std::vector<ModChange> ConflictsWithEdits(
    const ModPlan& plan, const std::set<std::pair<std::int64_t, std::int64_t>>& pendingEntries);

// The game's rebuild plan with the changes made; entries of source Other
// name their mod by its number.
RebuildPlan PlanWithMods(ArchiveState& game, const ModPlan& plan);

// Writes the game with the mods applied to output (see PlanWriting).
struct ModApplication {
  ArchiveState* game = nullptr;
  std::vector<ArchiveState*> mods;
  std::string output;
  bool replaceExisting = false;
  bool keepLayout = false;
};
void ApplyMods(const ModApplication& application, const ModPlan& plan, RebuildReport& report);

// Writes a mod of source's entries (by directory, counting from 0, and
// number, from 1), each in its directory as source stores it, copied as
// stored, so that applying it changes those entries. Since several entries
// (and directories) of one name are matched in order, an entry is preceded
// by the entries of its name before it in its directory, and a directory by
// the directories of its name before it (empty where nothing of theirs is
// chosen): the k-th of a name stays the k-th.
void WriteMod(ArchiveState& source, const std::set<std::pair<std::int64_t, std::int32_t>>& entries,
              const PlanWriting& writing, RebuildReport& report);

}  // namespace brindle
