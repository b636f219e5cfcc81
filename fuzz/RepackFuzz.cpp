// Arbitrary bytes as an archive, extracted as extract --all lays a folder
// out and repacked from that unchanged folder: either the rebuild fails
// with a Failure that says something, or the new archive has the same
// directories and entries, and every entry extracts to exactly what it
// extracted to before (the same bytes, and a failure where it failed).
//
// Each input works in its own folder of a private temporary folder, which
// it empties again; inputs are kept small so that each run stays quick.

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "archive/ByteSink.h"
#include "archive/Failures.h"
#include "archive/TransferBuffer.h"
#include "archive/entry/EntryExtraction.h"
#include "archive/format/ArchiveState.h"
#include "archive/format/DirectoryNames.h"
#include "archive/output/DirectoryExtraction.h"
#include "archive/output/OutputLayout.h"
#include "archive/platform/FileNames.h"
#include "archive/write/ArchiveRebuild.h"
#include "fuzz/FuzzChecks.h"
#include "fuzz/FuzzInput.h"
#include "support/ArchiveWriter.h"

namespace {

using brindle::fuzz::Check;
using brindle::fuzz::Sandbox;

namespace fs = std::filesystem;

// Larger archives add time, not new shapes.
constexpr std::size_t kMostInput = 64 * 1024;

class MemorySink final : public brindle::ByteSink {
 public:
  void Write(const std::uint8_t* bytes, std::size_t count) override {
    bytes_.insert(bytes_.end(), bytes, bytes + count);
  }
  std::vector<std::uint8_t> bytes_;
};

// What an entry extracts to: its bytes, and whether the extraction failed.
struct Extracted {
  std::vector<std::uint8_t> bytes;
  bool failed = false;
  bool operator==(const Extracted&) const = default;
};

struct ReadBack {
  std::vector<std::string> names;
  std::vector<std::vector<std::pair<std::string, Extracted>>> entries;
};

// Every directory and entry of the archive at path, each entry extracted;
// nothing when it does not load or a block cannot be walked.
std::optional<ReadBack> Read(const fs::path& path) {
  brindle::ArchiveState state;
  brindle::NoProgress progress;
  brindle::NoDirectoryDisplay directories;
  brindle::TransferBuffer buffer;
  ReadBack read;
  try {
    state.LoadIndex(path.string(), progress, directories);
    for (std::int32_t i = 0; i < state.DirectoryCount(); ++i) {
      read.names.push_back(state.Index().Name(i));
      auto& entries = read.entries.emplace_back();
      state.ForEachEntry(i, progress, [&](const brindle::WalkedEntry& entry) {
        MemorySink sink;
        Extracted extracted;
        try {
          state.Archive().Seek(entry.record.Offset);
          brindle::ExtractEntryTo(state.Archive(), sink, entry.record.Size, entry.record.Type,
                                  buffer);
        } catch (const brindle::Failure&) {
          extracted.failed = true;
        }
        extracted.bytes = std::move(sink.bytes_);
        entries.emplace_back(entry.record.FileName, std::move(extracted));
      });
    }
  } catch (const brindle::Failure&) {
    return std::nullopt;
  }
  return read;
}

// extract --all: each directory into the folder its name gives, each entry
// with a name extract takes under that name. A directory that cannot be
// written is left where it failed, as a failed run leaves it.
void ExtractAll(const fs::path& archive, const fs::path& folder) {
  brindle::ArchiveState state;
  brindle::NoProgress progress;
  brindle::NoDirectoryDisplay directories;
  brindle::TransferBuffer buffer;
  state.LoadIndex(archive.string(), progress, directories);
  const brindle::HeldFolder top = brindle::MakeOutputFolder(folder.string());
  for (std::int32_t i = 0; i < state.DirectoryCount(); ++i) {
    try {
      const brindle::HeldFolder subfolder = brindle::OpenSubfolders(
          top, brindle::SubfolderParts(brindle::LowerCaseName(state.Index().Name(i))));
      brindle::ExtractDirectoryInto(
          state, i, subfolder, progress,
          [](const brindle::WalkedEntry& entry) -> std::optional<std::string> {
            if (!brindle::IsSafeFileName(entry.record.FileName)) return std::nullopt;
            return entry.record.FileName;
          },
          buffer);
    } catch (const brindle::Failure&) {
    }
  }
}

class SilentReport final : public brindle::RebuildReport {
 public:
  void Removed(const std::string&, const brindle::EntryRecord&) override {}
  void Copied(const std::string&, const brindle::EntryRecord&, std::int64_t) override {}
  void Replaced(const std::string&, const brindle::EntryRecord&, std::int64_t) override {
    ++replaced;
  }
  void Added(const std::string&, const brindle::EntryRecord&, std::int64_t) override { ++added; }
  void Finished(const brindle::RebuildSummary&) override {}
  int replaced = 0;
  int added = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > kMostInput) return 0;
  const fs::path work = Sandbox().path() / "run";
  fs::remove_all(work);
  fs::create_directories(work);
  const fs::path archive = work / "OLD.DAT";
  brindle::testing::WriteFile(archive, std::vector<std::uint8_t>(data, data + size));

  const std::optional<ReadBack> before = Read(archive);
  if (!before) return 0;
  try {
    ExtractAll(archive, work / "files");
  } catch (const brindle::Failure&) {
    return 0;  // no folder to repack from
  }

  brindle::ArchiveState state;
  brindle::NoProgress progress;
  brindle::NoDirectoryDisplay directories;
  state.LoadIndex(archive.string(), progress, directories);
  brindle::RebuildRequest request;
  request.archive = &state;
  request.folder = (work / "files").string();
  request.output = (work / "NEW.DAT").string();
  SilentReport report;
  try {
    brindle::Rebuild(request, report);
  } catch (const brindle::Failure& failure) {
    Check(failure.what()[0] != '\0');
    Check(!fs::exists(work / "NEW.DAT"));
    return 0;
  }
  // Unchanged, the folder holds nothing new.
  Check(report.added == 0);
  const std::optional<ReadBack> after = Read(work / "NEW.DAT");
  Check(after.has_value());
  Check(after->names == before->names);
  Check(after->entries == before->entries);
  return 0;
}
