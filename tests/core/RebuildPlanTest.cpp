// The rebuild as a library: the plan's decisions (which entry is copied,
// compared with its file, removed or added) and the archive written from it,
// read back byte for byte.

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "archive/entry/EntryExtraction.h"
#include "archive/format/ArchiveState.h"
#include "archive/platform/HeldFolder.h"
#include "archive/platform/WideNames.h"
#include "archive/write/ArchiveEdits.h"
#include "archive/write/ArchiveRebuild.h"
#include "archive/write/RebuildGauge.h"
#include "archive/write/RebuildPlan.h"
#include "support/ArchiveWriter.h"
#include "support/FailureText.h"
#include "support/Platform.h"

#if __has_include(<sys/resource.h>)
#include <sys/resource.h>
#endif

namespace brindle {
namespace {

namespace fs = std::filesystem;
using testing::ArchiveWriter;
using testing::Bytes;
using testing::BytesOf;
using testing::FailurePlaceText;
using testing::FailureText;
using testing::TempDir;
using testing::TestEntry;

// Writes a file, with the folders above it.
void WriteFile(const fs::path& path, const Bytes& bytes) {
  fs::create_directories(path.parent_path());
  testing::WriteFile(path, bytes);
}

// The part of a path named by a name's bytes, as the program names it: on
// Windows each byte as the character of its code.
fs::path Named(const std::string& bytes) {
#ifdef _WIN32
  const std::u16string wide = WideFromBytes(bytes);
  return fs::path(std::wstring(wide.begin(), wide.end()));
#else
  return fs::path(bytes);
#endif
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

ReadBack Read(const fs::path& path) {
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

TEST_F(Rebuilding, PlansWhereEachEntryTakesItsDataFrom) {
  ArchiveState state;
  Load(state);
  RebuildPlan plan = PlanFromArchive(state, {{0, "B"}});
  ASSERT_EQ(plan.directories.size(), 3u);
  const PlannedDirectory& misc = plan.directories[0];
  ASSERT_EQ(misc.entries.size(), 3u);
  EXPECT_EQ(misc.entries[0].source, EntrySource::Archive);  // the first A: no file of its own
  EXPECT_EQ(misc.entries[1].source, EntrySource::Folder);   // the A extract wrote last
  EXPECT_EQ(misc.entries[1].record.FileName, "A");
  EXPECT_EQ(misc.entries[2].source, EntrySource::Archive);  // bad:name
  ASSERT_EQ(misc.removed.size(), 1u);
  EXPECT_EQ(misc.removed[0].FileName, "B");
  EXPECT_FALSE(plan.directories[1].folder.has_value());  // ".": no folder, copied
  EXPECT_EQ(plan.directories[1].entries[0].source, EntrySource::Archive);
  EXPECT_EQ(plan.directories[2].folder, (std::vector<std::string>{"data", "text"}));

  // New files join the directory of their folder, at its end; a folder of
  // no directory becomes a new directory at the archive's end, and the
  // archive itself is never taken.
  WriteFile(folder() / "misc" / "New", BytesOf("new"));
  WriteFile(folder() / "other" / "sub" / "F", BytesOf("f"));
  WriteFile(folder() / "other" / "sub" / "OLD.DAT", BytesOf("skipped"));
  FileIdentity skipped;
  ASSERT_TRUE(
      HeldFolder::Open((folder() / "other" / "sub").string()).IdentityOfEntry("OLD.DAT", skipped));
  AddFolderFiles(plan, HeldFolder::Open(folder().string()), EntryTypeLzss, {skipped});
  ASSERT_EQ(misc.entries.size(), 4u);
  EXPECT_EQ(misc.entries[3].record.FileName, "New");
  EXPECT_EQ(misc.entries[3].source, EntrySource::NewFile);
  EXPECT_EQ(misc.entries[3].record.Type, EntryTypeLzss);
  ASSERT_EQ(plan.directories.size(), 4u);
  EXPECT_EQ(plan.directories[3].name, "other\\sub");
  ASSERT_EQ(plan.directories[3].entries.size(), 1u);
  EXPECT_EQ(plan.directories[3].entries[0].record.FileName, "F");

  // The plan refuses what it cannot keep.
  EXPECT_EQ(FailureText([&] {
              PlanFromArchive(state, {{0, "NOPE"}});
            }),
            "no entry named \"NOPE\" in directory 0");
  WriteFile(folder() / "Loose", BytesOf("loose"));
  EXPECT_NE(FailureText([&] {
              AddFolderFiles(plan, HeldFolder::Open(folder().string()), EntryTypeLzss, {});
            }).find("lies directly in the folder"),
            std::string::npos);
}

TEST_F(Rebuilding, WritesCopiesReplacementsAndAdditions) {
  // Unchanged, the new archive is the old one, byte for byte.
  EXPECT_EQ(
      RebuildInto(),
      (std::vector<std::string>{
          "copied Misc A 7 7", "copied Misc B 3 3", "copied Misc A 8 8", "copied Misc bad:name 4 4",
          "copied .. C 3 3", "copied Data\\Text T.txt 4 4", "copied Data\\Text Odd 3 3",
          "finished 3 7 r0 a0 x0 c7 " + std::to_string(writer.Build().size())}));
  EXPECT_EQ(testing::ReadFile(work / "NEW.DAT"), writer.Build());

  fs::remove(work / "NEW.DAT");
  WriteFile(folder() / "misc" / "A", BytesOf("changed"));
  WriteFile(folder() / "misc" / "Z", BytesOf("zed"));
  const std::vector<std::string> lines = RebuildInto({{0, "B"}});
  EXPECT_EQ(lines[0], "removed Misc B");
  EXPECT_EQ(lines[2], "replaced Misc A 7 7");
  EXPECT_EQ(lines[4], "added Misc Z 3 3");
  EXPECT_EQ(lines.back().substr(0, 19), "finished 3 7 r1 a1 ");

  const ReadBack after = Read(work / "NEW.DAT");
  EXPECT_EQ(after.names, (std::vector<std::string>{"Misc", "..", "Data\\Text"}));
  ASSERT_EQ(after.entries[0].size(), 4u);
  EXPECT_EQ(after.entries[0][0], std::make_pair(std::string("A"), BytesOf("first a")));
  EXPECT_EQ(after.entries[0][1], std::make_pair(std::string("A"), BytesOf("changed")));
  EXPECT_EQ(after.entries[0][2], std::make_pair(std::string("bad:name"), BytesOf("kept")));
  EXPECT_EQ(after.entries[0][3], std::make_pair(std::string("Z"), BytesOf("zed")));
  EXPECT_EQ(after.types[0][1], EntryTypePlain);
  EXPECT_EQ(after.entries[2][1].first, "Odd");
}

TEST_F(Rebuilding, RefusesWhatItCannotWriteAndNamesThePlace) {
  // A file for an entry of a Type no entry is written with.
  WriteFile(folder() / "data" / "text" / "Odd", BytesOf("changed"));
  EXPECT_EQ(FailurePlaceText([&] { RebuildInto(); }), "2 Data\\Text/2 Odd");
  EXPECT_NE(FailureText([&] { RebuildInto(); }).find("has type 16"), std::string::npos);
  EXPECT_FALSE(fs::exists(work / "NEW.DAT"));

  // An existing output is kept unless the request replaces it.
  fs::remove(folder() / "data" / "text" / "Odd");
  WriteFile(work / "NEW.DAT", BytesOf("kept"));
  EXPECT_EQ(FailureText([&] { RebuildInto(); }),
            "the output \"" + (work / "NEW.DAT").string() + "\" exists");
  EXPECT_EQ(testing::ReadFile(work / "NEW.DAT"), BytesOf("kept"));
}

TEST_F(Rebuilding, ADamagedEntryIsNeverReplacedByTheFileOfAnEarlierEntryOfItsName) {
  // Two entries named README.TXT, the later one damaged: extract --all
  // writes no file for it and leaves the earlier one's.
  struct Case {
    const char* what;
    std::optional<std::int32_t> offset;  // none: where the earlier one's bytes lie
  } cases[] = {
      {"Offset past the end", 1000000},
      // It extracts the earlier one's bytes, then runs into the end.
      {"cut short behind the earlier one's bytes", std::nullopt},
  };
  for (const Case& c : cases) {
    ArchiveWriter damaged;
    TestEntry later = TestEntry::Plain("README.TXT", {});
    later.size = 313;
    damaged.Add({"Docs", {TestEntry::Plain("README.TXT", BytesOf("hello")), later}});
    damaged.directories[0].entries[1].offset =
        c.offset.value_or(static_cast<std::int32_t>(damaged.LayoutOf().dataStart));
    WriteFile(archive(), damaged.Build());
    fs::remove_all(folder());
    WriteFile(folder() / "docs" / "README.TXT", BytesOf("hello"));

    EXPECT_EQ(FailurePlaceText([&] { RebuildInto(); }), "0 Docs/2 README.TXT") << c.what;
    EXPECT_FALSE(fs::exists(work / "NEW.DAT")) << c.what;

    // A file of its own (no other entry's) replaces it.
    WriteFile(folder() / "docs" / "README.TXT", BytesOf("new text"));
    const std::vector<std::string> lines = RebuildInto();
    EXPECT_EQ(lines[1], "replaced Docs README.TXT 8 8") << c.what;
    fs::remove(work / "NEW.DAT");
  }
}

TEST_F(Rebuilding, FilesMatchEntriesAsTheFolderTellsNamesApart) {
  // Names that differ in case only: one file on Windows, two on Linux.
  ArchiveWriter folded;
  folded.Add({"Docs",
              {TestEntry::Plain("README.TXT", BytesOf("one")),
               TestEntry::Plain("readme.txt", BytesOf("two")),
               TestEntry::Plain("NOTES.TXT", BytesOf("notes"))}});
  folded.Add({"\xC9T\xC9", {TestEntry::Plain("X", BytesOf("a"))}});
  folded.Add({"\xE9t\xE9", {TestEntry::Plain("X", BytesOf("b"))}});
  // A name that is another file's short alias there (wine's for
  // LongFileName.txt): one file on Windows, two on Linux.
  folded.Add({"Alias",
              {TestEntry::Plain("LongFileName.txt", BytesOf("long")),
               TestEntry::Plain("LONG~LMQ.TXT", BytesOf("short"))}});
  WriteFile(archive(), folded.Build());
  fs::remove_all(folder());
  // The folder as extract --all writes it, in archive order: where the
  // folder takes two names for one, the later entry's bytes stand in the
  // earlier one's file.
  WriteFile(folder() / "docs" / "README.TXT", BytesOf("one"));
  WriteFile(folder() / "docs" / "readme.txt", BytesOf("two"));
  WriteFile(folder() / "docs" / "NOTES.TXT", BytesOf("notes"));
  WriteFile(folder() / Named("\xC9t\xC9") / "X", BytesOf("a"));
  WriteFile(folder() / Named("\xE9t\xE9") / "X", BytesOf("b"));
  WriteFile(folder() / "alias" / "LongFileName.txt", BytesOf("long"));
  WriteFile(folder() / "alias" / "LONG~LMQ.TXT", BytesOf("short"));
  RebuildInto();
  EXPECT_EQ(testing::ReadFile(work / "NEW.DAT"), folded.Build());

  // A file whose name differs from its entry's in case only is that
  // entry's file where the folder folds case, and a new entry elsewhere.
  fs::remove(work / "NEW.DAT");
  fs::remove(folder() / "docs" / "NOTES.TXT");
  WriteFile(folder() / "docs" / "Notes.txt", BytesOf("changed"));
  const std::vector<std::string> lines = RebuildInto();
  if (testing::OnWindows) {
    EXPECT_EQ(lines[2], "replaced Docs NOTES.TXT 7 7");
    EXPECT_EQ(lines.back().substr(0, 19), "finished 4 7 r1 a0 ");
  } else {
    EXPECT_EQ(lines[2], "copied Docs NOTES.TXT 5 5");
    EXPECT_EQ(lines[3], "added Docs Notes.txt 7 7");
    EXPECT_EQ(lines.back().substr(0, 19), "finished 4 8 r0 a1 ");
  }
}

TEST_F(Rebuilding, AnEntryThatNoDataBoundsKeepsANegativeOffset) {
  // Extraction fails on a negative Offset whatever the Type and Size; a copy
  // that moved it into the new archive would extract.
  TestEntry other = TestEntry::Plain("Other", {});
  other.type = 16;
  other.offset = -4;
  other.packedSize = 9;
  TestEntry empty = TestEntry::Plain("Empty", {});
  empty.offset = -1;
  ArchiveWriter negative;
  negative.Add({"Neg", {other, empty}});
  WriteFile(archive(), negative.Build());
  fs::remove_all(folder());
  fs::create_directories(folder());
  RebuildInto();
  EXPECT_EQ(testing::ReadFile(work / "NEW.DAT"), negative.Build());
}

}  // namespace
}  // namespace brindle

namespace brindle {
namespace {

// Edits kept for a loaded archive and saved as a new one write exactly what
// repack writes from a folder that holds the same files.
class Editing : public Rebuilding {
 protected:
  Editing() {
    Load(state);
    WriteFile(work / "picked" / "a.new", BytesOf("new a"));
    WriteFile(work / "picked" / "new.txt", BytesOf("added text"));
  }

  std::string Picked(const std::string& name) const { return (work / "picked" / name).string(); }

  ArchiveState state;
  ArchiveEdits edits;
};

TEST_F(Editing, SavesWhatRepackWritesFromTheSameFiles) {
  edits.Replace(state, {0, 3}, Picked("a.new"));  // the second "A": the one with a file
  edits.Add(state, 2, "NEW.TXT", Picked("new.txt"));
  edits.Remove({0, 2});  // "B"
  // A new directory holding one file, and one left empty, which is not
  // written.
  const std::int64_t maps = edits.NewDirectory(state, "MAPS");
  EXPECT_EQ(maps, 3);
  edits.Add(state, maps, "LEVEL.MAP", Picked("new.txt"));
  EXPECT_EQ(edits.NewDirectory(state, "empty"), 4);
  EXPECT_TRUE(edits.Pending());
  EXPECT_EQ(*edits.ReplacementOf({0, 3}), Picked("a.new"));
  EXPECT_TRUE(edits.Removed({0, 2}));

  RecordedReport report;
  const RebuildSummary summary =
      edits.Save(state, (work / "EDITED.DAT").string(), false, {}, report);
  EXPECT_EQ(summary.replaced, 1);
  EXPECT_EQ(summary.added, 2);
  EXPECT_EQ(summary.removed, 1);
  EXPECT_EQ(summary.bytes, static_cast<std::int64_t>(fs::file_size(work / "EDITED.DAT")));

  const ReadBack edited = Read(work / "EDITED.DAT");
  ASSERT_EQ(edited.entries.size(), 4u);
  EXPECT_EQ(edited.entries[3].front(),
            (std::pair<std::string, Bytes>{"LEVEL.MAP", BytesOf("added text")}));
  EXPECT_EQ(edited.entries[0][1], (std::pair<std::string, Bytes>{"A", BytesOf("new a")}));
  EXPECT_EQ(edited.entries[0].size(), 3u);
  EXPECT_EQ(edited.entries[2].back(),
            (std::pair<std::string, Bytes>{"NEW.TXT", BytesOf("added text")}));
  EXPECT_EQ(edited.types[2].back(), EntryTypeLzss);

  // repack of the whole folder laid out by extract --all, changed the same
  // way, with B removed.
  WriteFile(folder() / "misc" / "A", BytesOf("new a"));
  WriteFile(folder() / "data" / "text" / "NEW.TXT", BytesOf("added text"));
  WriteFile(folder() / "MAPS" / "LEVEL.MAP", BytesOf("added text"));
  RebuildRequest request;
  ArchiveState again;
  Load(again);
  request.archive = &again;
  request.removals = {{0, "B"}};
  request.folder = folder().string();
  request.output = (work / "REPACKED.DAT").string();
  request.newType = EntryTypeLzss;
  RecordedReport repackReport;
  Rebuild(request, repackReport);
  EXPECT_EQ(testing::ReadFile(work / "EDITED.DAT"), testing::ReadFile(work / "REPACKED.DAT"));
  EXPECT_EQ(report.lines, repackReport.lines);

  edits.Discard();
  EXPECT_FALSE(edits.Pending());
  EXPECT_TRUE(edits.NewDirectories().empty());
}

TEST_F(Editing, RefusesEditsNoFileCanStandFor) {
  const struct {
    const char* what;
    std::function<void()> edit;
    const char* text;
  } cases[] = {
      {"the earlier of two entries named A",
       [&] {
         edits.Replace(state, {0, 1}, Picked("a.new"));
       },
       "the entry \"A\" shares its file with a later entry of the same name"},
      {"an entry whose name no file can have",
       [&] {
         edits.Replace(state, {0, 4}, Picked("a.new"));
       },
       "the entry \"bad:name\" has a name no file can have"},
      {"a name an entry has", [&] { edits.Add(state, 0, "B", Picked("new.txt")); },
       "an entry named \"B\" is there already: replace it instead"},
      {"a name extract refuses", [&] { edits.Add(state, 0, "x/y", Picked("new.txt")); },
       "\"x/y\" cannot be an entry's name"},
      {"a name over 255 bytes",
       [&] { edits.Add(state, 0, std::string(256, 'n'), Picked("new.txt")); },
       "an entry's name takes 1 to 255 bytes"},
      {"a directory without a folder", [&] { edits.Add(state, 1, "N", Picked("new.txt")); },
       "the directory \"..\" has a name no folder can have"},
      // On Windows a character above U+00FF comes as a zero byte and two bytes.
      {"a name that is not Latin-1",
       [&] { edits.Add(state, 0, std::string("x\0\x04\x14", 4), Picked("new.txt")); },
       "an entry's name holds a character that is not Latin-1"},
      {"a new directory an archive's directory has, in capitals",
       [&] { edits.NewDirectory(state, "DATA\\Text"); },
       "the archive has a directory \"data\\text\" already"},
      {"a new directory with a part extract refuses",
       [&] { edits.NewDirectory(state, "maps\\.."); }, "\"maps\\..\" cannot be a directory's name"},
      {"a new directory without a name", [&] { edits.NewDirectory(state, ""); },
       "a directory's name takes 1 to 255 bytes"},
      // The save would fail on these; they are refused when made.
      {"an entry of a Type no entry is written with",
       [&] {
         edits.Replace(state, {2, 2}, Picked("a.new"));
       },
       "the entry \"Odd\" has type 16, which Brindle cannot write"},
      {"a replacement that is not there",
       [&] {
         edits.Replace(state, {0, 3}, Picked("none"));
       },
       "the file \""},
      {"an addition that is no file",
       [&] { edits.Add(state, 0, "DIR", (work / "picked").string()); }, "the file \""},
  };
  for (const auto& c : cases) {
    try {
      c.edit();
      ADD_FAILURE() << c.what << ": accepted";
    } catch (const EditFailure& failure) {
      EXPECT_EQ(std::string(failure.what()).rfind(c.text, 0), 0u)
          << c.what << ": " << failure.what();
    }
  }
  EXPECT_FALSE(edits.Pending());
  EXPECT_EQ(FailureText([&] {
              edits.Replace(state, {0, 3}, Picked("none"));
            }),
            "the file \"" + Picked("none") + "\" cannot be read: File not found");
  // The entry a file of a name would stand for.
  EXPECT_EQ(edits.EntryForFile(state, 0, "A"), (EntryPlace{0, 3}));
  EXPECT_EQ(edits.EntryForFile(state, 0, "Z"), std::nullopt);
}

TEST_F(Editing, NeverWritesOverTheArchive) {
  edits.Remove({0, 2});
  const Bytes before = testing::ReadFile(archive());
  RecordedReport report;
  EXPECT_THROW(edits.Save(state, archive().string(), true, {}, report), Failure);
  EXPECT_EQ(testing::ReadFile(archive()), before);
}

}  // namespace
}  // namespace brindle

namespace brindle {
namespace {

// Bytes that no LZSS stream shortens, from a fixed seed.
Bytes Noise(std::size_t count) {
  Bytes bytes(count);
  std::uint32_t state = 12345;
  for (std::uint8_t& byte : bytes) {
    state = state * 1103515245u + 12345u;
    byte = static_cast<std::uint8_t>(state >> 24);
  }
  return bytes;
}

ArchiveState Loaded(const fs::path& path) {
  ArchiveState state;
  NoProgress progress;
  NoDirectoryDisplay display;
  state.LoadIndex(path.string(), progress, display);
  return state;
}

// Two entries named README.TXT; the later one's data cannot be read.
Bytes TwoReadmes(std::int32_t laterOffset, const Bytes& first = BytesOf("hello")) {
  ArchiveWriter writer;
  TestEntry later = TestEntry::Plain("README.TXT", {});
  later.size = 5;
  later.offset = laterOffset;
  writer.Add({"Docs", {TestEntry::Plain("README.TXT", first), later}});
  return writer.Build();
}

TEST_F(Editing, AReplacementIsAppliedWhateverAnEarlierEntryOfItsNameHolds) {
  // The file holds what the earlier README.TXT extracts to, which a folder's
  // file for the later one could be; a file the user chose for the later
  // one is that entry's own.
  const struct {
    const char* what;
    std::int32_t offset;
  } cases[] = {{"cut short", 1000000}, {"a negative Offset", -1}};
  WriteFile(work / "picked" / "hello", BytesOf("hello"));
  for (const auto& c : cases) {
    WriteFile(work / "TWO.DAT", TwoReadmes(c.offset));
    ArchiveState two = Loaded(work / "TWO.DAT");
    ArchiveEdits replaced;
    replaced.Replace(two, {0, 2}, Picked("hello"));
    RecordedReport report;
    const RebuildSummary summary =
        replaced.Save(two, (work / "NEW.DAT").string(), true, {}, report);
    EXPECT_EQ(summary.replaced, 1) << c.what;
    const ReadBack saved = Read(work / "NEW.DAT");
    EXPECT_EQ(saved.entries[0][1], (std::pair<std::string, Bytes>{"README.TXT", BytesOf("hello")}))
        << c.what;
  }
}

TEST_F(Editing, AFailedSaveNamesTheEntryOrTheFile) {
  // A replacement deleted after it was chosen: the file is named, and the
  // entry it was for.
  edits.Replace(state, {0, 3}, Picked("a.new"));
  fs::remove(Picked("a.new"));
  RecordedReport report;
  EXPECT_EQ(FailureText([&] { edits.Save(state, (work / "NEW.DAT").string(), true, {}, report); }),
            "misc\\A (entry 3): cannot read the file \"" + Picked("a.new") + "\": File not found");

  // A damaged entry, named by its number in the loaded archive though an
  // entry before it is removed.
  ArchiveWriter damaged;
  TestEntry cut = TestEntry::Plain("CUT.BIN", {});
  cut.size = 10;
  cut.offset = 1000000;
  damaged.Add({"Docs", {TestEntry::Plain("X", BytesOf("x")), cut}});
  WriteFile(work / "DAMAGED.DAT", damaged.Build());
  ArchiveState loaded = Loaded(work / "DAMAGED.DAT");
  ArchiveEdits removal;
  removal.Remove({0, 1});
  const std::string text =
      FailureText([&] { removal.Save(loaded, (work / "NEW.DAT").string(), true, {}, report); });
  EXPECT_EQ(text.rfind("docs\\CUT.BIN (entry 2): ", 0), 0u) << text;
  EXPECT_FALSE(fs::exists(work / "NEW.DAT"));
}

#if __has_include(<sys/resource.h>)
// The largest file this process may write, while it lives: a write past it
// fails as on a full disk.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &before_);
    signal_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = before_;
    limit.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &before_);
    std::signal(SIGXFSZ, signal_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit before_{};
  void (*signal_)(int) = nullptr;
};
#endif

TEST_F(Editing, SavingReadsTheFilesWhereTheyAreAndNamesTheFullDisk) {
#if !__has_include(<sys/resource.h>)
  GTEST_SKIP() << "no limit on a file's size here to stand for a full disk";
#else
  // 1 MiB of zeros, added as LZSS, compresses to a few KiB: only a copy of
  // the file would pass a limit of 256 KiB.
  WriteFile(work / "picked" / "zeros", Bytes(1 << 20, 0));
  edits.Add(state, 0, "ZEROS", Picked("zeros"));
  RecordedReport report;
  {
    const FileSizeLimit limit(256 * 1024);
    edits.Save(state, (work / "NEW.DAT").string(), true, {}, report);
  }
  EXPECT_EQ(Read(work / "NEW.DAT").entries[0].back().second, Bytes(1 << 20, 0));

  // A new archive past the limit: the disk of the output's folder is full.
  WriteFile(work / "picked" / "noise", Noise(64 * 1024));
  edits.Replace(state, {0, 3}, Picked("noise"));
  std::string text;
  {
    const FileSizeLimit limit(16 * 1024);
    text = FailureText([&] { edits.Save(state, (work / "FULL.DAT").string(), true, {}, report); });
  }
  EXPECT_NE(text.find("cannot write the output \"" + (work / "FULL.DAT").string() +
                      "\": Disk full: no room is left on the disk of the folder \"" +
                      work.path().string() + "\""),
            std::string::npos)
      << text;
  EXPECT_FALSE(fs::exists(work / "FULL.DAT"));
#endif
}

// A gauge that keeps what it is set to, and throws once asked to pass
// stopAt, as the windows' gauge does when a stop is asked for.
struct StopAsked {};
struct RecordingGauge : ProgressHook {
  std::int32_t max = -1;
  std::vector<std::int32_t> positions;
  std::optional<std::int32_t> stopAt;
  void SetMax(std::int32_t maximum) override { max = maximum; }
  void SetPosition(std::int32_t position) override {
    if (stopAt && position > *stopAt) throw StopAsked{};
    positions.push_back(position);
  }
  std::int32_t Position() const override { return positions.empty() ? 0 : positions.back(); }
};

TEST_F(Editing, TheGaugeMovesByBytesAndAStopTakesEffectWithinAnEntry) {
  constexpr std::int32_t kBig = 4 << 20;
  WriteFile(work / "picked" / "big", Noise(kBig));
  edits.Replace(state, {0, 3}, Picked("big"));

  RecordingGauge gauge;
  gauge.positions.push_back(gauge.max);  // what a load left
  RebuildGauge report(gauge);
  edits.Save(state, (work / "NEW.DAT").string(), true, {}, report);
  ASSERT_GE(gauge.max, kBig);
  ASSERT_GE(gauge.positions.size(), 2u);
  EXPECT_EQ(gauge.positions[1], 0);  // from 0, whatever was shown before
  EXPECT_TRUE(std::is_sorted(gauge.positions.begin() + 1, gauge.positions.end()));
  EXPECT_EQ(gauge.positions.back(), gauge.max);
  // The one large entry moves it many times on its way.
  const auto within = std::count_if(gauge.positions.begin() + 1, gauge.positions.end(),
                                    [&](std::int32_t p) { return p > 0 && p < gauge.max - 100; });
  EXPECT_GE(within, 4);

  // A stop asked for a quarter of the way through ends the save there,
  // with nothing written.
  RecordingGauge stopping;
  stopping.stopAt = gauge.max / 4;
  RebuildGauge stopped(stopping);
  EXPECT_THROW(edits.Save(state, (work / "STOPPED.DAT").string(), true, {}, stopped), StopAsked);
  EXPECT_FALSE(fs::exists(work / "STOPPED.DAT"));

  // More bytes than a gauge counts are scaled down to fit it.
  RecordingGauge huge;
  RebuildGauge scaled(huge);
  scaled.PlannedBytes(std::int64_t{5} << 30);
  scaled.Progressed(std::int64_t{5} << 30);
  EXPECT_GT(huge.max, 1 << 30);
  EXPECT_EQ(huge.positions.back(), huge.max);
}

TEST_F(Editing, AnArchiveShorterThanItsHeaderTakesNewDirectories) {
  // A reader skips the header's words without reading them: an archive of
  // 4 bytes with no directories loads, and is edited as it loads.
  WriteFile(work / "CUT.DAT", Bytes{0, 0, 0, 0});
  ArchiveState cut = Loaded(work / "CUT.DAT");
  ArchiveEdits made;
  const std::int64_t maps = made.NewDirectory(cut, "MAPS");
  made.Add(cut, maps, "A.MAP", Picked("new.txt"));
  RecordedReport report;
  made.Save(cut, (work / "NEW.DAT").string(), true, {}, report);
  const ReadBack saved = Read(work / "NEW.DAT");
  EXPECT_EQ(saved.names, std::vector<std::string>{"MAPS"});
  EXPECT_EQ(saved.entries[0][0], (std::pair<std::string, Bytes>{"A.MAP", BytesOf("added text")}));
}

}  // namespace
}  // namespace brindle
