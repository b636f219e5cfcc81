// The walk over every entry of the archive that the mount's tree is built
// from; the one place that knows how records are reached.

#include "archive/Failures.h"
#include "archive/format/ArchiveState.h"
#include "cli/MountCommand.h"

namespace brindle::cli {
namespace {

// Tells the whereabouts which entry the walk is reading, so that a record
// that cannot be read is named in the failure.
class EntryPlace final : public ProgressHook {
 public:
  explicit EntryPlace(Whereabouts& where) : where_(where) {}
  void SetMax(std::int32_t) override {}
  void SetPosition(std::int32_t position) override {
    position_ = position;
    where_.EnterEntry(position);
  }
  std::int32_t Position() const override { return position_; }

 private:
  Whereabouts& where_;
  std::int32_t position_ = 0;
};

}  // namespace

ArchiveTree ReadMountTree(const ArchiveFile& file, Whereabouts& where) {
  ArchiveState state;
  LoadArchive(state, file.NewSource());
  const DirectoryIndex& index = state.Index();
  ArchiveTree tree;
  EntryPlace place(where);
  for (std::int64_t i = 0; i < static_cast<std::int64_t>(index.NameCount()); ++i) {
    std::string shown = ShownName(index, i);
    where.EnterDirectory(i, shown);
    tree.AddDirectory(shown);
    // A negative EntryCount fails here as it fails extract.
    state.ForEachEntry(i, place, [&](const WalkedEntry& entry) { tree.AddEntry(entry.record); });
  }
  where.LeaveDirectory();
  tree.Finish();
  return tree;
}

}  // namespace brindle::cli
