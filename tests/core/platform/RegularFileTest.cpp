// The file layer's shared pieces: one way to open a regular file without
// waiting, taken by the archive (FileSource, ArchiveFile) and by a source
// folder's files (FolderFile), each saying in its own words what it
// refuses; and the folders by path that the windows list and make.

#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <cerrno>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "archive/platform/ArchiveFile.h"
#include "archive/platform/Folders.h"
#include "archive/platform/SourceFolder.h"
#include "support/ArchiveWriter.h"
#include "support/FailureText.h"
#include "support/Platform.h"

namespace brindle {
namespace {

namespace fs = std::filesystem;
using testing::FailureText;

// What each opener says of one thing standing under the name "it".
struct OpenCase {
  const char* what;
  std::function<void(const fs::path& it)> make;
  const char* fileSource;
  const char* archiveFile;
  const char* folderFile;  // "(none)": no such file
  bool posixOnly;
};

std::string FolderFileText(const fs::path& folder) {
  return FailureText([&] {
    HeldFolder held = HeldFolder::Open(folder.string());
    if (!FolderFile::Open(held, "it")) throw Failure("(none)");
  });
}

TEST(RegularFiles, EachOpenerTakesOnlyARegularFileAndNeverWaits) {
  [[maybe_unused]] const char* pipeText =
      "Not a regular file (a pipe, device or socket cannot be read as an archive)";
  const std::vector<OpenCase> cases = {
      {"a regular file",
       [](const fs::path& it) {
         testing::WriteFile(it, {1, 2});
       },
       "(no failure)", "(no failure)", "(no failure)", false},
      {"nothing", [](const fs::path&) {}, "File not found", "File not found", "(none)", false},
      {"a folder", [](const fs::path& it) { fs::create_directory(it); }, "File access denied",
       "Not a regular file", "Not a regular file", false},
#ifndef _WIN32
      // Opening a FIFO for reading would wait for a writer: the test would
      // hang here if any opener waited.
      {"a FIFO", [](const fs::path& it) { ASSERT_EQ(::mkfifo(it.c_str(), 0600), 0); }, pipeText,
       "Not a regular file", "Not a regular file", true},
      // A path may pass through links; a source folder's file may not be one.
      {"a link to a file",
       [](const fs::path& it) {
         testing::WriteFile(it.parent_path() / "target", {3});
         fs::create_symlink("target", it);
       },
       "(no failure)", "(no failure)", "Not a regular file (a link)", true},
      {"a link to a FIFO",
       [](const fs::path& it) {
         ASSERT_EQ(::mkfifo((it.parent_path() / "target").c_str(), 0600), 0);
         fs::create_symlink("target", it);
       },
       pipeText, "Not a regular file", "Not a regular file (a link)", true},
#endif
  };
  for (const OpenCase& c : cases) {
    SCOPED_TRACE(c.what);
    testing::TempDir dir;
    const fs::path it = dir / "it";
    c.make(it);
    EXPECT_EQ(FailureText([&] { FileSource::Open(it.string()); }), c.fileSource);
    EXPECT_EQ(FailureText([&] { ArchiveFile::Open(it.string()); }), c.archiveFile);
    EXPECT_EQ(FolderFileText(dir.path()), c.folderFile);
  }
}

TEST(RegularFiles, AnOpenFileTellsItsSizeAndIdentityAndReadsAsUsual) {
  testing::TempDir dir;
  testing::WriteFile(dir / "it", {1, 2, 3, 4, 5});
  std::unique_ptr<FileSource> source = FileSource::Open((dir / "it").string());
  std::unique_ptr<ArchiveFile> archive = ArchiveFile::Open((dir / "it").string());
  std::optional<FolderFile> file = FolderFile::Open(HeldFolder::Open(dir.path().string()), "it");
  ASSERT_TRUE(file);
  ASSERT_TRUE(source->File());
  EXPECT_EQ(source->File()->size, 5u);
  EXPECT_EQ(archive->Size(), 5);
  EXPECT_EQ(file->Size(), 5);
  EXPECT_EQ(source->File()->identity, file->Identity());

  std::uint8_t bytes[8] = {};
  EXPECT_EQ(source->Read(bytes, sizeof bytes), 5u);
  EXPECT_EQ(bytes[4], 5);
  EXPECT_EQ(archive->ReadAt(3, bytes, sizeof bytes), 2u);
  EXPECT_EQ(bytes[0], 4);
  EXPECT_EQ(file->ReadFull(bytes, sizeof bytes), 5u);
  EXPECT_EQ(bytes[1], 2);
  source->Close();
  EXPECT_FALSE(source->File());
}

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

}  // namespace
}  // namespace brindle
