// Edits kept for a loaded archive (removals, replacements, additions) and
// saved as a new archive.

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "archive/entry/EntryExtraction.h"
#include "archive/format/ArchiveState.h"
#include "archive/write/ArchiveEdits.h"
#include "archive/write/ArchiveRebuild.h"
#include "archive/write/RebuildGauge.h"
#include "archive/write/RebuildPlan.h"
#include "core/write/RebuildFixture.h"
#include "support/ArchiveWriter.h"
#include "support/FailureText.h"
#include "support/Platform.h"

#if __has_include(<sys/resource.h>)
#include <sys/resource.h>
#endif

namespace brindle {
namespace {

using namespace rebuilding;
using testing::ArchiveWriter;
using testing::Bytes;
using testing::BytesOf;
using testing::FailurePlaceText;
using testing::FailureText;
using testing::TempDir;
using testing::TestEntry;

// Edits kept for a loaded archive and saved as a new one write exactly what
// repack writes from a folder that holds the same files.
class Editing : public Rebuilding {
 protected:
  Editing() {
    Load(state);
    WriteFile(work / "picked" / "a.new", BytesOf("new a"));
    WriteFile(work / "picked" / "new.txt", BytesOf("added text"));
  }

  std::string Picked(const std::string& name) const { return (work / "picked" / name).string(); }

  ArchiveState state;
  ArchiveEdits edits;
};

TEST_F(Editing, SavesWhatRepackWritesFromTheSameFiles) {
  edits.Replace(state, {0, 3}, Picked("a.new"));  // the second "A": the one with a file
  edits.Add(state, 2, "NEW.TXT", Picked("new.txt"));
  edits.Remove({0, 2});  // "B"
  // A new directory holding one file, and one left empty, which is not
  // written.
  const std::int64_t maps = edits.NewDirectory(state, "MAPS");
  EXPECT_EQ(maps, 3);
  edits.Add(state, maps, "LEVEL.MAP", Picked("new.txt"));
  EXPECT_EQ(edits.NewDirectory(state, "empty"), 4);
  EXPECT_TRUE(edits.Pending());
  EXPECT_EQ(*edits.ReplacementOf({0, 3}), Picked("a.new"));
  EXPECT_TRUE(edits.Removed({0, 2}));

  RecordedReport report;
  const RebuildSummary summary =
      edits.Save(state, (work / "EDITED.DAT").string(), false, {}, report);
  EXPECT_EQ(summary.replaced, 1);
  EXPECT_EQ(summary.added, 2);
  EXPECT_EQ(summary.removed, 1);
  EXPECT_EQ(summary.bytes, static_cast<std::int64_t>(fs::file_size(work / "EDITED.DAT")));

  const ReadBack edited = Read(work / "EDITED.DAT");
  ASSERT_EQ(edited.entries.size(), 4u);
  EXPECT_EQ(edited.entries[3].front(),
            (std::pair<std::string, Bytes>{"LEVEL.MAP", BytesOf("added text")}));
  EXPECT_EQ(edited.entries[0][1], (std::pair<std::string, Bytes>{"A", BytesOf("new a")}));
  EXPECT_EQ(edited.entries[0].size(), 3u);
  EXPECT_EQ(edited.entries[2].back(),
            (std::pair<std::string, Bytes>{"NEW.TXT", BytesOf("added text")}));
  EXPECT_EQ(edited.types[2].back(), EntryTypeLzss);

  // repack of the whole folder laid out by extract --all, changed the same
  // way, with B removed.
  WriteFile(folder() / "misc" / "A", BytesOf("new a"));
  WriteFile(folder() / "data" / "text" / "NEW.TXT", BytesOf("added text"));
  WriteFile(folder() / "MAPS" / "LEVEL.MAP", BytesOf("added text"));
  RebuildRequest request;
  ArchiveState again;
  Load(again);
  request.archive = &again;
  request.removals = {{0, "B"}};
  request.folder = folder().string();
  request.output = (work / "REPACKED.DAT").string();
  request.newType = EntryTypeLzss;
  RecordedReport repackReport;
  Rebuild(request, repackReport);
  EXPECT_EQ(testing::ReadFile(work / "EDITED.DAT"), testing::ReadFile(work / "REPACKED.DAT"));
  EXPECT_EQ(report.lines, repackReport.lines);

  edits.Discard();
  EXPECT_FALSE(edits.Pending());
  EXPECT_TRUE(edits.NewDirectories().empty());
}

TEST_F(Editing, RefusesEditsNoFileCanStandFor) {
  const struct {
    const char* what;
    std::function<void()> edit;
    const char* text;
  } cases[] = {
      {"the earlier of two entries named A",
       [&] {
         edits.Replace(state, {0, 1}, Picked("a.new"));
       },
       "the entry \"A\" shares its file with a later entry of the same name"},
      {"an entry whose name no file can have",
       [&] {
         edits.Replace(state, {0, 4}, Picked("a.new"));
       },
       "the entry \"bad:name\" has a name no file can have"},
      {"a name an entry has", [&] { edits.Add(state, 0, "B", Picked("new.txt")); },
       "an entry named \"B\" is there already: replace it instead"},
      {"a name extract refuses", [&] { edits.Add(state, 0, "x/y", Picked("new.txt")); },
       "\"x/y\" cannot be an entry's name"},
      {"a name over 255 bytes",
       [&] { edits.Add(state, 0, std::string(256, 'n'), Picked("new.txt")); },
       "an entry's name takes 1 to 255 bytes"},
      {"a directory without a folder", [&] { edits.Add(state, 1, "N", Picked("new.txt")); },
       "the directory \"..\" has a name no folder can have"},
      // On Windows a character above U+00FF comes as a zero byte and two bytes.
      {"a name that is not Latin-1",
       [&] { edits.Add(state, 0, std::string("x\0\x04\x14", 4), Picked("new.txt")); },
       "an entry's name holds a character that is not Latin-1"},
      {"a new directory an archive's directory has, in capitals",
       [&] { edits.NewDirectory(state, "DATA\\Text"); },
       "the archive has a directory \"data\\text\" already"},
      {"a new directory with a part extract refuses",
       [&] { edits.NewDirectory(state, "maps\\.."); }, "\"maps\\..\" cannot be a directory's name"},
      {"a new directory without a name", [&] { edits.NewDirectory(state, ""); },
       "a directory's name takes 1 to 255 bytes"},
      // The save would fail on these; they are refused when made.
      {"an entry of a Type no entry is written with",
       [&] {
         edits.Replace(state, {2, 2}, Picked("a.new"));
       },
       "the entry \"Odd\" has type 16, which Brindle cannot write"},
      {"a replacement that is not there",
       [&] {
         edits.Replace(state, {0, 3}, Picked("none"));
       },
       "the file \""},
      {"an addition that is no file",
       [&] { edits.Add(state, 0, "DIR", (work / "picked").string()); }, "the file \""},
  };
  for (const auto& c : cases) {
    try {
      c.edit();
      ADD_FAILURE() << c.what << ": accepted";
    } catch (const EditFailure& failure) {
      EXPECT_EQ(std::string(failure.what()).rfind(c.text, 0), 0u)
          << c.what << ": " << failure.what();
    }
  }
  EXPECT_FALSE(edits.Pending());
  EXPECT_EQ(FailureText([&] {
              edits.Replace(state, {0, 3}, Picked("none"));
            }),
            "the file \"" + Picked("none") + "\" cannot be read: File not found");
  // The entry a file of a name would stand for.
  EXPECT_EQ(edits.EntryForFile(state, 0, "A"), (EntryPlace{0, 3}));
  EXPECT_EQ(edits.EntryForFile(state, 0, "Z"), std::nullopt);
}

// The game runs where "b" and "B" are one file: on every system a file of
// either case stands for the entry, so the windows ask before replacing it,
// and it is never added beside it.
TEST_F(Editing, NamesThatDifferOnlyInCaseAreOneEntry) {
  EXPECT_EQ(edits.EntryForFile(state, 0, "b"), (EntryPlace{0, 2}));
  EXPECT_EQ(edits.EntryForFile(state, 0, "a"), (EntryPlace{0, 3}));
  try {
    edits.Add(state, 0, "b", Picked("new.txt"));
    ADD_FAILURE() << "accepted";
  } catch (const EditFailure& failure) {
    EXPECT_STREQ(failure.what(), "an entry named \"B\" is there already: replace it instead");
  }
  // Two files added to a new directory in two cases: the later one stays.
  const std::int64_t maps = edits.NewDirectory(state, "MAPS");
  edits.Add(state, maps, "LEVEL.MAP", Picked("new.txt"));
  edits.Add(state, maps, "level.map", Picked("a.new"));
  EXPECT_EQ(edits.AddedTo(maps),
            (std::map<std::string, std::string>{{"level.map", Picked("a.new")}}));
}

// A file's name enters the archive as a prompt's does: UTF-8 on Linux
// becomes Latin-1, and a character above U+00FF is refused with the reason.
TEST_F(Editing, FileNamesBecomeLatin1AsTypedNamesDo) {
  if (testing::OnWindows) GTEST_SKIP() << "Windows hands names over as UTF-16";
  edits.Add(state, 2, "caf\xC3\xA9.txt", Picked("new.txt"));
  const std::int64_t typed = edits.NewDirectory(state, "caf\xE9");
  EXPECT_EQ(edits.NewDirectories().back(), "caf\xE9");
  edits.Add(state, typed, "caf\xC3\xA9.txt", Picked("new.txt"));
  EXPECT_EQ(edits.AddedTo(2).count("caf\xE9.txt"), 1u);
  EXPECT_EQ(edits.AddedTo(typed).count("caf\xE9.txt"), 1u);
  try {
    edits.Add(state, 2, "\xE6\x97\xA5\xE6\x9C\xAC.txt", Picked("new.txt"));
    ADD_FAILURE() << "accepted";
  } catch (const EditFailure& failure) {
    EXPECT_STREQ(failure.what(),
                 "an entry's name holds a character that is not Latin-1, which an archive's "
                 "names cannot hold");
  }

  RecordedReport report;
  edits.Save(state, (work / "EDITED.DAT").string(), false, {}, report);
  const ReadBack edited = Read(work / "EDITED.DAT");
  ASSERT_EQ(edited.entries.size(), 4u);
  EXPECT_EQ(edited.entries[2].back().first, "caf\xE9.txt");
  EXPECT_EQ(edited.entries[3].back().first, "caf\xE9.txt");
}

TEST_F(Editing, NeverWritesOverTheArchive) {
  edits.Remove({0, 2});
  const Bytes before = testing::ReadFile(archive());
  RecordedReport report;
  EXPECT_THROW(edits.Save(state, archive().string(), true, {}, report), Failure);
  EXPECT_EQ(testing::ReadFile(archive()), before);
}

}  // namespace
}  // namespace brindle

namespace brindle {
namespace {

// Bytes that no LZSS stream shortens, from a fixed seed.
Bytes Noise(std::size_t count) {
  Bytes bytes(count);
  std::uint32_t state = 12345;
  for (std::uint8_t& byte : bytes) {
    state = state * 1103515245u + 12345u;
    byte = static_cast<std::uint8_t>(state >> 24);
  }
  return bytes;
}

ArchiveState Loaded(const fs::path& path) {
  ArchiveState state;
  NoProgress progress;
  NoDirectoryDisplay display;
  state.LoadIndex(path.string(), progress, display);
  return state;
}

// Two entries named README.TXT; the later one's data cannot be read.
Bytes TwoReadmes(std::int32_t laterOffset, const Bytes& first = BytesOf("hello")) {
  ArchiveWriter writer;
  TestEntry later = TestEntry::Plain("README.TXT", {});
  later.size = 5;
  later.offset = laterOffset;
  writer.Add({"Docs", {TestEntry::Plain("README.TXT", first), later}});
  return writer.Build();
}

TEST_F(Editing, AReplacementIsAppliedWhateverAnEarlierEntryOfItsNameHolds) {
  // The file holds what the earlier README.TXT extracts to, which a folder's
  // file for the later one could be; a file the user chose for the later
  // one is that entry's own.
  const struct {
    const char* what;
    std::int32_t offset;
  } cases[] = {{"cut short", 1000000}, {"a negative Offset", -1}};
  WriteFile(work / "picked" / "hello", BytesOf("hello"));
  for (const auto& c : cases) {
    WriteFile(work / "TWO.DAT", TwoReadmes(c.offset));
    ArchiveState two = Loaded(work / "TWO.DAT");
    ArchiveEdits replaced;
    replaced.Replace(two, {0, 2}, Picked("hello"));
    RecordedReport report;
    const RebuildSummary summary =
        replaced.Save(two, (work / "NEW.DAT").string(), true, {}, report);
    EXPECT_EQ(summary.replaced, 1) << c.what;
    const ReadBack saved = Read(work / "NEW.DAT");
    EXPECT_EQ(saved.entries[0][1], (std::pair<std::string, Bytes>{"README.TXT", BytesOf("hello")}))
        << c.what;
  }
}

TEST_F(Editing, AFailedSaveNamesTheEntryOrTheFile) {
  // A replacement deleted after it was chosen: the file is named, and the
  // entry it was for.
  edits.Replace(state, {0, 3}, Picked("a.new"));
  fs::remove(Picked("a.new"));
  RecordedReport report;
  EXPECT_EQ(FailureText([&] { edits.Save(state, (work / "NEW.DAT").string(), true, {}, report); }),
            "misc\\A (entry 3): cannot read the file \"" + Picked("a.new") + "\": File not found");

  // A damaged entry, named by its number in the loaded archive though an
  // entry before it is removed.
  ArchiveWriter damaged;
  TestEntry cut = TestEntry::Plain("CUT.BIN", {});
  cut.size = 10;
  cut.offset = 1000000;
  damaged.Add({"Docs", {TestEntry::Plain("X", BytesOf("x")), cut}});
  WriteFile(work / "DAMAGED.DAT", damaged.Build());
  ArchiveState loaded = Loaded(work / "DAMAGED.DAT");
  ArchiveEdits removal;
  removal.Remove({0, 1});
  const std::string text =
      FailureText([&] { removal.Save(loaded, (work / "NEW.DAT").string(), true, {}, report); });
  EXPECT_EQ(text.rfind("docs\\CUT.BIN (entry 2): ", 0), 0u) << text;
  EXPECT_FALSE(fs::exists(work / "NEW.DAT"));
}

#if __has_include(<sys/resource.h>)
// The largest file this process may write, while it lives: a write past it
// fails as on a full disk.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &before_);
    signal_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = before_;
    limit.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &before_);
    std::signal(SIGXFSZ, signal_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit before_{};
  void (*signal_)(int) = nullptr;
};
#endif

TEST_F(Editing, SavingReadsTheFilesWhereTheyAreAndNamesTheFullDisk) {
#if !__has_include(<sys/resource.h>)
  GTEST_SKIP() << "no limit on a file's size here to stand for a full disk";
#else
  // 1 MiB of zeros, added as LZSS, compresses to a few KiB: only a copy of
  // the file would pass a limit of 256 KiB.
  WriteFile(work / "picked" / "zeros", Bytes(1 << 20, 0));
  edits.Add(state, 0, "ZEROS", Picked("zeros"));
  RecordedReport report;
  {
    const FileSizeLimit limit(256 * 1024);
    edits.Save(state, (work / "NEW.DAT").string(), true, {}, report);
  }
  EXPECT_EQ(Read(work / "NEW.DAT").entries[0].back().second, Bytes(1 << 20, 0));

  // A new archive past the limit: the disk of the output's folder is full.
  WriteFile(work / "picked" / "noise", Noise(64 * 1024));
  edits.Replace(state, {0, 3}, Picked("noise"));
  std::string text;
  {
    const FileSizeLimit limit(16 * 1024);
    text = FailureText([&] { edits.Save(state, (work / "FULL.DAT").string(), true, {}, report); });
  }
  EXPECT_NE(text.find("cannot write the output \"" + (work / "FULL.DAT").string() +
                      "\": Disk full: no room is left on the disk of the folder \"" +
                      work.path().string() + "\""),
            std::string::npos)
      << text;
  EXPECT_FALSE(fs::exists(work / "FULL.DAT"));
#endif
}

// A gauge that keeps what it is set to, and throws once asked to pass
// stopAt, as the windows' gauge does when a stop is asked for.
struct StopAsked {};
struct RecordingGauge : ProgressHook {
  std::int32_t max = -1;
  std::vector<std::int32_t> positions;
  std::optional<std::int32_t> stopAt;
  void SetMax(std::int32_t maximum) override { max = maximum; }
  void SetPosition(std::int32_t position) override {
    if (stopAt && position > *stopAt) throw StopAsked{};
    positions.push_back(position);
  }
  std::int32_t Position() const override { return positions.empty() ? 0 : positions.back(); }
};

TEST_F(Editing, TheGaugeMovesByBytesAndAStopTakesEffectWithinAnEntry) {
  constexpr std::int32_t kBig = 4 << 20;
  WriteFile(work / "picked" / "big", Noise(kBig));
  edits.Replace(state, {0, 3}, Picked("big"));

  RecordingGauge gauge;
  gauge.positions.push_back(gauge.max);  // what a load left
  RebuildGauge report(gauge);
  edits.Save(state, (work / "NEW.DAT").string(), true, {}, report);
  ASSERT_GE(gauge.max, kBig);
  ASSERT_GE(gauge.positions.size(), 2u);
  EXPECT_EQ(gauge.positions[1], 0);  // from 0, whatever was shown before
  EXPECT_TRUE(std::is_sorted(gauge.positions.begin() + 1, gauge.positions.end()));
  EXPECT_EQ(gauge.positions.back(), gauge.max);
  // The one large entry moves it many times on its way.
  const auto within = std::count_if(gauge.positions.begin() + 1, gauge.positions.end(),
                                    [&](std::int32_t p) { return p > 0 && p < gauge.max - 100; });
  EXPECT_GE(within, 4);

  // A stop asked for a quarter of the way through ends the save there,
  // with nothing written.
  RecordingGauge stopping;
  stopping.stopAt = gauge.max / 4;
  RebuildGauge stopped(stopping);
  EXPECT_THROW(edits.Save(state, (work / "STOPPED.DAT").string(), true, {}, stopped), StopAsked);
  EXPECT_FALSE(fs::exists(work / "STOPPED.DAT"));

  // More bytes than a gauge counts are scaled down to fit it.
  RecordingGauge huge;
  RebuildGauge scaled(huge);
  scaled.PlannedBytes(std::int64_t{5} << 30);
  scaled.Progressed(std::int64_t{5} << 30);
  EXPECT_GT(huge.max, 1 << 30);
  EXPECT_EQ(huge.positions.back(), huge.max);
}

TEST_F(Editing, AnArchiveShorterThanItsHeaderTakesNewDirectories) {
  // A reader skips the header's words without reading them: an archive of
  // 4 bytes with no directories loads, and is edited as it loads.
  WriteFile(work / "CUT.DAT", Bytes{0, 0, 0, 0});
  ArchiveState cut = Loaded(work / "CUT.DAT");
  ArchiveEdits made;
  const std::int64_t maps = made.NewDirectory(cut, "MAPS");
  made.Add(cut, maps, "A.MAP", Picked("new.txt"));
  RecordedReport report;
  made.Save(cut, (work / "NEW.DAT").string(), true, {}, report);
  const ReadBack saved = Read(work / "NEW.DAT");
  EXPECT_EQ(saved.names, std::vector<std::string>{"MAPS"});
  EXPECT_EQ(saved.entries[0][0], (std::pair<std::string, Bytes>{"A.MAP", BytesOf("added text")}));
}

}  // namespace
}  // namespace brindle
