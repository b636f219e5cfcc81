// extract: the main window's batch from the command line. One directory is
// written flat into the output folder, all of it or the entries named; with
// --all every directory goes into a subfolder named after it. The core's
// extraction plans and writes the run (output/Extraction.h), so the rules
// (the FileName refusal, the path limit, the bytes, replacing files whole,
// never writing over the archive or through a link) are the windowed
// program's; this file turns the options into its request and words what
// it reports.

#include <algorithm>
#include <optional>
#include <vector>

#include "archive/entry/EntryDamage.h"
#include "archive/output/Extraction.h"
#include "archive/output/OutputClaims.h"
#include "cli/Commands.h"
#include "cli/NameQuoting.h"
#include "cli/ProgressBar.h"

namespace brindle::cli {
namespace {

// True when the collision is another name of a file written earlier (a
// short 8.3 alias), not the same name or another case of it.
bool IsAlias(const Collision& collision) {
  return CollisionKey(collision.earlier) != CollisionKey(collision.path);
}

// What was written earlier, where it differs from the later claim: a file
// where a folder goes (or the other way round), another case of the name,
// or another name of the same file.
std::string EarlierText(const Collision& collision) {
  const bool otherKind = collision.folder == collision.earlierFile;
  if (collision.earlier == collision.path) {
    if (!otherKind) return "";
    return collision.earlierFile ? " as a file" : " as a folder";
  }
  const std::string kind = !otherKind ? "" : collision.earlierFile ? "the file " : "the folder ";
  return " as " + kind + "\"" + QuoteName(collision.earlier, NameTarget::Bytes) + "\"";
}

std::string CollisionText(const Collision& collision, CollisionRule rule) {
  const std::string what = collision.folder ? "the folder \"" : "\"";
  std::string text = "collision: " + what + QuoteName(collision.path, NameTarget::Bytes) +
                     "\" was already written in this run" + EarlierText(collision);
  switch (rule) {
    case CollisionRule::Replace:
      if (!collision.folder) return text + "; replaced";
      return text + (collision.earlierFile ? "; no folder can be made there" : "; writing into it");
    case CollisionRule::Skip:
      return text + "; skipped";
    case CollisionRule::Number:
      return text + "; written as \"" + QuoteName(collision.writtenAs, NameTarget::Bytes) + "\"";
    case CollisionRule::Fail:
      break;
  }
  // Another name of a file is found only once that file is written.
  if (IsAlias(collision)) return text + "; the run stops here (see --on-collision)";
  return text + "; nothing was written (see --on-collision)";
}

// Tells what the run finds: the names missing, a selection too large, each
// entry's bytes on the progress bar, each entry written whole whose output
// is not what its record declares, and the collisions of the run, each at
// the place of what claimed the name.
class ExtractionWarnings : public ExtractionReport {
 public:
  ExtractionWarnings(ArchiveState& state, CollisionRule rule, Whereabouts& where)
      : state_(state), rule_(rule), where_(where) {}

  void EnterDirectory(std::int64_t i) override { where_.EnterDirectory(i, state_.Index().Name(i)); }
  void LeaveDirectory() override { where_.LeaveDirectory(); }

  void NamesMissing(const std::vector<std::string>& names) override {
    std::string missing;
    for (const std::string& name : names)
      missing += (missing.empty() ? "\"" : ", \"") + name + "\"";
    throw CommandFailure("no entry named " + missing + " in this directory");
  }

  void TooMuchDeclared(std::uint64_t declared, std::uint64_t archiveBytes,
                       std::uint64_t limit) override {
    throw CommandFailure("the entries chosen declare " + std::to_string(declared) +
                         " bytes, more than " + std::to_string(limit) + " times the archive's " +
                         std::to_string(archiveBytes) +
                         " bytes: they must share their data, or the archive is cut short; "
                         "nothing was written (add "
                         "--allow-shared to write them all the same)");
  }

  void Collided(const Collision& collision, const WalkedEntry* entry) override {
    if (rule_ == CollisionRule::Fail) {
      throw CommandFailure(CollisionText(collision, CollisionRule::Fail));
    }
    std::optional<FailurePlace> place;
    if (entry) place = PlaceOf(*entry);
    Warn(CollisionText(collision, rule_), place);
  }

  void WriteStarting(const std::vector<std::int64_t>& directories) override {
    if (bar_.Shown()) bar_.SetTotalEntries(CountEntries(state_, directories));
  }
  ProgressHook& DirectoryProgress(std::int64_t) override {
    return progress_.emplace(bar_, entriesBefore_);
  }
  void DirectoryWritten(std::int64_t) override { entriesBefore_ += progress_->Position(); }

  void Writing(const WalkedEntry& entry) override { bar_.AddBytes(std::max(entry.record.Size, 0)); }
  void Damaged(const WalkedEntry& entry, const EntryVerdict& verdict) override {
    Warn(DamageText(verdict, entry.record.Size), PlaceOf(entry));
  }

  // Takes the bar off the screen once the run is over.
  void Finish() { bar_.Clear(); }
  bool Warned() const { return warned_; }

 private:
  FailurePlace PlaceOf(const WalkedEntry& entry) const {
    return where_.EntryPlace(entry.number, entry.record.FileName);
  }

  void Warn(const std::string& text, const std::optional<FailurePlace>& place) {
    bar_.Clear();
    std::fflush(stdout);
    PrintError(where_.FailureLine(text, place) + "\n");
    warned_ = true;
  }

  ArchiveState& state_;
  CollisionRule rule_;
  Whereabouts& where_;
  ProgressBar bar_;
  std::optional<cli::DirectoryProgress> progress_;
  std::int64_t entriesBefore_ = 0;
  bool warned_ = false;
};

}  // namespace

int RunExtract(const ExtractOptions& options, Whereabouts& where) {
  ArchiveState state;
  LoadArchive(state, options.archive);
  const DirectoryIndex& index = state.Index();

  ExtractionRequest request;
  request.directories = options.all
                            ? ChooseDirectories(index, std::string())
                            : std::vector<std::int64_t>{ResolveDirectory(index, options.directory)};
  request.subfolders = options.all;
  request.names = options.names;
  request.folder = options.folder;
  request.makeFolder = true;
  request.onCollision = options.onCollision;
  request.keepPartial = options.keepPartial;
  request.allowShared = options.allowShared;

  ExtractionWarnings warnings(state, options.onCollision, where);
  Extract(state, request, warnings);
  warnings.Finish();
  return warnings.Warned() ? kExitFailure : kExitSuccess;
}

}  // namespace brindle::cli
