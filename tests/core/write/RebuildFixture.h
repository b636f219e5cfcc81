#pragma once

// What the tests of the rebuild and of the edits share: an archive with the
// folder extract --all makes of it, a report that keeps every call as a
// line, and an archive read back as a reader sees it.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "archive/entry/EntryExtraction.h"
#include "archive/format/ArchiveState.h"
#include "archive/write/ArchiveRebuild.h"
#include "archive/write/RebuildPlan.h"
#include "support/ArchiveWriter.h"

namespace brindle::rebuilding {

namespace fs = std::filesystem;
using testing::ArchiveWriter;
using testing::Bytes;
using testing::BytesOf;
using testing::TempDir;
using testing::TestEntry;

// Writes a file, with the folders above it.
inline void WriteFile(const fs::path& path, const Bytes& bytes) {
  fs::create_directories(path.parent_path());
  testing::WriteFile(path, bytes);
}

// Every report call, one line each, and the summary.
struct RecordedReport : RebuildReport {
  std::vector<std::string> lines;
  void Removed(const std::string& directory, const EntryRecord& entry) override {
    lines.push_back("removed " + directory + " " + entry.FileName);
  }
  void Copied(const std::string& directory, const EntryRecord& entry,
              std::int64_t stored) override {
    Line("copied", directory, entry, stored);
  }
  void Replaced(const std::string& directory, const EntryRecord& entry,
                std::int64_t stored) override {
    Line("replaced", directory, entry, stored);
  }
  void Added(const std::string& directory, const EntryRecord& entry, std::int64_t stored) override {
    Line("added", directory, entry, stored);
  }
  void Finished(const RebuildSummary& s) override {
    lines.push_back("finished " + std::to_string(s.directories) + " " + std::to_string(s.entries) +
                    " r" + std::to_string(s.replaced) + " a" + std::to_string(s.added) + " x" +
                    std::to_string(s.removed) + " c" + std::to_string(s.copied) + " " +
                    std::to_string(s.bytes));
  }
  void Line(const char* action, const std::string& directory, const EntryRecord& entry,
            std::int64_t stored) {
    lines.push_back(std::string(action) + " " + directory + " " + entry.FileName + " " +
                    std::to_string(entry.Size) + " " + std::to_string(stored));
  }
};

struct CollectingSink : ByteSink {
  Bytes bytes;
  void Write(const std::uint8_t* data, std::size_t count) override {
    bytes.insert(bytes.end(), data, data + count);
  }
};

// An archive as a reader sees it: per directory, its name and each entry as
// "NAME type bytes-it-extracts-to".
struct ReadBack {
  std::vector<std::string> names;
  std::vector<std::vector<std::pair<std::string, Bytes>>> entries;
  std::vector<std::vector<std::int32_t>> types;
};

inline ReadBack Read(const fs::path& path) {
  ArchiveState state;
  NoProgress progress;
  NoDirectoryDisplay display;
  state.LoadIndex(path.string(), progress, display);
  ReadBack read;
  TransferBuffer buffer;
  for (std::int32_t i = 0; i < state.DirectoryCount(); ++i) {
    read.names.push_back(state.Index().Name(i));
    auto& entries = read.entries.emplace_back();
    auto& types = read.types.emplace_back();
    state.ForEachEntry(i, [&](const WalkedEntry& entry) {
      CollectingSink sink;
      state.Archive().Seek(entry.record.Offset);
      ExtractEntryTo(state.Archive(), sink, entry.record.Size, entry.record.Type, buffer);
      entries.emplace_back(entry.record.FileName, sink.bytes);
      types.push_back(entry.record.Type);
    });
  }
  return read;
}

class Rebuilding : public ::testing::Test {
 protected:
  Rebuilding() {
    // Two entries named A: extract --all leaves the second one's file, so
    // only that one is compared with it. "bad:name" and the directory ".."
    // have no file at all.
    writer.Add({"Misc",
                {TestEntry::Plain("A", BytesOf("first a")), TestEntry::Plain("B", BytesOf("bee")),
                 TestEntry::Plain("A", BytesOf("second a")),
                 TestEntry::Plain("bad:name", BytesOf("kept"))}});
    writer.Add({"..", {TestEntry::Plain("C", BytesOf("sea"))}});
    odd = TestEntry::Plain("Odd", BytesOf("odd"));
    odd.type = 16;
    writer.Add({"Data\\Text", {TestEntry::Plain("T.txt", BytesOf("text")), odd}});
    WriteFile(archive(), writer.Build());
    // The folder as extract --all lays it out.
    WriteFile(folder() / "misc" / "A", BytesOf("second a"));
    WriteFile(folder() / "misc" / "B", BytesOf("bee"));
    WriteFile(folder() / "data" / "text" / "T.txt", BytesOf("text"));
  }

  fs::path archive() const { return work / "OLD.DAT"; }
  fs::path folder() const { return work / "files"; }

  void Load(ArchiveState& state) const {
    NoProgress progress;
    NoDirectoryDisplay display;
    state.LoadIndex(archive().string(), progress, display);
  }

  // Rebuilds the archive into NEW.DAT; the report's lines.
  std::vector<std::string> RebuildInto(const Removals& removals = {}) {
    ArchiveState state;
    Load(state);
    RebuildRequest request;
    request.archive = &state;
    request.removals = removals;
    request.folder = folder().string();
    request.output = (work / "NEW.DAT").string();
    request.newType = EntryTypePlain;
    RecordedReport report;
    Rebuild(request, report);
    return report.lines;
  }

  TempDir work;
  ArchiveWriter writer;
  TestEntry odd;
};

}  // namespace brindle::rebuilding
