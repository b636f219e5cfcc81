/*
 * Extracts one directory's accepted entries into a folder, each under a path built from its name
 * and checked before any of its data is read.
 */
#include "archive/Batch.h"

namespace brindle {

bool IsSafeFileName(const std::string& fileName) {
  if (fileName.empty() || fileName == "." || fileName == "..") return false;
  // The explicit length of 4 keeps the zero byte in the set; built from the literal alone, the
  // string would end before it.
  return fileName.find_first_of(std::string("\\/:\0", 4)) == std::string::npos;
}

std::string BuildOutputPath(const std::string& folder, const std::string& fileName) {
  if (!IsSafeFileName(fileName)) {
    throw RefusedNameFailure("Refused file name \"" + fileName +
                             "\": it must name a file directly inside the folder");
  }
  std::string path = folder;
  if (path.empty() || path.back() != '/') path += '/';
  path += fileName;
  if (path.size() > MaxOutputPathLength) {
    throw RefusedNameFailure("Output path too long (" + std::to_string(path.size()) +
                             " bytes, at most " + std::to_string(MaxOutputPathLength) +
                             "): " + path);
  }
  return path;
}

void ExtractDirectory(ArchiveState& state, std::int64_t directory, const std::string& folder,
                      ProgressHook& progress, const EntryFilter& wanted, TransferBuffer& buffer) {
  ArchiveStream& archive = state.Archive();
  state.ForEachEntry(directory, progress, [&](const WalkedEntry& entry) {
    const EntryRecord& record = entry.record;
    // The filter comes first, so an unsafe name ends the batch only when its entry is wanted.
    if (!wanted(entry.number, record)) return;
    // A refused name throws here, before the seek and before this entry's output.
    const std::string path = BuildOutputPath(folder, record.FileName);
    archive.Seek(record.Offset);
    ExtractEntry(archive, path, record.Size, record.Type, buffer);
  });
}

}  // namespace brindle
