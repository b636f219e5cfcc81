// The walk over every entry of the archive that the mount's tree is built
// from; the one place that knows how records are reached.

#include "archive/Failures.h"
#include "archive/format/ArchiveState.h"
#include "cli/MountCommand.h"

namespace brindle::cli {

// A record that cannot be read fails with its place, which the walk sets.
ArchiveTree ReadMountTree(const ArchiveFile& file, Whereabouts& where) {
  ArchiveState state;
  LoadArchive(state, file.NewSource());
  const DirectoryIndex& index = state.Index();
  ArchiveTree tree;
  NoProgress progress;
  for (std::int64_t i = 0; i < static_cast<std::int64_t>(index.NameCount()); ++i) {
    std::string shown = ShownName(index, i);
    where.EnterDirectory(i, index.Name(i));
    tree.AddDirectory(shown);
    // A negative EntryCount fails here as it fails extract.
    state.ForEachEntry(i, progress, [&](const WalkedEntry& entry) { tree.AddEntry(entry.record); });
  }
  where.LeaveDirectory();
  tree.Finish();
  return tree;
}

}  // namespace brindle::cli
