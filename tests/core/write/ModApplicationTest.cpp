// Applying mods to a game's archive: what each mod's entry replaces or adds,
// conflicts between mods and with pending edits, damaged mods, the output's
// rules, and the layout a rebuild keeps.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "archive/entry/EntryExtraction.h"
#include "archive/format/ArchiveState.h"
#include "archive/write/ModApplication.h"
#include "support/ArchiveWriter.h"
#include "support/FailureText.h"
#include "support/LzssEncoder.h"

namespace brindle::testing {
namespace {

namespace fs = std::filesystem;

// Builds small archives in a temporary folder, plans mods against a game with PlanMods, writes the
// result with ApplyMods and loads that file again to compare names, decoded bytes and records.
// Each test puts and opens its archives first, since a plan refers to entries by their place in
// the opened game and mods. RecordedRebuild keeps the report of a run, so a test can check what
// was done as well as what was written. Where the layout or untouched inputs matter, raw file
// bytes are compared too.
void Load(ArchiveState& state, const std::string& path) {
  NoProgress progress;
  NoDirectoryDisplay display;
  state.LoadIndex(path, progress, display);
}

struct VectorSink : ByteSink {
  Bytes bytes;
  void Write(const std::uint8_t* data, std::size_t count) override {
    bytes.insert(bytes.end(), data, data + count);
  }
};

// Every entry as "directory/name" with its decoded bytes as text, in
// archive order; and each record.
struct Decoded {
  // A list of pairs and not a map, because directories may hold several entries of one name. The
  // record at the same index belongs to the same entry.
  std::vector<std::pair<std::string, std::string>> entries;
  std::vector<EntryRecord> records;
};

// Loads the file into a fresh state, so the result shows what is on disk and not what an already
// opened archive remembers.
Decoded DecodeAll(const fs::path& path) {
  ArchiveState state;
  Load(state, path.string());
  Decoded decoded;
  TransferBuffer buffer;
  for (std::int32_t d = 0; d < state.DirectoryCount(); ++d) {
    state.ForEachEntry(d, [&](const WalkedEntry& entry) {
      VectorSink sink;
      // Extraction reads from the stream's current position, so each entry needs its own seek to
      // where its data starts.
      state.Archive().Seek(entry.record.Offset);
      ExtractEntryTo(state.Archive(), sink, entry.record.Size, entry.record.Type, buffer);
      decoded.entries.push_back({state.Index().Name(d) + "/" + entry.record.FileName,
                                 std::string(sink.bytes.begin(), sink.bytes.end())});
      decoded.records.push_back(entry.record);
    });
  }
  return decoded;
}

// Tells each line as "action directory name".
struct RecordedRebuild : RebuildReport {
  std::vector<std::string> lines;
  RebuildSummary summary;
  void Removed(const std::string& d, const EntryRecord& e) override { Line("removed", d, e); }
  void Copied(const std::string& d, const EntryRecord& e, std::int64_t) override {
    Line("copied", d, e);
  }
  void Replaced(const std::string& d, const EntryRecord& e, std::int64_t) override {
    Line("replaced", d, e);
  }
  void Added(const std::string& d, const EntryRecord& e, std::int64_t) override {
    Line("added", d, e);
  }
  void Moved(const std::string& d, const EntryRecord& e, std::int32_t, std::int64_t) override {
    Line("moved", d, e);
  }
  // Keeps the totals apart from the lines, so that lines holds nothing but one line per reported
  // entry.
  void Finished(const RebuildSummary& s) override { summary = s; }
  void Line(const char* action, const std::string& d, const EntryRecord& e) {
    lines.push_back(std::string(action) + " " + d + " " + e.FileName);
  }
};

class Mods : public ::testing::Test {
 protected:
  std::string Put(const ArchiveWriter& writer, const std::string& name) {
    WriteFile(work_ / name, writer.Build());
    return (work_ / name).string();
  }
  // The states are held by pointer, so a returned reference stays valid when later calls make the
  // vector grow. Tests open several archives and keep using the first.
  ArchiveState& Open(const std::string& path) {
    states_.push_back(std::make_unique<ArchiveState>());
    Load(*states_.back(), path);
    return *states_.back();
  }

  // Members are destroyed in reverse order: the opened states go first, then the folder their
  // files are in.
  TempDir work_;
  std::vector<std::unique_ptr<ArchiveState>> states_;
};

// Directories count from 0 and entries from 1 in the plans below: the two B.WAV are entries 2 and
// 3 of directory 0, and M1 is entry 1 of directory 1.
ArchiveWriter Game() {
  ArchiveWriter game;
  game.Add(
      {"GAME\\SND",
       {TestEntry::Plain("A.WAV", BytesOf("game a")), TestEntry::Plain("B.WAV", BytesOf("game b")),
        TestEntry::Plain("B.WAV", BytesOf("game b2"))}});
  game.Add({"Maps", {TestEntry::Plain("M1", BytesOf("map one"))}});
  return game;
}

TEST_F(Mods, ReplaceMatchedEntriesAddTheRestAndTheLaterModWins) {
  ArchiveState& game = Open(Put(Game(), "GAME.DAT"));
  ArchiveWriter first;
  first.Add({"game\\snd",
             {TestEntry::Plain("B.WAV", BytesOf("first b")),
              TestEntry::Plain("B.WAV", BytesOf("first b2")),
              TestEntry::Plain("C.WAV", BytesOf("first c"))}});
  first.Add({"Extra", {TestEntry::Plain("E", BytesOf("first e"))}});
  ArchiveWriter second;
  second.Add({"GAME\\SND",
              {TestEntry::Plain("B.WAV", BytesOf("second b")),
               TestEntry::Plain("C.WAV", BytesOf("second c"))}});
  std::vector<ArchiveState*> mods = {&Open(Put(first, "FIRST.DAT")),
                                     &Open(Put(second, "SECOND.DAT"))};
  // The six mod entries become four changes. Directory names match regardless of case, so both
  // mods reach GAME\SND; B.WAV and C.WAV of the second mod each take over a change of the first,
  // which gives the two conflicts.
  const ModPlan plan = PlanMods(game, mods);
  ASSERT_EQ(plan.changes.size(), 4u);
  EXPECT_EQ(plan.Conflicts(), 2);
  EXPECT_EQ(plan.newDirectories, std::vector<std::string>{"Extra"});
  // The first B.WAV and the added C.WAV are the second mod's, over the first's.
  EXPECT_EQ(plan.changes[0].mod, 1u);
  EXPECT_EQ(plan.changes[0].replaces, 2);
  EXPECT_EQ(plan.changes[0].overrides, std::vector<std::size_t>{0});
  // The second mod has a single B.WAV, which pairs with the first of the game's two. The other
  // namesake keeps the first mod's data and has nothing to override.
  EXPECT_EQ(plan.changes[1].replaces, 3);
  EXPECT_TRUE(plan.changes[1].overrides.empty());
  // Entries count from 1, so 0 is free to mean that the change replaces nothing and adds an entry.
  EXPECT_EQ(plan.changes[2].replaces, 0);
  EXPECT_EQ(plan.changes[2].mod, 1u);
  // The game has directories 0 and 1, so the new Extra gets the next index.
  EXPECT_EQ(plan.changes[3].directory, 2);

  // A window asks about the mod's changes of entries with pending edits.
  const std::vector<ModChange> conflicts = ConflictsWithEdits(plan, {{0, 3}, {1, 1}});
  // Of the two edited places, the plan changes entry 3 of directory 0 but nothing in Maps, so {1,
  // 1} is no conflict.
  ASSERT_EQ(conflicts.size(), 1u);
  EXPECT_EQ(conflicts[0].record.FileName, "B.WAV");
  EXPECT_EQ(conflicts[0].replaces, 3);

  // One plan serves both layouts and must give the same entries. Both passes write NEW.DAT, so the
  // second finds the first one's output in place.
  for (bool keepLayout : {false, true}) {
    SCOPED_TRACE(keepLayout);
    ModApplication application{&game, mods, (work_ / "NEW.DAT").string(), true, keepLayout};
    RecordedRebuild report;
    ApplyMods(application, plan, report);
    EXPECT_EQ(DecodeAll(work_ / "NEW.DAT").entries,
              (std::vector<std::pair<std::string, std::string>>{{"GAME\\SND/A.WAV", "game a"},
                                                                {"GAME\\SND/B.WAV", "second b"},
                                                                {"GAME\\SND/B.WAV", "first b2"},
                                                                {"GAME\\SND/C.WAV", "second c"},
                                                                {"Maps/M1", "map one"},
                                                                {"Extra/E", "first e"}}));
    // The counts cover the six entries of the result: both B.WAV replaced, C.WAV and E added,
    // A.WAV and M1 copied.
    EXPECT_EQ(report.summary.replaced, 2);
    EXPECT_EQ(report.summary.added, 2);
    EXPECT_EQ(report.summary.copied, 2);
  }
}

// Several entries and directories of one name pair in order, so a mod of
// the second carries the first too: applied, it changes the second.
TEST_F(Mods, AModKeepsTheOrderOfNamesakes) {
  ArchiveWriter old;
  old.Add({"D", {TestEntry::Plain("A", BytesOf("1")), TestEntry::Plain("A", BytesOf("2"))}});
  old.Add({"D", {TestEntry::Plain("B", BytesOf("3"))}});
  ArchiveWriter now;
  now.Add({"D", {TestEntry::Plain("A", BytesOf("1")), TestEntry::Plain("A", BytesOf("two"))}});
  // The lower-case name still makes this a namesake of the first directory, so the pairing of
  // directories is tested along with that of entries.
  now.Add({"d", {TestEntry::Plain("B", BytesOf("three"))}});
  const std::string oldPath = Put(old, "OLD.DAT");
  const std::string newPath = Put(now, "NEW.DAT");
  RecordedRebuild written;
  WriteMod(Open(newPath), {{0, 2}, {1, 1}}, {nullptr, {}, (work_ / "MOD.DAT").string()}, written);
  // Only the second A was asked for, yet the first comes along. Alone, the mod's A would pair with
  // the game's first A and turn "1" into "two".
  EXPECT_EQ(DecodeAll(work_ / "MOD.DAT").entries,
            (std::vector<std::pair<std::string, std::string>>{
                {"D/A", "1"}, {"D/A", "two"}, {"d/B", "three"}}));
  ArchiveState& game = Open(oldPath);
  ArchiveState& mod = Open((work_ / "MOD.DAT").string());
  RecordedRebuild applied;
  ApplyMods({&game, {&mod}, (work_ / "OUT.DAT").string()}, PlanMods(game, {&mod}), applied);
  // The mod's second directory changed the game's second one, and the game's spelling "D" stays
  // although the mod writes "d".
  EXPECT_EQ(DecodeAll(work_ / "OUT.DAT").entries,
            (std::vector<std::pair<std::string, std::string>>{
                {"D/A", "1"}, {"D/A", "two"}, {"D/B", "three"}}));
}

TEST_F(Mods, ADamagedModIsRefusedWithItsPlaceBeforeAnythingIsWritten) {
  ArchiveState& game = Open(Put(Game(), "GAME.DAT"));
  ArchiveWriter mod;
  TestEntry cut = TestEntry::Plain("A.WAV", BytesOf("ab"));
  // The record claims 100 bytes while two are stored, so the data is shorter than its entry says.
  cut.size = 100;
  mod.Add({"Maps", {TestEntry::Plain("M2", BytesOf("fine"))}});
  mod.Add({"game\\snd", {cut}});
  ArchiveState& modState = Open(Put(mod, "MOD.DAT"));
  try {
    // ApplyMods is not called at all: planning alone has to find the damage, before there is any
    // output.
    PlanMods(game, {&modState});
    FAIL() << "the damaged mod was planned";
  } catch (const ModFailure& failure) {
    EXPECT_EQ(failure.Mod(), 0u);
    // Asserted, not just expected, because the next lines dereference the place.
    ASSERT_TRUE(failure.Place());
    // The place is counted in the mod, where game\snd is the second directory; in the game the
    // same directory has index 0.
    EXPECT_EQ(failure.Place()->directory, 1);
    EXPECT_EQ(failure.Place()->entry, 1);
    EXPECT_NE(failure.Text().find("the mod cannot be applied"), std::string::npos);
  }
}

TEST_F(Mods, TheOutputIsNeverOneOfTheInputs) {
  const std::string gamePath = Put(Game(), "GAME.DAT");
  ArchiveWriter mod;
  mod.Add({"Maps", {TestEntry::Plain("M1", BytesOf("new map"))}});
  const std::string modPath = Put(mod, "MOD.DAT");
  ArchiveState& game = Open(gamePath);
  ArchiveState& modState = Open(modPath);
  const ModPlan plan = PlanMods(game, {&modState});
  // Both inputs are read before the attempts, to show afterwards that a refused run has not
  // altered a byte of either.
  const Bytes gameBytes = ReadFile(gamePath);
  const Bytes modBytes = ReadFile(modPath);
  for (const std::string& output : {gamePath, modPath}) {
    RecordedRebuild report;
    EXPECT_THROW(ApplyMods({&game, {&modState}, output, true, false}, plan, report),
                 OutputIsAnInputFailure);
  }
  EXPECT_EQ(ReadFile(gamePath), gameBytes);
  EXPECT_EQ(ReadFile(modPath), modBytes);
  // The folder holds just GAME.DAT and MOD.DAT, so the refused runs left no partial or temporary
  // file behind.
  EXPECT_EQ(std::distance(fs::directory_iterator(work_.path()), fs::directory_iterator()), 2);
}

// Keeping the layout: every byte of the original stays but for the tree's
// records that changed; new data lies behind the original's end.
TEST_F(Mods, KeptLayoutChangesOnlyTheTreeAndAppends) {
  const std::string gamePath = Put(Game(), "GAME.DAT");
  const Bytes original = ReadFile(gamePath);
  ArchiveWriter mod;
  mod.Add({"Maps", {TestEntry::Plain("M1", BytesOf("new map data"))}});
  ArchiveState& game = Open(gamePath);
  ArchiveState& modState = Open(Put(mod, "MOD.DAT"));
  RecordedRebuild report;
  ApplyMods({&game, {&modState}, (work_ / "NEW.DAT").string(), false, true},
            PlanMods(game, {&modState}), report);
  const Bytes result = ReadFile(work_ / "NEW.DAT");
  const Decoded before = DecodeAll(gamePath);
  const Decoded after = DecodeAll(work_ / "NEW.DAT");
  // "new map data" is 12 bytes, and the tree keeps its size because nothing is added. The
  // assertion also keeps result[i] in range in the loop below.
  ASSERT_EQ(result.size(), original.size() + 12);
  // Untouched entries: same Offset, so same bytes there.
  for (std::size_t e = 0; e < 3; ++e) EXPECT_EQ(after.records[e].Offset, before.records[e].Offset);
  // Record 3 is M1, behind the three of GAME\SND; its new data starts exactly where the original
  // file ended.
  EXPECT_EQ(after.records[3].Offset, static_cast<std::int32_t>(original.size()));
  // Only the M1 record's Offset and Size differ in the whole original span.
  std::size_t differing = 0;
  for (std::size_t i = 0; i < original.size(); ++i) differing += original[i] != result[i];
  EXPECT_GT(differing, 0u);
  // Offset and Size take four bytes each, so eight is the most that can differ. Bytes that happen
  // to be equal before and after are not counted, hence a range and not an exact number.
  EXPECT_LE(differing, 8u);
  EXPECT_TRUE(report.summary.moved == 0);
}

TEST_F(Mods, KeptLayoutMovesTheDataTheGrownTreeCovers) {
  // A new directory grows the tree by 38 bytes, over A.WAV's data (the
  // first 60 bytes behind the tree) but not over B.WAV's.
  ArchiveWriter gameWriter;
  // The 60 bytes of A.WAV are more than the 38 the tree grows by, so the growth ends inside A.WAV
  // and B.WAV, which starts behind it, can stay.
  gameWriter.Add(
      {"Snd",
       {TestEntry::Plain("A.WAV", Bytes(60, 'a')), TestEntry::Plain("B.WAV", BytesOf("b"))}});
  const std::string gamePath = Put(gameWriter, "GAME.DAT");
  ArchiveWriter mod;
  mod.Add({"New", {TestEntry::Plain("N", BytesOf("n"))}});
  ArchiveState& game = Open(gamePath);
  ArchiveState& modState = Open(Put(mod, "MOD.DAT"));
  RecordedRebuild report;
  ApplyMods({&game, {&modState}, (work_ / "NEW.DAT").string(), false, true},
            PlanMods(game, {&modState}), report);
  // The lines follow the order of the entries in the archive, not the order of their data in the
  // file: A.WAV comes first although its data now lies behind B.WAV's.
  EXPECT_EQ(report.lines,
            (std::vector<std::string>{"moved Snd A.WAV", "copied Snd B.WAV", "added New N"}));
  EXPECT_EQ(report.summary.moved, 1);
  const Decoded before = DecodeAll(gamePath);
  const Decoded after = DecodeAll(work_ / "NEW.DAT");
  // Moving changes where A.WAV lies, not what it decodes to.
  EXPECT_EQ(after.entries[0], before.entries[0]);
  EXPECT_EQ(after.entries[1], before.entries[1]);
  EXPECT_EQ(after.records[1].Offset, before.records[1].Offset);
  // At or behind the old end, not exactly at it, since the byte of N is appended as well and the
  // test leaves open which of the two comes first.
  EXPECT_GE(after.records[0].Offset, static_cast<std::int32_t>(ReadFile(gamePath).size()));
}

}  // namespace
}  // namespace brindle::testing
