// verify, run as a user runs it: a sound archive passes; each kind of damage
// is reported against its entry, the totals count it, and the exit status
// is 1.

#include <gtest/gtest.h>

#include "cli/CliFiles.h"
#include "cli/CliRunner.h"
#include "support/ArchiveWriter.h"
#include "support/LzssEncoder.h"

namespace brindle::testing {
namespace {

namespace fs = std::filesystem;

Bytes Repeated(const std::string& text, std::size_t times) {
  Bytes bytes;
  for (std::size_t i = 0; i < times; ++i) PutBytes(bytes, BytesOf(text));
  return bytes;
}

// first is taken by value, so the caller's bytes stay as they were.
Bytes Concat(Bytes first, const Bytes& second) {
  PutBytes(first, second);
  return first;
}

// The totals are compared exactly. The text is 35 bytes repeated 3000 times, 105000 in all; it is
// stored once plain and once packed, and "HELLO" adds 5, so 210005 bytes are decoded. The empty
// directory counts among the directories and adds no entries.
TEST(Verify, PassesASoundArchive) {
  Bytes text = Repeated("a line of text that repeats itself\n", 3000);
  TestEntry other = TestEntry::Plain("Other", {});
  // An entry of this type with no data passes as sound and adds nothing to the byte count; the
  // ShorterThanSize case below gives the same type 5 bytes and is reported.
  other.type = 16;
  ArchiveWriter writer;
  writer.Add({"Texts",
              {TestEntry::Plain("Plain.txt", text),
               TestEntry::Chunked("Packed.txt", LzssChunks(text, 16384),
                                  static_cast<std::int32_t>(text.size())),
               TestEntry::Chunked("Stored.bin", StoredChunk(BytesOf("HELLO")), 5), other}});
  writer.Add({"Empty", {}});
  TempDir work;
  CliRun run = RunCli({"verify", PutArchive(work, writer)});
  EXPECT_EQ(run.status, 0) << run.out << run.err;
  EXPECT_EQ(run.out, "2 directories, 4 entries: 4 sound, 0 damaged, 0 directories unreadable; " +
                         std::to_string(2 * text.size() + 5) + " bytes decoded\n");
  EXPECT_EQ(run.err, "");
}

// One kind of damage: how to make it, and the text expected after the entry's name in the report.
struct DamageCase {
  // Becomes the last part of the test's name, so it must be unique and made of letters, digits or
  // underscores.
  const char* name;
  TestEntry entry;       // the last entry of the archive
  std::size_t cutBytes;  // taken off the end of the archive
  std::string report;
};

TestEntry OfType(TestEntry entry, std::int32_t type) {
  entry.type = type;
  return entry;
}

class VerifyDamage : public ::testing::TestWithParam<DamageCase> {};

// The damaged entry comes last, behind two sound ones in two directories, so the report must give
// the right directory and entry numbers and the totals must still count 2 sound. Directory "Hurt"
// is expected back in lower case, while the entry's name keeps its case.
TEST_P(VerifyDamage, IsReportedAgainstItsEntry) {
  const DamageCase& c = GetParam();
  ArchiveWriter writer;
  writer.Add({"Sound", {TestEntry::Plain("Fine", BytesOf("fine"))}});
  writer.Add({"Hurt", {TestEntry::Plain("Before", BytesOf("ok")), c.entry}});
  Bytes bytes = writer.Build();
  // Cutting from the end reaches the last entry's data: 4 bytes off "0123456789" leave the 6 that
  // the report names.
  bytes.resize(bytes.size() - c.cutBytes);
  TempDir work;
  WriteFile(work / "GAME.DAT", bytes);

  CliRun run = RunCli({"verify", (work / "GAME.DAT").string()});
  EXPECT_EQ(run.status, 1);
  // The line break is kept in the comparison. With no line break in the output, npos + 1 wraps to
  // 0, firstLine is empty and the check fails.
  std::string firstLine = run.out.substr(0, run.out.find('\n') + 1);
  EXPECT_EQ(firstLine,
            "directory 1 \"hurt\", entry 2 \"" + c.entry.name + "\": " + c.report + "\n");
  EXPECT_NE(run.out.find("2 directories, 3 entries: 2 sound, 1 damaged, 0 directories unreadable"),
            std::string::npos)
      << run.out;
  EXPECT_EQ(run.err, "");
}

// The figures follow from the data. CutChunkHeader decodes the 4 bytes of "abcd" and then meets a
// lone byte where another chunk should start, short of its Size of 9. LongerThanSize decodes 6
// bytes from each of its two chunks, 12 against a Size of 10. CorruptChunk fails before any
// output, hence 0 bytes.
INSTANTIATE_TEST_SUITE_P(
    Kinds, VerifyDamage,
    ::testing::Values(
        DamageCase{"CutInsidePlainEntry", TestEntry::Plain("Cut.txt", BytesOf("0123456789")), 4,
                   "data cut short by the end of the archive after 6 bytes (Size 10)"},
        DamageCase{"CutChunkHeader",
                   TestEntry::Chunked("Cut.lzs", Concat(StoredChunk(BytesOf("abcd")), {0x80}), 9),
                   0, "data cut short by the end of the archive after 4 bytes (Size 9)"},
        DamageCase{"CorruptChunk",
                   TestEntry::Chunked("Bad.lzs", LzssChunk(brindle::testing::ExpandingLzssStream()),
                                      100000),
                   0, "corrupt compressed chunk after 0 bytes (Size 100000)"},
        DamageCase{"ShorterThanSize", OfType(TestEntry::Plain("Odd.bin", BytesOf("12345")), 16), 0,
                   "output of 0 bytes is shorter than its Size of 5"},
        DamageCase{"LongerThanSize",
                   TestEntry::Chunked("Long.lzs",
                                      Concat(StoredChunk(BytesOf("aaaaaa")),
                                             LzssChunk({0x3F, 'b', 'b', 'b', 'b', 'b', 'b'})),
                                      10),
                   0, "output of 12 bytes is longer than its Size of 10"}),
    [](const auto& info) { return info.param.name; });

// An unreadable directory must not end the run: the next one is still checked. The totals count
// both directories but only the 2 entries of the second, and the 2 bytes decoded are those of
// "ok".
TEST(Verify, GoesOnPastADirectoryThatCannotBeRead) {
  ArchiveWriter writer;
  TestDirectory negative{"Neg", {}};
  // The count is set by hand because the program must refuse -1; the directory is added only after
  // that.
  negative.entryCount = -1;
  writer.Add(negative);
  TestEntry far = TestEntry::Plain("Far", BytesOf("far"));
  // 1 << 24 is 16777216, far past the end of this tiny archive, so none of the entry's 3 bytes can
  // be read.
  far.offset = 1 << 24;
  writer.Add({"Later", {TestEntry::Plain("Ok", BytesOf("ok")), far}});
  TempDir work;
  CliRun run = RunCli({"verify", PutArchive(work, writer)});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out,
            "directory 0 \"neg\": Value must be between 1 and 2147483647; the rest of the "
            "directory is not checked\n"
            "directory 1 \"later\", entry 2 \"Far\": data cut short by the end of the archive "
            "after 0 bytes (Size 3)\n"
            "2 directories, 2 entries: 1 sound, 1 damaged, 1 directories unreadable; 2 bytes "
            "decoded\n");
}

// Unlike damage to an entry, which is reported on standard output, a load failure goes to standard
// error and no totals are printed; the status is 1 in both cases.
TEST(Verify, AnArchiveThatDoesNotLoadIsAFailure) {
  ArchiveWriter writer;
  writer.Add({"Names", {}});
  Bytes bytes = writer.Build();
  bytes.resize(18);  // inside the first name
  TempDir work;
  WriteFile(work / "GAME.DAT", bytes);
  std::string archive = (work / "GAME.DAT").string();
  CliRun run = RunCli({"verify", archive});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "brindle-cli: " + archive + ": Read beyond end of file\n");
}

TEST(Verify, ShowsProgressOnATerminal) {
  if (testing::CliOnWindows)
    GTEST_SKIP() << "Windows: "
                 << "under wine the program has no terminal of its own";
  ArchiveWriter writer;
  writer.Add({"One", {TestEntry::Plain("A", Bytes(3 * 1024 * 1024, 'a'))}});
  TempDir work;
  CliRun run = RunCliInTerminal({"verify", PutArchive(work, writer)});
  EXPECT_EQ(run.status, 0);
  // The summary line has no "/1 entries, ", so finding it proves that progress was shown. The
  // terminal merges both output streams into out, which is why fragments are searched for instead
  // of the whole text.
  EXPECT_NE(run.out.find("/1 entries, "), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("1 directories, 1 entries: 1 sound"), std::string::npos) << run.out;
}

}  // namespace
}  // namespace brindle::testing
