// dirs: one line per directory with its number, its name as the tree shows
// it and its entry count.

#include <unistd.h>
#include "cli/Commands.h"

#include "cli/JsonNames.h"
#include "cli/NameQuoting.h"

namespace brindle::cli {

int RunDirs(const DirsOptions& options, Whereabouts& where) {
  ArchiveState state;
  LoadArchive(state, options.archive);
  const DirectoryIndex& index = state.Index();
  Json directories = Json::array();
  for (std::int64_t i = 0; i < static_cast<std::int64_t>(index.NameCount()); ++i) {
    std::string shown = ShownName(index, i);
    where.EnterDirectory(i, index.Name(i));
    std::int32_t entries = state.OpenDirectory(i);
    if (options.json) {
      Json directory;
      directory["number"] = i;
      PutName(directory, "name", shown);
      directory["entries"] = entries;
      directories.push_back(std::move(directory));
    } else {
      Print(std::to_string(i) + "\t" + QuoteName(shown, NameTargetOf(STDOUT_FILENO)) + "\t" +
            std::to_string(entries) + "\n");
    }
  }
  where.LeaveDirectory();
  if (options.json) PrintJson(Json{{"directories", directories}}.dump(2) + "\n");
  return kExitSuccess;
}

}  // namespace brindle::cli
