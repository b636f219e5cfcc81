// The folders by path that the windows list, make and enter, and the split
// of a path the user typed into its folder and name.

#include "archive/platform/Folders.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/ArchiveWriter.h"
#include "support/FailureText.h"
#include "support/Platform.h"

namespace brindle {
namespace {

namespace fs = std::filesystem;
using testing::FailureText;

TEST(Folders, ListsNamesAndSubfoldersInByteOrder) {
  testing::TempDir dir;
  for (const char* folder : {"b", "A", ".hidden"}) fs::create_directory(dir / folder);
  testing::WriteFile(dir / "file", {1});
  std::vector<std::string> names = {".hidden", "A", "b", "file"};
  std::vector<std::string> folders = {".hidden", "A", "b"};
  if (!testing::OnWindows) {
    // Names are bytes, whatever their encoding. A link to a folder counts
    // as a folder; one to a file or to nothing does not.
    fs::create_directory(dir / "\xE9t\xE9");
    fs::create_directory_symlink("b", dir / "c-link");
    fs::create_symlink("file", dir / "d-file-link");
    fs::create_symlink("missing", dir / "e-broken");
    names = {".hidden", "A", "b", "c-link", "d-file-link", "e-broken", "file", "\xE9t\xE9"};
    folders = {".hidden", "A", "b", "c-link", "\xE9t\xE9"};
  }
  EXPECT_EQ(NamesInFolder(dir.path().string()), names);
  EXPECT_EQ(SubfolderNames(dir.path().string()), folders);
  EXPECT_TRUE(NamesInFolder((dir / "A").string()).empty());
  EXPECT_EQ(FailureText([&] { NamesInFolder((dir / "missing").string()); }), "File not found");
  EXPECT_EQ(FailureText([&] { SubfolderNames((dir / "missing").string()); }), "File not found");
}

TEST(Folders, MakesOneFolderAndTellsWhyNot) {
  testing::TempDir dir;
  const std::string made = (dir / "new").string();
  for (FolderAccess access : {FolderAccess::Everyone, FolderAccess::OwnerOnly}) {
    fs::remove(made);
    const FolderMade result = MakeFolder(made, access);
    EXPECT_TRUE(result.Made());
    EXPECT_NO_THROW(result.ThrowIfFailed());
    EXPECT_TRUE(fs::is_directory(made));
  }
  const FolderMade again = MakeFolder(made, FolderAccess::Everyone);
  EXPECT_FALSE(again.Made());
  // EEXIST, or ERROR_ALREADY_EXISTS (183) on Windows.
  EXPECT_EQ(again.error, testing::OnWindows ? 183 : EEXIST);
  EXPECT_EQ(FailureText([&] { again.ThrowIfFailed(); }),
            testing::OnWindows ? IoFailure::FromWindowsError(183).what()
                               : IoFailure::FromErrno(EEXIST).what());
  const FolderMade orphan = MakeFolder((dir / "no" / "parent").string(), FolderAccess::Everyone);
  EXPECT_FALSE(orphan.Made());
  EXPECT_EQ(FailureText([&] { orphan.ThrowIfFailed(); }), "File not found");
}

TEST(Folders, EntersAFolderAsTheCurrentOne) {
  testing::TempDir dir;
  fs::create_directory(dir / "in");
  const fs::path before = fs::current_path();
  EnterFolder((dir / "in").string());
  const fs::path entered = fs::current_path();
  const std::string missing = FailureText([&] { EnterFolder((dir / "missing").string()); });
  fs::current_path(before);
  EXPECT_EQ(fs::canonical(entered), fs::canonical(dir / "in"));
  EXPECT_EQ(missing, "File not found");
}

TEST(Folders, APrivateFolderIsNewEachTimeAndTheUsersAlone) {
  testing::TempDir dir;
  const std::string first = MakePrivateFolder(dir.path().string(), "brindle-");
  const std::string second = MakePrivateFolder(dir.path().string(), "brindle-");
  EXPECT_NE(first, second);
  for (const std::string& made : {first, second}) {
    EXPECT_TRUE(fs::is_directory(made));
    EXPECT_EQ(fs::path(made).parent_path(), dir.path());
    EXPECT_EQ(fs::path(made).filename().string().rfind("brindle-", 0), 0u);
    EXPECT_EQ(fs::path(made).filename().string().size(), 14u);
  }
  if (!testing::OnWindows) {
    EXPECT_EQ(fs::status(first).permissions() & fs::perms::all, fs::perms::owner_all);
  }
  EXPECT_EQ(FailureText([&] { MakePrivateFolder((dir / "missing").string(), "x-"); }),
            "File not found");
}

// A path the user typed is split where the system splits it: a character
// above U+00FF (a zero byte and its two bytes, as the command line carries
// it) stays as it is.
TEST(UserPaths, SplitAtTheLastSeparatorAsTyped) {
  const std::string euro("x\0\x20\xAC.dat", 7);
  struct Case {
    std::string path, folder, name;
    bool windowsOnly;
  } cases[] = {
      {"new.dat", ".", "new.dat", false},
      {"/new.dat", "/", "new.dat", false},
      {"out/caf\xE9.dat", "out", "caf\xE9.dat", false},
      {"out//" + euro, "out", euro, false},
      {"out/", "out", "", false},
      {"C:\\new.dat", "C:\\", "new.dat", true},
      {"C:new.dat", "C:", "new.dat", true},
      {"\\\\?\\Z:\\some\\new.dat", "\\\\?\\Z:\\some", "new.dat", true},
      {"a\\b/c\\new.dat", "a\\b/c", "new.dat", true},
  };
  for (const Case& c : cases) {
    if (c.windowsOnly && !testing::OnWindows) continue;
    const PathParts parts = SplitPath(c.path);
    EXPECT_EQ(parts.folder, c.folder) << c.path;
    EXPECT_EQ(parts.name, c.name) << c.path;
  }
}

}  // namespace
}  // namespace brindle
