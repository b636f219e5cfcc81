// The walk over every entry of the archive that the mount's tree is built
// from; the one place that knows how records are reached.

#include "DirectoryIndex.h"
#include "Failures.h"
#include "MountCommand.h"

namespace brindle::cli {

MountTree ReadMountTree(const ArchiveFile& file, Whereabouts& where) {
  ArchiveState state;
  LoadArchive(state, file.NewSource());
  const DirectoryIndex& index = state.Index();
  MountTree tree;
  for (std::int64_t i = 0; i < static_cast<std::int64_t>(index.NameCount()); ++i) {
    std::string shown = ShownName(index, i);
    where.EnterDirectory(i, shown);
    tree.AddDirectory(shown);
    std::int32_t count = state.ReadBlockHead(i);
    // A negative EntryCount fails as it fails extract's progress range.
    if (count < 0) throw RangeFailure();
    for (std::int32_t k = 1; k <= count; ++k) {
      where.EnterEntry(k);
      tree.AddEntry(ReadEntryRecord(state.Archive()));
    }
  }
  where.LeaveDirectory();
  tree.Finish();
  return tree;
}

}  // namespace brindle::cli
