// The one extraction: its plan (names asked for, collisions under each rule,
// free space, the expansion limit) refuses before anything is written, and
// its write lays out what the plan settled.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "archive/GaugeModel.h"
#include "archive/format/ArchiveState.h"
#include "archive/output/Extraction.h"
#include "support/ArchiveWriter.h"
#include "support/FailureText.h"

namespace brindle {
namespace {

using testing::ArchiveWriter;
using testing::Bytes;
using testing::BytesOf;
using testing::FailureText;
using testing::TestDirectory;
using testing::TestEntry;
namespace fs = std::filesystem;

// Every file below folder, by its path relative to it, with its bytes as text.
std::map<std::string, std::string> FilesUnder(const fs::path& folder) {
  std::map<std::string, std::string> files;
  if (!fs::exists(folder)) return files;
  for (const auto& item : fs::recursive_directory_iterator(folder)) {
    if (!item.is_regular_file()) continue;
    const Bytes bytes = testing::ReadFile(item.path());
    files[fs::relative(item.path(), folder).generic_string()] =
        std::string(bytes.begin(), bytes.end());
  }
  return files;
}

// Everything the run tells, as text.
class Recorder final : public ExtractionReport {
 public:
  void NamesMissing(const std::vector<std::string>& names) override { missing = names; }
  void TooMuchDeclared(std::uint64_t declared, std::uint64_t archiveBytes,
                       std::uint64_t limit) override {
    tooMuch = std::to_string(declared) + " > " + std::to_string(limit) + " x " +
              std::to_string(archiveBytes);
  }
  void Collided(const Collision& collision, const WalkedEntry* entry) override {
    collisions.push_back(collision.path +
                         (entry ? " (entry " + std::to_string(entry->number) + ")" : " (folder)"));
  }
  ProgressHook& DirectoryProgress(std::int64_t) override { return gauge; }
  void Writing(const WalkedEntry& entry) override { writing.push_back(entry.record.FileName); }

  std::vector<std::string> missing;
  std::optional<std::string> tooMuch;
  std::vector<std::string> collisions;
  std::vector<std::string> writing;
  GaugeModel gauge;
};

class ExtractionTest : public ::testing::Test {
 protected:
  void Load(const ArchiveWriter& writer) {
    testing::WriteFile(work / "game.dat", writer.Build());
    NoProgress progress;
    NoDirectoryDisplay directories;
    state.LoadIndex((work / "game.dat").string(), progress, directories);
  }
  // The command line's way: the output folder made, every directory into
  // its own folder.
  ExtractionRequest WholeArchive(CollisionRule rule) {
    ExtractionRequest request;
    for (std::int64_t i = 0; i < state.DirectoryCount(); ++i) request.directories.push_back(i);
    request.subfolders = true;
    request.folder = out.string();
    request.makeFolder = true;
    request.onCollision = rule;
    return request;
  }

  testing::TempDir work;
  fs::path out = work / "out";
  ArchiveState state;
  Recorder report;
};

// Two entries of one name in one directory, and two directories whose names
// give one folder: every rule settles both the same way in the plan and the
// write.
TEST_F(ExtractionTest, SettlesCollisionsByTheRule) {
  ArchiveWriter writer;
  writer.Add({"Maps",
              {TestEntry::Plain("A", BytesOf("one")), TestEntry::Plain("A", BytesOf("two")),
               TestEntry::Plain("B", BytesOf("bee"))}});
  writer.Add({"MAPS", {TestEntry::Plain("C", BytesOf("sea"))}});
  Load(writer);

  struct RuleCase {
    CollisionRule rule;
    std::map<std::string, std::string> files;
    std::string failure;
  };
  const RuleCase cases[] = {
      {CollisionRule::Replace, {{"maps/A", "two"}, {"maps/B", "bee"}, {"maps/C", "sea"}}, ""},
      {CollisionRule::Skip, {{"maps/A", "one"}, {"maps/B", "bee"}}, ""},
      {CollisionRule::Number,
       {{"maps/A", "one"}, {"maps/A~2", "two"}, {"maps/B", "bee"}, {"maps~2/C", "sea"}},
       ""},
      // The plan stops at the first collision: nothing is written.
      {CollisionRule::Fail, {}, "\"maps/A\" collides with \"maps/A\""},
  };
  for (const RuleCase& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.rule));
    fs::remove_all(out);
    report = Recorder();
    const std::string failure = FailureText([&] { Extract(state, WholeArchive(c.rule), report); });
    if (c.failure.empty()) {
      EXPECT_EQ(failure, "(no failure)");
      EXPECT_EQ(report.collisions, (std::vector<std::string>{"maps/A (entry 2)", "maps (folder)"}));
    } else {
      EXPECT_NE(failure.find(c.failure), std::string::npos) << failure;
      EXPECT_EQ(report.collisions, std::vector<std::string>{"maps/A (entry 2)"});
      EXPECT_TRUE(report.writing.empty());
    }
    EXPECT_EQ(FilesUnder(out), c.files);
  }
}

// Names asked for are looked up before the output folder is even made;
// those found are the only entries written, flat.
TEST_F(ExtractionTest, WritesOnlyTheNamedEntries) {
  ArchiveWriter writer;
  writer.Add({"Dir",
              {TestEntry::Plain("A", BytesOf("a")), TestEntry::Plain("B", BytesOf("b")),
               TestEntry::Plain("C", BytesOf("c"))}});
  Load(writer);
  ExtractionRequest request = WholeArchive(CollisionRule::Fail);
  request.subfolders = false;

  request.names = {"C", "ZZ", "A", "Q"};
  EXPECT_NE(FailureText([&] { Extract(state, request, report); }), "(no failure)");
  EXPECT_EQ(report.missing, (std::vector<std::string>{"Q", "ZZ"}));
  EXPECT_FALSE(fs::exists(out));

  request.names = {"C", "A"};
  const ExtractionSummary summary = Extract(state, request, report);
  EXPECT_EQ(FilesUnder(out), (std::map<std::string, std::string>{{"A", "a"}, {"C", "c"}}));
  EXPECT_EQ(summary.written, 2);
}

// The windows' rows: entry k goes with row k, and the progress counts every
// entry, chosen or not. A selection that ends the run (a row missing) writes
// the entries before it under the windows' rule, and nothing at all when the
// plan is to fail there.
TEST_F(ExtractionTest, ChoosesEntriesByTheirRow) {
  ArchiveWriter writer;
  writer.Add({"Dir",
              {TestEntry::Plain("A", BytesOf("a")), TestEntry::Plain("B", BytesOf("b")),
               TestEntry::Plain("C", BytesOf("c"))}});
  Load(writer);
  fs::create_directories(out);

  ExtractionRequest request = ChosenFolderRequest(0, out.string());
  request.wanted = [](std::int32_t k, const EntryRecord&) { return k != 2; };
  Extract(state, request, report);
  EXPECT_EQ(FilesUnder(out), (std::map<std::string, std::string>{{"A", "a"}, {"C", "c"}}));
  EXPECT_EQ(report.gauge.Max(), 3);
  EXPECT_EQ(report.gauge.Position(), 3);

  const EntryFilter twoRows = [](std::int32_t k, const EntryRecord&) {
    if (k > 2) throw Failure("no row for entry " + std::to_string(k));
    return true;
  };
  for (const bool weighUpToFailure : {true, false}) {
    SCOPED_TRACE(weighUpToFailure);
    fs::remove_all(out);
    fs::create_directories(out);
    request.wanted = twoRows;
    request.weighUpToFailure = weighUpToFailure;
    EXPECT_EQ(FailureText([&] { Extract(state, request, report); }), "no row for entry 3");
    EXPECT_EQ(FilesUnder(out).size(), weighUpToFailure ? 2u : 0u);
  }
}

// What the entries declare is weighed before the first file: more than the
// folder's free space is refused under every rule, and more than the
// archive's bytes can decode to unless shared data is allowed.
TEST_F(ExtractionTest, WeighsTheDeclaredBytesBeforeWriting) {
  // A first entry that could be written, then a few thousand that each
  // declare the largest Size a record holds: terabytes.
  TestDirectory huge{"Huge", {TestEntry::Plain("FIRST", BytesOf("first"))}};
  for (int i = 0; i < 3000; ++i) {
    TestEntry entry = TestEntry::Plain("E" + std::to_string(i), {});
    entry.size = 2147483647;
    huge.entries.push_back(entry);
  }
  ArchiveWriter writer;
  writer.Add(huge);
  Load(writer);
  fs::create_directories(out);
  for (ExtractionRequest request :
       {WholeArchive(CollisionRule::Replace), ChosenFolderRequest(0, out.string())}) {
    request.allowShared = true;
    const std::string failure = FailureText([&] { Extract(state, request, report); });
    EXPECT_EQ(failure.rfind("Not enough free space", 0), 0u) << failure;
    EXPECT_TRUE(FilesUnder(out).empty());
  }
}

TEST_F(ExtractionTest, RefusesMoreThanTheArchiveCanDecodeToUnlessShared) {
  // One entry's 1000 bytes, and 99 more entries pointing at them.
  TestDirectory shared{"Shared", {TestEntry::Plain("E0", Bytes(1000, 's'))}};
  for (int i = 1; i < 100; ++i) {
    TestEntry entry = TestEntry::Plain("E" + std::to_string(i), {});
    entry.size = 1000;
    shared.entries.push_back(entry);
  }
  ArchiveWriter writer;
  writer.Add(shared);
  const auto dataStart = static_cast<std::int32_t>(writer.LayoutOf().dataStart);
  for (TestEntry& entry : writer.directories[0].entries) entry.offset = dataStart;
  Load(writer);
  const auto archiveBytes = fs::file_size(work / "game.dat");
  ASSERT_LT(9 * archiveBytes, 100000u);

  ExtractionRequest request = WholeArchive(CollisionRule::Fail);
  EXPECT_NE(FailureText([&] { Extract(state, request, report); }), "(no failure)");
  EXPECT_EQ(report.tooMuch, "100000 > 9 x " + std::to_string(archiveBytes));
  EXPECT_TRUE(FilesUnder(out).empty());

  request.allowShared = true;
  const ExtractionSummary summary = Extract(state, request, report);
  EXPECT_EQ(summary.written, 100);
  EXPECT_EQ(FilesUnder(out).at("shared/E99"), std::string(1000, 's'));
}

}  // namespace
}  // namespace brindle
