/*
 * Feeds each directory's lower-cased name and then its entries to the tree, in that order because
 * AddEntry files under the directory added last, and finishes it.
 */
#include "archive/tree/ArchiveTreeReading.h"

#include "archive/Hooks.h"
#include "archive/format/DirectoryNames.h"

namespace brindle {

ArchiveTree ReadArchiveTree(ArchiveState& state) {
  const DirectoryIndex& index = state.Index();
  ArchiveTree tree;
  NoProgress progress;
  for (std::int64_t i = 0; i < static_cast<std::int64_t>(index.NameCount()); ++i) {
    tree.AddDirectory(LowerCaseName(index.Name(i)));
    state.ForEachEntry(i, progress, [&](const WalkedEntry& entry) { tree.AddEntry(entry.record); });
  }
  tree.Finish();
  return tree;
}

}  // namespace brindle
