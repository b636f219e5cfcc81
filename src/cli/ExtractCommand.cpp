// extract: the main window's batch from the command line. One directory is
// written flat into the output folder, all of it or the entries named; with
// --all every directory goes into a subfolder named after it. The core's
// batch does the writing, so the rules (the FileName refusal, the path
// limit, the bytes, replacing files whole, never writing over the archive or
// through a link) are the windowed program's.
//
// The run is planned before anything is written: the chosen entries are
// walked once to settle collisions (a --on-collision=fail run stops there)
// and to add up the bytes they declare, which must fit the folder's free
// space and, without --allow-shared, stay within what the archive's own
// bytes can decode to.

#include <algorithm>
#include <set>
#include <vector>

#include "archive/entry/EntryExtraction.h"
#include "archive/output/DirectoryExtraction.h"
#include "archive/output/OutputClaims.h"
#include "archive/output/OutputLayout.h"
#include "archive/platform/HeldFolder.h"
#include "cli/Commands.h"
#include "cli/NameQuoting.h"
#include "cli/ProgressBar.h"

namespace brindle::cli {
namespace {

// No LZSS stream decodes to more than 9 bytes for each byte it takes (a
// flag byte and eight one-byte references give 8 x 18 bytes per 17, but a
// reference costs two bytes: 18 / 2 = 9), so a selection declaring more than
// this many times the archive's size can only come from entries that share
// their data.
constexpr std::uint64_t kMostExpansion = 9;

// Fails, before anything is written, when a name asked for is not an entry
// of the directory.
void RequireNames(ArchiveState& state, std::int64_t directory,
                  const std::set<std::string>& wanted) {
  std::set<std::string> names;
  NoProgress progress;
  state.ForEachEntry(
      directory, progress, [&](const WalkedEntry& entry) { names.insert(entry.record.FileName); },
      RecordFields::NameOnly);
  std::string missing;
  for (const std::string& name : wanted) {
    if (!names.count(name)) missing += (missing.empty() ? "\"" : ", \"") + name + "\"";
  }
  if (!missing.empty()) throw CommandFailure("no entry named " + missing + " in this directory");
}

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

// Reports what the batch finds while it writes: each entry's bytes on the
// progress bar, each entry written whole whose output is not what its
// record declares, and the collisions of the run.
class ExtractionReport : public BatchReport {
 public:
  ExtractionReport(Whereabouts& where, ProgressBar& bar) : where_(where), bar_(bar) {}

  void Writing(const WalkedEntry& entry) override { bar_.AddBytes(std::max(entry.record.Size, 0)); }
  void Damaged(const WalkedEntry& entry, const EntryVerdict& verdict) override {
    bar_.Clear();
    Warn(DamageText(verdict, entry.record.Size), PlaceOf(entry));
  }
  // A collision met while claiming a name; it is told by WarnCollisions, at
  // the place of what claimed the name.
  void Collided(std::string text) { collisions_.push_back(std::move(text)); }
  void WarnCollisions(const std::optional<FailurePlace>& place = std::nullopt) {
    for (const std::string& text : collisions_) Warn(text, place);
    collisions_.clear();
  }
  bool Warned() const { return warned_; }

  FailurePlace PlaceOf(const WalkedEntry& entry) const {
    return where_.EntryPlace(entry.number, entry.record.FileName);
  }

 private:
  void Warn(const std::string& text, const std::optional<FailurePlace>& place) {
    bar_.Clear();
    std::fflush(stdout);
    PrintError(where_.FailureLine(text, place) + "\n");
    warned_ = true;
  }

  Whereabouts& where_;
  ProgressBar& bar_;
  std::vector<std::string> collisions_;
  bool warned_ = false;
};

class Extraction {
 public:
  Extraction(ArchiveState& state, const ExtractOptions& options, Whereabouts& where)
      : state_(state), options_(options), where_(where), report_(where, bar_) {}

  // Walks the chosen entries once without writing: settles the collisions
  // (stopping at the first with fail) and refuses a selection that the
  // folder cannot hold or that only shared data can explain.
  void Plan(const std::vector<std::int64_t>& directories, const HeldFolder& top) {
    OutputClaims claims(options_.onCollision, [&](const Collision& collision) {
      if (options_.onCollision == CollisionRule::Fail) {
        throw CommandFailure(CollisionText(collision, CollisionRule::Fail));
      }
    });
    std::uint64_t declared = 0;
    NoProgress progress;
    for (std::int64_t i : directories) {
      EnterDirectory(i);
      std::optional<std::vector<std::string>> folder;
      try {
        folder = ClaimFolder(claims, i);
      } catch (const RefusedNameFailure&) {
        // The run writes the directories before this one and stops here.
        break;
      }
      if (!folder) continue;
      state_.ForEachEntry(i, progress, [&](const WalkedEntry& entry) {
        if (!Wanted(entry)) return;
        if (claims.ClaimFile(*folder, entry.record.FileName) && entry.record.Size > 0) {
          declared += static_cast<std::uint64_t>(entry.record.Size);
        }
      });
    }
    where_.LeaveDirectory();
    RequireFreeSpace(top, declared);
    const std::optional<SourceFile> archive = state_.Archive().File();
    if (archive && !options_.allowShared && declared > kMostExpansion * archive->size) {
      throw CommandFailure("the entries chosen declare " + std::to_string(declared) +
                           " bytes, more than " + std::to_string(kMostExpansion) +
                           " times the archive's " + std::to_string(archive->size) +
                           " bytes: they must share their data, or the archive is cut short; "
                           "nothing was written (add "
                           "--allow-shared to write them all the same)");
    }
  }

  // Writes the chosen entries; returns true when every entry was written
  // whole, sound and without a collision.
  bool Write(const std::vector<std::int64_t>& directories, const HeldFolder& top) {
    OutputClaims claims(options_.onCollision, [&](const Collision& collision) {
      // The plan stopped at every collision of names; what is met here
      // under fail is another name of a file written before.
      if (options_.onCollision == CollisionRule::Fail) {
        throw CommandFailure(CollisionText(collision, CollisionRule::Fail));
      }
      report_.Collided(CollisionText(collision, options_.onCollision));
    });
    // Each file written, by identity, so that another name of one (a short
    // 8.3 alias on Windows) is a collision too. An entry's file is looked at
    // once the batch goes on to the next entry: by then it is written.
    WrittenFiles written;
    struct Pending {
      std::string name;
      std::string path;
    };
    std::optional<Pending> pending;
    if (bar_.Shown()) bar_.SetTotalEntries(CountEntries(state_, directories));
    const BatchOptions batch{options_.keepPartial, &report_};
    std::int64_t entriesBefore = 0;
    for (std::int64_t i : directories) {
      EnterDirectory(i);
      const std::optional<std::vector<std::string>> parts = ClaimFolder(claims, i);
      report_.WarnCollisions();
      if (!parts) continue;
      const HeldFolder folder = OpenSubfolders(top, *parts);
      DirectoryProgress progress(bar_, entriesBefore);
      const auto recordWritten = [&] {
        if (pending) written.Record(folder, pending->name, pending->path);
        pending.reset();
      };
      const OutputNamer namer = [&](const WalkedEntry& entry) -> std::optional<std::string> {
        recordWritten();
        if (!Wanted(entry)) return std::nullopt;
        std::optional<std::string> name = claims.ClaimFile(*parts, entry.record.FileName);
        // A name that is refused is never looked up: the batch refuses it.
        if (name && IsSafeFileName(*name)) {
          const std::string path = RelativePath(*parts, *name);
          const std::optional<std::string> earlier = written.EarlierFile(folder, *name);
          if (earlier && CollisionKey(*earlier) != CollisionKey(path)) {
            name = claims.ClaimAgainAsAlias(*parts, *name, *earlier);
          }
        }
        report_.WarnCollisions(report_.PlaceOf(entry));
        if (name) pending = Pending{*name, RelativePath(*parts, *name)};
        return name;
      };
      ExtractDirectoryInto(state_, i, folder, progress, namer, buffer_, batch);
      recordWritten();
      entriesBefore += progress.Position();
    }
    where_.LeaveDirectory();
    bar_.Clear();
    return !report_.Warned();
  }

 private:
  bool Wanted(const WalkedEntry& entry) const {
    return options_.names.empty() || std::find(options_.names.begin(), options_.names.end(),
                                               entry.record.FileName) != options_.names.end();
  }

  void EnterDirectory(std::int64_t i) { where_.EnterDirectory(i, state_.Index().Name(i)); }

  // The subfolder parts of directory i under --all, claimed; none without.
  std::optional<std::vector<std::string>> ClaimFolder(OutputClaims& claims, std::int64_t i) {
    if (!options_.all) return std::vector<std::string>{};
    return claims.ClaimFolder(SubfolderParts(ShownName(state_.Index(), i)));
  }

  ArchiveState& state_;
  const ExtractOptions& options_;
  Whereabouts& where_;
  ProgressBar bar_;
  ExtractionReport report_;
  TransferBuffer buffer_;
};

}  // namespace

int RunExtract(const ExtractOptions& options, Whereabouts& where) {
  ArchiveState state;
  LoadArchive(state, options.archive);
  const DirectoryIndex& index = state.Index();

  const std::vector<std::int64_t> directories =
      options.all ? ChooseDirectories(index, std::string())
                  : std::vector<std::int64_t>{ResolveDirectory(index, options.directory)};
  const std::set<std::string> wanted(options.names.begin(), options.names.end());
  if (!wanted.empty()) {
    where.EnterDirectory(directories.front(), index.Name(directories.front()));
    RequireNames(state, directories.front(), wanted);
    where.LeaveDirectory();
  }

  const HeldFolder top = MakeOutputFolder(options.folder);
  Extraction extraction(state, options, where);
  extraction.Plan(directories, top);
  return extraction.Write(directories, top) ? kExitSuccess : kExitFailure;
}

}  // namespace brindle::cli
