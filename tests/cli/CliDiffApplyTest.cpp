// diff, apply and the kept layout, run as a modder runs them: two versions
// compared, the changes written as a mod, mods applied to the game, and a
// rebuild whose untouched bytes stay where they were.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "cli/CliFiles.h"
#include "cli/CliRunner.h"
#include "support/ArchiveWriter.h"
#include "support/LzssEncoder.h"
#include "support/SampleData.h"

namespace brindle::testing {
namespace {

namespace fs = std::filesystem;

TestEntry Lzss(const std::string& name, const Bytes& data) {
  return TestEntry::Chunked(name, LzssChunks(data, 4096), static_cast<std::int32_t>(data.size()));
}

// Builds OLD.DAT and NEW.DAT so that one comparison meets each outcome: NEW.WAV and F are added,
// GONE.WAV is removed, EDIT.TXT is changed, KEEP.WAV and M1 are the same. The tests count on these
// totals (2 added, 1 removed, 1 changed, 2 same), so an entry added here changes many
// expectations.
class ModLoop : public ::testing::Test {
 protected:
  ModLoop() {
    const Bytes text = WordText(20000, 7);
    ArchiveWriter old;
    old.Add({"GAME\\SND",
             {TestEntry::Plain("KEEP.WAV", BytesOf("same bytes")),
              TestEntry::Plain("GONE.WAV", BytesOf("old")), Lzss("EDIT.TXT", text)}});
    old.Add({"Maps", {TestEntry::Plain("M1", BytesOf("map"))}});
    oldPath = PutArchive(work, old, "OLD.DAT");
    Bytes edited = text;
    // One byte changes and the length stays 20000, so only comparing the contents can tell the two
    // versions apart.
    edited[10000] = '!';
    ArchiveWriter now;
    // The same directory as OLD's "GAME\\SND" in another case: the tests expect the two to be
    // matched. KEEP.WAV is packed here but plain in OLD, so equal contents are stored differently.
    now.Add({"game\\snd",
             {Lzss("KEEP.WAV", BytesOf("same bytes")), TestEntry::Plain("NEW.WAV", BytesOf("new")),
              Lzss("EDIT.TXT", edited)}});
    now.Add({"Maps", {TestEntry::Plain("M1", BytesOf("map"))}});
    now.Add({"Fresh", {TestEntry::Plain("F", BytesOf("fresh"))}});
    newPath = PutArchive(work, now, "NEW.DAT");
  }

  std::string Path(const std::string& name) const { return (work / name).string(); }

  TempDir work;
  std::string oldPath;
  std::string newPath;
};

TEST_F(ModLoop, DiffSaysWhatDiffersInNewOrderThenRemoved) {
  // The fields are the change, directory, name, old size and new size, with "-" for the side that
  // lacks the entry. Removed entries have no place in NEW's order and so come last.
  const std::string changes =
      "added\tgame\\snd\tNEW.WAV\t-\t3\n"
      "changed\tgame\\snd\tEDIT.TXT\t20000\t20000\n"
      "added\tfresh\tF\t-\t5\n"
      "removed\tgame\\snd\tGONE.WAV\t3\t-\n"
      "2 added, 1 removed, 1 changed, 2 same\n";
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string out;
  };
  // The status tells the outcomes apart: 0 when nothing differs, 1 when something does, 2 when an
  // archive is missing from the command line, with nothing on standard output.
  const std::vector<Case> cases = {
      {{"diff", oldPath, newPath}, 1, changes},
      {{"diff", oldPath, oldPath}, 0, "0 added, 0 removed, 0 changed, 4 same\n"},
      {{"diff", oldPath, newPath, "--all"},
       1,
       "same\tgame\\snd\tKEEP.WAV\t10\t10\n"
       "added\tgame\\snd\tNEW.WAV\t-\t3\n"
       "changed\tgame\\snd\tEDIT.TXT\t20000\t20000\n"
       "same\tmaps\tM1\t3\t3\n"
       "added\tfresh\tF\t-\t5\n"
       "removed\tgame\\snd\tGONE.WAV\t3\t-\n"
       "2 added, 1 removed, 1 changed, 2 same\n"},
      {{"diff", oldPath}, 2, ""},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.args.size());
    const CliRun run = RunCli(test.args);
    EXPECT_EQ(run.status, test.status) << run.err;
    EXPECT_EQ(run.out, test.out);
  }
  // --verbose says how each side is stored: the same bytes, stored otherwise.
  const CliRun verbose = RunCli({"diff", oldPath, newPath, "--all", "--verbose"});
  // KEEP.WAV's line has to go on with type 32. The search for type 64 below is not tied to a line,
  // so it passes wherever in the output that text stands.
  EXPECT_NE(verbose.out.find("same\tgame\\snd\tKEEP.WAV\t10\t10\ttype 32, offset 0x"),
            std::string::npos)
      << verbose.out;
  EXPECT_NE(verbose.out.find("\ttype 64, offset 0x"), std::string::npos) << verbose.out;
}

TEST_F(ModLoop, DiffShowsProgressOnATerminal) {
  if (CliOnWindows) GTEST_SKIP() << "Windows: under wine the program has no terminal of its own";
  const CliRun run = RunCliInTerminal({"diff", oldPath, newPath});
  EXPECT_EQ(run.status, 1);
  // Both archives' entries, four and five.
  EXPECT_NE(run.out.find("/9 entries, "), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("2 added, 1 removed, 1 changed, 2 same"), std::string::npos) << run.out;
}

TEST_F(ModLoop, DiffInJsonGivesTheSameAsObjects) {
  const CliRun run = RunCli({"diff", oldPath, newPath, "--json"});
  EXPECT_EQ(run.status, 1);
  const nlohmann::json json = nlohmann::json::parse(run.out);
  // Without --all the two unchanged entries are left out, and the rest keep the order of the text
  // output: NEW.WAV, EDIT.TXT, F, GONE.WAV. So index 1 is EDIT.TXT and index 3 is GONE.WAV.
  ASSERT_EQ(json["entries"].size(), 4u);
  EXPECT_EQ(json["entries"][1]["change"], "changed");
  EXPECT_EQ(json["entries"][1]["name"], "EDIT.TXT");
  // Entry numbers count from 1: EDIT.TXT stands third in its directory in both archives.
  EXPECT_EQ(json["entries"][1]["old"]["number"], 3);
  EXPECT_EQ(json["entries"][1]["new"]["number"], 3);
  EXPECT_EQ(json["entries"][3]["change"], "removed");
  EXPECT_FALSE(json["entries"][3].contains("new"));
  EXPECT_EQ(json["changed"], 1);
  EXPECT_TRUE(json["damaged"].empty());
}

TEST_F(ModLoop, ADamagedEntryIsReportedAsVerifyReportsIt) {
  ArchiveWriter damaged;
  TestEntry cut = TestEntry::Plain("M1", BytesOf("map"));
  // The record now declares 50 bytes where only the 3 of "map" were stored.
  cut.size = 50;
  damaged.Add({"Maps", {cut}});
  const std::string damagedPath = PutArchive(work, damaged, "CUT.DAT");
  const CliRun verify = RunCli({"verify", damagedPath});
  // Verify's first line is taken from its output rather than spelled out here, so the test holds
  // the two commands to the same wording whatever it is.
  const std::string damageLine = verify.out.substr(0, verify.out.find('\n'));
  const CliRun run = RunCli({"diff", oldPath, damagedPath});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.out.find(damagedPath + ": " + damageLine + "\n"), std::string::npos) << run.out;
  // Never copied into a mod as if sound: nothing is written.
  const CliRun mod = RunCli({"diff", oldPath, damagedPath, "-o", Path("MOD.DAT")});
  EXPECT_EQ(mod.status, 1);
  EXPECT_NE(mod.err.find("the mod is not written"), std::string::npos) << mod.err;
  EXPECT_FALSE(fs::exists(Path("MOD.DAT")));
}

TEST_F(ModLoop, TheModOfADiffAppliedToOldGivesNewsBytes) {
  const CliRun diff = RunCli({"diff", oldPath, newPath, "-o", Path("MOD.DAT")});
  // NEW removes GONE.WAV, which a mod cannot say.
  EXPECT_EQ(diff.status, 1);
  EXPECT_NE(diff.err.find("warning: " + Path("MOD.DAT") +
                          ": the mod cannot remove directory 0 \"game\\snd\", entry 2 "
                          "\"GONE.WAV\""),
            std::string::npos)
      << diff.err;
  // The mod holds only what changed, in NEW's directories.
  const CliRun list = RunCli({"list", Path("MOD.DAT")});
  EXPECT_EQ(list.status, 0);
  EXPECT_EQ(std::count(list.out.begin(), list.out.end(), '\n'), 3) << list.out;

  // The empty string stands for a run without the option. It is not pushed below, since the
  // program would receive it as an argument of its own. The second round writes over the first
  // one's OUT.DAT, hence --force.
  for (const char* layout : {"", "--keep-layout"}) {
    SCOPED_TRACE(layout);
    std::vector<std::string> args = {"apply", oldPath,         Path("MOD.DAT"),
                                     "-o",    Path("OUT.DAT"), "--force"};
    if (*layout) args.push_back(layout);
    const CliRun apply = RunCli(args);
    ASSERT_EQ(apply.status, 0) << apply.err;
    EXPECT_NE(apply.out.find("replaced\tgame\\snd\tEDIT.TXT\t20000\t"), std::string::npos)
        << apply.out;
    // Against NEW, only the entry NEW removed is left over.
    const CliRun check = RunCli({"diff", newPath, Path("OUT.DAT")});
    // NEW is the left side here, so the GONE.WAV that stayed from OLD counts as added. The five
    // that match are KEEP.WAV, NEW.WAV, EDIT.TXT, M1 and F.
    EXPECT_EQ(check.out,
              "added\tgame\\snd\tGONE.WAV\t-\t3\n1 added, 0 removed, 0 changed, 5 same\n");
  }
}

TEST_F(ModLoop, ConflictsAreReportedAndCanStopTheApplication) {
  ArchiveWriter first;
  first.Add({"Maps", {TestEntry::Plain("M1", BytesOf("first"))}});
  ArchiveWriter second;
  // "MAPS" against "Maps": the conflict must be found although the two mods spell the directory
  // differently.
  second.Add({"MAPS", {TestEntry::Plain("M1", BytesOf("second"))}});
  const std::string firstPath = PutArchive(work, first, "FIRST.DAT");
  const std::string secondPath = PutArchive(work, second, "SECOND.DAT");

  const CliRun fail = RunCli(
      {"apply", oldPath, firstPath, secondPath, "-o", Path("OUT.DAT"), "--on-conflict=fail"});
  EXPECT_EQ(fail.status, 1);
  // The mod given later wins, so the line names second over first.
  const std::string conflict = "conflict\tmaps\tM1\t" + secondPath + " over " + firstPath + "\n";
  EXPECT_EQ(fail.out, conflict);
  EXPECT_FALSE(fs::exists(Path("OUT.DAT")));

  const CliRun dry = RunCli({"apply", oldPath, firstPath, secondPath, "--dry-run"});
  EXPECT_EQ(dry.status, 0) << dry.err;
  // The 6 is the length of "second", the winning content. A conflict alone leaves the status at 0;
  // only --on-conflict=fail makes it an error.
  EXPECT_EQ(dry.out, conflict + "replaced\tmaps\tM1\t6\t" + secondPath +
                         "\ndry run: 1 replaced, 0 added, 0 new directories; nothing written\n");

  const CliRun apply = RunCli({"apply", oldPath, firstPath, secondPath, "-o", Path("OUT.DAT")});
  EXPECT_EQ(apply.status, 0) << apply.err;
  EXPECT_EQ(apply.out.substr(0, conflict.size()), conflict);
  EXPECT_NE(apply.out.find("replaced\tmaps\tM1\t6\t6\n"), std::string::npos) << apply.out;
}

TEST_F(ModLoop, BadInputWritesNothing) {
  // The first four bytes are read as a signed big-endian count: ff ff ff fe is -2, the number in
  // the message expected below.
  WriteFile(work / "NOTES.TXT", BytesOf("\xff\xff\xff\xfe some text"));
  const Bytes oldBytes = ReadFile(oldPath);
  struct Case {
    std::vector<std::string> args;
    std::string err;
  };
  // The last three cases name an input as the output, and --force must not get round the refusal.
  // The message starts with OLD's path even where the output is NEW.
  const std::vector<Case> cases = {
      {{"apply", oldPath, Path("NOTES.TXT"), "-o", Path("OUT.DAT")},
       "brindle-cli: " + Path("NOTES.TXT") + ": Not a DAT archive: it declares -2 directories\n"},
      {{"apply", oldPath, newPath, "-o", oldPath, "--force"},
       "brindle-cli: " + oldPath + ": the output \"" + oldPath +
           "\" is one of the archives read\n"},
      {{"diff", oldPath, newPath, "-o", oldPath, "--force"},
       "brindle-cli: " + oldPath + ": the output \"" + oldPath +
           "\" is one of the archives read\n"},
      {{"apply", oldPath, newPath, "-o", newPath, "--force"},
       "brindle-cli: " + oldPath + ": the output \"" + newPath +
           "\" is one of the archives read\n"},
  };
  for (const Case& test : cases) {
    const CliRun run = RunCli(test.args);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, test.err);
  }
  EXPECT_EQ(ReadFile(oldPath), oldBytes);
  EXPECT_FALSE(fs::exists(Path("OUT.DAT")));
  // The three are OLD.DAT, NEW.DAT and NOTES.TXT; counting them would also reveal a temporary file
  // left behind.
  EXPECT_EQ(std::distance(fs::directory_iterator(work.path()), fs::directory_iterator()), 3);
}

TEST_F(ModLoop, RepackKeepingTheLayoutLeavesUntouchedBytesInPlace) {
  ASSERT_EQ(RunCli({"extract", oldPath, "--all", "-o", Path("files")}).status, 0);
  // The extraction names its folders in lower case, so "Maps" is found as "maps". The new content
  // is 24 bytes against the old 3 and cannot fit in the same place.
  WriteFile(work / "files" / "maps" / "M1", BytesOf("a longer map than before"));
  const CliRun run =
      RunCli({"repack", oldPath, Path("files"), "-o", Path("OUT.DAT"), "--keep-layout"});
  ASSERT_EQ(run.status, 0) << run.err;
  const Bytes before = ReadFile(oldPath);
  const Bytes after = ReadFile(Path("OUT.DAT"));
  // This has to stop the test when it fails: the loop below reads after at each index of before.
  // Bytes past the old end are not counted there.
  ASSERT_GT(after.size(), before.size());
  // Only M1's record (its Offset, Size and PackedSize) changed.
  std::size_t differing = 0;
  for (std::size_t i = 0; i < before.size(); ++i) differing += before[i] != after[i];
  EXPECT_GT(differing, 0u);
  // Three fields of four bytes each make at most 12 differing bytes; fewer differ where old and
  // new values share a byte.
  EXPECT_LE(differing, 12u);
  const CliRun check = RunCli({"diff", oldPath, Path("OUT.DAT")});
  EXPECT_EQ(check.out, "changed\tmaps\tM1\t3\t24\n0 added, 0 removed, 1 changed, 3 same\n");
}

}  // namespace
}  // namespace brindle::testing
