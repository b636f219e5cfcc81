// repack and pack: the two commands that write archives. Neither ever
// changes an existing archive: each writes a new file, NEW.DAT, through a
// temporary file beside it that takes its name only once it is whole.

#include "cli/ArchiveRebuild.h"
#include "cli/Commands.h"

namespace brindle::cli {

int RunRepack(const RebuildOptions& options, Whereabouts& where) {
  Rebuild(options, where);
  return kExitSuccess;
}

int RunPack(const RebuildOptions& options, Whereabouts& where) {
  RebuildOptions pack = options;
  pack.archive.clear();
  pack.removals.clear();
  Rebuild(pack, where);
  return kExitSuccess;
}

}  // namespace brindle::cli
