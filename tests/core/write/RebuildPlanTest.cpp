// The rebuild as a library: the plan's decisions (which entry is copied,
// compared with its file, removed or added) and the archive written from it,
// read back byte for byte.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "archive/entry/EntryExtraction.h"
#include "archive/format/ArchiveState.h"
#include "archive/platform/HeldFolder.h"
#include "archive/platform/WideNames.h"
#include "archive/write/ArchiveRebuild.h"
#include "archive/write/RebuildPlan.h"
#include "core/write/RebuildFixture.h"
#include "support/ArchiveWriter.h"
#include "support/FailureText.h"
#include "support/Platform.h"

namespace brindle {
namespace {

using namespace rebuilding;
using testing::ArchiveWriter;
using testing::Bytes;
using testing::BytesOf;
using testing::FailurePlaceText;
using testing::FailureText;
using testing::TempDir;
using testing::TestEntry;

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
