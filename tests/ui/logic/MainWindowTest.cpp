// The main window's logic through a fake face: loading, listing, the
// failures that go to the error report, About and Exit.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/ArchiveWriter.h"
#include "ui/WindowArchives.h"
#include "ui/logic/FakeFaces.h"

namespace {

using brindle::ListedEntry;
using brindle::testing::ArchiveWriter;
using brindle::testing::Bytes;
using brindle::testing::BytesOf;
using brindle::testing::TempDir;
using brindle::testing::TestDirectory;
using brindle::testing::TestEntry;
using namespace logictest;

using windowtest::EndsInsideTheNames;
using windowtest::Listed;
using windowtest::WithDirectoryCount;

// The names as the tree gets them, in lower case; the byte 0xC9 stays as it is. A hex escape takes
// in as many hex digits as follow it, and t is none, so "\xC9t" is two characters; a letter from a
// to f there would need the literal split.
const std::vector<std::string> ListedTree = {"abc\\xyz1", "data", "empty", "\xC9t\xC9"};
// Each row is a name, then the type, the offset in hexadecimal and the size as a signed decimal,
// so a size of -5 is shown as it stands. The order is that of the directory's entries.
const std::vector<ListedEntry> ListedRows = {
    {"Mixed.Case", {{"Plain", "00FF", "10"}}},
    {"LZ.BIN", {{"LZSS", "10000", "300"}}},
    {"\xC9T\xC9.TXT", {{"LZSS", "FFFFFFFF", "-5"}}},
};

class MainWindowTest : public ::testing::Test {
 protected:
  // Declared before windows_ and so destroyed after it: a window that still has an archive loaded
  // goes before the folder holding the file.
  TempDir folder_;
  Windows windows_;

  std::string Write(const std::string& name, const Bytes& bytes) {
    brindle::testing::WriteFile(folder_ / name, bytes);
    return (folder_ / name).string();
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const ListedEntry& row : windows_.mainFace.rows) names.push_back(row.fileName);
    return names;
  }
};

TEST_F(MainWindowTest, LoadFillsTheTreeUnderTheProgressWindowAndEnablesExtraction) {
  ASSERT_TRUE(windows_.Load(Write("listed.dat", Listed().Build())));
  EXPECT_EQ(windows_.mainFace.openDialogRuns, 1);
  EXPECT_TRUE(windows_.screen.boxes.empty());
  EXPECT_EQ(windows_.mainFace.tree, ListedTree);
  // The face counts how often it was shown and also keeps its present state; the two together tell
  // that the window came up once and went away again.
  EXPECT_EQ(windows_.progressFace.shows, 1);
  EXPECT_FALSE(windows_.progressFace.shown);
  EXPECT_FALSE(windows_.progressFace.ticking);
  // One step per name and one per block, all of them done.
  EXPECT_EQ(windows_.progressFace.maximum, 8);
  // Four names and four blocks make 4 + 4 = 8; a position equal to the maximum means that no step
  // was left out.
  EXPECT_EQ(windows_.progressFace.position, 8);
  EXPECT_TRUE(windows_.mainFace.button4);
  EXPECT_TRUE(windows_.mainFace.button5);
  EXPECT_TRUE(windows_.main.Archive().Loaded());
  // A load fills the tree only. The rows wait for a click on a node.
  EXPECT_TRUE(windows_.mainFace.rows.empty());
}

TEST_F(MainWindowTest, ClickListsTheDirectoryWithTheGaugeOverTheLabel) {
  ASSERT_TRUE(windows_.Load(Write("listed.dat", Listed().Build())));
  windows_.ClickNode(0);
  EXPECT_EQ(windows_.mainFace.rows, ListedRows);
  // An assertion that stops the test, since the loop below indexes the moments and a shorter
  // vector would be read past its end.
  ASSERT_EQ(windows_.mainFace.rowMoments.size(), 3u);
  for (std::size_t k = 0; k < 3; ++k) {
    // The window as it stood when row k came in. The old label is still there, and the gauge
    // already counts the row: 1 for the first, 3 of 3 for the last.
    const FakeMainFace::RowMoment& moment = windows_.mainFace.rowMoments[k];
    EXPECT_EQ(moment.label, "Clearing list...");
    EXPECT_TRUE(moment.gaugeShown);
    EXPECT_EQ(moment.gaugeMax, 3);
    EXPECT_EQ(moment.gaugePosition, static_cast<std::int32_t>(k + 1));
  }
  EXPECT_EQ(windows_.mainFace.label, "3 files in this folder");
  EXPECT_FALSE(windows_.mainFace.gaugeShown);
  EXPECT_EQ(windows_.mainFace.gaugePosition, 0);

  // Node 2 is "empty". A directory without entries still gets a counted label, unlike a click with
  // no node selected, which leaves the label blank.
  windows_.ClickNode(2);
  EXPECT_TRUE(windows_.mainFace.rows.empty());
  EXPECT_EQ(windows_.mainFace.label, "0 files in this folder");
  EXPECT_TRUE(windows_.screen.boxes.empty());
}

// The check box is read at each click, not when it changes.
TEST_F(MainWindowTest, ExtendedInformationIsReadAtEachClick) {
  ASSERT_TRUE(windows_.Load(Write("listed.dat", Listed().Build())));
  windows_.mainFace.extended = false;
  windows_.ClickNode(0);
  // The empty braces make an optional without a value, so the row has no information at all rather
  // than three empty texts. The outer parentheses keep the commas inside the braces from splitting
  // the macro's arguments.
  EXPECT_EQ(windows_.mainFace.rows,
            (std::vector<ListedEntry>{{"Mixed.Case", {}}, {"LZ.BIN", {}}, {"\xC9T\xC9.TXT", {}}}));
  EXPECT_EQ(windows_.mainFace.label, "3 files in this folder");
  windows_.mainFace.extended = true;
  windows_.ClickNode(0);
  EXPECT_EQ(windows_.mainFace.rows, ListedRows);
}

// Before a load a click does nothing at all; after one, a click with no node
// selected empties the list and the label, and nothing fails.
TEST_F(MainWindowTest, ClickWithNoNodeSelectedEmptiesTheLabel) {
  // A text the window never writes itself, so that a label left alone can be told from one that
  // was emptied.
  windows_.mainFace.label = "untouched";
  windows_.ClickNode(-1);
  EXPECT_EQ(windows_.mainFace.label, "untouched");

  ASSERT_TRUE(windows_.Load(Write("listed.dat", Listed().Build())));
  windows_.ClickNode(0);
  ASSERT_TRUE(windows_.Load(Write("second.dat", Listed().Build())));
  // The label keeps the last count until the next click.
  EXPECT_EQ(windows_.mainFace.label, "3 files in this folder");
  EXPECT_TRUE(windows_.mainFace.rows.empty());
  // The second load replaces the nodes: the four names are there once, not twice.
  EXPECT_EQ(windows_.mainFace.tree, ListedTree);

  windows_.ClickNode(-1);
  EXPECT_TRUE(windows_.mainFace.rows.empty());
  EXPECT_EQ(windows_.mainFace.label, "");
  EXPECT_FALSE(windows_.mainFace.gaugeShown);
  EXPECT_TRUE(windows_.screen.boxes.empty());
}

TEST_F(MainWindowTest, CancellingTheFileDialogChangesNothing) {
  ASSERT_TRUE(windows_.Load(Write("listed.dat", Listed().Build())));
  windows_.ClickNode(0);
  // An empty answer stands for the dialog being dismissed. LoadArchive is called directly here,
  // and no command is running when it returns, so there is nothing to wait for.
  windows_.mainFace.archiveAnswers.push_back(std::nullopt);
  windows_.main.LoadArchive();
  EXPECT_FALSE(windows_.main.CommandRunning());
  // The dialog ran twice but the progress window showed once: the cancelled run ended before any
  // work began.
  EXPECT_EQ(windows_.mainFace.openDialogRuns, 2);
  EXPECT_EQ(windows_.progressFace.shows, 1);
  EXPECT_EQ(windows_.mainFace.tree, ListedTree);
  EXPECT_EQ(windows_.mainFace.rows, ListedRows);
  EXPECT_TRUE(windows_.main.Archive().Loaded());
  EXPECT_TRUE(windows_.screen.boxes.empty());
}

TEST_F(MainWindowTest, ArchiveWithoutDirectoriesLoadsAndEnablesExtraction) {
  ASSERT_TRUE(windows_.Load(Write("none.dat", WithDirectoryCount(0))));
  EXPECT_TRUE(windows_.mainFace.tree.empty());
  EXPECT_TRUE(windows_.mainFace.button4);
  // No names and no blocks give the gauge nothing to count, yet this is a good load: the buttons
  // are enabled and nothing is reported.
  EXPECT_EQ(windows_.progressFace.maximum, 0);
  EXPECT_TRUE(windows_.screen.boxes.empty());
}

// One way for a load to fail, with what it leaves behind: the names already in the tree, and
// whether the archive still counts as loaded. Of the cases below only the missing file leaves it
// not loaded; the others fail after the file was opened.
struct FailedLoad {
  // Becomes the end of the test's name, so it must be unique among the cases and hold only
  // letters, digits and underscores.
  const char* name;
  std::optional<Bytes> bytes;  // nothing: the file is missing
  std::string report;
  std::vector<std::string> tree;
  bool loaded;
};

class FailedLoadTest : public MainWindowTest, public ::testing::WithParamInterface<FailedLoad> {};

// The failure goes to the error report over the progress window, which then
// closes; the extraction buttons keep their state; the next load starts
// afresh.
TEST_P(FailedLoadTest, GoesToTheErrorReportOverTheProgressWindow) {
  const FailedLoad& failed = GetParam();
  const std::string path =
      failed.bytes ? Write("archive.dat", *failed.bytes) : (folder_ / "missing.dat").string();
  // True means that the command came to its end, not that the archive was good; the failure shows
  // only in the box.
  ASSERT_TRUE(windows_.Load(path));
  ASSERT_EQ(windows_.screen.boxes.size(), 1u);
  const ShownBox& shown = windows_.screen.boxes[0];
  EXPECT_EQ(shown.box, (Box{"Dunmarrow 1 Brindle!", BoxIcon::Error, failed.report, ""}));
  EXPECT_EQ(shown.over, "progress");
  // Recorded while the box was up, whereas the next check looks at the window after the command
  // has ended.
  EXPECT_TRUE(shown.progressShown);
  EXPECT_FALSE(windows_.progressFace.shown);
  EXPECT_EQ(windows_.mainFace.tree, failed.tree);
  EXPECT_EQ(windows_.main.Archive().Loaded(), failed.loaded);
  // No earlier load had enabled the buttons in this test, so keeping their state means that they
  // stay disabled.
  EXPECT_FALSE(windows_.mainFace.button4);
  EXPECT_FALSE(windows_.mainFace.button5);

  ASSERT_TRUE(windows_.Load(Write("listed.dat", Listed().Build())));
  EXPECT_EQ(windows_.screen.boxes.size(), 1u);
  EXPECT_EQ(windows_.mainFace.tree, ListedTree);
  EXPECT_TRUE(windows_.mainFace.button4);
}

// In "EndsInsideTheNames" the two names read before the end stay in the tree. The counts -1 and
// 10001 are refused before a name is added; 10001 is one past the limit of 10000.
INSTANTIATE_TEST_SUITE_P(
    Loads, FailedLoadTest,
    ::testing::Values(FailedLoad{"MissingFile", std::nullopt, "File not found.", {}, false},
                      FailedLoad{"EndsInsideTheNames",
                                 EndsInsideTheNames(),
                                 "Read beyond end of file.",
                                 {"first", "second"},
                                 true},
                      FailedLoad{"NegativeCount",
                                 WithDirectoryCount(-1),
                                 "Value must be between 1 and 2147483647.",
                                 {},
                                 true},
                      FailedLoad{"TooManyDirectories",
                                 WithDirectoryCount(10001),
                                 "Too many directories: 10001 (at most 10000)",
                                 {},
                                 true}),
    [](const auto& info) { return std::string(info.param.name); });

// A failed load keeps the buttons a good load enabled; its directories have
// no block position, so listing one fails and leaves the label empty.
TEST_F(MainWindowTest, FailedLoadKeepsTheButtonsAndItsDirectoriesFailToList) {
  ASSERT_TRUE(windows_.Load(Write("listed.dat", Listed().Build())));
  windows_.ClickNode(0);
  ASSERT_TRUE(windows_.Load(Write("short.dat", EndsInsideTheNames())));
  EXPECT_EQ(windows_.screen.Texts(), std::vector<std::string>{"Read beyond end of file."});
  EXPECT_TRUE(windows_.mainFace.button4);
  EXPECT_TRUE(windows_.mainFace.rows.empty());
  EXPECT_EQ(windows_.mainFace.tree, (std::vector<std::string>{"first", "second"}));

  windows_.ClickNode(0);
  // Texts() gives every box since the start, so the report of the load comes before that of the
  // click.
  EXPECT_EQ(
      windows_.screen.Texts(),
      (std::vector<std::string>{"Read beyond end of file.",
                                "The directory index is incomplete; load the archive again."}));
  // Listing runs without the progress window, so its report stands over the main window.
  EXPECT_EQ(windows_.screen.boxes[1].over, "main");
  EXPECT_EQ(windows_.mainFace.label, "");
}

// A negative EntryCount fails the listing: no "Clearing list..." and no
// gauge are left behind, and the next click lists again.
TEST_F(MainWindowTest, FailedListingEmptiesTheLabelAndHidesTheGauge) {
  ArchiveWriter archive;
  TestDirectory negative{"NEGATIVE", {}};
  // Given apart from the entries, of which there are none. The load reports nothing, as the single
  // box checked below shows; the count matters only when node 1 is clicked.
  negative.entryCount = -1;
  archive.Add({"FINE", {TestEntry::Plain("A", {})}}).Add(negative);
  ASSERT_TRUE(windows_.Load(Write("negative.dat", archive.Build())));
  windows_.ClickNode(1);
  EXPECT_EQ(windows_.screen.Texts(),
            std::vector<std::string>{"Value must be between 1 and 2147483647."});
  EXPECT_EQ(windows_.mainFace.label, "");
  EXPECT_FALSE(windows_.mainFace.gaugeShown);
  EXPECT_TRUE(windows_.mainFace.rows.empty());

  windows_.ClickNode(0);
  EXPECT_EQ(windows_.mainFace.rows.size(), 1u);
  // The wording is the same for one file as for many.
  EXPECT_EQ(windows_.mainFace.label, "1 files in this folder");
}

// An extended listing of a record cut behind its name still shows that
// entry's row, with its name only, before the report.
TEST_F(MainWindowTest, RecordCutBehindItsNameKeepsItsRow) {
  ArchiveWriter archive;
  archive.Add({"DIR", {TestEntry::Plain("FIRST", {}), TestEntry::Plain("SECOND", {})}});
  Bytes bytes = archive.Build();
  // Takes the end off the last record, SECOND. The cut falls behind its name, so the name can
  // still be read but the type, offset and size cannot. Both entries are without data, which keeps
  // the records at the end of the file.
  bytes.resize(bytes.size() - 3);
  ASSERT_TRUE(windows_.Load(Write("cut.dat", bytes)));
  windows_.ClickNode(0);
  EXPECT_EQ(windows_.screen.Texts(), std::vector<std::string>{"Read beyond end of file."});
  ASSERT_EQ(windows_.mainFace.rows.size(), 2u);
  EXPECT_EQ(windows_.mainFace.rows[0].fileName, "FIRST");
  EXPECT_EQ(windows_.mainFace.rows[1], (ListedEntry{"SECOND", std::nullopt}));
}

// A file dropped on the window or named on the command line loads as "Load
// DAT" does, with the same report for a bad one.
TEST_F(MainWindowTest, ArchiveGivenByPathLoadsAsLoadDatDoes) {
  EXPECT_TRUE(windows_.main.TakesDrop());
  windows_.main.LoadArchiveFile(Write("listed.dat", Listed().Build()));
  // Must be checked before the wait: LoadArchiveFile returns while the load is still running, and
  // no drop is taken until it is done.
  EXPECT_FALSE(windows_.main.TakesDrop());
  ASSERT_TRUE(windows_.WaitForCommand());
  EXPECT_EQ(windows_.mainFace.tree, ListedTree);
  EXPECT_EQ(windows_.mainFace.openDialogRuns, 0);

  windows_.main.LoadArchiveFile((folder_ / "gone.dat").string());
  ASSERT_TRUE(windows_.WaitForCommand());
  EXPECT_EQ(windows_.screen.Texts(), std::vector<std::string>{"File not found."});
  EXPECT_EQ(windows_.screen.boxes[0].over, "progress");
  // The failed load has also cleared the nodes of the archive loaded before it.
  EXPECT_TRUE(windows_.mainFace.tree.empty());
}

TEST_F(MainWindowTest, AboutShowsTheAboutBoxAndItsButtonClosesIt) {
  // The fake face returns from its modal run at once with the box still open, so the test can
  // press the button afterwards.
  windows_.main.ShowAbout();
  EXPECT_EQ(windows_.aboutFace.modalRuns, 1);
  EXPECT_TRUE(windows_.aboutFace.open);
  windows_.about.Close();
  EXPECT_FALSE(windows_.aboutFace.open);
}

TEST_F(MainWindowTest, ExitClosesTheArchiveAndEndsTheProgram) {
  // Loaded first, so that the check after Exit shows the archive being closed and not merely one
  // that was never there.
  ASSERT_TRUE(windows_.Load(Write("listed.dat", Listed().Build())));
  windows_.main.Exit();
  EXPECT_FALSE(windows_.main.Archive().Loaded());
  EXPECT_TRUE(windows_.mainFace.ended);
  EXPECT_TRUE(windows_.screen.boxes.empty());
}

}  // namespace
