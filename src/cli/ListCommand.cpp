// list: the entries of one directory, or of all, with the texts of the main
// window's extended list. Each entry is written as soon as it is read, in
// text and in JSON alike, so that memory does not grow with the archive.

#include <unistd.h>

#include <vector>

#include "archive/Hooks.h"
#include "archive/format/Listing.h"
#include "cli/Commands.h"
#include "cli/JsonNames.h"
#include "cli/NameQuoting.h"

namespace brindle::cli {
namespace {

// Writes each entry of a listing as it comes.
class StreamedRows : public EntryDisplay {
 public:
  StreamedRows(bool json, std::string prefix) : json_(json), prefix_(std::move(prefix)) {}

  void ShowEntry(const ListedEntry& entry) override {
    ++count_;
    const EntryDetails details = entry.details.value_or(EntryDetails{});
    if (json_) {
      Json row;
      PutName(row, "name", entry.fileName);
      row["type"] = details.type;
      row["offset"] = details.offset;
      row["size"] = details.size;
      PrintJson((count_ == 1 ? "\n" : ",\n") + row.dump());
      return;
    }
    Print(prefix_ + QuoteName(entry.fileName, NameTargetOf(STDOUT_FILENO)) + "\t" + details.type +
          "\t" + details.offset + "\t" + details.size + "\n");
  }
  std::int32_t Count() const { return count_; }

 private:
  bool json_;
  std::string prefix_;
  std::int32_t count_ = 0;
};

}  // namespace

int RunList(const ListOptions& options, Whereabouts& where) {
  ArchiveState state;
  LoadArchive(state, options.archive);
  const DirectoryIndex& index = state.Index();

  const std::vector<std::int64_t> chosen = ChooseDirectories(index, options.directory);
  // With every directory listed, each line begins with its directory's name.
  const bool prefixDirectory = options.directory.empty();

  if (options.json) PrintJson("{\"directories\": [");
  bool first = true;
  for (std::int64_t i : chosen) {
    std::string shown = ShownName(index, i);
    where.EnterDirectory(i, index.Name(i));
    if (options.json) {
      Json head;
      head["number"] = i;
      PutName(head, "name", shown);
      std::string text = head.dump();
      text.pop_back();  // the closing brace: the entries follow
      PrintJson((first ? "\n" : ",\n") + text + ", \"entries\": [");
    }
    first = false;
    const std::string prefix =
        prefixDirectory ? QuoteName(shown, NameTargetOf(STDOUT_FILENO)) + "\t" : "";
    NoProgress progress;
    StreamedRows listing(options.json, prefix);
    ListDirectory(state, i, {.extended = true}, progress, listing);
    if (options.json) PrintJson(listing.Count() > 0 ? "\n]}" : "]}");
  }
  where.LeaveDirectory();
  if (options.json) PrintJson(chosen.empty() ? "]}\n" : "\n]}\n");
  return kExitSuccess;
}

}  // namespace brindle::cli
