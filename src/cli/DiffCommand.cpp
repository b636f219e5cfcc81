// diff: what NEW changes against OLD, one line per entry that differs (every
// entry with --all), in NEW's order, then OLD's removed ones; and with -o a
// mod that carries NEW's added and changed entries. The exit status is 0
// only when both hold the same entries and bytes and neither is damaged
// (with -o: when the mod says every change).

#include <unistd.h>

#include <cstdio>
#include <set>
#include <utility>

#include "archive/format/DirectoryNames.h"
#include "archive/write/ArchiveComparison.h"
#include "archive/write/ArchiveRebuild.h"
#include "archive/write/ModApplication.h"
#include "cli/Commands.h"
#include "cli/JsonNames.h"
#include "cli/ProgressBar.h"
#include "cli/TextOutput.h"

namespace brindle::cli {
namespace {

// These words appear both in the first column of the text lines and as "change" in the JSON, so
// changing one alters both outputs.
const char* ChangeName(EntryChange change) {
  switch (change) {
    case EntryChange::Same:
      return "same";
    case EntryChange::Added:
      return "added";
    case EntryChange::Removed:
      return "removed";
    case EntryChange::Changed:
      return "changed";
  }
  // For a value outside the enum. The switch has no default, which lets a compiler that checks
  // switches point out a newly added EntryChange.
  return "";
}

// Keeps the low 32 bits: 1024 gives "0x400", and -1 gives "0xffffffff" and not sixteen digits.
std::string Hex(std::int64_t value) {
  char text[32];
  std::snprintf(text, sizeof text, "0x%llx",
                static_cast<unsigned long long>(value) & 0xFFFFFFFFULL);
  return text;
}

// How an entry is stored: "type 64, offset 0x400, packed 123".
std::string StorageText(const EntryRecord& record) {
  return "type " + std::to_string(record.Type) + ", offset " + Hex(record.Offset) + ", packed " +
         std::to_string(record.PackedSize);
}

Json SideJson(const ComparedSide& side, bool verbose) {
  Json object;
  object["directory"] = side.directory;
  object["number"] = side.number;
  object["size"] = side.record.Size;
  if (verbose) {
    object["type"] = side.record.Type;
    // A plain JSON number, without the hexadecimal form and the 32-bit mask that StorageText
    // applies.
    object["offset"] = side.record.Offset;
    object["packed_size"] = side.record.PackedSize;
  }
  return object;
}

// Receives the comparison's callbacks from CompareArchives. Text lines are printed as results
// arrive, while JSON is gathered in json_ and printed by Finish. Alongside, it collects what
// RunDiff needs for a mod: the chosen entries, how many of them are damaged, and the removed ones.
// It holds references to the options and the bar, so both have to outlive it.
class PrintedComparison final : public ComparisonReport {
 public:
  PrintedComparison(const DiffOptions& options, ProgressBar& bar) : options_(options), bar_(bar) {}

  void Planned(std::int64_t entries) override { bar_.SetTotalEntries(entries); }
  void Decoded(std::int64_t bytes) override {
    bar_.AddBytes(bytes);
    // One call counts as one finished entry, however many bytes it brought.
    bar_.SetEntriesDone(++decoded_);
  }

  void Compared(const ComparedEntry& entry) override {
    // NEW's side describes the entry where there is one; a removed entry has only OLD's, so one of
    // the two has to be set.
    const ComparedSide& side = entry.now ? *entry.now : *entry.old;
    if (entry.change != EntryChange::Removed && entry.change != EntryChange::Same) {
      // Entries are noted by directory and entry number, not by name, because one directory can
      // hold several entries of one name.
      chosen_.insert({entry.now->directory, entry.now->number});
      if (!entry.now->data.verdict.Sound()) ++damagedChosen_;
    }
    // Noted ahead of the early returns below, so RunDiff's warnings do not depend on the output
    // form.
    if (entry.change == EntryChange::Removed) removed_.push_back(entry);
    // Leaves out the line alone; the count of equal entries comes from CompareArchives' totals.
    if (entry.change == EntryChange::Same && !options_.all) return;
    if (options_.json) {
      Json object;
      object["change"] = ChangeName(entry.change);
      PutName(object, "directory", LowerCaseName(side.directoryName));
      PutName(object, "name", side.record.FileName);
      if (entry.old) object["old"] = SideJson(*entry.old, options_.verbose);
      if (entry.now) object["new"] = SideJson(*entry.now, options_.verbose);
      json_["entries"].push_back(std::move(object));
      return;
    }
    // Five fields split by tabs, with "-" for a side that does not exist: an added entry of 120
    // bytes ends in "-", tab, "120". --verbose appends two more fields under the same rule.
    std::string line = std::string(ChangeName(entry.change)) + '\t' +
                       LowerCaseName(side.directoryName) + '\t' + side.record.FileName + '\t' +
                       (entry.old ? std::to_string(entry.old->record.Size) : "-") + '\t' +
                       (entry.now ? std::to_string(entry.now->record.Size) : "-");
    if (options_.verbose) {
      line += '\t' + (entry.old ? StorageText(entry.old->record) : "-");
      line += '\t' + (entry.now ? StorageText(entry.now->record) : "-");
    }
    Say(line + "\n");
  }

  void Damaged(ComparedArchive which, const FailurePlace& place, const EntryRecord& record,
               const EntryVerdict& verdict) override {
    const std::string& archive = which == ComparedArchive::Old ? options_.old : options_.now;
    if (options_.json) {
      Json object;
      object["archive"] = which == ComparedArchive::Old ? "old" : "new";
      object["directory"] = place.directory;
      object["entry"] = place.entry;
      PutName(object, "name", record.FileName);
      object["damage"] = DamageText(verdict, record.Size);
      json_["damaged"].push_back(std::move(object));
      return;
    }
    Say(WithTypedPaths(archive) + ": " + PlaceText(place, NameTargetOf(STDOUT_FILENO)) + ": " +
        DamageText(verdict, record.Size) + "\n");
  }

  void Unreadable(ComparedArchive which, const Failure& failure) override {
    const std::string& archive = which == ComparedArchive::Old ? options_.old : options_.now;
    // A failure need not have a place: the text then goes without one, and the JSON object has no
    // "directory".
    const std::string place =
        failure.Place() ? PlaceText(*failure.Place(), NameTargetOf(STDOUT_FILENO)) + ": " : "";
    if (options_.json) {
      Json object;
      object["archive"] = which == ComparedArchive::Old ? "old" : "new";
      if (failure.Place()) object["directory"] = failure.Place()->directory;
      // Writing the JSON throws on a string that is not valid UTF-8, so the failure's text is
      // converted first.
      object["failure"] = Latin1ToUtf8(failure.Text());
      json_["unreadable"].push_back(std::move(object));
      return;
    }
    Say(WithTypedPaths(archive) + ": " + place + failure.Text() +
        "; the rest of the directory is not compared\n");
  }

  // To be called once, after CompareArchives has returned. In JSON mode nothing is printed before
  // this, so a comparison that throws leaves no half document on standard output.
  void Finish(const ComparisonTotals& totals) {
    bar_.Clear();
    if (options_.json) {
      json_["added"] = totals.added;
      json_["removed"] = totals.removed;
      json_["changed"] = totals.changed;
      json_["same"] = totals.same;
      // The key comes into being with the first damaged entry; adding an empty array here means a
      // reader finds it in a clean run too.
      if (!json_.contains("damaged")) json_["damaged"] = Json::array();
      if (!json_.contains("unreadable")) json_["unreadable"] = Json::array();
      PrintJson(json_.dump(2) + "\n");
      return;
    }
    Print(std::to_string(totals.added) + " added, " + std::to_string(totals.removed) +
          " removed, " + std::to_string(totals.changed) + " changed, " +
          std::to_string(totals.same) + " same\n");
  }

  // NEW's entries a mod carries: added and changed, by directory and number.
  const std::set<std::pair<std::int64_t, std::int32_t>>& Chosen() const { return chosen_; }
  std::int64_t DamagedChosen() const { return damagedChosen_; }
  const std::vector<ComparedEntry>& Removed() const { return removed_; }

 private:
  void Say(const std::string& line) {
    // The progress bar is taken away first, so that it and the line do not run into each other.
    bar_.Clear();
    Print(line);
  }

  const DiffOptions& options_;
  ProgressBar& bar_;
  std::int64_t decoded_ = 0;
  // "entries" exists from the start, so it is an empty array when nothing differs.
  Json json_ = Json{{"entries", Json::array()}};
  std::set<std::pair<std::int64_t, std::int32_t>> chosen_;
  std::int64_t damagedChosen_ = 0;
  std::vector<ComparedEntry> removed_;
};

// The mod's writing is told without a line per entry: the summary says it.
class QuietRebuild final : public RebuildReport {
 public:
  void Removed(const std::string&, const EntryRecord&) override {}
  void Copied(const std::string&, const EntryRecord&, std::int64_t) override {}
  void Replaced(const std::string&, const EntryRecord&, std::int64_t) override {}
  void Added(const std::string&, const EntryRecord&, std::int64_t) override {}
  // Kept for WriteChosen, which reads it once WriteMod is done.
  void Finished(const RebuildSummary& summary) override { summary_ = summary; }
  RebuildSummary summary_;
};

// Writes NEW's chosen entries as a mod.
RebuildSummary WriteChosen(ArchiveState& old, ArchiveState& now, const DiffOptions& options,
                           const std::set<std::pair<std::int64_t, std::int32_t>>& chosen) {
  PlanWriting writing;
  // OLD gives no entry, but is never written over either.
  writing.others = {&old};
  writing.output = options.mod;
  writing.replaceExisting = options.force;
  QuietRebuild report;
  try {
    WriteMod(now, chosen, writing, report);
  } catch (const OutputExistsFailure& failure) {
    // Reworded because --force helps in just this case; other failures pass through unchanged.
    throw CommandFailure(std::string(failure.Text()) + "; --force replaces it");
  }
  return report.summary_;
}

}  // namespace

int RunDiff(const DiffOptions& options, Whereabouts& where) {
  ArchiveState old;
  ArchiveState now;
  // Outside the try on purpose: a failure here goes up to RunReported, which names OLD.
  LoadArchive(old, options.old);
  {
    // NEW's failures to load are NEW's.
    try {
      LoadArchive(now, options.now);
    } catch (const Failure& failure) {
      std::fflush(stdout);
      // The caller's Whereabouts stands for OLD, so a fresh one is made for NEW and the failure is
      // reported here.
      PrintError(Whereabouts(options.now).FailureLine(failure) + "\n");
      return kExitFailure;
    }
  }
  (void)where;
  ProgressBar bar;
  PrintedComparison report(options, bar);
  const ComparisonTotals totals = CompareArchives(old, now, report);
  report.Finish(totals);
  // Without -o a difference alone gives status 1.
  if (options.mod.empty()) return totals.Same() ? kExitSuccess : kExitFailure;

  if (report.DamagedChosen() > 0) {
    // Checked before WriteChosen, so no mod is begun when one of its entries is damaged.
    throw CommandFailure("the mod is not written: " + std::to_string(report.DamagedChosen()) +
                         " of NEW's added or changed entries are damaged (listed above)");
  }
  const RebuildSummary summary = WriteChosen(old, now, options, report.Chosen());
  std::string line = WithTypedPaths(summary.output, NameTargetOf(STDOUT_FILENO)) + ": " + std::to_string(summary.directories) +
                     " directories, " + std::to_string(summary.entries) + " entries, " +
                     std::to_string(summary.bytes) + " bytes\n";
  Print(line);
  // With -o, added and changed entries no longer count against the status, since the mod carries
  // them. Three changed entries with no damage give 0; an entry damaged in either archive or an
  // unreadable directory gives 1.
  int status =
      totals.damaged == 0 && totals.unreadableDirectories == 0 ? kExitSuccess : kExitFailure;
  if (!report.Removed().empty()) {
    // Puts the summary line out ahead of the warnings, which go to the other stream.
    std::fflush(stdout);
    for (const ComparedEntry& entry : report.Removed()) {
      PrintError("brindle-cli: warning: " +
                 WithTypedPaths(summary.output, NameTargetOf(STDERR_FILENO)) +
                 ": the mod cannot remove " +
                 PlaceText({entry.old->directory, entry.old->directoryName, entry.old->number,
                            entry.old->record.FileName},
                           NameTargetOf(STDERR_FILENO)) +
                 "\n");
    }
    // The mod has been written and stays; the status says that applying it to OLD would not give
    // all of NEW.
    status = kExitFailure;
  }
  return status;
}

}  // namespace brindle::cli
