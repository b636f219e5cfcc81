// The walk over every entry of the archive that the mount's tree is built
// from; the one place that knows how records are reached.

#include "DirectoryIndex.h"
#include "GaugeModel.h"
#include "Hooks.h"
#include "MountCommand.h"

namespace brindle::cli {
namespace {

class IgnoredDirectories : public DirectoryDisplay {
 public:
  void AppendDirectory(const std::string&) override {}
};

}  // namespace

MountTree ReadMountTree(const ArchiveFile& file, Whereabouts& where) {
  ArchiveState state;
  GaugeModel progress;  // refuses a negative range, as everywhere else
  IgnoredDirectories directories;
  state.Load(file.NewSource(), progress, directories);
  const DirectoryIndex& index = state.Index();
  MountTree tree;
  for (std::int64_t i = 0; i < static_cast<std::int64_t>(index.NameCount()); ++i) {
    std::string shown = ShownName(index, i);
    where.EnterDirectory(i, shown);
    tree.AddDirectory(shown);
    std::int32_t count = state.ReadBlockHead(i);
    progress.SetMax(count);  // a negative EntryCount fails as extract's does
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
