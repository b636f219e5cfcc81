// "Extract folder", "Extract file(s)", the double click and the drag out,
// through the window logic with fake faces: the files that come out are
// compared byte for byte with what went into the archive, and each box with
// where it stood.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "support/ArchiveWriter.h"
#include "support/LzssEncoder.h"
#include "support/SampleData.h"
#include "ui/GatedSource.h"
#include "ui/WindowArchives.h"
#include "ui/logic/FakeFaces.h"

namespace {

using brindle::testing::ArchiveWriter;
using brindle::testing::Bytes;
using brindle::testing::BytesOf;
using brindle::testing::TempDir;
using brindle::testing::TestDirectory;
using brindle::testing::TestEntry;
using namespace logictest;

using Files = std::map<std::string, Bytes>;

// Every file directly in folder, with its bytes.
Files FilesIn(const std::filesystem::path& folder) {
  Files files;
  for (const auto& item : std::filesystem::directory_iterator(folder)) {
    // The private folder's lock file is hidden, and no entry of the tests.
    if (item.is_regular_file() && !item.path().filename().string().starts_with(".")) {
      files[item.path().filename().string()] = brindle::testing::ReadFile(item.path());
    }
  }
  return files;
}

using windowtest::ManyEntries;
using windowtest::Pattern;
using windowtest::StorageKinds;

class BatchTest : public ::testing::Test {
 protected:
  TempDir archives_;
  TempDir out_;
  Windows windows_;

  std::string Out() const { return out_.path().string(); }

  void Load(const Bytes& bytes) {
    brindle::testing::WriteFile(archives_ / "game.dat", bytes);
    ASSERT_TRUE(windows_.Load((archives_ / "game.dat").string()));
    ASSERT_TRUE(windows_.screen.boxes.empty());
  }

  void ExtractFolder(const std::string& folder) {
    ASSERT_TRUE(windows_.Extract(&MainWindow::ExtractDirectory, folder));
  }
  void ExtractFiles(const std::string& folder) {
    ASSERT_TRUE(windows_.Extract(&MainWindow::ExtractSelection, folder));
  }

  // The batch said it was done, over the progress window with every entry
  // counted, and closed as it should.
  void ExpectDone(std::int32_t entries) {
    ASSERT_EQ(windows_.screen.boxes.size(), 1u);
    const ShownBox& shown = windows_.screen.boxes[0];
    EXPECT_EQ(shown.box, (Box{"Information", BoxIcon::Information, "Done extracting files!", ""}));
    EXPECT_EQ(shown.over, "progress");
    EXPECT_TRUE(shown.progressShown);
    EXPECT_EQ(shown.progressMax, entries);
    EXPECT_EQ(shown.progressPosition, entries);
    ExpectClosed();
  }

  // The batch said it failed, with these details.
  void ExpectFailed(const std::string& details) {
    ASSERT_EQ(windows_.screen.boxes.size(), 1u);
    const ShownBox& shown = windows_.screen.boxes[0];
    EXPECT_EQ(shown.box, (Box{"Error", BoxIcon::Error, "Could not extract the file!", details}));
    EXPECT_EQ(shown.over, "progress");
    EXPECT_TRUE(shown.progressShown);
    ExpectClosed();
  }

  void ExpectClosed() {
    EXPECT_FALSE(windows_.progressFace.shown);
    EXPECT_EQ(windows_.progressFace.position, 0);
    EXPECT_TRUE(windows_.chooser.ChosenFolder().empty());
  }
};

TEST_F(BatchTest, ExtractFolderWritesEveryEntryByteForByte) {
  const StorageKinds contents;
  Load(contents.Archive().Build());
  windows_.ClickNode(1);
  ExtractFolder(Out());
  EXPECT_EQ(windows_.chooserFace.modalRuns, 1);
  EXPECT_FALSE(windows_.chooserFace.progressShownWhileModal);
  EXPECT_EQ(FilesIn(out_.path()), contents.expected);
  ExpectDone(6);
}

// Every record is read, selected or not; only the selected rows are written.
TEST_F(BatchTest, ExtractFilesWritesTheSelectedRows) {
  const StorageKinds contents;
  const std::vector<std::pair<std::vector<std::int32_t>, std::vector<std::string>>> cases = {
      {{}, {}}, {{1, 4}, {"EMPTY", "LZSS.TXT"}}, {{0, 1, 2, 3, 4, 5}, {}}};
  for (const auto& [rows, names] : cases) {
    Windows windows;
    TempDir out;
    brindle::testing::WriteFile(archives_ / "game.dat", contents.Archive().Build());
    ASSERT_TRUE(windows.Load((archives_ / "game.dat").string()));
    windows.ClickNode(1);
    windows.mainFace.selectedRows = rows;
    ASSERT_TRUE(windows.Extract(&MainWindow::ExtractSelection, out.path().string()));
    Files expected;
    for (const std::string& name : names) expected[name] = contents.expected.at(name);
    if (rows.size() == 6) expected = contents.expected;
    EXPECT_EQ(FilesIn(out.path()), expected);
    EXPECT_EQ(windows.screen.Texts(), std::vector<std::string>{"Done extracting files!"});
    EXPECT_EQ(windows.screen.boxes[0].progressPosition, 6);
  }
}

TEST_F(BatchTest, ASecondExtractionReplacesTheFirst) {
  const StorageKinds contents;
  Load(contents.Archive().Build());
  windows_.ClickNode(1);
  ExtractFolder(Out());
  for (const auto& [name, bytes] : contents.expected) {
    brindle::testing::WriteFile(out_ / name, BytesOf("stale bytes the second one must not keep"));
  }
  windows_.screen.boxes.clear();
  ExtractFolder(Out());
  EXPECT_EQ(FilesIn(out_.path()), contents.expected);
  ExpectDone(6);
}

TEST_F(BatchTest, CancellingTheChooserDoesNothingFurther) {
  const StorageKinds contents;
  Load(contents.Archive().Build());
  windows_.ClickNode(1);
  windows_.mainFace.selectedRows = {0, 1};
  for (void (MainWindow::*button)() :
       {&MainWindow::ExtractDirectory, &MainWindow::ExtractSelection}) {
    ASSERT_TRUE(windows_.Extract(button, ""));
  }
  EXPECT_EQ(windows_.chooserFace.modalRuns, 2);
  EXPECT_EQ(windows_.progressFace.shows, 1);  // the load's
  EXPECT_TRUE(windows_.screen.boxes.empty());
  EXPECT_TRUE(FilesIn(out_.path()).empty());
}

TEST_F(BatchTest, AnEmptyDirectoryIsDoneWithNothingWritten) {
  ArchiveWriter archive;
  archive.Add({"EMPTY", {}});
  Load(archive.Build());
  windows_.ClickNode(0);
  ExtractFolder(Out());
  EXPECT_TRUE(FilesIn(out_.path()).empty());
  ExpectDone(0);
}

// A name that would leave the chosen folder, or name something else than a
// file directly inside it, ends the batch before anything is written for
// it; the entries before it stay.
TEST_F(BatchTest, RefusedNamesEndTheBatch) {
  for (const std::string name : {"..", "a/b", "..\\x", "../OUTSIDE.TXT", "C:X"}) {
    SCOPED_TRACE(name);
    Windows windows;
    TempDir out;
    std::filesystem::create_directories(out / "inner" / "a");
    ArchiveWriter archive;
    archive.Add({"D",
                 {TestEntry::Plain("BEFORE.TXT", BytesOf("kept")),
                  TestEntry::Plain(name, BytesOf("refused")),
                  TestEntry::Plain("AFTER.TXT", BytesOf("never reached"))}});
    brindle::testing::WriteFile(archives_ / "game.dat", archive.Build());
    ASSERT_TRUE(windows.Load((archives_ / "game.dat").string()));
    windows.ClickNode(0);
    ASSERT_TRUE(windows.Extract(&MainWindow::ExtractDirectory, (out / "inner").string()));
    EXPECT_EQ(FilesIn(out / "inner"), (Files{{"BEFORE.TXT", BytesOf("kept")}}));
    EXPECT_TRUE(FilesIn(out.path()).empty());
    EXPECT_TRUE(FilesIn(out / "inner" / "a").empty());
    EXPECT_EQ(windows.screen.Texts(), std::vector<std::string>{"Could not extract the file!"});
  }
}

TEST_F(BatchTest, ArchiveCutInsideAnEntryKeepsTheFilesBefore) {
  const Bytes first = brindle::testing::WordText(5000, 3), second = Pattern(100000);
  ArchiveWriter archive;
  archive.Add({"D", {TestEntry::Plain("ONE.TXT", first), TestEntry::Plain("TWO.BIN", second)}});
  Bytes bytes = archive.Build();
  bytes.resize(bytes.size() - 30000);  // TWO.BIN's data is last
  Load(bytes);
  windows_.ClickNode(0);
  ExtractFolder(Out());
  EXPECT_EQ(FilesIn(out_.path()), (Files{{"ONE.TXT", first}}));
  ExpectFailed("Directory: d\nEntry 2: TWO.BIN\nRead beyond end of file");
}

struct OtherFailure {
  const char* name;
  Bytes archive;
  bool clickNode;
  std::string details;
};

class OtherFailureTest : public BatchTest, public ::testing::WithParamInterface<OtherFailure> {};

TEST_P(OtherFailureTest, EndsTheBatchWithItsPlace) {
  const OtherFailure& failure = GetParam();
  Load(failure.archive);
  if (failure.clickNode) {
    // A listing that fails on its own gives its own report, not the batch's.
    windows_.ClickNode(0);
    windows_.screen.boxes.clear();
  }
  ExtractFolder(Out());
  EXPECT_TRUE(FilesIn(out_.path()).empty());
  ExpectFailed(failure.details);
}

OtherFailure NoNodeSelected() {
  ArchiveWriter archive;
  archive.Add({"D", {TestEntry::Plain("A.TXT", BytesOf("a"))}});
  return {"NoNodeSelected", archive.Build(), false, "Directory: \nNo directory is selected"};
}

// The three words behind the count are read, so a block head cut by the end
// of the archive fails although the directory has no entries.
OtherFailure BlockHeadCut() {
  ArchiveWriter archive;
  archive.Add({"EMPTY", {}});
  Bytes bytes = archive.Build();
  bytes.resize(bytes.size() - 4);
  return {"BlockHeadCut", bytes, true, "Directory: empty\nRead beyond end of file"};
}

OtherFailure NegativeEntryCount() {
  ArchiveWriter archive;
  TestDirectory directory{"NEG", {}};
  directory.entryCount = -1;
  archive.Add(directory);
  return {"NegativeEntryCount", archive.Build(), true,
          "Directory: neg\nValue must be between 1 and 2147483647"};
}

// A record cut inside its tail: the entry has no name yet.
OtherFailure RecordCut() {
  ArchiveWriter archive;
  archive.Add({"D", {TestEntry::Plain("A.TXT", {})}});
  Bytes bytes = archive.Build();
  bytes.resize(bytes.size() - 3);
  return {"RecordCut", bytes, true, "Directory: d\nEntry 1\nRead beyond end of file"};
}

INSTANTIATE_TEST_SUITE_P(Batches, OtherFailureTest,
                         ::testing::Values(NoNodeSelected(), BlockHeadCut(), NegativeEntryCount(),
                                           RecordCut()),
                         [](const auto& info) { return std::string(info.param.name); });

// "Extract folder" takes the directory selected in the tree; "Extract
// file(s)" the rows of the directory the list shows, whatever the tree's
// selection has moved to since.
TEST_F(BatchTest, TheTreesDirectoryIsExtractedAndTheListsRowsAreItsOwn) {
  ArchiveWriter archive;
  archive.Add({"LISTED", {TestEntry::Plain("L1", BytesOf("l1")), TestEntry::Plain("L2", {})}});
  archive.Add({"CHOSEN",
               {TestEntry::Plain("C1", BytesOf("c1")), TestEntry::Plain("C2", BytesOf("c2")),
                TestEntry::Plain("C3", BytesOf("c3"))}});
  Load(archive.Build());
  windows_.ClickNode(0);
  windows_.mainFace.selectedNode = 1;  // moved with the keyboard: not listed
  ExtractFolder(Out());
  EXPECT_EQ(FilesIn(out_.path()),
            (Files{{"C1", BytesOf("c1")}, {"C2", BytesOf("c2")}, {"C3", BytesOf("c3")}}));
  ExpectDone(3);

  for (const char* name : {"C1", "C2", "C3"}) std::filesystem::remove(out_ / name);
  windows_.screen.boxes.clear();
  windows_.mainFace.selectedRows = {1};
  ExtractFiles(Out());
  EXPECT_EQ(FilesIn(out_.path()), (Files{{"L2", {}}}));
  ExpectDone(2);
}

// The gauge moves while the batch runs on the worker, Escape stops it once
// the entry being written is complete, and what was written stays. A load
// is not stopped by Escape.
TEST_F(BatchTest, EscapeStopsTheExtractionAfterTheCurrentEntry) {
  const ManyEntries many;
  uitest::ReadGate gate;
  windows_.main.SetArchiveOpener([&gate](const std::string& path) {
    return std::make_unique<uitest::GatedSource>(brindle::FileSource::Open(path), gate);
  });
  brindle::testing::WriteFile(archives_ / "game.dat", many.archive.Build());
  windows_.mainFace.archiveAnswers.push_back((archives_ / "game.dat").string());
  gate.Close();
  windows_.main.LoadArchive();
  windows_.progress.EscapePressed();
  gate.Open();
  ASSERT_TRUE(windows_.WaitForCommand());
  ASSERT_TRUE(windows_.screen.boxes.empty());
  ASSERT_EQ(windows_.mainFace.tree, std::vector<std::string>{"many"});
  windows_.ClickNode(0);

  gate.Close();
  windows_.chooserFace.whileShown = [this](FolderChooser& shown) {
    shown.OpenFolder(Out());
    shown.SelectFolder();
  };
  windows_.main.ExtractDirectory();
  ASSERT_TRUE(windows_.main.CommandRunning());
  EXPECT_TRUE(windows_.progressFace.ticking);
  // The worker reads the archive in large pieces, several entries at a
  // time: it is let through one read at a time until the gauge has shown
  // three positions on the way.
  std::vector<std::int32_t> positions;
  while (positions.size() < 3) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!gate.Parked()) {
      ASSERT_LT(std::chrono::steady_clock::now(), deadline);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    windows_.progress.Tick();
    const std::int32_t shown = windows_.progressFace.position;
    if (shown > 0 && (positions.empty() || positions.back() != shown)) positions.push_back(shown);
    if (positions.size() == 3) break;
    gate.Allow(1);
  }
  EXPECT_EQ(windows_.progressFace.maximum, ManyEntries::kCount);
  EXPECT_LT(positions.back(), ManyEntries::kCount);
  const std::int32_t current = windows_.progressFace.position;
  windows_.progress.EscapePressed();
  gate.Open();
  ASSERT_TRUE(windows_.WaitForCommand());

  ASSERT_EQ(windows_.screen.boxes.size(), 1u);
  EXPECT_EQ(windows_.screen.boxes[0].box,
            (Box{"Information", BoxIcon::Information, "Extraction stopped.", ""}));
  EXPECT_EQ(windows_.screen.boxes[0].over, "progress");
  const Files written = FilesIn(out_.path());
  EXPECT_EQ(static_cast<std::int32_t>(written.size()), current);
  for (const auto& [name, bytes] : written) EXPECT_EQ(bytes, many.expected.at(name));
  ExpectClosed();
}

// A double click writes its row's entry into the window's own temporary
// folder, as "Extract file(s)" writes it, and hands that file to the
// desktop; the folder goes with the window. A refused name is refused here
// too, and nothing is opened.
TEST_F(BatchTest, DoubleClickOpensTheEntryFromAPrivateFolder) {
  ArchiveWriter archive;
  archive.Add({"Data",
               {TestEntry::Plain("ONE.TXT", BytesOf("first entry")),
                TestEntry::Plain("TWO.BIN", BytesOf("second\r\nentry\xff")),
                TestEntry::Plain("..", BytesOf("escape"))}});
  std::string folder;
  {
    Windows windows;
    brindle::testing::WriteFile(archives_ / "open.dat", archive.Build());
    ASSERT_TRUE(windows.Load((archives_ / "open.dat").string()));
    windows.main.OpenEntry(0);  // nothing listed yet
    EXPECT_FALSE(windows.main.CommandRunning());
    windows.ClickNode(0);

    windows.main.OpenEntry(1);
    ASSERT_TRUE(windows.WaitForCommand());
    EXPECT_TRUE(windows.screen.boxes.empty());
    ASSERT_EQ(windows.mainFace.openedFiles.size(), 1u);
    const std::filesystem::path opened = windows.mainFace.openedFiles[0];
    EXPECT_EQ(opened.filename(), "TWO.BIN");
    folder = opened.parent_path().string();
    EXPECT_EQ(FilesIn(folder), (Files{{"TWO.BIN", BytesOf("second\r\nentry\xff")}}));
    EXPECT_NE(folder.rfind(archives_.path().string(), 0), 0u);
    EXPECT_FALSE(windows.progressFace.shown);

    windows.main.OpenEntry(2);
    ASSERT_TRUE(windows.WaitForCommand());
    EXPECT_EQ(windows.screen.Texts(), std::vector<std::string>{"Could not extract the file!"});
    EXPECT_EQ(windows.mainFace.openedFiles.size(), 1u);

    // A program that could not be started: the box says so.
    windows.mainFace.openResults = {OpenResult::Failed};
    windows.main.OpenEntry(0);
    ASSERT_TRUE(windows.WaitForCommand());
    ASSERT_EQ(windows.screen.boxes.size(), 2u);
    EXPECT_EQ(windows.screen.boxes[1].box.details, "Directory: data\nNo application opens ONE.TXT");

    // No program is set for its type: the file was written, so no failure
    // is shown; the question offers its folder, which is shown on Yes and
    // left alone on No.
    for (const bool yes : {true, false}) {
      SCOPED_TRACE(yes);
      windows.mainFace.openResults = {OpenResult::NoProgram};
      windows.mainFace.answers = {yes};
      windows.mainFace.questions.clear();
      windows.mainFace.openedFiles.clear();
      windows.main.OpenEntry(0);
      ASSERT_TRUE(windows.WaitForCommand());
      EXPECT_EQ(windows.screen.boxes.size(), 2u);
      const Question offer{"Open",
                           "ONE.TXT: no program is set to open files of this type.\nShow the "
                           "folder that holds it?"};
      EXPECT_EQ(windows.mainFace.questions, std::vector<Question>{offer});
      EXPECT_EQ(windows.mainFace.openedFiles,
                yes ? std::vector<std::string>{folder} : std::vector<std::string>{});
      EXPECT_EQ(FilesIn(folder).count("ONE.TXT"), 1u);
    }
  }
  EXPECT_FALSE(std::filesystem::exists(folder));
}

// Selected rows dragged out are written into a new folder inside the
// private folder, and exactly those files are dragged, after the progress
// window has gone. A selection holding a refused name drags nothing.
TEST_F(BatchTest, DragOutCarriesTheSelectedEntriesAsFiles) {
  const Bytes third = BytesOf("third, packed, and packed again, packed");
  ArchiveWriter archive;
  archive.Add(
      {"Data",
       {TestEntry::Plain("ONE.TXT", BytesOf("first entry")),
        TestEntry::Plain("TWO.BIN", BytesOf("second")), TestEntry::Plain("..", BytesOf("escape")),
        TestEntry::Chunked("THREE.TXT", brindle::testing::LzssChunks(third),
                           static_cast<std::int32_t>(third.size())),
        TestEntry::Plain("CAF\xC9.TXT", BytesOf("Latin-1 name"))}});
  Load(archive.Build());
  windows_.ClickNode(0);
  windows_.main.DragOut();  // nothing selected: no drag
  EXPECT_FALSE(windows_.main.CommandRunning());

  windows_.mainFace.selectedRows = {0, 3, 4};
  windows_.main.DragOut();
  ASSERT_TRUE(windows_.WaitForCommand());
  EXPECT_TRUE(windows_.screen.boxes.empty());
  ASSERT_EQ(windows_.mainFace.draggedFiles.size(), 1u);
  EXPECT_FALSE(windows_.mainFace.progressShownAtDrag);
  Files dragged;
  for (const std::string& path : windows_.mainFace.draggedFiles[0]) {
    // The name by its bytes: a path's own conversion would make it UTF-8.
    dragged[path.substr(path.find_last_of("/\\") + 1)] = brindle::testing::ReadFile(path);
  }
  EXPECT_EQ(dragged, (Files{{"CAF\xC9.TXT", BytesOf("Latin-1 name")},
                            {"ONE.TXT", BytesOf("first entry")},
                            {"THREE.TXT", third}}));

  // A second drag carries only its own files.
  windows_.mainFace.selectedRows = {1};
  windows_.main.DragOut();
  ASSERT_TRUE(windows_.WaitForCommand());
  ASSERT_EQ(windows_.mainFace.draggedFiles.size(), 2u);
  ASSERT_EQ(windows_.mainFace.draggedFiles[1].size(), 1u);
  EXPECT_EQ(std::filesystem::path(windows_.mainFace.draggedFiles[1][0]).filename(), "TWO.BIN");

  windows_.mainFace.selectedRows = {1, 2};
  windows_.main.DragOut();
  ASSERT_TRUE(windows_.WaitForCommand());
  EXPECT_EQ(windows_.screen.Texts(), std::vector<std::string>{"Could not extract the file!"});
  EXPECT_EQ(windows_.mainFace.draggedFiles.size(), 2u);
}

}  // namespace
