#pragma once

// The tree of a whole archive, read from the open archive: the one walk over
// every directory and entry record that a mounted archive is built from.

#include "archive/format/ArchiveState.h"
#include "archive/tree/ArchiveTree.h"

namespace brindle {

// Every directory of state, in archive order, with its entries, finished.
// A directory whose block or records cannot be read fails the whole read,
// as it fails the extraction of a whole archive; the failure carries its
// place, which the walk sets (a negative EntryCount fails here too).
ArchiveTree ReadArchiveTree(ArchiveState& state);

}  // namespace brindle
