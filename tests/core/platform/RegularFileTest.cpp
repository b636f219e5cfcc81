// The file layer's one way to open a regular file without waiting, taken by
// the archive (FileSource, ArchiveFile) and by a source folder's files
// (FolderFile), each saying in its own words what it refuses.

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

}  // namespace
}  // namespace brindle
