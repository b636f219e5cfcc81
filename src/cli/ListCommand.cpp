// list: the entries of one directory, or of all, with the texts of the main
// window's extended list.

#include <vector>

#include "Commands.h"
#include "GaugeModel.h"
#include "Hooks.h"
#include "JsonNames.h"

namespace brindle::cli {
namespace {

struct Row {
  std::string name;
  std::string type;
  std::string offset;
  std::string size;
};

// Collects an extended listing, row by row, and follows it in where.
class CollectedRows : public EntryDisplay {
 public:
  explicit CollectedRows(Whereabouts& where) : where_(where) {}
  void AppendEntry(const std::string& fileName) override {
    rows.push_back({fileName, "", "", ""});
    where_.EnterEntry(static_cast<std::int32_t>(rows.size()));
    where_.NameEntry(fileName);
  }
  void AddDetails(const std::string& type, const std::string& offset,
                  const std::string& size) override {
    rows.back().type = type;
    rows.back().offset = offset;
    rows.back().size = size;
  }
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
    GaugeModel progress;  // refuses a negative EntryCount, as the window's gauge does
    CollectedRows listing(where);
    state.ListDirectory(i, true, progress, listing);
    where.EnterEntry(0);

    if (options.json) {
      Json entries = Json::array();
      for (const Row& row : listing.rows) {
        Json entry;
        PutName(entry, "name", row.name);
        entry["type"] = row.type;
        entry["offset"] = row.offset;
        entry["size"] = row.size;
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
    for (const Row& row : listing.rows) {
      if (prefixDirectory) lines += shown + "\t";
      lines += row.name + "\t" + row.type + "\t" + row.offset + "\t" + row.size + "\n";
    }
    Print(lines);
  }
  where.LeaveDirectory();
  if (options.json) Print(Json{{"directories", directories}}.dump(2) + "\n");
  return kExitSuccess;
}

}  // namespace brindle::cli
