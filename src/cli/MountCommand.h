#pragma once

// mount: the archive as a read-only folder through FUSE. The parts without
// FUSE (reading the tree) are here so that they build and test everywhere.

#include <string>

#include "archive/platform/ArchiveFile.h"
#include "archive/tree/ArchiveTree.h"
#include "cli/ArchiveSession.h"

namespace brindle::cli {

struct MountOptions {
  std::string archive;
  std::string mountPoint;
  bool foreground = false;
};

// Reads every directory and entry record of the open archive into the tree
// the mount shows (ReadArchiveTree). A directory whose block or records
// cannot be read fails the whole read, with the place where it struck.
ArchiveTree ReadMountTree(const ArchiveFile& file);

// Mounts and serves until unmounted; see the README's "Mounting".
int RunMount(const MountOptions& options, Whereabouts& where);

}  // namespace brindle::cli
