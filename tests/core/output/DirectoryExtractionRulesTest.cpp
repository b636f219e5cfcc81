// The rules of the way out, through the batch that both programs use: no
// output replaces the archive being read, nothing is written through a link
// or blocked on a FIFO, a failed entry leaves the earlier file of its name
// as it was, a folder swapped or removed during the run takes no write
// elsewhere, and a selection that cannot fit fails before anything is
// written.

#include <fcntl.h>
#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/mount.h>
#endif
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <stdexcept>

#include "archive/GaugeModel.h"
#include "archive/format/ArchiveState.h"
#include "archive/output/DirectoryExtraction.h"
#include "archive/output/Extraction.h"
#include "support/ArchiveWriter.h"
#include "support/FailureText.h"
#include "support/Platform.h"

namespace brindle {
namespace {

using testing::ArchiveWriter;
using testing::Bytes;
using testing::BytesOf;
using testing::FailureText;
using testing::TempDir;
using testing::TestEntry;
namespace fs = std::filesystem;

const EntryFilter kAll = [](std::int32_t, const EntryRecord&) { return true; };

std::vector<std::string> NamesIn(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& item : fs::directory_iterator(folder))
    names.push_back(item.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// An entry whose data the archive cuts short: its Size runs past the end.
TestEntry CutShort(const std::string& name) {
  TestEntry entry = TestEntry::Plain(name, BytesOf("new bytes"));
  entry.size = 1000;
  return entry;
}

struct RuleCase {
  const char* what;
  std::vector<TestEntry> entries;
  // Prepares the output folder (archive is the archive's path, outside the
  // folder unless the case moves it in).
  std::function<void(const fs::path& folder, const fs::path& outside)> prepare;
  std::string failure;  // "(no failure)" when the batch succeeds
  std::function<void(const fs::path& folder, const fs::path& outside)> check;
  const char* notOnWindows = nullptr;  // why the case cannot be made there
};

class OutputRules : public ::testing::TestWithParam<int> {};

std::vector<RuleCase> Cases() {
  return {
      {"a link under an entry's name is replaced, not written through",
       {TestEntry::Plain("B.TXT", BytesOf("entry"))},
       [](const fs::path& folder, const fs::path& outside) {
         testing::WriteFile(outside / "victim.txt", BytesOf("victim"));
         fs::create_symlink(outside / "victim.txt", folder / "B.TXT");
       },
       "(no failure)",
       [](const fs::path& folder, const fs::path& outside) {
         EXPECT_EQ(testing::ReadFile(outside / "victim.txt"), BytesOf("victim"));
         EXPECT_FALSE(fs::is_symlink(folder / "B.TXT"));
         EXPECT_EQ(testing::ReadFile(folder / "B.TXT"), BytesOf("entry"));
       },
       BRINDLE_NO_LINKS},
      {"a FIFO under an entry's name is replaced, never opened",
       {TestEntry::Plain("B.TXT", BytesOf("entry"))},
       []([[maybe_unused]] const fs::path& folder, const fs::path&) {
#ifndef _WIN32
         ASSERT_EQ(::mkfifo((folder / "B.TXT").c_str(), 0644), 0);
#endif
       },
       "(no failure)",
       [](const fs::path& folder, const fs::path&) {
         EXPECT_TRUE(fs::is_regular_file(folder / "B.TXT"));
         EXPECT_EQ(testing::ReadFile(folder / "B.TXT"), BytesOf("entry"));
       },
       "there are no FIFOs"},
      {"an existing file stays as it was when its entry fails",
       {TestEntry::Plain("A.TXT", BytesOf("first")), CutShort("B.TXT")},
       [](const fs::path& folder, const fs::path&) {
         testing::WriteFile(folder / "B.TXT", BytesOf("the user's own"));
       },
       "Read beyond end of file",
       [](const fs::path& folder, const fs::path&) {
         EXPECT_EQ(testing::ReadFile(folder / "B.TXT"), BytesOf("the user's own"));
         EXPECT_EQ(testing::ReadFile(folder / "A.TXT"), BytesOf("first"));
         EXPECT_EQ(NamesIn(folder), (std::vector<std::string>{"A.TXT", "B.TXT"}));
       }},
      {"a corrupt chunk leaves no half-written file",
       {TestEntry::Chunked("C.BIN", testing::LzssChunk(testing::ExpandingLzssStream()), 100)},
       [](const fs::path&, const fs::path&) {},
       "Corrupt compressed chunk",
       [](const fs::path& folder, const fs::path&) { EXPECT_TRUE(NamesIn(folder).empty()); }},
      {"a negative Offset says so",
       {[] {
         TestEntry entry = TestEntry::Plain("N.BIN", BytesOf("x"));
         entry.offset = -5;
         return entry;
       }()},
       [](const fs::path&, const fs::path&) {},
       "The entry's data position is negative (Offset -5): it lies before the archive's start",
       [](const fs::path& folder, const fs::path&) { EXPECT_TRUE(NamesIn(folder).empty()); }},
  };
}

TEST(OutputRules, EachRuleHolds) {
  for (const RuleCase& c : Cases()) {
    SCOPED_TRACE(c.what);
    if (testing::OnWindows && c.notOnWindows) {
      std::printf("Windows: case \"%s\" left out: %s\n", c.what, c.notOnWindows);
      continue;
    }
    TempDir root;
    const fs::path folder = root / "out";
    const fs::path outside = root / "outside";
    fs::create_directories(folder);
    fs::create_directories(outside);
    ArchiveWriter writer;
    writer.Add({"Dir", c.entries});
    testing::WriteFile(root / "GAME.DAT", writer.Build());
    c.prepare(folder, outside);

    ArchiveState state;
    GaugeModel progress;
    NoDirectoryDisplay directories;
    state.LoadIndex((root / "GAME.DAT").string(), progress, directories);
    TransferBuffer buffer;
    EXPECT_EQ(
        FailureText([&] { ExtractDirectory(state, 0, folder.string(), progress, kAll, buffer); }),
        c.failure);
    c.check(folder, outside);
  }
}

// The archive in the output folder, under an entry's name or through a hard
// link of another name: the entry is refused and the archive stays whole.
TEST(OutputRules, TheArchiveItselfIsNeverAnOutput) {
  for (const char* name : {"GAME.DAT", "OTHER.DAT"}) {
    SCOPED_TRACE(name);
    TempDir root;
    ArchiveWriter writer;
    writer.Add({"Dir",
                {TestEntry::Plain("A.TXT", BytesOf("a")),
                 TestEntry::Plain(name, BytesOf("would destroy the archive"))}});
    const Bytes archive = writer.Build();
    testing::WriteFile(root / "GAME.DAT", archive);
    if (std::string(name) != "GAME.DAT") fs::create_hard_link(root / "GAME.DAT", root / name);

    ArchiveState state;
    GaugeModel progress;
    NoDirectoryDisplay directories;
    state.LoadIndex((root / "GAME.DAT").string(), progress, directories);
    TransferBuffer buffer;
    EXPECT_EQ(FailureText([&] {
                ExtractDirectory(state, 0, root.path().string(), progress, kAll, buffer);
              }),
              std::string("Refused to write \"") + name +
                  "\": it is the archive being read, and would be replaced");
    EXPECT_EQ(testing::ReadFile(root / "GAME.DAT"), archive);
    EXPECT_EQ(testing::ReadFile(root / "A.TXT"), BytesOf("a"));
  }
}

// Runs an action just before each entry is written, to change the folder
// while the run is under way.
class BeforeEachEntry : public BatchReport {
 public:
  explicit BeforeEachEntry(std::function<void(std::int32_t k)> action)
      : action_(std::move(action)) {}
  void Writing(const WalkedEntry& entry) override { action_(entry.number); }

 private:
  std::function<void(std::int32_t k)> action_;
};

class RunUnderWay : public ::testing::Test {
 protected:
  RunUnderWay() {
    ArchiveWriter writer;
    writer.Add(
        {"Dir",
         {TestEntry::Plain("A.TXT", BytesOf("a")), TestEntry::Plain("B.TXT", BytesOf("b"))}});
    testing::WriteFile(root / "GAME.DAT", writer.Build());
    NoDirectoryDisplay directories;
    state.LoadIndex((root / "GAME.DAT").string(), progress, directories);
    fs::create_directories(root / "out" / "sub");
    fs::create_directories(root / "outside");
  }
  std::string Run(BatchReport& report) {
    const HeldFolder folder = HeldFolder::Open((root / "out").string()).Subfolder("sub", false);
    const OutputNamer ownName = [](const WalkedEntry& entry) {
      return std::optional<std::string>(entry.record.FileName);
    };
    return FailureText([&] {
      ExtractDirectoryInto(state, 0, folder, progress, ownName, buffer, {false, &report});
    });
  }

  TempDir root;
  ArchiveState state;
  GaugeModel progress;
  TransferBuffer buffer;
};

// The subfolder is swapped for a link to another folder after the first
// entry: the second still goes into the folder opened at the start.
TEST_F(RunUnderWay, ASubfolderSwappedForALinkTakesNoWriteElsewhere) {
  BRINDLE_SKIP_ON_WINDOWS("a held folder cannot be renamed there, so it cannot be swapped");
  BeforeEachEntry swap([&](std::int32_t k) {
    if (k != 2) return;
    fs::rename(root / "out" / "sub", root / "out" / "moved");
    fs::create_directory_symlink(root / "outside", root / "out" / "sub");
  });
  EXPECT_EQ(Run(swap), "(no failure)");
  EXPECT_TRUE(NamesIn(root / "outside").empty());
  EXPECT_EQ(NamesIn(root / "out" / "moved"), (std::vector<std::string>{"A.TXT", "B.TXT"}));
}

TEST_F(RunUnderWay, AFolderRemovedPartWaySaysItIsGone) {
  BRINDLE_SKIP_ON_WINDOWS("a held folder cannot be removed there");
  BeforeEachEntry remove([&](std::int32_t k) {
    if (k == 2) fs::remove_all(root / "out" / "sub");
  });
  EXPECT_EQ(Run(remove), "The output folder is gone");
}

// A selection declaring more than the folder holds fails before anything is
// written; a disk that fills while an entry is written (another writer takes
// the space, just before it) fails with "Disk full" and leaves the earlier
// file of that name as it was. Needs a small file system of
// its own: a tmpfs, which only root can mount.
TEST(OutputRules, AFullDiskLeavesNothingHalfWritten) {
#ifdef _WIN32
  GTEST_SKIP() << "Windows: no small file system to mount (tmpfs)";
#else
  TempDir root;
  const fs::path mount = root / "small";
  fs::create_directories(mount);
  if (::mount("tmpfs", mount.c_str(), "tmpfs", 0, "size=1m") != 0) {
    GTEST_SKIP() << "cannot mount a 1 MiB tmpfs (needs root): " << std::strerror(errno);
  }
  struct Unmount {
    fs::path path;
    ~Unmount() { ::umount2(path.c_str(), MNT_DETACH); }
  } unmount{mount};

  ArchiveWriter writer;
  writer.Add({"Big", {TestEntry::Plain("A.TXT", BytesOf("a")), [] {
                        TestEntry entry = TestEntry::Plain("HUGE.BIN", BytesOf("x"));
                        entry.size = 2 * 1024 * 1024;
                        return entry;
                      }()}});
  writer.Add(
      {"Runs",
       {TestEntry::Plain("A.TXT", BytesOf("a")), TestEntry::Plain("RUN.BIN", Bytes(200000, 'r'))}});
  testing::WriteFile(root / "GAME.DAT", writer.Build());
  testing::WriteFile(mount / "RUN.BIN", BytesOf("the user's own"));
  ArchiveState state;
  GaugeModel progress;
  NoDirectoryDisplay directories;
  state.LoadIndex((root / "GAME.DAT").string(), progress, directories);
  TransferBuffer buffer;

  const std::string tooBig =
      FailureText([&] { ExtractDirectory(state, 0, mount.string(), progress, kAll, buffer); });
  EXPECT_EQ(tooBig.rfind("Not enough free space: the entries declare 2097153 bytes", 0), 0u)
      << tooBig;
  EXPECT_EQ(NamesIn(mount), (std::vector<std::string>{"RUN.BIN"}));

  BeforeEachEntry fill([&](std::int32_t k) {
    if (k != 2) return;
    try {
      testing::WriteFile(mount / "FILLER", Bytes(2 * 1024 * 1024, 'f'));
    } catch (const std::runtime_error&) {
      // Full, as wanted.
    }
  });
  const HeldFolder folder = HeldFolder::Open(mount.string());
  const OutputNamer ownName = [](const WalkedEntry& entry) {
    return std::optional<std::string>(entry.record.FileName);
  };
  EXPECT_EQ(FailureText([&] {
              ExtractDirectoryInto(state, 1, folder, progress, ownName, buffer, {false, &fill});
            }),
            "Disk full");
  EXPECT_EQ(NamesIn(mount), (std::vector<std::string>{"A.TXT", "FILLER", "RUN.BIN"}));
  EXPECT_EQ(testing::ReadFile(mount / "RUN.BIN"), BytesOf("the user's own"));
#endif
}

}  // namespace
}  // namespace brindle
