// list: the entries of one directory, or of all, with the texts of the main
// window's extended list.

#include <vector>

#include "archive/Hooks.h"
#include "archive/Listing.h"
#include "cli/Commands.h"
#include "cli/JsonNames.h"

namespace brindle::cli {
namespace {

// Collects an extended listing, row by row, and follows it in where.
class CollectedRows : public EntryDisplay {
 public:
  explicit CollectedRows(Whereabouts& where) : where_(where) {}
  void ShowEntry(const ListedEntry& entry) override {
    rows.push_back({entry.fileName, entry.details.value_or(EntryDetails{})});
    where_.EnterEntry(static_cast<std::int32_t>(rows.size()));
    where_.NameEntry(entry.fileName);
  }
  void RecordFailed(std::int32_t number, const std::string& fileName) override {
    where_.EnterEntry(number);
    where_.NameEntry(fileName);
  }

  struct Row {
    std::string name;
    EntryDetails details;
  };
  std::vector<Row> rows;

 private:
  Whereabouts& where_;
};

}  // namespace

int RunList(const ListOptions& options, Whereabouts& where) {
  ArchiveState state;
  LoadArchive(state, options.archive);
  const DirectoryIndex& index = state.Index();

  const std::vector<std::int64_t> chosen = ChooseDirectories(index, options.directory);
  // With every directory listed, each line begins with its directory's name.
  const bool prefixDirectory = options.directory.empty();

  Json directories = Json::array();
  for (std::int64_t i : chosen) {
    std::string shown = ShownName(index, i);
    where.EnterDirectory(i, shown);
    NoProgress progress;
    CollectedRows listing(where);
    ListDirectory(state, i, {.extended = true}, progress, listing);
    where.EnterEntry(0);

    if (options.json) {
      Json entries = Json::array();
      for (const CollectedRows::Row& row : listing.rows) {
        Json entry;
        PutName(entry, "name", row.name);
        entry["type"] = row.details.type;
        entry["offset"] = row.details.offset;
        entry["size"] = row.details.size;
        entries.push_back(std::move(entry));
      }
      Json directory;
      directory["number"] = i;
      PutName(directory, "name", shown);
      directory["entries"] = std::move(entries);
      directories.push_back(std::move(directory));
      continue;
    }
    std::string lines;
    for (const CollectedRows::Row& row : listing.rows) {
      if (prefixDirectory) lines += shown + "\t";
      lines += row.name + "\t" + row.details.type + "\t" + row.details.offset + "\t" +
               row.details.size + "\n";
    }
    Print(lines);
  }
  where.LeaveDirectory();
  if (options.json) Print(Json{{"directories", directories}}.dump(2) + "\n");
  return kExitSuccess;
}

}  // namespace brindle::cli
