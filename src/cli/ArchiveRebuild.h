#pragma once

// The work behind repack and pack: a plan of the new archive (which entries
// it holds, where each one's data comes from) made from an existing archive
// and a folder laid out as extract --all writes it, then the new archive
// written from that plan through a temporary file beside NEW.DAT.
//
// pack is a repack of an archive with no directories: every folder that
// holds files becomes a new directory.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "archive/write/ArchiveWriting.h"
#include "archive/write/EntryEncoding.h"
#include "cli/ArchiveSession.h"

namespace brindle::cli {

struct RebuildOptions {
  std::string archive;  // empty for pack
  std::string folder;
  std::string output;
  std::vector<std::string> removals;  // DIR/NAME
  EncodingOptions encoding;
  bool plain = false;  // new entries stored plain, not LZSS
  bool force = false;  // replace an existing output
};

// Plans and writes the new archive, printing one line per entry and a
// summary; returns once NEW.DAT is in place.
void Rebuild(const RebuildOptions& options, Whereabouts& where);

}  // namespace brindle::cli
