// The output folder and its replacing files: what stands under a name is
// replaced whole or not at all, and nothing is written through a link.

#include "archive/platform/HeldFolder.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <tuple>
#include <vector>

#include "archive/Failures.h"
#include "support/ArchiveWriter.h"
#include "support/FailureText.h"
#include "support/Platform.h"

namespace brindle {
namespace {

namespace fs = std::filesystem;
using testing::FailureText;
using testing::TempDir;

// A file that cannot be opened reads as an empty string, because the failed stream is at its end
// at once. Checks against a non-empty text therefore still fail when the file is missing. Links
// are followed, so a test must check the type of the entry separately.
std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The unnamed stream is closed at the end of the statement, so the bytes are in the file before
// the next step looks at it.
void WriteText(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// Hands over the whole text in one write and leaves the commit to the caller, so a test can also
// drop the file half done.
void WriteAll(ReplacingFile& file, const std::string& text) {
  file.Write(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}

// The names in folder, so that a test can see that no temporary file stays.
std::vector<std::string> NamesIn(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  // A directory iterator gives names in no fixed order; sorting lets a test compare the list with
  // ==.
  std::sort(names.begin(), names.end());
  return names;
}

class OutputFolderTest : public ::testing::Test {
 protected:
  TempDir root_;
};

// What stands under the name before a write, and what must be there after.
struct ReplaceCase {
  const char* name;
  // Called before the folder is opened. It may put at most one entry under target, since the tests
  // count the names in the folder afterwards. A plain function pointer suffices because the
  // lambdas capture nothing.
  void (*prepare)(const fs::path& target, const fs::path& outside);
  const char* notOnWindows = nullptr;  // why the case cannot be made there
};

// With the two ways to start a file, these four cases give eight runs of each ReplaceTest.
const ReplaceCase kReplaceCases[] = {
    {"Nothing", [](const fs::path&, const fs::path&) {}},
    {"OlderFile", [](const fs::path& target, const fs::path&) { WriteText(target, "older"); }},
    {"LinkToOutsideFile",
     [](const fs::path& target, const fs::path& outside) { fs::create_symlink(outside, target); },
     BRINDLE_NO_LINKS},
    {"Fifo",
     []([[maybe_unused]] const fs::path& target, const fs::path&) {
#ifndef _WIN32
       // A failed ASSERT here returns from the lambda alone; the test that called prepare would go
       // on.
       ASSERT_EQ(::mkfifo(target.c_str(), 0600), 0);
#endif
     },
     "there are no FIFOs"},
};

// Each case both ways a new file can start: without a name (where the file
// system allows) and under a temporary name.
class ReplaceTest : public ::testing::TestWithParam<std::tuple<ReplaceCase, bool>> {
 protected:
  // The switch outlives the fixture object, so the destructor sets it back to true; otherwise a
  // "_Named" run would change how later tests start their files.
  ReplaceTest() { AllowUnnamedOutputFiles(std::get<1>(GetParam())); }
  ~ReplaceTest() override { AllowUnnamedOutputFiles(true); }
  static const ReplaceCase& Case() { return std::get<0>(GetParam()); }
  TempDir root_;
};

TEST_P(ReplaceTest, CommitPutsARegularFileInPlaceAndTouchesNothingElse) {
  if (Case().notOnWindows) BRINDLE_SKIP_ON_WINDOWS(Case().notOnWindows);
  // This file lies beside "out", not in it: a write that followed the link would change its text,
  // and it does not show in the list of names in "out".
  fs::path outside = root_ / "victim.txt";
  WriteText(outside, "keep me");
  fs::create_directory(root_ / "out");
  Case().prepare(root_ / "out" / "B.TXT", outside);

  HeldFolder folder = HeldFolder::Open((root_ / "out").string());
  {
    // The inner scope ends the file's life before the checks, so they also see what its destructor
    // does or leaves.
    ReplacingFile file(folder, "B.TXT");
    WriteAll(file, "entry bytes");
    file.Commit();
  }

  // symlink_status looks at the entry itself. Following links would let a link left in place pass
  // as a regular file, since victim.txt is one.
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(root_ / "out" / "B.TXT")));
  EXPECT_EQ(ReadText(root_ / "out" / "B.TXT"), "entry bytes");
  EXPECT_EQ(ReadText(outside), "keep me");
  EXPECT_EQ(NamesIn(root_ / "out"), std::vector<std::string>{"B.TXT"});
}

TEST_P(ReplaceTest, AFileNeverCommittedLeavesWhatStoodThere) {
  if (Case().notOnWindows) BRINDLE_SKIP_ON_WINDOWS(Case().notOnWindows);
  fs::path outside = root_ / "victim.txt";
  WriteText(outside, "keep me");
  fs::create_directory(root_ / "out");
  fs::path target = root_ / "out" / "B.TXT";
  Case().prepare(target, outside);
  // Asked without following links, so a link or a FIFO counts as the entry that must survive.
  bool existed = fs::exists(fs::symlink_status(target));
  auto typeBefore = fs::symlink_status(target).type();

  HeldFolder folder = HeldFolder::Open((root_ / "out").string());
  {
    ReplacingFile file(folder, "B.TXT");
    WriteAll(file, "half of it");
  }

  EXPECT_EQ(fs::exists(fs::symlink_status(target)), existed);
  EXPECT_EQ(fs::symlink_status(target).type(), typeBefore);
  // Only the older file has a text to compare. Reading the FIFO here would block waiting for a
  // writer, and the link's target is checked through outside.
  if (typeBefore == fs::file_type::regular) {
    EXPECT_EQ(ReadText(target), "older");
  }
  EXPECT_EQ(ReadText(outside), "keep me");
  EXPECT_EQ(NamesIn(root_ / "out").size(), existed ? 1u : 0u);
}

// The file standing under the name is spared: nothing is replaced, and
// nothing is left behind; any other file is replaced.
TEST_P(ReplaceTest, CommitAsSparingReplacesAnythingButTheSparedFile) {
  if (Case().notOnWindows) BRINDLE_SKIP_ON_WINDOWS(Case().notOnWindows);
  fs::path outside = root_ / "victim.txt";
  WriteText(outside, "keep me");
  fs::create_directory(root_ / "out");
  const fs::path target = root_ / "out" / "B.TXT";
  Case().prepare(target, outside);
  const fs::path spared = root_ / "out" / "SPARED";
  WriteText(spared, "spared");
  // A second name for the same file: sparing must go by identity, since "ALIAS" differs from
  // "SPARED" as a name.
  fs::create_hard_link(spared, root_ / "out" / "ALIAS");
  // Taken after the setup, so it holds ALIAS and SPARED, and B.TXT unless the case is "Nothing".
  const std::vector<std::string> before = NamesIn(root_ / "out");

  HeldFolder folder = HeldFolder::Open((root_ / "out").string());
  FileIdentity sparedIdentity;
  ASSERT_TRUE(folder.IdentityOfEntry("SPARED", sparedIdentity));
  for (const char* name : {"SPARED", "ALIAS"}) {
    ReplacingFile file(folder, name);
    WriteAll(file, "entry bytes");
    EXPECT_FALSE(file.CommitAsSparing(name, sparedIdentity)) << name;
  }
  EXPECT_EQ(NamesIn(root_ / "out"), before);
  EXPECT_EQ(ReadText(spared), "spared");
  {
    // B.TXT is another file or absent, so its identity cannot match the spared one and the commit
    // goes through.
    ReplacingFile file(folder, "B.TXT");
    WriteAll(file, "entry bytes");
    EXPECT_TRUE(file.CommitAsSparing("B.TXT", sparedIdentity));
  }
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(target)));
  EXPECT_EQ(ReadText(target), "entry bytes");
  EXPECT_EQ(ReadText(outside), "keep me");
}

INSTANTIATE_TEST_SUITE_P(WhatStandsUnderTheName, ReplaceTest,
                         ::testing::Combine(::testing::ValuesIn(kReplaceCases), ::testing::Bool()),
                         [](const ::testing::TestParamInfo<std::tuple<ReplaceCase, bool>>& info) {
                           // Test names may hold only letters, digits and underscores. The pair of
                           // OlderFile and true becomes "OlderFile_Unnamed".
                           return std::string(std::get<0>(info.param).name) +
                                  (std::get<1>(info.param) ? "_Unnamed" : "_Named");
                         });

TEST_F(OutputFolderTest, CommitAsKeepsTheFileUnderAnotherName) {
  HeldFolder folder = HeldFolder::Open(root_.path().string());
  {
    ReplacingFile file(folder, "A.BIN");
    WriteAll(file, "part");
    // The name given at construction must not appear at all: the list below holds just the partial
    // name.
    file.CommitAs("A.BIN.partial");
  }
  EXPECT_EQ(NamesIn(root_.path()), std::vector<std::string>{"A.BIN.partial"});
  EXPECT_EQ(ReadText(root_ / "A.BIN.partial"), "part");
}

TEST_F(OutputFolderTest, OpenRefusesAFileAndAMissingFolder) {
  WriteText(root_ / "plain", "x");
  EXPECT_EQ(FailureText([&] { HeldFolder::Open((root_ / "plain").string()); }), "Not a folder");
  EXPECT_EQ(FailureText([&] { HeldFolder::Open((root_ / "missing").string()); }), "File not found");
}

TEST_F(OutputFolderTest, SubfolderIsCreatedOnceAndReachedRelativeToItsParent) {
  HeldFolder folder = HeldFolder::Open(root_.path().string());
  HeldFolder sub = folder.Subfolder("levels", true);
  HeldFolder again = folder.Subfolder("levels", true);
  // Equal identities show that the second call opened the existing folder and did not make
  // another.
  EXPECT_EQ(IdentityOf(sub.Descriptor()), IdentityOf(again.Descriptor()));
  EXPECT_EQ(fs::path(sub.Path()), root_ / "levels");
  EXPECT_EQ(FailureText([&] { folder.Subfolder("absent", false); }), "File not found");
}

TEST_F(OutputFolderTest, SubfolderRefusesALinkOrAFileInItsPlace) {
  fs::create_directory(root_ / "elsewhere");
  // The plain file is tried on every system; the link joins the list where links can be made.
  std::vector<const char*> names = {"file"};
  if (!testing::OnWindows) {  // (wine makes no reparse points)
    fs::create_directory_symlink(root_ / "elsewhere", root_ / "linked");
    names.push_back("linked");
  }
  WriteText(root_ / "file", "x");
  HeldFolder folder = HeldFolder::Open(root_.path().string());
  for (const char* name : names) {
    // Even with creation allowed, an entry that is no real folder is refused, not replaced or
    // followed.
    EXPECT_EQ(FailureText([&] { folder.Subfolder(name, true); }),
              "Not a folder (a link or a file stands in its place)")
        << name;
  }
}

TEST_F(OutputFolderTest, AHeldSubfolderStaysTheSameFolderWhenItsNameIsSwappedForALink) {
  BRINDLE_SKIP_ON_WINDOWS("a held folder cannot be renamed there, so it cannot be swapped");
  fs::create_directory(root_ / "elsewhere");
  HeldFolder folder = HeldFolder::Open(root_.path().string());
  HeldFolder sub = folder.Subfolder("data", true);
  // The rename moves the folder that sub holds open, and the link then takes its old name. Opening
  // "data" by path again would lead into "elsewhere".
  fs::rename(root_ / "data", root_ / "data.moved");
  fs::create_directory_symlink(root_ / "elsewhere", root_ / "data");

  ReplacingFile file(sub, "X.TXT");
  WriteAll(file, "x");
  file.Commit();
  EXPECT_TRUE(fs::is_empty(root_ / "elsewhere"));
  EXPECT_EQ(ReadText(root_ / "data.moved" / "X.TXT"), "x");
}

TEST_F(OutputFolderTest, IdentityOfEntrySeesTheFileItselfNotALinksTarget) {
#ifdef _WIN32
  GTEST_SKIP() << "Windows: " << BRINDLE_NO_LINKS;
#else
  WriteText(root_ / "GAME.DAT", "archive");
  fs::create_symlink(root_ / "GAME.DAT", root_ / "link.dat");
  HeldFolder folder = HeldFolder::Open(root_.path().string());

  // Opened by path, apart from HeldFolder, to give an independent identity to compare with.
  int descriptor = ::open((root_ / "GAME.DAT").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(descriptor, 0);
  FileIdentity archive = IdentityOf(descriptor);
  ::close(descriptor);

  FileIdentity seen;
  ASSERT_TRUE(folder.IdentityOfEntry("GAME.DAT", seen));
  EXPECT_EQ(seen, archive);
  ASSERT_TRUE(folder.IdentityOfEntry("link.dat", seen));
  // The link is an entry with an identity of its own; equality here would mean that it had been
  // followed.
  EXPECT_NE(seen, archive);
  EXPECT_FALSE(folder.IdentityOfEntry("absent", seen));
#endif
}

TEST_F(OutputFolderTest, AFolderRemovedDuringARunSaysSo) {
  BRINDLE_SKIP_ON_WINDOWS("a held folder cannot be removed there");
  fs::create_directory(root_ / "out");
  HeldFolder folder = HeldFolder::Open((root_ / "out").string());
  EXPECT_FALSE(folder.Removed());
  // This works because the folder is empty; the descriptor held by folder stays open after its
  // name is gone.
  fs::remove(root_ / "out");
  EXPECT_TRUE(folder.Removed());
  // The failure comes from the constructor, before any byte is written.
  EXPECT_EQ(FailureText([&] { ReplacingFile file(folder, "A"); }), "The output folder is gone");
}

TEST_F(OutputFolderTest, FreeBytesIsWhatTheFileSystemReports) {
  HeldFolder folder = HeldFolder::Open(root_.path().string());
  // Others may write to the same file system meanwhile: allow for that.
  const std::uint64_t reported = fs::space(root_.path()).available;
  const std::uint64_t seen = folder.FreeBytes();
  // The smaller value is taken from the larger because unsigned subtraction would wrap around. The
  // allowance is 256 << 20, or 268,435,456 bytes.
  EXPECT_LT(seen > reported ? seen - reported : reported - seen, std::uint64_t{256} << 20);
}

}  // namespace
}  // namespace brindle
