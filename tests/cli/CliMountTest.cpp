// mount, run as a user runs it: the archive as a folder that any program
// reads, byte for byte what extract --all writes. These tests need FUSE (the
// device /dev/fuse and the right to mount); where there is none, they say
// why and are skipped.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>
#include <thread>

#include "CliFiles.h"
#include "CliRunner.h"
#include "support/ArchiveWriter.h"
#include "support/LzssEncoder.h"
#include "support/SampleData.h"

// Starts brindle-cli mount as a real child process and examines the mounted folder through
// ordinary system calls. Mount owns that child: its constructor returns once the kernel lists the
// mount or reason tells why not, and Unmount takes the folder down and collects the exit status.
// MountTest supplies the archive, and tests that need a live mount check reason through
// MOUNT_OR_SKIP before touching the folder. The program's messages go to a file, read after
// Unmount so that the child has ended. Mounts that must be refused go through RunCli instead.
extern char** environ;

namespace brindle::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Starts a program; returns its process id.
pid_t Start(const std::vector<std::string>& args, const std::string& errorFile = "/dev/null") {
  // The pointers lead into args, which outlives the call. The list must end with a null pointer,
  // and the cast is there because posix_spawnp takes char* elements.
  std::vector<char*> argv;
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  // Standard error goes to a file because a foreground mount keeps running; its messages can be
  // read at any time without a pipe that might fill up.
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errorFile.c_str(),
                                   O_WRONLY | O_CREAT | O_APPEND, 0600);
  pid_t pid = -1;
  // A failure comes back as an error number, not as -1 with errno. Names without a slash, such as
  // fusermount3 or diff, are looked up in PATH.
  int failed = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  return failed ? -1 : pid;
}

// Waits for pid up to timeout; its exit status, or -1 when it did not exit
// normally or in time (it is killed then).
int Wait(pid_t pid, std::chrono::milliseconds timeout) {
  // The steady clock is unaffected by changes to the system time, so the limit holds.
  auto deadline = std::chrono::steady_clock::now() + timeout;
  while (true) {
    int status = 0;
    // With WNOHANG the call returns 0 while the child still runs, and the loop then sleeps 10 ms
    // and asks again. Once it returns pid the child is reaped, and the caller must not use that id
    // again.
    pid_t done = ::waitpid(pid, &status, WNOHANG);
    if (done == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (done < 0 && errno != EINTR) return -1;
    // Past the limit the child is killed and then waited for without WNOHANG, so that it does not
    // stay behind as a zombie.
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      return -1;
    }
    std::this_thread::sleep_for(10ms);
  }
}

// The result is -1 as well when the program could not be started, so 0 means that it ran and
// succeeded.
int RunWithTimeout(const std::vector<std::string>& args, std::chrono::milliseconds timeout) {
  pid_t pid = Start(args);
  return pid < 0 ? -1 : Wait(pid, timeout);
}

// Asks the kernel's mount table and does not touch the folder itself, so a FUSE program that no
// longer answers cannot block it. The fifth field is the mount point. It is compared as text, so
// folder must be an absolute path in the form the kernel records.
bool IsMountPoint(const fs::path& folder) {
  std::ifstream mounts("/proc/self/mountinfo");
  std::string line;
  while (std::getline(mounts, line)) {
    std::istringstream fields(line);
    std::string id, parent, device, root, point;
    fields >> id >> parent >> device >> root >> point;
    if (point == folder.string()) return true;
  }
  return false;
}

// Gives an empty string for a file that cannot be opened; callers see that as a mismatch or an
// empty message.
std::string FileText(const fs::path& path) {
  std::ifstream in(path);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The archive mounted by brindle-cli in a fresh folder, and unmounted in
// every outcome: fusermount3 -u, else umount -l, each with a time limit,
// and the program ended after that.
class Mount {
 public:
  // Mounts archive; on failure, reason says why.
  Mount(const std::string& archive, bool foreground = true) {
    // The mount point is a subfolder, so that stderr.txt lies beside it and is not hidden once the
    // mount covers the folder.
    point_ = folder_ / "mnt";
    fs::create_directory(point_);
    errorFile_ = (folder_ / "stderr.txt").string();
    // Tries the device before starting anything, so a machine without FUSE yields a clear reason.
    // pid_ is still -1 then, and the destructor has no child to wait for.
    int device = ::open("/dev/fuse", O_RDWR | O_CLOEXEC);
    if (device < 0) {
      reason = std::string("cannot open /dev/fuse: ") + std::strerror(errno);
      return;
    }
    ::close(device);
    std::vector<std::string> args = {BRINDLE_CLI_PATH, "mount", archive, point_.string()};
    if (foreground) args.push_back("-f");
    pid_ = Start(args, errorFile_);
    if (!foreground) {
      // The command returns once the mount is up and serving from the
      // background.
      int status = Wait(pid_, 10s);
      // Wait has reaped the command, so the id is dropped. exitStatus keeps its -2 for a
      // background mount.
      pid_ = -1;
      if (status != 0) {
        reason = "brindle-cli mount did not mount: " + FileText(errorFile_);
        return;
      }
    }
    auto deadline = std::chrono::steady_clock::now() + 10s;
    // The foreground program does not report when it is ready, so the mount table is polled.
    while (!IsMountPoint(point_)) {
      int status = 0;
      // The program ended before the mount appeared. This call has reaped it, so pid_ is cleared
      // to keep Unmount from waiting for it again.
      if (pid_ > 0 && ::waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        reason = "brindle-cli mount did not mount: " + FileText(errorFile_);
        return;
      }
      // Here pid_ is kept: the program still runs, and the destructor waits for it and kills it if
      // need be.
      if (std::chrono::steady_clock::now() > deadline) {
        reason = "brindle-cli mount did not mount within 10 s: " + FileText(errorFile_);
        return;
      }
      std::this_thread::sleep_for(10ms);
    }
  }

  ~Mount() { Unmount(); }

  // Unmounts; true when the folder is no longer a mount point.
  bool Unmount() {
    // The table is read again before the second command, so umount is tried whatever the reason
    // fusermount3 did not work, even when it is not installed.
    if (IsMountPoint(point_)) RunWithTimeout({"fusermount3", "-u", point_.string()}, 10s);
    if (IsMountPoint(point_)) RunWithTimeout({"umount", "-l", point_.string()}, 10s);
    // A foreground program ends by itself once its mount is gone, and this picks up its status;
    // one that hangs is killed after 10 s and gives -1. With pid_ cleared, a second call, such as
    // the one from the destructor, does not wait again.
    if (pid_ > 0) {
      exitStatus = Wait(pid_, 10s);
      pid_ = -1;
    }
    return !IsMountPoint(point_);
  }

  // Ends a foreground mount with Ctrl-C, as a user at the terminal would.
  void Interrupt() {
    // Only sends the signal. pid_ stays set so that a later Unmount can collect the exit status.
    if (pid_ > 0) ::kill(pid_, SIGINT);
  }

  const fs::path& point() const { return point_; }
  std::string Errors() const { return FileText(errorFile_); }

  std::string reason;   // empty once mounted
  int exitStatus = -2;  // of the foreground program, once ended

 private:
  // Members are destroyed after the body of ~Mount, so unmounting has been tried before this
  // folder goes away.
  TempDir folder_;
  fs::path point_;
  std::string errorFile_;
  // Above zero only while there is a child still to be reaped.
  pid_t pid_ = -1;
};

// A macro and not a function, because GTEST_SKIP returns from the function it stands in, which has
// to be the test body itself.
#define MOUNT_OR_SKIP(mount) \
  if (!(mount).reason.empty()) GTEST_SKIP() << (mount).reason

// The archive mixes stored, compressed, empty and nested content, so that comparing the mount with
// an extraction covers these forms together.
class MountTest : public ::testing::Test {
 protected:
  MountTest() {
#ifndef BRINDLE_HAVE_FUSE
    return;
#endif
    Bytes text = ProseLike(400000, 21);
    Bytes words = WordText(50000, 22);
    // Type 16 is neither of the types the other entries use; the mount has to treat it just as
    // extract does.
    TestEntry other = TestEntry::Plain("Type16.bin", BytesOf("ignored"));
    other.type = 16;
    // Mixed.txt holds its first 9000 bytes in a stored chunk and the rest in LZSS chunks, so a
    // read across that position passes from one kind to the other. The declared size is the
    // unpacked one.
    writer.Add(
        {"Docs",
         {TestEntry::Plain("README.TXT", BytesOf("Read me.\n")),
          TestEntry::Chunked("Chronicle.txt", LzssChunks(text, 16384),
                             static_cast<std::int32_t>(text.size())),
          TestEntry::Chunked("Mixed.txt",
                             Concat({StoredChunk(Bytes(words.begin(), words.begin() + 9000)),
                                     LzssChunks(Bytes(words.begin() + 9000, words.end()), 4096)}),
                             static_cast<std::int32_t>(words.size())),
          other}});
    writer.Add({"Levels\\Forest",
                {TestEntry::Plain("Map.bin", RandomBytes(100000, 23)),
                 TestEntry::Plain("Empty.bin", {})}});
    // Added after Levels\Forest on purpose of order: the folder levels is then first needed as a
    // parent and afterwards as a directory with a file of its own.
    writer.Add({"Levels", {TestEntry::Plain("index.txt", BytesOf("forest\n"))}});
    writer.Add({"Empty", {}});
    archive = PutArchive(folder, writer);
  }

  void SetUp() override {
#ifndef BRINDLE_HAVE_FUSE
    // Skipping in SetUp keeps the test body from running, so the archive left unwritten by the
    // constructor is not used.
    GTEST_SKIP() << "brindle-cli was built without FUSE 3 (no mount command)";
#endif
  }

  // What extract --all writes for the archive.
  fs::path Extracted() {
    fs::path out = folder / "extracted";
    CliRun run = RunCli({"extract", archive, "--all", "-o", out.string()});
    // An EXPECT, since the ASSERT macros return without a value and cannot stand in a function
    // that returns one.
    EXPECT_EQ(run.status, 0) << run.err;
    return out;
  }

  TempDir folder;
  ArchiveWriter writer;
  std::string archive;
};

TEST_F(MountTest, ShowsWhatExtractAllWrites) {
  fs::path extracted = Extracted();
  Mount mount(archive);
  MOUNT_OR_SKIP(mount);
  // Folders are keys in these maps too, so an empty folder missing on either side makes them
  // differ.
  EXPECT_EQ(FilesUnder(mount.point()), FilesUnder(extracted));
  // Walks both trees once more from a separate program; diff exits with 0 only when it finds no
  // difference.
  EXPECT_EQ(RunWithTimeout({"diff", "-r", extracted.string(), mount.point().string()}, 30s), 0);
  // Files 0444, folders 0555, all with the archive's modification time.
  struct stat archiveStatus;
  ASSERT_EQ(::stat(archive.c_str(), &archiveStatus), 0);
  for (const auto& item : fs::recursive_directory_iterator(mount.point())) {
    struct stat status;
    ASSERT_EQ(::stat(item.path().c_str(), &status), 0);
    // The whole mode is compared, file type bits included, so a stray write or set-id bit would
    // show.
    EXPECT_EQ(status.st_mode, item.is_directory() ? (S_IFDIR | 0555) : (S_IFREG | 0444))
        << item.path();
    EXPECT_EQ(status.st_mtim.tv_sec, archiveStatus.st_mtim.tv_sec) << item.path();
    EXPECT_EQ(status.st_mtim.tv_nsec, archiveStatus.st_mtim.tv_nsec) << item.path();
  }
  // Unmount must come before the next check, because it is what fills in exitStatus.
  EXPECT_TRUE(mount.Unmount());
  EXPECT_EQ(mount.exitStatus, 0) << mount.Errors();
}

TEST_F(MountTest, ReadsAtRandomPlacesGiveTheExtractedBytes) {
  fs::path extracted = Extracted();
  Mount mount(archive);
  MOUNT_OR_SKIP(mount);
  // The fixed seed gives the same places and lengths on each run, so a failure can be repeated.
  std::mt19937 random(5);
  for (const char* name : {"docs/Chronicle.txt", "docs/Mixed.txt", "levels/forest/Map.bin"}) {
    SCOPED_TRACE(name);
    Bytes expected = ReadFile(extracted / name);
    int file = ::open((mount.point() / name).c_str(), O_RDONLY);
    ASSERT_GE(file, 0);
    std::vector<std::uint8_t> buffer(200000);
    for (int n = 0; n < 300; ++n) {
      // Reaches up to 9 bytes past the end, so reads starting at or beyond the end of the file are
      // tried too.
      std::size_t at = random() % (expected.size() + 10);
      // One read in four may ask for up to 200000 bytes, more than Map.bin holds; the others ask
      // for at most 5000.
      std::size_t length = 1 + random() % (n % 4 == 0 ? buffer.size() : 5000);
      ssize_t got = ::pread(file, buffer.data(), length, static_cast<off_t>(at));
      // A read is cut at the end of the file: for the 100000 bytes of Map.bin, 500 bytes at 99990
      // give 10, and a read at 100003 gives 0.
      std::size_t want = at >= expected.size() ? 0 : std::min(length, expected.size() - at);
      ASSERT_EQ(got, static_cast<ssize_t>(want)) << "at " << at << " length " << length;
      // The min keeps the iterator within expected when at lies past the end; got is 0 then, and
      // nothing is compared.
      ASSERT_TRUE(
          std::equal(buffer.begin(), buffer.begin() + got,
                     expected.begin() + static_cast<std::ptrdiff_t>(std::min(at, expected.size()))))
          << "at " << at << " length " << length;
    }
    ::close(file);
  }
}

TEST_F(MountTest, EverythingIsReadOnly) {
  Mount mount(archive);
  MOUNT_OR_SKIP(mount);
  fs::path readme = mount.point() / "docs" / "README.TXT";
  // errno is read only after the call passed as the argument has returned. EROFS, unlike EACCES,
  // shows that the file system itself is read-only and not just the mode bits, which root could
  // pass.
  auto failure = [](int result) { return result < 0 ? errno : 0; };
  EXPECT_EQ(failure(::open(readme.c_str(), O_WRONLY)), EROFS);
  EXPECT_EQ(failure(::open(readme.c_str(), O_RDWR)), EROFS);
  EXPECT_EQ(failure(::open((mount.point() / "docs" / "new").c_str(), O_WRONLY | O_CREAT, 0644)),
            EROFS);
  EXPECT_EQ(failure(::unlink(readme.c_str())), EROFS);
  EXPECT_EQ(failure(::mkdir((mount.point() / "new").c_str(), 0755)), EROFS);
  EXPECT_EQ(failure(::rename(readme.c_str(), (mount.point() / "docs" / "x").c_str())), EROFS);
  EXPECT_EQ(failure(::chmod(readme.c_str(), 0644)), EROFS);
  EXPECT_EQ(failure(::truncate(readme.c_str(), 0)), EROFS);
  EXPECT_EQ(FileText(readme), "Read me.\n");
}

TEST_F(MountTest, NamesAFolderCannotHoldAppearEscaped) {
  ArchiveWriter odd;
  // A repeated name gets %~2, and reserved characters become % and two hexadecimal digits. The
  // percent sign is escaped too, as %25, so that a real one cannot be taken for an escape; the
  // empty name becomes a lone %.
  odd.Add({"A",
           {TestEntry::Plain("x", BytesOf("first")), TestEntry::Plain("x", BytesOf("second")),
            TestEntry::Plain("..", BytesOf("dots")), TestEntry::Plain("c/d", BytesOf("slash")),
            TestEntry::Plain("", BytesOf("empty")), TestEntry::Plain("b", BytesOf("file b")),
            TestEntry::Plain("50%", BytesOf("percent"))}});
  // Brings a folder b into the first a, where a file b already is. The folder keeps the plain name
  // and the file becomes b%~2, although the file was added first.
  odd.Add({"a\\B", {TestEntry::Plain("in b", BytesOf("below"))}});
  // Equal to the first directory in lower case, so it becomes a second folder a%~2 and is not
  // merged into a.
  odd.Add({"a", {TestEntry::Plain("x", BytesOf("other directory"))}});
  Mount mount(PutArchive(folder, odd, "ODD.DAT"));
  MOUNT_OR_SKIP(mount);
  std::map<std::string, Bytes> expected = {
      {"a/", {}},
      {"a/x", BytesOf("first")},
      {"a/x%~2", BytesOf("second")},
      {"a/%2E%2E", BytesOf("dots")},
      {"a/c%2Fd", BytesOf("slash")},
      {"a/%", BytesOf("empty")},
      {"a/b/", {}},
      {"a/b/in b", BytesOf("below")},
      {"a/b%~2", BytesOf("file b")},
      {"a/50%25", BytesOf("percent")},
      {"a%~2/", {}},
      {"a%~2/x", BytesOf("other directory")},
  };
  EXPECT_EQ(FilesUnder(mount.point()), expected);
}

TEST_F(MountTest, AChangedArchiveFailsReadsWithEIO) {
  Mount mount(archive);
  MOUNT_OR_SKIP(mount);
  EXPECT_EQ(FileText(mount.point() / "docs" / "README.TXT"), "Read me.\n");
  // Rewritten with the same bytes, but later.
  struct stat before;
  ASSERT_EQ(::stat(archive.c_str(), &before), 0);
  WriteFile(archive, ReadFile(archive));
  struct timespec times[2] = {before.st_atim, before.st_mtim};
  // Moves the modification time 10 s past the old one, so the change shows even if the rewrite
  // falls within the same clock tick. The size and bytes are unchanged and could not reveal it.
  times[1].tv_sec += 10;
  ASSERT_EQ(::utimensat(AT_FDCWD, archive.c_str(), times, 0), 0);
  // Map.bin has not been read through this mount yet, so the kernel has no cached pages that could
  // answer in place of the program.
  int file = ::open((mount.point() / "levels" / "forest" / "Map.bin").c_str(), O_RDONLY);
  char byte;
  // The error may come from the open or from the first read; either is accepted as long as it is
  // EIO.
  EXPECT_TRUE(file < 0 ? errno == EIO : ::read(file, &byte, 1) < 0 && errno == EIO);
  if (file >= 0) ::close(file);
  EXPECT_TRUE(mount.Unmount());
  EXPECT_NE(mount.Errors().find("The archive has changed since it was opened"), std::string::npos)
      << mount.Errors();
}

TEST_F(MountTest, ADamagedEntryReadsAsItsSizeAndIsReportedOnce) {
  ArchiveWriter damaged;
  TestEntry cut = TestEntry::Plain("Cut.bin", BytesOf("0123456789"));
  cut.size = 10000;  // the archive ends 10 bytes into it
  damaged.Add({"Bad", {cut}});
  Mount mount(PutArchive(folder, damaged, "BAD.DAT"));
  MOUNT_OR_SKIP(mount);
  Bytes expected = BytesOf("0123456789");
  // The missing 9990 bytes read as zeros, so the file keeps the size its record declares.
  expected.resize(10000, 0);
  EXPECT_EQ(ReadFile(mount.point() / "bad" / "Cut.bin"), expected);
  // O_DIRECT goes around the page cache, so this second read reaches the program again and could
  // bring a second report. Where such an open is refused, the step is left out.
  int file = ::open((mount.point() / "bad" / "Cut.bin").c_str(), O_RDONLY | O_DIRECT);
  char buffer[4096];
  if (file >= 0) {
    EXPECT_GT(::pread(file, buffer, sizeof buffer, 4096), 0);
    ::close(file);
  }
  EXPECT_TRUE(mount.Unmount());
  std::string errors = mount.Errors();
  EXPECT_NE(errors.find("bad/Cut.bin: damaged entry: its data ends after 10 of its 10000 bytes"),
            std::string::npos)
      << errors;
  // One newline in the whole output means one report, though the damaged part may have been read
  // twice.
  EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
}

TEST_F(MountTest, CtrlCEndsAForegroundMount) {
  Mount mount(archive);
  MOUNT_OR_SKIP(mount);
  mount.Interrupt();
  auto deadline = std::chrono::steady_clock::now() + 10s;
  while (IsMountPoint(mount.point()) && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(10ms);
  }
  // Checked before Unmount, whose own commands would otherwise hide a mount that the signal did
  // not end.
  EXPECT_FALSE(IsMountPoint(mount.point()));
  EXPECT_TRUE(mount.Unmount());
  // Status 0 means that the program caught the signal and finished normally; death by the signal
  // would give -1.
  EXPECT_EQ(mount.exitStatus, 0) << mount.Errors();
}

TEST_F(MountTest, RunsInTheBackgroundUntilUnmounted) {
  Mount mount(archive, /*foreground=*/false);
  MOUNT_OR_SKIP(mount);
  EXPECT_EQ(FileText(mount.point() / "levels" / "index.txt"), "forest\n");
  // The started command has already ended, so there is no exit status to check, only that the
  // mount is gone.
  EXPECT_TRUE(mount.Unmount());
}

TEST_F(MountTest, OnlyARegularFileMounts) {
  fs::create_directory(folder / "mnt");
  // The folder stands in for the archive, while the mount point is a good one, so the refusal can
  // only concern the first argument.
  CliRun run = RunCli({"mount", folder.path().string(), (folder / "mnt").string(), "-f"});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("Not a regular file"), std::string::npos) << run.err;
  EXPECT_FALSE(IsMountPoint(folder / "mnt"));
}

// A mount point must be a folder: a regular file in its place, or nothing at
// all, is refused before anything is mounted, with the same words.
TEST_F(MountTest, OnlyAFolderIsAMountPoint) {
  WriteFile(folder / "file", BytesOf("not a folder"));
  for (const fs::path& point : {folder / "file", folder / "missing"}) {
    CliRun run = RunCli({"mount", archive, point.string(), "-f"});
    EXPECT_EQ(run.status, 1) << point;
    EXPECT_NE(run.err.find("cannot mount on \"" + point.string() + "\""), std::string::npos)
        << run.err;
    EXPECT_FALSE(IsMountPoint(point));
  }
  // The refused mount must leave the file in its place untouched.
  EXPECT_EQ(FileText(folder / "file"), "not a folder");
}

TEST_F(MountTest, AnArchiveWhoseTreeCannotBeReadIsNotMounted) {
  ArchiveWriter negative;
  negative.Add({"Good", {TestEntry::Plain("a", BytesOf("a"))}});
  negative.Add({"Bad", {}, -1});
  ArchiveWriter cut;
  cut.Add({"Cut", {TestEntry::Plain("LONGNAME.TXT", BytesOf("a"))}});
  Bytes cutBytes = cut.Build();
  // Ends the archive 21 bytes past the first directory's block position. The expected message has
  // the entry's number but no name, unlike a cut after the name.
  cutBytes.resize(cut.LayoutOf().blockPositions[0] + 16 + 5);
  WriteFile(folder / "CUT.DAT", cutBytes);
  struct Case {
    std::string archive;
    std::string failure;
  };
  const Case cases[] = {
      {PutArchive(folder, negative, "NEG.DAT"),
       ": directory 1 \"bad\": Value must be between 1 and 2147483647"},
      {(folder / "CUT.DAT").string(), ": directory 0 \"cut\", entry 1: Read beyond end of file"},
  };
  // The mount point exists, so a failure here comes from the archive and not from the folder.
  fs::create_directory(folder / "mnt");
  for (const Case& c : cases) {
    CliRun run = RunCli({"mount", c.archive, (folder / "mnt").string(), "-f"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "brindle-cli: " + c.archive + c.failure + "\n");
    EXPECT_FALSE(IsMountPoint(folder / "mnt"));
  }
}

}  // namespace
}  // namespace brindle::testing
