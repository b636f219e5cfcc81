// Editing through the window logic with fake faces: the context menus'
// commands, drops on the list, the marks, the questions before changes are
// lost, verification, and saving a new archive, which is read back through
// the core and compared with what brindle-cli repack writes from the same
// files.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "archive/output/OutputClaims.h"
#include "archive/platform/WideNames.h"
#include "support/ArchiveWriter.h"
#include "support/LzssEncoder.h"
#include "support/Platform.h"
#include "support/SampleData.h"
#include "ui/GatedSource.h"
#include "ui/WindowArchives.h"
#include "ui/logic/FakeFaces.h"
#include "ui/logic/WindowTexts.h"

namespace {

namespace fs = std::filesystem;
using brindle::testing::Bytes;
using brindle::testing::BytesOf;
using brindle::testing::ReadFile;
using brindle::testing::TempDir;
using brindle::testing::TestEntry;
using brindle::testing::WriteFile;
using namespace logictest;
namespace texts = brindle::ui::logic::texts;

using Files = std::map<std::string, Bytes>;

Files FilesIn(const fs::path& folder) {
  Files files;
  for (const auto& item : fs::directory_iterator(folder)) {
    if (item.is_regular_file()) {
      files[item.path().filename().string()] = ReadFile(item.path());
    }
  }
  return files;
}

class EditingTest : public ::testing::Test {
 protected:
  EditingTest() {
    fs::create_directories(work_ / "picked");
    WriteFile(Picked("replacement.bin"), BytesOf("the new plain data"));
    WriteFile(Picked("NEW.TXT"), brindle::testing::WordText(3000, 7));
  }

  std::string Picked(const std::string& name) const { return (work_ / "picked" / name).string(); }
  std::string Archive() const { return (work_ / "game.dat").string(); }

  // The archive of every storage kind, its directory "data" listed.
  void LoadKinds() {
    WriteFile(Archive(), kinds_.Archive().Build());
    ASSERT_TRUE(windows_.Load(Archive()));
    windows_.ClickNode(1);
    ASSERT_EQ(main().rows.size(), kinds_.directory.entries.size());
  }

  void Select(std::vector<std::int32_t> rows) { main().selectedRows = std::move(rows); }
  int RowOf(const std::string& name) const {
    for (std::size_t row = 0; row < windows_.mainFace.rows.size(); ++row) {
      if (windows_.mainFace.rows[row].fileName == name) return static_cast<int>(row);
    }
    return -1;
  }

  // "Save as new archive..." answered with output, run to its end.
  void Save(const std::string& output) {
    main().newArchiveAnswers.push_back(output);
    windows_.main.RunCommand(EditCommand::SaveAsNewArchive);
    ASSERT_TRUE(windows_.WaitForCommand());
  }

  // The files the archive at path extracts to from its directory node,
  // through another window logic: the core's reader.
  Files Extracted(const std::string& path, int node) {
    Windows reader;
    EXPECT_TRUE(reader.Load(path));
    reader.mainFace.selectedNode = node;
    const fs::path into = work_ / ("out" + std::to_string(++extractions_));
    fs::create_directories(into);
    EXPECT_TRUE(reader.Extract(&MainWindow::ExtractDirectory, into.string()));
    return FilesIn(into);
  }

  FakeMainFace& main() { return windows_.mainFace; }
  std::vector<ShownBox>& boxes() { return windows_.screen.boxes; }

  TempDir work_;
  windowtest::StorageKinds kinds_;
  Windows windows_;
  int extractions_ = 0;
};

TEST_F(EditingTest, ReplaceAddRemoveAndSaveANewArchive) {
  LoadKinds();
  const Bytes original = ReadFile(Archive());

  // Replace PLAIN.BIN with a file picked in the dialog.
  const int plain = RowOf("PLAIN.BIN"), lzss = RowOf("LZSS.TXT");
  Select({plain});
  main().fileAnswers.push_back({Picked("replacement.bin")});
  windows_.main.RunCommand(EditCommand::ReplaceWithFile);
  EXPECT_EQ(main().fileDialogs.back(),
            (std::pair<std::string, bool>{texts::ReplaceDialogTitle, false}));
  EXPECT_EQ(main().marks[plain], RowMark::Replaced);
  EXPECT_EQ(main().tips[plain], "Replaced by " + Picked("replacement.bin"));
  // The row's texts stay.
  EXPECT_EQ(main().rows[plain].fileName, "PLAIN.BIN");

  // Remove LZSS.TXT (the Delete key's command), and add a file by a drop.
  Select({lzss});
  windows_.main.RunCommand(EditCommand::Remove);
  EXPECT_EQ(main().marks[lzss], RowMark::Removed);
  ASSERT_TRUE(windows_.main.TakesListDrop());
  windows_.main.AddDroppedFiles({Picked("NEW.TXT")});
  ASSERT_EQ(main().rows.size(), kinds_.directory.entries.size() + 1);
  EXPECT_EQ(main().rows.back().fileName, "NEW.TXT");
  EXPECT_EQ(main().marks.back(), RowMark::Added);
  EXPECT_EQ(main().tips.back(), "Added from " + Picked("NEW.TXT"));
  EXPECT_TRUE(windows_.main.UnsavedChanges());
  EXPECT_TRUE(boxes().empty());

  // The marks come back when the directory is listed again.
  windows_.ClickNode(0);
  windows_.ClickNode(1);
  EXPECT_EQ(main().marks[plain], RowMark::Replaced);
  EXPECT_EQ(main().marks[lzss], RowMark::Removed);
  EXPECT_EQ(main().marks.back(), RowMark::Added);

  const std::string saved = (work_ / "edited.dat").string();
  Save(saved);
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_EQ(boxes()[0].over, "progress");
  EXPECT_EQ(boxes()[0].box.text,
            "The new archive is saved as " + saved +
                ".\n\nEntries: 1 replaced, 1 added, 1 removed, 5 copied.\nThe new archive holds 7 "
                "entries in 2 directories: " +
                std::to_string(fs::file_size(saved)) + " bytes.");
  EXPECT_FALSE(windows_.progressFace.shown);
  EXPECT_FALSE(windows_.main.UnsavedChanges());
  EXPECT_EQ(ReadFile(Archive()), original);

  // The new archive extracts to the edited files exactly.
  Files expected = kinds_.expected;
  expected["PLAIN.BIN"] = BytesOf("the new plain data");
  expected.erase("LZSS.TXT");
  expected["NEW.TXT"] = ReadFile(Picked("NEW.TXT"));
  expected["TYPE48.DAT"] = {};
  EXPECT_EQ(Extracted(saved, 1), expected);
}

// brindle-cli repack writes the same bytes from a folder extracted whole and
// changed the same way.
TEST_F(EditingTest, TheSavedArchiveIsWhatRepackWritesFromTheSameFiles) {
#if defined(BRINDLE_CLI_PATH)
  LoadKinds();
  Select({RowOf("PLAIN.BIN")});
  main().fileAnswers.push_back({Picked("replacement.bin")});
  windows_.main.RunCommand(EditCommand::ReplaceWithFile);
  Select({RowOf("LZSS.TXT")});
  windows_.main.RunCommand(EditCommand::Remove);
  windows_.main.AddDroppedFiles({Picked("NEW.TXT")});
  const std::string saved = (work_ / "edited.dat").string();
  Save(saved);
  ASSERT_EQ(boxes().size(), 1u);

  const fs::path folder = work_ / "all";
  const std::string cli = BRINDLE_CLI_PATH;
  ASSERT_EQ(
      std::system((cli + " extract " + Archive() + " --all -o " + folder.string() + " > /dev/null")
                      .c_str()),
      0);
  WriteFile(folder / "data" / "PLAIN.BIN", BytesOf("the new plain data"));
  WriteFile(folder / "data" / "NEW.TXT", ReadFile(Picked("NEW.TXT")));
  const std::string repacked = (work_ / "repacked.dat").string();
  ASSERT_EQ(std::system((cli + " repack " + Archive() + " " + folder.string() + " -o " + repacked +
                         " --remove data/LZSS.TXT > /dev/null")
                            .c_str()),
            0);
  EXPECT_EQ(ReadFile(saved), ReadFile(repacked));
#else
  GTEST_SKIP() << "no brindle-cli built for this system to run (the tests are cross-built); "
                  "the Linux build compares them";
#endif
}

TEST_F(EditingTest, ANewDirectoryTakesFilesAndIsSavedAtTheEnd) {
  LoadKinds();
  main().directoryNameAnswers.push_back("Maps");
  windows_.main.RunCommand(EditCommand::NewDirectory);
  ASSERT_EQ(main().tree, (std::vector<std::string>{"other", "data", "maps"}));
  EXPECT_TRUE(main().newNodes[2]);
  // Nothing to save yet: an empty directory is not written.
  EXPECT_FALSE(windows_.main.Enabled(EditCommand::SaveAsNewArchive));

  main().selectedNode = 2;
  main().fileAnswers.push_back({Picked("NEW.TXT"), Picked("replacement.bin")});
  windows_.main.RunCommand(EditCommand::AddFiles);
  EXPECT_EQ(main().fileDialogs.back(), (std::pair<std::string, bool>{texts::AddDialogTitle, true}));
  windows_.ClickNode(2);
  EXPECT_EQ(main().rows.size(), 2u);
  EXPECT_EQ(main().label, "2 files in this folder");
  // Nothing of it can be extracted from the archive yet.
  windows_.main.ExtractDirectory();
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_EQ(boxes()[0].box.text, "This directory is new: save the archive to extract it.");
  EXPECT_EQ(windows_.chooserFace.modalRuns, 0);

  const std::string saved = (work_ / "edited.dat").string();
  Save(saved);
  EXPECT_EQ(Extracted(saved, 2), (Files{{"NEW.TXT", ReadFile(Picked("NEW.TXT"))},
                                        {"replacement.bin", BytesOf("the new plain data")}}));

  // Discarding takes the new directory's node away, and its listing.
  main().answers.push_back(true);
  windows_.main.RunCommand(EditCommand::DiscardChanges);
  EXPECT_EQ(main().tree, (std::vector<std::string>{"other", "data"}));
  EXPECT_TRUE(main().rows.empty());
  EXPECT_FALSE(windows_.main.Enabled(EditCommand::DiscardChanges));
}

TEST_F(EditingTest, EditsThatCannotBeMadeAreRefusedWithTheirReason) {
  LoadKinds();
#ifdef _WIN32
  // A name of characters outside Latin-1, which an archive's names cannot
  // hold; the logic gets its path as bytes (WideNames.h).
  const fs::path wide = work_ / "picked" / L"\u0414\u0432\u0430.txt";
  WriteFile(wide, BytesOf("x"));
  const std::string refused = brindle::BytesFromWide(wide.u16string());
  const char* const reason = "an entry's name holds a character that is not Latin-1";
#else
  // ':' is a file name character here, but no entry's: extract refuses it.
  const std::string refused = Picked("bad:name");
  WriteFile(refused, BytesOf("x"));
  const char* const reason = "\"bad:name\" cannot be an entry's name";
#endif
  fs::create_directories(work_ / "picked" / "folder");
  const struct {
    const char* what;
    std::function<void()> edit;
    const char* title;
    const char* details;  // its start
  } cases[] = {
      {"a name no entry can have", [&] { windows_.main.AddDroppedFiles({refused}); },
       "Could not add every file!", reason},
      {"a folder", [&] { windows_.main.AddDroppedFiles({Picked("folder")}); },
       "Could not add every file!", ""},
      {"a file that is gone",
       [&] {
         Select({0});
         main().fileAnswers.push_back({Picked("gone")});
         windows_.main.RunCommand(EditCommand::ReplaceWithFile);
       },
       "Could not replace the entry!", ""},
      {"a directory the archive has",
       [&] {
         main().directoryNameAnswers.push_back("DATA");
         windows_.main.RunCommand(EditCommand::NewDirectory);
       },
       "Could not make the directory!", "the archive has a directory \"data\" already"},
  };
  for (const auto& c : cases) {
    boxes().clear();
    c.edit();
    ASSERT_EQ(boxes().size(), 1u) << c.what;
    EXPECT_EQ(boxes()[0].box.title, "Error") << c.what;
    EXPECT_EQ(boxes()[0].box.text, c.title) << c.what;
    EXPECT_NE(boxes()[0].box.details.find(c.details), std::string::npos)
        << c.what << ": " << boxes()[0].box.details;
  }
  EXPECT_FALSE(windows_.main.UnsavedChanges());
  EXPECT_EQ(main().rows.size(), kinds_.directory.entries.size());

  // Saving over the open archive is refused before anything is asked, and
  // writes nothing.
  main().selectedRows = {0};
  windows_.main.RunCommand(EditCommand::Remove);
  const Bytes original = ReadFile(Archive());
  boxes().clear();
  main().questions.clear();
  Save(Archive());
  EXPECT_TRUE(main().questions.empty());
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_EQ(boxes()[0].box, ErrorBox("Could not save the new archive!",
                                     "the output \"" + Archive() +
                                         "\" is the archive itself\nNo archive was written."));
  EXPECT_EQ(ReadFile(Archive()), original);
  EXPECT_TRUE(windows_.main.UnsavedChanges());

  // Another file there is replaced only on Yes.
  const std::string other = (work_ / "other.dat").string();
  WriteFile(other, BytesOf("keep me"));
  boxes().clear();
  main().answers = {false, true};
  Save(other);
  ASSERT_EQ(main().questions.size(), 1u);
  EXPECT_EQ(
      main().questions[0],
      (Question{texts::SaveDialogTitle, other + " already exists.\nDo you want to replace it?"}));
  EXPECT_TRUE(boxes().empty());
  EXPECT_EQ(ReadFile(other), BytesOf("keep me"));
  Save(other);
  EXPECT_EQ(main().questions.size(), 2u);
  EXPECT_FALSE(windows_.main.UnsavedChanges());
  EXPECT_NE(ReadFile(other), BytesOf("keep me"));
}

// A dropped file names its entry as the game's systems do: "empty" is the
// entry EMPTY's file (asked before it is replaced, never added beside it),
// and a UTF-8 name is listed and kept as its Latin-1 bytes.
TEST_F(EditingTest, DroppedFilesNameEntriesAsTheGameDoes) {
  LoadKinds();
  WriteFile(Picked("empty"), BytesOf("now with data"));
  main().answers = {true};
  windows_.main.AddDroppedFiles({Picked("empty")});
  EXPECT_EQ(main().questions.size(), 1u);
  EXPECT_EQ(main().marks[RowOf("EMPTY")], RowMark::Replaced);
  EXPECT_EQ(main().rows.size(), kinds_.directory.entries.size());
  if (brindle::testing::OnWindows) return;  // Windows hands names over as UTF-16
  WriteFile(Picked("caf\xC3\xA9.txt"), BytesOf("cafe"));
  windows_.main.AddDroppedFiles({Picked("caf\xC3\xA9.txt")});
  ASSERT_EQ(main().rows.size(), kinds_.directory.entries.size() + 1);
  EXPECT_EQ(RowOf("caf\xE9.txt"), static_cast<int>(kinds_.directory.entries.size()));
}

TEST_F(EditingTest, AskBeforeChangesAreLostOrAnEntryIsReplaced) {
  LoadKinds();
  // A dropped file of an entry's name asks first; No leaves the entry.
  WriteFile(Picked("EMPTY"), BytesOf("now with data"));
  main().answers = {false};
  windows_.main.AddDroppedFiles({Picked("EMPTY")});
  ASSERT_EQ(main().questions.size(), 1u);
  EXPECT_EQ(main().questions[0].text,
            "The directory already has an entry named \"EMPTY\". Replace it with this file?\n\n" +
                Picked("EMPTY"));
  const int empty = RowOf("EMPTY");
  EXPECT_EQ(main().marks[empty], RowMark::None);
  main().answers = {true};
  windows_.main.AddDroppedFiles({Picked("EMPTY")});
  EXPECT_EQ(main().marks[empty], RowMark::Replaced);
  EXPECT_EQ(main().rows.size(), kinds_.directory.entries.size());
  // Where the file system tells names apart regardless of case, a file
  // spelt otherwise stands for the entry too: the question names the entry
  // as the list shows it, not the file's spelling of it.
  if (brindle::CollisionKey("empty") == brindle::CollisionKey("EMPTY")) {
    // In a folder of its own: here it would be the same file as EMPTY.
    const std::string spelt = (work_ / "spelt" / "empty").string();
    fs::create_directories(work_ / "spelt");
    WriteFile(spelt, BytesOf("lower case"));
    main().questions.clear();
    main().answers = {false};
    windows_.main.AddDroppedFiles({spelt});
    ASSERT_EQ(main().questions.size(), 1u);
    EXPECT_EQ(main().questions[0].text,
              "The directory already has an entry named \"EMPTY\". Replace it with this "
              "file?\n\n" +
                  spelt);
  }

  // Exit, the close box, a load, and "Discard changes" ask; Cancel (and No)
  // keeps everything.
  const Question lose{texts::UnsavedChangesTitle,
                      "The changes to this archive have not been saved as a new archive. "
                      "Save them first?"};
  main().questions.clear();
  main().unsavedAnswers = {UnsavedAnswer::Cancel, UnsavedAnswer::Cancel, UnsavedAnswer::Cancel};
  main().answers = {false};
  windows_.main.Exit();
  EXPECT_FALSE(windows_.main.Close());
  main().archiveAnswers.push_back(Archive());
  windows_.main.LoadArchive();
  windows_.main.RunCommand(EditCommand::DiscardChanges);
  ASSERT_EQ(main().questions.size(), 4u);
  EXPECT_EQ(main().questions[0], lose);
  EXPECT_EQ(main().questions[1], lose);
  EXPECT_EQ(main().questions[2], lose);
  EXPECT_FALSE(main().ended);
  EXPECT_FALSE(windows_.main.CommandRunning());
  EXPECT_EQ(main().marks[empty], RowMark::Replaced);

  // Save before a load whose save is not written (the dialog dismissed, then
  // a save that fails): nothing is loaded, the edits stay.
  main().unsavedAnswers = {UnsavedAnswer::Save, UnsavedAnswer::Save};
  main().archiveAnswers = {Archive(), Archive()};
  windows_.main.LoadArchive();
  EXPECT_FALSE(windows_.main.CommandRunning());
  main().newArchiveAnswers.push_back((work_ / "missing" / "x.dat").string());
  windows_.main.LoadArchive();
  ASSERT_TRUE(windows_.WaitForCommand());
  EXPECT_TRUE(windows_.main.UnsavedChanges());
  EXPECT_EQ(main().marks[empty], RowMark::Replaced);

  // Save at Exit: the new archive is written, then the program ends.
  const std::string saved = (work_ / "kept.dat").string();
  boxes().clear();
  main().unsavedAnswers = {UnsavedAnswer::Save};
  main().newArchiveAnswers.push_back(saved);
  EXPECT_FALSE(windows_.main.Close());
  ASSERT_TRUE(windows_.WaitForCommand());
  EXPECT_TRUE(main().ended);
  EXPECT_TRUE(windows_.main.Close());
  EXPECT_FALSE(windows_.main.UnsavedChanges());
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_EQ(boxes()[0].box.text.rfind("The new archive is saved as " + saved, 0), 0u);
  EXPECT_EQ(Extracted(saved, 1).at("EMPTY"), BytesOf("now with data"));
}

TEST_F(EditingTest, DiscardAtTheQuestionGoesOn) {
  LoadKinds();
  Select({0});
  windows_.main.RunCommand(EditCommand::Remove);
  // Discard before a load: the archive loads again, without the edits.
  main().unsavedAnswers = {UnsavedAnswer::Discard};
  ASSERT_TRUE(windows_.Load(Archive()));
  EXPECT_EQ(main().questions.size(), 1u);
  EXPECT_FALSE(windows_.main.UnsavedChanges());
  EXPECT_FALSE(windows_.main.Enabled(EditCommand::SaveAsNewArchive));
  windows_.ClickNode(1);
  EXPECT_EQ(main().marks[0], RowMark::None);
  // Nothing to lose: Exit asks nothing.
  main().questions.clear();
  windows_.main.Exit();
  EXPECT_TRUE(main().questions.empty());
  EXPECT_TRUE(main().ended);
}

// Ctrl+S, or Save at the question, with only an empty new directory writes
// nothing and says why.
TEST_F(EditingTest, OnlyAnEmptyNewDirectoryIsNothingToSave) {
  LoadKinds();
  main().directoryNameAnswers.push_back("Maps");
  windows_.main.RunCommand(EditCommand::NewDirectory);
  ASSERT_TRUE(windows_.main.UnsavedChanges());
  const std::string why =
      "Nothing to save: an empty new directory is not written to an archive. Add files to it "
      "first.";
  boxes().clear();
  windows_.main.RunCommand(EditCommand::SaveAsNewArchive);
  main().unsavedAnswers = {UnsavedAnswer::Save};
  windows_.main.Exit();
  ASSERT_EQ(boxes().size(), 2u);
  for (const auto& shown : boxes()) EXPECT_EQ(shown.box, InformationBox(why));
  EXPECT_FALSE(windows_.main.CommandRunning());
  EXPECT_FALSE(main().ended);
}

// Where a drag may drop is the logic's: files over the listed directory are
// added to it, one file elsewhere loads; rows of this window never drop,
// and a folder is no archive.
TEST_F(EditingTest, DropsGoToTheListOrLoadAsTheLogicDecides) {
  const std::string file = Picked("NEW.TXT");
  const std::string folder = (work_ / "picked").string();
  struct Case {
    const char* what;
    DraggedFiles drag;
    bool overList;
    DropTarget unlisted;  // nothing listed yet
    DropTarget listed;    // a directory of the archive listed
  };
  const Case cases[] = {
      {"one file over the list", {{file}, true, false}, true, DropTarget::Load, DropTarget::List},
      {"one file elsewhere", {{file}, true, false}, false, DropTarget::Load, DropTarget::Load},
      {"two files over the list",
       {{file, file}, true, false},
       true,
       DropTarget::None,
       DropTarget::List},
      {"two files elsewhere",
       {{file, file}, true, false},
       false,
       DropTarget::None,
       DropTarget::None},
      {"a folder elsewhere", {{folder}, false, false}, false, DropTarget::None, DropTarget::None},
      {"rows of this window", {{file}, true, true}, true, DropTarget::None, DropTarget::None},
      {"nothing local", {{}, false, false}, true, DropTarget::None, DropTarget::None},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(windows_.main.DropTargetOf(c.drag, c.overList), c.unlisted) << c.what;
  }
  EXPECT_FALSE(windows_.main.TakesDrag(cases[4].drag));
  EXPECT_FALSE(windows_.main.TakesDrag(cases[5].drag));

  LoadKinds();
  for (const Case& c : cases) {
    EXPECT_EQ(windows_.main.DropTargetOf(c.drag, c.overList), c.listed) << c.what;
  }
  // A folder may still go to the list, which refuses it with its reason.
  EXPECT_TRUE(windows_.main.TakesDrag(cases[4].drag));
  EXPECT_FALSE(windows_.main.TakesDrag(cases[5].drag));

  windows_.main.Drop(cases[0].drag, true);
  EXPECT_EQ(main().rows.back().fileName, "NEW.TXT");
  EXPECT_EQ(main().marks.back(), RowMark::Added);
  EXPECT_FALSE(windows_.main.CommandRunning());

  // What is no file is named for what it is: a folder dropped on the list,
  // and one that the face took for a file dropped elsewhere (as a pipe is).
  fs::create_directories(folder);
  boxes().clear();
  windows_.main.Drop(cases[4].drag, true);
  windows_.main.Drop({{folder}, true, false}, false);
  ASSERT_EQ(boxes().size(), 2u);
  EXPECT_EQ(boxes()[0].box,
            ErrorBox("Could not add every file!", folder + ": is a folder, not a file"));
  EXPECT_EQ(boxes()[1].box,
            ErrorBox("Could not load the archive!", folder + ": is a folder, not a file"));
  EXPECT_FALSE(windows_.main.CommandRunning());
  EXPECT_TRUE(windows_.main.Archive().Loaded());
}

// The close box is "Exit": it asks before changes are lost, and says
// whether the window may go; once the program ends, a close is taken
// without asking again.
TEST_F(EditingTest, CloseBoxAsksAsExitDoesAndSaysWhetherTheWindowGoes) {
  LoadKinds();
  windows_.main.AddDroppedFiles({Picked("NEW.TXT")});
  main().unsavedAnswers = {UnsavedAnswer::Cancel};
  EXPECT_FALSE(windows_.main.Close());
  EXPECT_FALSE(main().ended);
  EXPECT_EQ(main().questions.size(), 1u);

  main().unsavedAnswers = {UnsavedAnswer::Discard};
  EXPECT_TRUE(windows_.main.Close());
  EXPECT_TRUE(main().ended);
  EXPECT_TRUE(windows_.main.Close());
  EXPECT_EQ(main().questions.size(), 2u);
}

TEST_F(EditingTest, MenusFollowWhatIsSelectedAndPending) {
  // Nothing loaded: nothing to do.
  for (const MenuItem& item : windows_.main.ListMenu()) EXPECT_FALSE(item.enabled);
  LoadKinds();
  const auto enabled = [](const std::vector<MenuItem>& menu) {
    std::string on;
    for (const MenuItem& item : menu) {
      on += std::string(item.separatorBefore ? "| " : "") + (item.enabled ? "+" : "-") +
            CommandText(item.command) + " ";
    }
    return on;
  };
  EXPECT_EQ(enabled(windows_.main.ListMenu()),
            "-Open -Extract... -Replace with file... -Remove | -Save as new archive... "
            "-Discard changes ");
  Select({0, 1});
  EXPECT_EQ(enabled(windows_.main.ListMenu()),
            "-Open +Extract... -Replace with file... +Remove | -Save as new archive... "
            "-Discard changes ");
  windows_.main.RunCommand(EditCommand::Remove);
  // Both removed: nothing left to remove there.
  EXPECT_EQ(enabled(windows_.main.ListMenu()),
            "-Open +Extract... -Replace with file... -Remove | +Save as new archive... "
            "+Discard changes ");
  main().selectedNode = 1;
  EXPECT_EQ(enabled(windows_.main.TreeMenu()),
            "+Add files... +New directory... +Verify archive | +Save as new archive... "
            "+Discard changes ");
  EXPECT_EQ(KeyOf(EditCommand::Remove), CommandKey::Delete);
  EXPECT_EQ(KeyOf(EditCommand::SaveAsNewArchive), CommandKey::CtrlS);

  // "Open" is the double click: the entry's own data, or the file that
  // stands for it.
  Select({RowOf("STORED.BIN")});
  windows_.main.RunCommand(EditCommand::Open);
  ASSERT_TRUE(windows_.WaitForCommand());
  ASSERT_EQ(main().openedFiles.size(), 1u);
  EXPECT_EQ(ReadFile(main().openedFiles[0]), kinds_.expected["STORED.BIN"]);
  Select({RowOf("STORED.BIN")});
  main().fileAnswers.push_back({Picked("replacement.bin")});
  windows_.main.RunCommand(EditCommand::ReplaceWithFile);
  windows_.main.RunCommand(EditCommand::Open);
  EXPECT_EQ(main().openedFiles.back(), Picked("replacement.bin"));
}

// Escape stops a save, which then leaves nothing behind.
TEST_F(EditingTest, EscapeStopsASaveAndNothingIsWritten) {
  uitest::ReadGate gate;
  windows_.main.SetArchiveOpener([&gate](const std::string& path) {
    return std::make_unique<uitest::GatedSource>(brindle::FileSource::Open(path), gate);
  });
  LoadKinds();
  Select({RowOf("EMPTY")});
  windows_.main.RunCommand(EditCommand::Remove);

  gate.Close();
  const fs::path output = work_ / "out" / "edited.dat";
  fs::create_directories(output.parent_path());
  main().newArchiveAnswers.push_back(output.string());
  windows_.main.RunCommand(EditCommand::SaveAsNewArchive);
  ASSERT_TRUE(windows_.main.CommandRunning());
  EXPECT_TRUE(windows_.progressFace.shown);
  windows_.progress.EscapePressed();
  gate.Open();
  ASSERT_TRUE(windows_.WaitForCommand());
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_EQ(boxes()[0].box.text, "Saving stopped: no archive was written.");
  EXPECT_TRUE(fs::is_empty(output.parent_path()));
  EXPECT_TRUE(windows_.main.UnsavedChanges());
}

TEST_F(EditingTest, VerificationSaysWhatIsDamaged) {
  const Bytes text = brindle::testing::WordText(5000, 3);
  brindle::testing::ArchiveWriter archive;
  archive.Add({"SOUND", {TestEntry::Plain("OK.TXT", BytesOf("fine"))}});
  archive.Add({"DAMAGED",
               {TestEntry::Chunked("LONG.TXT", brindle::testing::LzssChunks(text),
                                   static_cast<std::int32_t>(text.size()) + 5)}});
  WriteFile(Archive(), archive.Build());
  ASSERT_TRUE(windows_.Load(Archive()));
  windows_.main.RunCommand(EditCommand::VerifyArchive);
  ASSERT_TRUE(windows_.WaitForCommand());
  ASSERT_EQ(boxes().size(), 1u);
  const ShownBox& shown = boxes()[0];
  EXPECT_EQ(shown.over, "progress");
  EXPECT_EQ(shown.progressMax, 2);
  EXPECT_EQ(shown.progressPosition, 2);
  EXPECT_EQ(shown.box.title, "Error");
  EXPECT_EQ(shown.box.text, "The archive is damaged!");
  EXPECT_EQ(shown.box.details.rfind("damaged\\LONG.TXT (entry 1): ", 0), 0u) << shown.box.details;
  EXPECT_NE(shown.box.details.find("2 directories, 2 entries: 1 sound, 1 damaged"),
            std::string::npos);

  // A sound archive says so.
  brindle::testing::ArchiveWriter sound;
  sound.Add({"SOUND",
             {TestEntry::Chunked("LONG.TXT", brindle::testing::LzssChunks(text),
                                 static_cast<std::int32_t>(text.size()))}});
  WriteFile(Archive(), sound.Build());
  ASSERT_TRUE(windows_.Load(Archive()));
  boxes().clear();
  windows_.main.RunCommand(EditCommand::VerifyArchive);
  ASSERT_TRUE(windows_.WaitForCommand());
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_EQ(boxes()[0].box.icon, BoxIcon::Information);
  EXPECT_EQ(boxes()[0].box.text, "The archive is sound: every entry decodes as it should.");
}

}  // namespace
