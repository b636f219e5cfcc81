#pragma once

// The commands of brindle-cli. Each returns the program's exit status
// and throws brindle::Failure for anything that ends it early; the caller
// reports the failure with the place it happened (see Whereabouts).

#include <string>
#include <vector>

#include "archive/output/OutputClaims.h"
#include "cli/ArchiveRebuild.h"
#include "cli/ArchiveSession.h"

namespace brindle::cli {

inline constexpr int kExitSuccess = 0;
inline constexpr int kExitFailure = 1;  // a failure, or a damaged archive for verify
inline constexpr int kExitUsage = 2;

struct DirsOptions {
  std::string archive;
  bool json = false;
};

struct ListOptions {
  std::string archive;
  std::string directory;  // empty: every directory
  bool json = false;
};

struct ExtractOptions {
  std::string archive;
  std::string directory;           // empty with all
  std::vector<std::string> names;  // empty: every entry
  bool all = false;
  std::string folder;
  CollisionRule onCollision = CollisionRule::Replace;
  bool keepPartial = false;  // keep a failing entry's bytes as NAME.partial
  bool allowShared = false;  // write a selection only shared data explains
};

struct VerifyOptions {
  std::string archive;
};

struct DiffOptions {
  std::string old;
  std::string now;       // NEW
  bool all = false;      // also the entries that are the same
  bool verbose = false;  // how each entry is stored
  bool json = false;
  std::string mod;     // write the added and changed entries here
  bool force = false;  // replace an existing mod
};

struct ApplyOptions {
  std::string game;
  std::vector<std::string> mods;
  std::string output;
  bool failOnConflict = false;
  bool dryRun = false;
  bool keepLayout = false;
  bool force = false;
};

int RunDirs(const DirsOptions& options, Whereabouts& where);
int RunList(const ListOptions& options, Whereabouts& where);
int RunExtract(const ExtractOptions& options, Whereabouts& where);
int RunVerify(const VerifyOptions& options, Whereabouts& where);
int RunRepack(const RebuildOptions& options, Whereabouts& where);
int RunPack(const RebuildOptions& options, Whereabouts& where);
int RunDiff(const DiffOptions& options, Whereabouts& where);
int RunApply(const ApplyOptions& options, Whereabouts& where);

}  // namespace brindle::cli
