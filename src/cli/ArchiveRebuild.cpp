/*
 * Turns the options of repack and pack into a request for the core's rebuild, and prints what that
 * rebuild reports. Rebuild loads the archive if one is given, resolves the removals against its
 * index, and passes the filled request to brindle::Rebuild together with a PrintedRebuild. The
 * core then calls back into that object, whose methods share one progress bar that has to be wiped
 * before a line is printed. Core failures pass through ThrowWithRemedy, which adds the option that
 * helps. The report and ThrowWithRemedy serve apply as well.
 */
#include "cli/ArchiveRebuild.h"

#include <unistd.h>

#include <cstdio>
#include <utility>

#include "archive/format/DirectoryNames.h"
#include "archive/write/ArchiveRebuild.h"
#include "cli/NameQuoting.h"
#include "cli/ProgressBar.h"
#include "cli/TextOutput.h"

namespace brindle::cli {
namespace {

// One line per entry, as the rebuild tells it, and the summary; on a
// terminal, the progress bar below them, as extract draws it.
class PrintedRebuild : public RebuildReport {
 public:
  // Keeps its own copy of the whereabouts, so a directory entered later in the caller's object
  // does not show in these warnings.
  explicit PrintedRebuild(Whereabouts where) : where_(std::move(where)) {}
  void Planned(std::int64_t entries) override { bar_.SetTotalEntries(entries); }
  // A removed entry writes no data, so its last column is 0 while its Size stays: an entry of Size
  // 1200 ends in "1200", tab, "0". It still counts as one entry done.
  void Removed(const std::string& directoryName, const EntryRecord& entry) override {
    Told(ActionLine("removed", directoryName, entry, 0), 0);
  }
  void Copied(const std::string& directoryName, const EntryRecord& entry,
              std::int64_t stored) override {
    Told(ActionLine("copied", directoryName, entry, stored), stored);
  }
  void Replaced(const std::string& directoryName, const EntryRecord& entry,
                std::int64_t stored) override {
    Told(ActionLine("replaced", directoryName, entry, stored), stored);
  }
  void Added(const std::string& directoryName, const EntryRecord& entry,
             std::int64_t stored) override {
    Told(ActionLine("added", directoryName, entry, stored), stored);
  }
  void DiffersInCase(const std::string& directoryName, const std::string& added,
                     const std::string& other) override {
    bar_.Clear();
    // Lines waiting in standard output's buffer go out first, so that on a shared terminal the
    // warning does not overtake them. Clearing the bar before that keeps the warning off the bar's
    // row.
    std::fflush(stdout);
    // No place is passed to FailureLine, so the directory has to be named in the text itself.
    const std::string line =
        where_.FailureLine("directory \"" + LowerCaseName(directoryName) + "\": \"" + added +
                           "\" differs only in case from \"" + other +
                           "\", which DOS and Windows take for one file") +
        "\n";
    PrintError(line);
  }
  // A decision the rebuild could not be sure of: a warning line on
  // standard error, at the entry's place, as extract warns.
  void Warning(const FailurePlace& place, const std::string& text) override {
    bar_.Clear();
    std::fflush(stdout);
    PrintError(where_.FailureLine(text, place) + "\n");
  }
  void Moved(const std::string& directoryName, const EntryRecord& entry, std::int32_t,
             std::int64_t stored) override {
    Told(ActionLine("moved", directoryName, entry, stored), stored);
  }
  // The closing lines bypass Told: they belong to no entry and must not move the bar's count.
  void Finished(const RebuildSummary& summary) override {
    bar_.Clear();
    Print(WithTypedPaths(summary.output, NameTargetOf(STDOUT_FILENO)) + ": " +
          std::to_string(summary.directories) + " directories, " + std::to_string(summary.entries) +
          " entries (" + std::to_string(summary.replaced) + " replaced, " +
          std::to_string(summary.added) + " added, " + std::to_string(summary.removed) +
          " removed, " + std::to_string(summary.copied) + " copied), " +
          std::to_string(summary.bytes) + " bytes\n");
    if (summary.moved > 0) {
      Print(WithTypedPaths(summary.output, NameTargetOf(STDOUT_FILENO)) +
            ": the directory blocks grew over the data of " + std::to_string(summary.moved) +
            " entries, which moved behind the original's last byte (the lines \"moved\")\n");
    }
  }

 private:
  // The line goes above the bar, which then counts the entry and its bytes.
  void Told(const std::string& line, std::int64_t stored) {
    if (bar_.Shown()) bar_.Clear();
    Print(line);
    bar_.AddBytes(stored);
    bar_.SetEntriesDone(++done_);
  }

 private:
  // ACTION, the directory as the tree shows it, the entry's name, its Size
  // and the data bytes written for it, separated by tabs.
  static std::string ActionLine(const char* action, const std::string& directoryName,
                                const EntryRecord& entry, std::int64_t stored) {
    return std::string(action) + '\t' + LowerCaseName(directoryName) + '\t' + entry.FileName +
           '\t' + std::to_string(entry.Size) + '\t' + std::to_string(stored) + '\n';
  }

  Whereabouts where_;
  ProgressBar bar_;
  // Entries told so far, removed and moved ones included.
  std::int64_t done_ = 0;
};

// The failure as the command line says it, with its place.
CommandFailure Said(const Failure& failure, const std::string& text) {
  CommandFailure said(text);
  if (failure.Place()) said.Locate(*failure.Place());
  return said;
}

}  // namespace

ResolvedRemovals ResolveRemovals(const DirectoryIndex& index,
                                 const std::vector<std::string>& removals) {
  ResolvedRemovals resolved;
  for (const std::string& removal : removals) {
    // The last '/' splits, so in "a/b/#3" the directory is "a/b" and the entry is number 3. A name
    // that holds a '/' itself can therefore be reached only by its number.
    auto slash = removal.rfind('/');
    if (slash == std::string::npos) {
      throw CommandFailure("--remove takes DIR/NAME, not \"" + removal + "\"");
    }
    const std::int64_t directory = ResolveDirectory(index, removal.substr(0, slash));
    std::string name = removal.substr(slash + 1);
    // The doubled '#' must be tested before the single one, or "##1" would be taken for a number
    // and refused. Dropping one character leaves the name "#1".
    if (name.size() >= 2 && name[0] == '#' && name[1] == '#') {
      resolved.byName.insert({directory, name.substr(1)});
    } else if (!name.empty() && name[0] == '#') {
      const std::string digits = name.substr(1);
      // Entry numbers are 32-bit counts: ten digits hold any of them.
      if (digits.empty() || digits.size() > 10 ||
          digits.find_first_not_of("0123456789") != std::string::npos) {
        throw CommandFailure("--remove takes DIR/#N with N an entry's number (from 1), not \"" +
                             removal + "\"; a name that begins with '#' is written with one more");
      }
      // Ten digits are at most 9999999999, which fits stoll's 64 bits, so the conversion cannot
      // overflow. Whether the directory has an entry of that number is not checked here: "#0"
      // passes too.
      resolved.byNumber.insert({directory, std::stoll(digits)});
    } else {
      resolved.byName.insert({directory, std::move(name)});
    }
  }
  return resolved;
}

void Rebuild(const RebuildOptions& options, Whereabouts& where) {
  // Declared before the request, which points to it, and alive until the rebuild has returned.
  ArchiveState state;
  RebuildRequest request;
  // Without an archive (pack) the request's archive and removals stay at their defaults, and
  // options.removals is not looked at. With one, loading comes first because the removals are
  // resolved against its index.
  if (!options.archive.empty()) {
    LoadArchive(state, options.archive);
    request.archive = &state;
    ResolvedRemovals removals = ResolveRemovals(state.Index(), options.removals);
    request.removals = std::move(removals.byName);
    request.numberedRemovals = std::move(removals.byNumber);
  }
  request.folder = options.folder;
  request.output = options.output;
  request.encoding = options.encoding;
  request.newType = options.plain ? EntryTypePlain : EntryTypeLzss;
  request.replaceExisting = options.force;
  request.keepLayout = options.keepLayout;
  PrintedRebuild report(where);
  // The core's failures that have a remedy on the command line say it.
  try {
    // The qualified name is the core's function, not this one. Only its failures are given a
    // remedy; those of loading and of resolving removals happen before the try and pass unchanged.
    brindle::Rebuild(request, report);
  } catch (const Failure& failure) {
    ThrowWithRemedy(failure);
  }
}

// No directory is entered in these whereabouts, so a warning names one only through the place or
// text it is given.
std::unique_ptr<RebuildReport> PrintedRebuildReport(const std::string& archive) {
  return std::make_unique<PrintedRebuild>(Whereabouts(archive));
}

// Must be called while the failure is being handled: the bare throw at the end rethrows the
// current exception with its full type, and outside a handler it would end the program.
void ThrowWithRemedy(const Failure& failure) {
  if (dynamic_cast<const RemovalFailure*>(&failure)) {
    throw Said(failure, std::string("--remove: ") + failure.Text());
  }
  if (dynamic_cast<const OutputExistsFailure*>(&failure)) {
    throw Said(failure, std::string(failure.Text()) + "; --force replaces it");
  }
  if (dynamic_cast<const UnwritableTypeFailure*>(&failure)) {
    throw Said(failure, std::string(failure.Text()) + ", or --remove it");
  }
  throw;
}

}  // namespace brindle::cli
