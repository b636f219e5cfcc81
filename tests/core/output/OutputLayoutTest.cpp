// The folders a whole archive is written into: a directory's name becomes
// subfolders only where every part stays inside the output folder, and the
// subfolders are opened part by part without following a link.

#include "archive/output/OutputLayout.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "archive/Failures.h"
#include "archive/output/DirectoryExtraction.h"
#include "archive/platform/PathRules.h"
#include "support/ArchiveWriter.h"
#include "support/FailureText.h"
#include "support/Platform.h"

namespace brindle {
namespace {

namespace fs = std::filesystem;
using testing::FailureText;
using testing::TempDir;

using Parts = std::vector<std::string>;

TEST(SubfolderParts, SplitsAtBackslashes) {
  EXPECT_EQ(SubfolderParts("data"), Parts{"data"});
  EXPECT_EQ(SubfolderParts("data\\maps\\town"), (Parts{"data", "maps", "town"}));
  // Dots inside a part are only a name.
  EXPECT_EQ(SubfolderParts("..x\\a..b\\.x"), (Parts{"..x", "a..b", ".x"}));
}

TEST(SubfolderParts, RefusesEveryPartThatWouldNotBeAFolderInside) {
  struct Case {
    std::string shown;
    std::string part;
  };
  const Case cases[] = {
      {"", ""},
      {"\\data", ""},
      {"data\\", ""},
      {"data\\\\maps", ""},
      {".", "."},
      {"data\\..\\..\\etc", ".."},
      {"..", ".."},
      {"data\\.\\maps", "."},
      {"data/../x", "data/../x"},
      {"/etc", "/etc"},
      {"c:\\windows", "c:"},
      {"maps\\a:b", "a:b"},
      {std::string("ok\\nul\0l", 8), std::string("nul\0l", 5)},
  };
  for (const Case& c : cases) {
    try {
      SubfolderParts(c.shown);
      ADD_FAILURE() << "accepted " << c.shown;
    } catch (const Failure& failure) {
      EXPECT_EQ(failure.Kind(), FailureKind::RefusedName) << c.shown;
      EXPECT_EQ(failure.Text(), "Refused directory name \"" + c.shown + "\": its part \"" + c.part +
                                    "\" would not be a folder inside the output folder");
    }
  }
}

class OpenSubfoldersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directory(root_ / "out");
    fs::create_directory(root_ / "elsewhere");
  }
  HeldFolder Top() const { return HeldFolder::Open((root_ / "out").string()); }

  TempDir root_;
};

TEST_F(OpenSubfoldersTest, MakesWhatIsMissingAndEntersWhatIsThere) {
  fs::create_directories(root_ / "out" / "data");
  const HeldFolder top = Top();
  const HeldFolder deep = OpenSubfolders(top, {"data", "maps", "town"});
  EXPECT_TRUE(fs::is_directory(root_ / "out" / "data" / "maps" / "town"));
  EXPECT_EQ(fs::path(deep.Path()), root_ / "out" / "data" / "maps" / "town");
  // No parts: the output folder itself.
  EXPECT_EQ(fs::path(OpenSubfolders(top, {}).Path()), root_ / "out");
}

TEST_F(OpenSubfoldersTest, RefusesALinkOrAFileAtAnyPartAndWritesNothingBehindIt) {
  fs::create_directories(root_ / "out" / "data");
  testing::WriteFile(root_ / "out" / "data" / "file", {1});
  std::vector<Parts> refused = {{"data", "file", "below"}};
  if (!testing::OnWindows) {  // (wine makes no reparse points)
    fs::create_directory_symlink(root_ / "elsewhere", root_ / "out" / "linked");
    fs::create_directory_symlink(root_ / "elsewhere", root_ / "out" / "data" / "linked");
    refused.push_back({"linked"});
    refused.push_back({"linked", "below"});
    refused.push_back({"data", "linked", "below"});
  }
  const HeldFolder top = Top();
  for (const Parts& parts : refused) {
    EXPECT_EQ(FailureText([&] { OpenSubfolders(top, parts); }),
              "Not a folder (a link or a file stands in its place)")
        << ::testing::PrintToString(parts);
  }
  EXPECT_TRUE(fs::is_empty(root_ / "elsewhere"));
}

// A folder is opened only where a file in it can still have a path within
// the output path limit: its own path, a separator and one byte.
TEST_F(OpenSubfoldersTest, RefusesAFolderThatLeavesNoRoomForAFileName) {
  const HeldFolder top = Top();
  const std::size_t base = top.Path().size() + 1;  // the path up to the part, '/' included
  ASSERT_LT(base + 2, MaxOutputPathLength);
  const std::string fits(MaxOutputPathLength - 2 - base, 'f');
  const std::string over(MaxOutputPathLength - 1 - base, 'o');
  EXPECT_EQ(OpenSubfolders(top, {fits}).Path().size() + 2, MaxOutputPathLength);
  const std::string path = top.Path() + PathSeparator() + over;
  EXPECT_EQ(FailureText([&] { OpenSubfolders(top, {over}); }),
            "Output folder too long (" + std::to_string(path.size()) +
                " bytes, files in it would pass " + std::to_string(MaxOutputPathLength) +
                "): " + path);
  EXPECT_FALSE(fs::exists(root_ / "out" / over));
}

}  // namespace
}  // namespace brindle
