// The tree the mount shows: the core reads it from the archive.

#include "archive/tree/ArchiveTreeReading.h"
#include "cli/MountCommand.h"

namespace brindle::cli {

ArchiveTree ReadMountTree(const ArchiveFile& file) {
  ArchiveState state;
  LoadArchive(state, file.NewSource());
  return ReadArchiveTree(state);
}

}  // namespace brindle::cli
