// The folder chooser's logic through a fake face, inside a temporary folder;
// fake drives are mounted at folders inside it, so a drive's root can be
// created in. The drive rules and the placement are plain functions.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "archive/platform/FolderPaths.h"
#include "support/ArchiveWriter.h"
#include "support/Platform.h"
#include "ui/logic/Drives.h"
#include "ui/logic/FakeFaces.h"
#include "ui/logic/Placement.h"

namespace {

namespace fs = std::filesystem;
using brindle::ChildFolder;
using brindle::RootFolder;
using brindle::testing::TempDir;
using namespace logictest;

Drive FakeDrive(const fs::path& mountPoint) {
  return {mountPoint.string(), "", DriveKind::Fixed};
}

class FolderChooserTest : public ::testing::Test {
 protected:
  TempDir temp_;
  fs::path base_ = fs::canonical(temp_.path());

  // The four windows with the chooser over `drives`, started in `start`.
  std::unique_ptr<Windows> Open(const std::vector<Drive>& drives, const fs::path& start) {
    auto windows = std::make_unique<Windows>(drives);
    fs::current_path(start);
    windows->chooser.Start();
    return windows;
  }

  static std::string Path(const fs::path& path) { return path.string(); }
};

TEST(DriveTextTest, IsTheMountPointThenTheLabelInBrackets) {
  EXPECT_EQ(DriveText({"/", "", DriveKind::Fixed}), "/");
  EXPECT_EQ(DriveText({"/media/usb", "STICK", DriveKind::Removable}), "/media/usb [STICK]");
  EXPECT_EQ(DriveText({"C:\\", "Windows", DriveKind::Fixed}), "C:\\ [Windows]");
}

TEST_F(FolderChooserTest, StartsAtTheCurrentFolderWithItsPathAndTheFoldersInside) {
  for (const char* folder : {"dri", "drive/sub/deep/c", "drive/sub/deep/A2", "drive/sub/deep/b"}) {
    fs::create_directories(base_ / folder);
  }
  const fs::path drive = base_ / "drive";
  auto windows = Open({{"/", "", DriveKind::Fixed}, FakeDrive(base_ / "dri"), FakeDrive(drive)},
                      drive / "sub" / "deep");
  const FolderChooser& chooser = windows->chooser;

  EXPECT_EQ(windows->chooserFace.shownDrives.size(), 3u);
  EXPECT_EQ(windows->chooserFace.shownDrive, 2);
  EXPECT_EQ(chooser.CurrentFolder(), Path(drive / "sub" / "deep"));
  const std::string root = RootFolder(Path(drive));
  EXPECT_EQ(chooser.Items(), (std::vector<FolderItem>{
                                 {root, root, 0, true},
                                 {Path(drive / "sub"), "sub", 1, true},
                                 {Path(drive / "sub" / "deep"), "deep", 2, true},
                                 // In the face's order (here by bytes).
                                 {Path(drive / "sub" / "deep" / "A2"), "A2", 3, false},
                                 {Path(drive / "sub" / "deep" / "b"), "b", 3, false},
                                 {Path(drive / "sub" / "deep" / "c"), "c", 3, false},
                             }));
  EXPECT_EQ(chooser.CurrentFolderRow(), 2);
  EXPECT_EQ(windows->chooserFace.currentRow, 2);
  EXPECT_EQ(windows->chooserFace.items, chooser.Items());
}

// A drive that fails to open is reported by its name; the list and the drive
// selector stay where they were, and "Select" then chooses the old folder.
TEST_F(FolderChooserTest, FailedDriveChangeKeepsTheList) {
  fs::create_directories(base_ / "A" / "sub");
  brindle::testing::WriteFile(base_ / "plain-file", {});
  auto windows =
      Open({FakeDrive(base_ / "A"), FakeDrive(base_ / "missing"), FakeDrive(base_ / "plain-file")},
           base_ / "A" / "sub");
  FolderChooser& chooser = windows->chooser;

  const std::string missing = DriveText(windows->chooserFace.shownDrives[1]);
  const std::string plainFile = DriveText(windows->chooserFace.shownDrives[2]);
  EXPECT_EQ(windows->chooserFace.shownDrive, 0);
  // The selector shows the drive picked before the logic hears of it.
  for (const int picked : {1, 2}) {
    windows->chooserFace.shownDrive = picked;
    chooser.ChangeDrive(picked);
    EXPECT_EQ(windows->chooserFace.shownDrive, 0);
  }
  const std::vector<std::string> texts = windows->screen.Texts();
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0], "An error has raised! \n" + missing + ": File not found");
  // Linux: ENOTDIR; Windows names the same condition its own way.
  EXPECT_TRUE(texts[1].starts_with("An error has raised! \n" + plainFile + ": "));
  if (!brindle::testing::OnWindows) {
    EXPECT_EQ(texts[1], "An error has raised! \n" + plainFile + ": Invalid filename");
  }
  for (const ShownBox& shown : windows->screen.boxes) {
    EXPECT_EQ(shown.box.title, "Error");
    EXPECT_EQ(shown.box.icon, BoxIcon::Error);
    EXPECT_EQ(shown.over, "chooser");
  }
  EXPECT_EQ(chooser.CurrentFolder(), Path(base_ / "A" / "sub"));
  EXPECT_EQ(fs::current_path(), base_ / "A" / "sub");

  windows->chooserFace.whileShown = [](FolderChooser& shown) { shown.SelectFolder(); };
  EXPECT_EQ(chooser.Choose(), Path(base_ / "A" / "sub"));
}

// A drive opens at the folder last current on it, or at its root the first
// time.
TEST_F(FolderChooserTest, DriveChangeGoesToTheFolderLastCurrentOnThatDrive) {
  fs::create_directories(base_ / "A" / "sub");
  fs::create_directories(base_ / "B" / "x");
  auto windows = Open({FakeDrive(base_ / "A"), FakeDrive(base_ / "B")}, base_ / "A" / "sub");
  FolderChooser& chooser = windows->chooser;

  chooser.ChangeDrive(1);
  EXPECT_EQ(chooser.CurrentFolder(), RootFolder(Path(base_ / "B")));
  EXPECT_EQ(fs::current_path(), base_ / "B");
  chooser.EnterFolder(chooser.CurrentFolderRow() + 1);  // "x"
  EXPECT_EQ(chooser.CurrentFolder(), Path(base_ / "B" / "x"));

  chooser.ChangeDrive(0);
  EXPECT_EQ(chooser.CurrentFolder(), Path(base_ / "A" / "sub"));
  chooser.ChangeDrive(1);
  EXPECT_EQ(chooser.CurrentFolder(), Path(base_ / "B" / "x"));
  // An ancestor on the path opens too: here the drive's root.
  chooser.EnterFolder(0);
  EXPECT_EQ(chooser.CurrentFolder(), RootFolder(Path(base_ / "B")));
  EXPECT_TRUE(windows->screen.boxes.empty());
}

struct NewFolder {
  const char* name;
  bool atRoot;
  std::vector<std::string> existing;
  std::optional<std::string> answer;  // nothing: the prompt was dismissed
  std::string created;                // empty when the creation is refused
};

class NewFolderTest : public FolderChooserTest, public ::testing::WithParamInterface<NewFolder> {};

// "New Folder" makes exactly one folder inside the current one and moves
// there; a dismissed prompt makes "New Folder"; anything else is refused
// with "Could not create folder!" and the list stays.
TEST_P(NewFolderTest, IsCreatedInsideTheCurrentOne) {
  const NewFolder& test = GetParam();
  const fs::path mount = base_ / "drive";
  const fs::path start = test.atRoot ? mount : mount / "sub";
  fs::create_directories(start);
  for (const std::string& folder : test.existing) fs::create_directories(start / folder);
  auto windows = Open({FakeDrive(mount)}, start);
  FolderChooser& chooser = windows->chooser;
  const std::string startFolder = test.atRoot ? RootFolder(Path(mount)) : Path(start);
  ASSERT_EQ(chooser.CurrentFolder(), startFolder);
  windows->chooserFace.folderName = test.answer;
  const auto before = windows->chooserFace.Inside();

  chooser.CreateFolder();
  EXPECT_EQ(windows->chooserFace.prompts, 1);
  if (test.created.empty()) {
    EXPECT_EQ(windows->screen.Texts(), std::vector<std::string>{"Could not create folder!"});
    EXPECT_EQ(windows->screen.boxes[0].box.title, "Error");
    EXPECT_EQ(chooser.CurrentFolder(), startFolder);
    EXPECT_EQ(windows->chooserFace.Inside(), before);
  } else {
    // No second separator after a root folder that already ends with one.
    const std::string expected = ChildFolder(startFolder, test.created);
    EXPECT_EQ(expected, Path(start / test.created));
    EXPECT_TRUE(windows->screen.boxes.empty());
    EXPECT_TRUE(fs::is_directory(expected));
    EXPECT_EQ(chooser.CurrentFolder(), expected);
    EXPECT_EQ(fs::current_path(), start / test.created);
    EXPECT_EQ(chooser.Items()[static_cast<std::size_t>(chooser.CurrentFolderRow())].name,
              test.created);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Chooser, NewFolderTest,
    ::testing::Values(NewFolder{"Named", false, {}, "Maps", "Maps"},
                      NewFolder{"PromptDismissed", false, {}, std::nullopt, "New Folder"},
                      NewFolder{
                          "DismissedAndNewFolderExists", false, {"New Folder"}, std::nullopt, ""},
                      NewFolder{"Exists", false, {"maps"}, "maps", ""},
                      NewFolder{"TwoLevels", false, {"a"}, "a/b", ""},
                      NewFolder{"Empty", false, {}, "", ""}, NewFolder{"Dot", false, {}, ".", ""},
                      NewFolder{"DotDot", false, {}, "..", ""},
                      NewFolder{"AtTheRoot", true, {}, std::nullopt, "New Folder"}),
    [](const auto& info) { return std::string(info.param.name); });

// "Select" chooses the current folder, whatever is highlighted; the next
// time the chooser opens there, with ChosenFolder empty. Cancel and the
// close box choose nothing.
TEST_F(FolderChooserTest, SelectChoosesTheCurrentFolderAndTheChooserReopensThere) {
  fs::create_directories(base_ / "A" / "sub" / "one");
  auto windows = Open({FakeDrive(base_ / "A")}, base_ / "A" / "sub");
  FolderChooser& chooser = windows->chooser;
  FakeChooserFace& face = windows->chooserFace;

  face.whileShown = [](FolderChooser& shown) { shown.SelectFolder(); };
  EXPECT_EQ(chooser.Choose(), Path(base_ / "A" / "sub"));
  EXPECT_EQ(chooser.ChosenFolder(), Path(base_ / "A" / "sub"));
  chooser.ClearChosenFolder();

  fs::current_path(base_);
  std::string seenChosen = "unset";
  face.whileShown = [&](FolderChooser& shown) {
    seenChosen = shown.ChosenFolder();
    shown.Cancel();
  };
  EXPECT_EQ(chooser.Choose(), "");
  EXPECT_EQ(seenChosen, "");
  EXPECT_EQ(chooser.CurrentFolder(), Path(base_ / "A" / "sub"));

  face.whileShown = nullptr;  // the close box
  EXPECT_EQ(chooser.Choose(), "");
  EXPECT_EQ(face.modalRuns, 3);
}

// Each time the chooser opens it reads its folder again; a folder that is
// gone meanwhile sends it back to the process's current folder.
TEST_F(FolderChooserTest, ReopeningShowsTheFolderAsItIsNow) {
  fs::create_directories(base_ / "A" / "sub" / "one");
  auto windows = Open({FakeDrive(base_ / "A")}, base_ / "A" / "sub");
  FolderChooser& chooser = windows->chooser;
  EXPECT_EQ(windows->chooserFace.Inside(), std::vector<std::string>{"one"});

  fs::current_path(base_);
  fs::remove(base_ / "A" / "sub" / "one");
  fs::create_directories(base_ / "A" / "sub" / "three");
  chooser.Choose();
  EXPECT_EQ(chooser.CurrentFolder(), Path(base_ / "A" / "sub"));
  EXPECT_EQ(windows->chooserFace.Inside(), std::vector<std::string>{"three"});
}

// A folder that cannot be entered any more goes to the error report; the
// chooser stays where it was.
TEST_F(FolderChooserTest, FolderThatCannotBeEnteredGoesToTheErrorReport) {
  fs::create_directories(base_ / "A" / "sub" / "gone");
  auto windows = Open({FakeDrive(base_ / "A")}, base_ / "A" / "sub");
  FolderChooser& chooser = windows->chooser;
  fs::remove(base_ / "A" / "sub" / "gone");
  chooser.EnterFolder(chooser.CurrentFolderRow() + 1);
  EXPECT_EQ(windows->screen.Texts(), std::vector<std::string>{"File not found."});
  EXPECT_EQ(windows->screen.boxes[0].box.title, "Dunmarrow 1 Brindle!");
  EXPECT_EQ(windows->screen.boxes[0].over, "chooser");
  EXPECT_EQ(chooser.CurrentFolder(), Path(base_ / "A" / "sub"));
  EXPECT_EQ(fs::current_path(), base_ / "A" / "sub");
}

// Hidden folders are left out, and a name that is not UTF-8 is listed and
// chosen by its bytes.
TEST_F(FolderChooserTest, FoldersAreKeptByTheirBytes) {
  BRINDLE_SKIP_ON_WINDOWS("names there are UTF-16");
  fs::create_directories(base_ / "A" / ".hidden");
  const std::string latin1 = Path(base_ / "A") + "/\xE9t\xE9";
  fs::create_directory(fs::path(latin1));
  auto windows = Open({FakeDrive(base_ / "A")}, base_ / "A");
  FolderChooser& chooser = windows->chooser;
  EXPECT_EQ(windows->chooserFace.Inside(), std::vector<std::string>{"\xE9t\xE9"});
  chooser.EnterFolder(chooser.CurrentFolderRow() + 1);
  windows->chooserFace.whileShown = [](FolderChooser& shown) { shown.SelectFolder(); };
  EXPECT_EQ(chooser.Choose(), latin1);
}

TEST(DriveRulesTest, FolderBelongsToTheDriveWithTheLongestMountPoint) {
  BRINDLE_SKIP_ON_WINDOWS("the mount points are Linux paths");
  const std::vector<Drive> drives = {{"/", "", DriveKind::Fixed},
                                     {"/media/usb", "", DriveKind::Fixed},
                                     {"/media/usb2", "", DriveKind::Fixed}};
  EXPECT_EQ(DriveIndexForFolder(drives, "/media/usb2/x"), 2);
  EXPECT_EQ(DriveIndexForFolder(drives, "/media/usb"), 1);
  EXPECT_EQ(DriveIndexForFolder(drives, "/media/usbx/y"), 0);
  EXPECT_EQ(DriveIndexForFolder(drives, "/"), 0);
  EXPECT_EQ(DriveIndexForFolder({drives[1]}, "/home"), -1);

  std::vector<Drive> unsorted = {drives[2], drives[0], drives[1]};
  SortDrives(unsorted);
  EXPECT_EQ(unsorted, drives);
}

TEST(PlacementTest, CentredOverTheMainWindowNeverAboveOrLeftOfTheOrigin) {
  // The chooser's outer size is 260 x 196.
  EXPECT_EQ(CentredOver(10, 20, 301, 201, 260, 196), (Point{30, 22}));
  EXPECT_EQ(CentredOver(100, 5, 255, 191, 260, 196), (Point{98, 3}));  // toward zero
  EXPECT_EQ(CentredOver(0, 0, 100, 150, 260, 196), (Point{0, 0}));
  EXPECT_EQ(CentredOver(40, 300, 100, 100, 260, 196), (Point{0, 252}));
}

}  // namespace
