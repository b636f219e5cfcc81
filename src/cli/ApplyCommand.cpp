// apply: GAME with the mods' entries in place of the entries they match,
// or added to their directories, written to NEW.DAT as repack writes (one
// line per entry and a summary). Where two mods change one entry, the
// later wins and the entry gets a "conflict" line; --on-conflict=fail
// stops before anything is written. --dry-run prints what would change.

#include <unistd.h>

#include <cstdio>
#include <memory>

#include "archive/format/DirectoryNames.h"
#include "archive/write/ModApplication.h"
#include "cli/Commands.h"
#include "cli/TextOutput.h"

namespace brindle::cli {
namespace {

// A mod's failure, said against the mod's path.
int ModFailed(const std::string& mod, const Failure& failure) {
  std::fflush(stdout);
  PrintError(Whereabouts(mod).FailureLine(failure) + "\n");
  return kExitFailure;
}

std::string ModList(const ApplyOptions& options, const std::vector<std::size_t>& mods) {
  std::string list;
  for (std::size_t mod : mods)
    list += (list.empty() ? "" : ", ") + WithTypedPaths(options.mods[mod]);
  return list;
}

}  // namespace

int RunApply(const ApplyOptions& options, Whereabouts&) {
  ArchiveState game;
  LoadArchive(game, options.game);
  std::vector<std::unique_ptr<ArchiveState>> loaded;
  std::vector<ArchiveState*> mods;
  for (const std::string& path : options.mods) {
    loaded.push_back(std::make_unique<ArchiveState>());
    try {
      LoadArchive(*loaded.back(), path);
    } catch (const Failure& failure) {
      return ModFailed(path, failure);
    }
    mods.push_back(loaded.back().get());
  }
  ModPlan plan;
  try {
    plan = PlanMods(game, mods);
  } catch (const ModFailure& failure) {
    return ModFailed(options.mods[failure.Mod()], failure);
  }

  // Conflicts first: each entry that several mods change.
  for (const ModChange& change : plan.changes) {
    if (change.overrides.empty()) continue;
    Print("conflict\t" + LowerCaseName(change.directoryName) + '\t' + change.record.FileName +
          '\t' + WithTypedPaths(options.mods[change.mod]) + " over " +
          ModList(options, change.overrides) + '\n');
  }
  if (options.failOnConflict && plan.Conflicts() > 0) {
    throw CommandFailure(std::to_string(plan.Conflicts()) +
                         " entries are changed by several mods (listed above); nothing is written");
  }
  if (options.dryRun) {
    std::int64_t replaced = 0;
    for (const ModChange& change : plan.changes) {
      replaced += change.replaces > 0 ? 1 : 0;
      Print(std::string(change.replaces > 0 ? "replaced" : "added") + '\t' +
            LowerCaseName(change.directoryName) + '\t' + change.record.FileName + '\t' +
            std::to_string(change.record.Size) + '\t' + WithTypedPaths(options.mods[change.mod]) +
            '\n');
    }
    Print("dry run: " + std::to_string(replaced) + " replaced, " +
          std::to_string(static_cast<std::int64_t>(plan.changes.size()) - replaced) + " added, " +
          std::to_string(plan.newDirectories.size()) + " new directories; nothing written\n");
    return kExitSuccess;
  }

  ModApplication application;
  application.game = &game;
  application.mods = mods;
  application.output = options.output;
  application.replaceExisting = options.force;
  application.keepLayout = options.keepLayout;
  std::unique_ptr<RebuildReport> report = PrintedRebuildReport(options.game);
  try {
    ApplyMods(application, plan, *report);
  } catch (const Failure& failure) {
    ThrowWithRemedy(failure);
  }
  return kExitSuccess;
}

}  // namespace brindle::cli
