// Edits kept for a loaded archive (removals, replacements, additions) and
// saved as a new archive.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "archive/entry/EntryExtraction.h"
#include "archive/format/ArchiveState.h"
#include "archive/write/ArchiveEdits.h"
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

// Edits kept for a loaded archive and saved as a new one write exactly what
// repack writes from a folder that holds the same files.
class Editing : public Rebuilding {
 protected:
  Editing() {
    Load(state);
    WriteFile(work / "picked" / "a.new", BytesOf("new a"));
    WriteFile(work / "picked" / "new.txt", BytesOf("added text"));
    fs::create_directories(work / "scratch");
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
  const RebuildSummary summary = edits.Save(state, (work / "scratch").string(),
                                            (work / "EDITED.DAT").string(), false, {}, report);
  EXPECT_EQ(summary.replaced, 1);
  EXPECT_EQ(summary.added, 2);
  EXPECT_EQ(summary.removed, 1);
  EXPECT_EQ(summary.bytes, static_cast<std::int64_t>(fs::file_size(work / "EDITED.DAT")));
  // The working folder is gone.
  EXPECT_TRUE(fs::is_empty(work / "scratch"));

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
  // The entry a file of a name would stand for.
  EXPECT_EQ(edits.EntryForFile(state, 0, "A"), (EntryPlace{0, 3}));
  EXPECT_EQ(edits.EntryForFile(state, 0, "Z"), std::nullopt);
}

// The game runs where "b" and "B" are one file: on every system a file of
// either case stands for the entry, so the windows ask before replacing it,
// and it is never added beside it.
TEST_F(Editing, NamesThatDifferOnlyInCaseAreOneEntry) {
  EXPECT_EQ(edits.EntryForFile(state, 0, "b"), (EntryPlace{0, 2}));
  EXPECT_EQ(edits.EntryForFile(state, 0, "a"), (EntryPlace{0, 3}));
  try {
    edits.Add(state, 0, "b", Picked("new.txt"));
    ADD_FAILURE() << "accepted";
  } catch (const EditFailure& failure) {
    EXPECT_STREQ(failure.what(), "an entry named \"B\" is there already: replace it instead");
  }
  // Two files added to a new directory in two cases: the later one stays.
  const std::int64_t maps = edits.NewDirectory(state, "MAPS");
  edits.Add(state, maps, "LEVEL.MAP", Picked("new.txt"));
  edits.Add(state, maps, "level.map", Picked("a.new"));
  EXPECT_EQ(edits.AddedTo(maps),
            (std::map<std::string, std::string>{{"level.map", Picked("a.new")}}));
}

// A file's name enters the archive as a prompt's does: UTF-8 on Linux
// becomes Latin-1, and a character above U+00FF is refused with the reason.
TEST_F(Editing, FileNamesBecomeLatin1AsTypedNamesDo) {
  if (testing::OnWindows) GTEST_SKIP() << "Windows hands names over as UTF-16";
  edits.Add(state, 2, "caf\xC3\xA9.txt", Picked("new.txt"));
  const std::int64_t typed = edits.NewDirectory(state, "caf\xE9");
  EXPECT_EQ(edits.NewDirectories().back(), "caf\xE9");
  edits.Add(state, typed, "caf\xC3\xA9.txt", Picked("new.txt"));
  EXPECT_EQ(edits.AddedTo(2).count("caf\xE9.txt"), 1u);
  EXPECT_EQ(edits.AddedTo(typed).count("caf\xE9.txt"), 1u);
  try {
    edits.Add(state, 2, "\xE6\x97\xA5\xE6\x9C\xAC.txt", Picked("new.txt"));
    ADD_FAILURE() << "accepted";
  } catch (const EditFailure& failure) {
    EXPECT_STREQ(failure.what(),
                 "an entry's name holds a character that is not Latin-1, which an archive's "
                 "names cannot hold");
  }

  RecordedReport report;
  edits.Save(state, (work / "scratch").string(), (work / "EDITED.DAT").string(), false, {}, report);
  const ReadBack edited = Read(work / "EDITED.DAT");
  ASSERT_EQ(edited.entries.size(), 4u);
  EXPECT_EQ(edited.entries[2].back().first, "caf\xE9.txt");
  EXPECT_EQ(edited.entries[3].back().first, "caf\xE9.txt");
}

TEST_F(Editing, NeverWritesOverTheArchive) {
  edits.Remove({0, 2});
  const Bytes before = testing::ReadFile(archive());
  RecordedReport report;
  EXPECT_THROW(edits.Save(state, (work / "scratch").string(), archive().string(), true, {}, report),
               Failure);
  EXPECT_EQ(testing::ReadFile(archive()), before);
  EXPECT_TRUE(fs::is_empty(work / "scratch"));
}

}  // namespace
}  // namespace brindle
