// Arbitrary bytes as an archive: load it, list every directory, and extract
// every entry of every directory into one folder. Failures (brindle::Failure)
// are expected; anything else escaping is a finding, and so is any file or
// folder that appears anywhere but directly inside the output folder.
//
// The output folder lives inside a private sandbox folder; after each input
// the sandbox must hold nothing but the output folder, and the output folder
// nothing but plain files, which are then removed.

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "archive/Failures.h"
#include "archive/GaugeModel.h"
#include "archive/entry/EntryExtraction.h"
#include "archive/format/ArchiveState.h"
#include "archive/format/Listing.h"
#include "archive/output/DirectoryExtraction.h"
#include "archive/output/Extraction.h"
#include "fuzz/FuzzChecks.h"
#include "fuzz/FuzzInput.h"
#include "support/ArchiveWriter.h"

namespace {

using brindle::fuzz::Check;
using brindle::fuzz::Sandbox;

namespace fs = std::filesystem;

// Checks that everything written lies directly inside out, then empties it.
void CheckAndEmpty(const fs::path& sandbox, const fs::path& out) {
  for (const auto& entry : fs::directory_iterator(sandbox)) Check(entry.path() == out);
  std::vector<fs::path> written;
  for (const auto& entry : fs::directory_iterator(out)) {
    Check(entry.is_regular_file() && !entry.is_symlink());
    written.push_back(entry.path());
  }
  for (const auto& path : written) fs::remove(path);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const fs::path sandbox = Sandbox().path();
  const fs::path out = sandbox / "out";
  fs::create_directory(out);

  brindle::ArchiveState state;
  brindle::GaugeModel progress;
  if (!brindle::fuzz::LoadAsArchive(state, data, size, progress)) return 0;

  // Every named directory, and one past them, which must be refused.
  auto count = static_cast<std::int64_t>(state.Index().NameCount());
  brindle::TransferBuffer buffer;
  for (std::int64_t i = 0; i <= count; ++i) {
    for (bool extended : {false, true}) {
      brindle::NoEntryDisplay entries;
      try {
        brindle::ListDirectory(state, i, {.extended = extended}, progress, entries);
      } catch (const brindle::Failure&) {
      }
    }
    try {
      brindle::ExtractDirectory(
          state, i, out.string(), progress,
          [](std::int32_t, const brindle::EntryRecord&) { return true; }, buffer);
    } catch (const brindle::Failure&) {
    }
  }
  CheckAndEmpty(sandbox, out);
  return 0;
}
