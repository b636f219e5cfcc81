// The program's private folders: each is locked while its program runs, and
// a start removes only the folders of this user that no program holds.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "archive/platform/Folders.h"
#include "archive/platform/PrivateFolders.h"
#include "support/ArchiveWriter.h"

#ifndef _WIN32
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace brindle {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;

constexpr const char* kPrefix = "brindle-";

// A private folder as a program that died would leave it: its lock file
// there, held by no one.
std::string LeftBehind(const TempDir& parent) {
  const std::string path = MakePrivateFolder(parent.path().string(), kPrefix);
  std::ofstream(fs::path(path) / kPrivateFolderLock).put('\n');
  std::ofstream(fs::path(path) / "\xE9t\xE9.txt") << "an entry opened once";
  return path;
}

TEST(PrivateFolders, OnlyFoldersNoProgramHoldsAreRemoved) {
  TempDir parent;
  const OwnedPrivateFolder held(parent.path().string(), kPrefix);
  std::ofstream(fs::path(held.Path()) / "open.txt") << "in use";
  const std::string abandoned = LeftBehind(parent);
  // Too new to have its lock yet: its program may be making it right now.
  const std::string lockless = MakePrivateFolder(parent.path().string(), kPrefix);
  // Under such names but no private folder: left alone, and what a link
  // points at is never touched.
  TempDir elsewhere;
  std::ofstream(elsewhere / "keep.txt") << "keep";
#ifndef _WIN32
  fs::create_directory_symlink(elsewhere.path(), parent / "brindle-linked");
#endif
  std::ofstream(parent / "brindle-a-file") << "file";
  const std::string otherPrefix = MakePrivateFolder(parent.path().string(), "other-");
  std::ofstream(fs::path(otherPrefix) / kPrivateFolderLock).put('\n');

  EXPECT_EQ(RemoveAbandonedPrivateFolders(parent.path().string(), kPrefix), 1u);
  EXPECT_FALSE(fs::exists(abandoned));
  EXPECT_TRUE(fs::exists(fs::path(held.Path()) / "open.txt"));
  EXPECT_TRUE(fs::exists(lockless));
  EXPECT_TRUE(fs::exists(elsewhere / "keep.txt"));
  EXPECT_TRUE(fs::exists(parent / "brindle-a-file"));
  EXPECT_TRUE(fs::exists(otherPrefix));
  // Nothing is removed twice, and a missing parent is no failure.
  EXPECT_EQ(RemoveAbandonedPrivateFolders(parent.path().string(), kPrefix), 0u);
  EXPECT_EQ(RemoveAbandonedPrivateFolders((parent / "missing").string(), kPrefix), 0u);
}

TEST(PrivateFolders, AFolderGoesWithItsOwner) {
  TempDir parent;
  std::string path;
  {
    const OwnedPrivateFolder folder(parent.path().string(), kPrefix);
    path = folder.Path();
    EXPECT_EQ(fs::path(path).parent_path(), parent.path());
    std::ofstream(fs::path(path) / "\xFF\xFE.bin") << "bytes";
  }
  EXPECT_FALSE(fs::exists(path));
}

#ifndef _WIN32
// The case the lock is for: a program killed outright leaves its folder,
// and the next start takes it away.
TEST(PrivateFolders, AKilledProgramsFolderIsRemovedAtTheNextStart) {
  TempDir parent;
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const OwnedPrivateFolder folder(parent.path().string(), kPrefix);
    [[maybe_unused]] const ssize_t told = ::write(ready[1], "x", 1);
    ::pause();
    ::_exit(0);
  }
  char byte = 0;
  ASSERT_EQ(::read(ready[0], &byte, 1), 1);
  ::close(ready[0]);
  ::close(ready[1]);
  // While it runs, its folder stays.
  EXPECT_EQ(RemoveAbandonedPrivateFolders(parent.path().string(), kPrefix), 0u);
  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
  EXPECT_FALSE(fs::is_empty(parent.path()));
  EXPECT_EQ(RemoveAbandonedPrivateFolders(parent.path().string(), kPrefix), 1u);
  EXPECT_TRUE(fs::is_empty(parent.path()));
}
#endif

}  // namespace
}  // namespace brindle
