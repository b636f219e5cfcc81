#pragma once

// repack and pack on the core's rebuild (archive/write/ArchiveRebuild.h):
// the options as the command line takes them, and the lines it prints, one
// per entry and a summary, from the rebuild's report.
//
// pack is a repack of an archive with no directories: every folder that
// holds files becomes a new directory.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "archive/format/DirectoryIndex.h"
#include "archive/write/ArchiveRebuild.h"
#include "archive/write/EntryEncoding.h"
#include "archive/write/RebuildPlan.h"
#include "cli/ArchiveSession.h"

namespace brindle::cli {

struct RebuildOptions {
  std::string archive;  // empty for pack
  std::string folder;
  std::string output;
  std::vector<std::string> removals;  // DIR/NAME or DIR/#N
  EncodingOptions encoding;
  bool plain = false;       // new entries stored plain, not LZSS
  bool force = false;       // replace an existing output
  bool keepLayout = false;  // untouched entries keep their Offsets and bytes
};

// The entries --remove names, by name and by number.
struct ResolvedRemovals {
  Removals byName;
  NumberedRemovals byNumber;
};

// Resolves each DIR/NAME (DIR a number or a name; split at the last '/').
// A NAME that begins with '#' is an entry's number in its directory,
// counting from 1 (DIR/#3), which names an entry whatever its name holds,
// '/' too; a name that itself begins with '#' is written with one more
// (DIR/##1 is the entry named "#1"). Fails for one without '/' and for a
// '#' followed by no number.
ResolvedRemovals ResolveRemovals(const DirectoryIndex& index,
                                 const std::vector<std::string>& removals);

// One line per entry of a new archive, as its writing tells it, and the
// summary; on a terminal, the progress bar below them. Warnings name their
// place in archive (the path typed).
std::unique_ptr<RebuildReport> PrintedRebuildReport(const std::string& archive);

// The core's failures that have a remedy on the command line, said with it.
[[noreturn]] void ThrowWithRemedy(const Failure& failure);

// Plans and writes the new archive, printing one line per entry and a
// summary; returns once NEW.DAT is in place.
// Writes the new archive; a warning line on standard error (in where's
// words) for each new file whose name differs only in case from another
// entry's of its directory.
void Rebuild(const RebuildOptions& options, Whereabouts& where);

}  // namespace brindle::cli
