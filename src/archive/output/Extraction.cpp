#include "archive/output/Extraction.h"

#include <algorithm>
#include <optional>
#include <set>
#include <utility>

#include "archive/Failures.h"
#include "archive/format/DirectoryNames.h"
#include "archive/lzss/LzssFormat.h"
#include "archive/output/OutputLayout.h"
#include "archive/platform/FileNames.h"

namespace brindle {
namespace {

// The run's own words where a report has none of its own.
std::string CollisionStopText(const Collision& collision) {
  return "\"" + collision.path + "\" collides with \"" + collision.earlier +
         "\", written earlier in this run; the run stops";
}

// The batch's report for the write pass: forwards to the run's report and
// counts what it tells.
class WriteReport final : public BatchReport {
 public:
  WriteReport(ExtractionReport& report, ExtractionSummary& summary)
      : report_(report), summary_(summary) {}
  void Writing(const WalkedEntry& entry) override { report_.Writing(entry); }
  void Damaged(const WalkedEntry& entry, const EntryVerdict& verdict) override {
    ++summary_.damaged;
    report_.Damaged(entry, verdict);
  }

 private:
  ExtractionReport& report_;
  ExtractionSummary& summary_;
};

class ExtractionRun {
 public:
  ExtractionRun(ArchiveState& state, const ExtractionRequest& request, ExtractionReport& report)
      : state_(state), request_(request), report_(report) {}

  // Fails, before anything is written, when a name asked for is not an
  // entry of the first directory.
  void RequireNames() {
    if (request_.names.empty() || request_.directories.empty()) return;
    const std::int64_t directory = request_.directories.front();
    report_.EnterDirectory(directory);
    std::set<std::string> names;
    NoProgress progress;
    state_.ForEachEntry(
        directory, progress, [&](const WalkedEntry& entry) { names.insert(entry.record.FileName); },
        RecordFields::NameOnly);
    std::vector<std::string> missing;
    for (const std::string& name :
         std::set<std::string>(request_.names.begin(), request_.names.end())) {
      if (!names.count(name)) missing.push_back(name);
    }
    if (!missing.empty()) {
      report_.NamesMissing(missing);
      throw Failure("No entry named \"" + missing.front() + "\" in this directory",
                    FailureKind::Request);
    }
    report_.LeaveDirectory();
  }

  HeldFolder OpenFolder() const {
    if (request_.makeFolder) return MakeOutputFolder(request_.folder);
    return HeldFolder::Open(request_.folder);
  }

  // Walks the chosen entries once without writing: settles the collisions
  // (stopping at the first under Fail) and refuses a selection that the
  // folder cannot hold or that only shared data can explain.
  void Plan(const HeldFolder& top) {
    OutputClaims claims(request_.onCollision, [&](const Collision& collision) {
      if (request_.onCollision == CollisionRule::Fail) Stop(collision, claiming_);
    });
    std::uint64_t declared = 0;
    NoProgress progress;
    for (const std::int64_t i : request_.directories) {
      report_.EnterDirectory(i);
      std::optional<std::vector<std::string>> folder;
      try {
        claiming_ = nullptr;
        folder = ClaimFolder(claims, i);
      } catch (const RefusedNameFailure&) {
        // The write goes as far as the directories before this one and
        // stops here.
        break;
      }
      if (!folder) continue;
      try {
        state_.ForEachEntry(i, progress, [&](const WalkedEntry& entry) {
          if (!Wanted(entry)) return;
          claiming_ = &entry;
          if (claims.ClaimFile(*folder, entry.record.FileName) && entry.record.Size > 0) {
            declared += static_cast<std::uint64_t>(entry.record.Size);
          }
        });
      } catch (const Failure&) {
        if (!request_.weighUpToFailure || stopped_) throw;
        // The write meets the same failure in its turn, after the entries
        // before it: the weighing counts those.
        break;
      }
    }
    report_.LeaveDirectory();
    RequireFreeSpace(top, declared);
    const std::optional<SourceFile> archive = state_.Archive().File();
    if (archive && !request_.allowShared && declared > lzss::kMostExpansion * archive->size) {
      report_.TooMuchDeclared(declared, archive->size, lzss::kMostExpansion);
      throw Failure("The entries chosen declare " + std::to_string(declared) +
                        " bytes, more than the archive's " + std::to_string(archive->size) +
                        " bytes can decode to; nothing was written",
                    FailureKind::Request);
    }
  }

  ExtractionSummary Write(const HeldFolder& top, TransferBuffer& buffer) {
    ExtractionSummary summary;
    OutputClaims claims(request_.onCollision, [&](const Collision& collision) {
      // The plan stopped at every collision of names; what is met here
      // under Fail is another name of a file written before.
      if (request_.onCollision == CollisionRule::Fail) Stop(collision, claiming_);
      ++summary.collisions;
      report_.Collided(collision, claiming_);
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
    WriteReport batchReport(report_, summary);
    const BatchOptions batch{request_.keepPartial, &batchReport};
    report_.WriteStarting(request_.directories);
    for (const std::int64_t i : request_.directories) {
      report_.EnterDirectory(i);
      claiming_ = nullptr;
      const std::optional<std::vector<std::string>> parts = ClaimFolder(claims, i);
      if (!parts) continue;
      const HeldFolder folder = OpenSubfolders(top, *parts);
      const auto recordWritten = [&] {
        if (pending) {
          written.Record(folder, pending->name, pending->path);
          ++summary.written;
        }
        pending.reset();
      };
      const OutputNamer namer = [&](const WalkedEntry& entry) -> std::optional<std::string> {
        recordWritten();
        if (!Wanted(entry)) return std::nullopt;
        claiming_ = &entry;
        std::optional<std::string> name = claims.ClaimFile(*parts, entry.record.FileName);
        // A name that is refused is never looked up: the batch refuses it.
        if (name && IsSafeFileName(*name)) {
          const std::string path = RelativePath(*parts, *name);
          const std::optional<std::string> earlier = written.EarlierFile(folder, *name);
          if (earlier && CollisionKey(*earlier) != CollisionKey(path)) {
            name = claims.ClaimAgainAsAlias(*parts, *name, *earlier);
          }
        }
        claiming_ = nullptr;
        if (name) pending = Pending{*name, RelativePath(*parts, *name)};
        return name;
      };
      ExtractDirectoryInto(state_, i, folder, report_.DirectoryProgress(i), namer, buffer, batch);
      recordWritten();
      report_.DirectoryWritten(i);
    }
    report_.LeaveDirectory();
    return summary;
  }

 private:
  bool Wanted(const WalkedEntry& entry) const {
    const std::vector<std::string>& names = request_.names;
    if (!names.empty() &&
        std::find(names.begin(), names.end(), entry.record.FileName) == names.end()) {
      return false;
    }
    return !request_.wanted || request_.wanted(entry.number, entry.record);
  }

  // The subfolder parts of directory i, claimed; none when the entries go
  // flat into the output folder.
  std::optional<std::vector<std::string>> ClaimFolder(OutputClaims& claims, std::int64_t i) {
    if (!request_.subfolders) return std::vector<std::string>{};
    return claims.ClaimFolder(SubfolderParts(LowerCaseName(state_.Index().Name(i))));
  }

  [[noreturn]] void Stop(const Collision& collision, const WalkedEntry* entry) {
    stopped_ = true;
    report_.Collided(collision, entry);
    throw Failure(CollisionStopText(collision), FailureKind::Request);
  }

  ArchiveState& state_;
  const ExtractionRequest& request_;
  ExtractionReport& report_;
  // The entry whose name is being claimed, if any.
  const WalkedEntry* claiming_ = nullptr;
  // A collision stopped the run: no weighing goes on past it.
  bool stopped_ = false;
};

}  // namespace

ExtractionRequest ChosenFolderRequest(std::int64_t directory, std::string folder) {
  ExtractionRequest request;
  request.directories = {directory};
  request.folder = std::move(folder);
  request.onCollision = CollisionRule::Replace;
  request.allowShared = true;
  request.weighUpToFailure = true;
  return request;
}

ExtractionSummary Extract(ArchiveState& state, const ExtractionRequest& request,
                          ExtractionReport& report, TransferBuffer& buffer) {
  ExtractionRun run(state, request, report);
  run.RequireNames();
  const HeldFolder top = run.OpenFolder();
  run.Plan(top);
  return run.Write(top, buffer);
}

ExtractionSummary Extract(ArchiveState& state, const ExtractionRequest& request,
                          ExtractionReport& report) {
  TransferBuffer buffer;
  return Extract(state, request, report, buffer);
}

void ExtractDirectory(ArchiveState& state, std::int64_t directory, const std::string& folder,
                      ProgressHook& progress, const EntryFilter& wanted, TransferBuffer& buffer) {
  class Progress final : public ExtractionReport {
   public:
    explicit Progress(ProgressHook& progress) : progress_(progress) {}
    ProgressHook& DirectoryProgress(std::int64_t) override { return progress_; }

   private:
    ProgressHook& progress_;
  } report(progress);
  ExtractionRequest request = ChosenFolderRequest(directory, folder);
  request.wanted = wanted;
  Extract(state, request, report, buffer);
}

}  // namespace brindle
