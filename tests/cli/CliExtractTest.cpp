// extract, run as a user runs it: the windowed batch's bytes and rules for
// one directory, and --all's subfolders, which must never lead out of the
// output folder.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>

#include "archive/GaugeModel.h"
#include "archive/format/Listing.h"
#include "archive/output/DirectoryExtraction.h"
#include "archive/output/Extraction.h"
#include "cli/CliFiles.h"
#include "cli/CliRunner.h"
#include "cli/NameQuoting.h"
#include "support/ArchiveWriter.h"
#include "support/LzssEncoder.h"
#include "support/SampleData.h"

namespace brindle::testing {
namespace {

namespace fs = std::filesystem;

// The windowed program's batch: the core's directory extraction, every entry.
void WindowedBatch(const std::string& archive, std::int64_t directory, const fs::path& folder) {
  // Calls the core in the test's own process, giving the files that the command's output is
  // compared with. The index has to be loaded first, because ExtractDirectory finds the directory
  // through state.
  ArchiveState state;
  GaugeModel gauge;
  NoDirectoryDisplay directories;
  state.LoadIndex(archive, gauge, directories);
  TransferBuffer buffer;
  ExtractDirectory(
      state, directory, folder.string(), gauge,
      [](std::int32_t, const EntryRecord&) { return true; }, buffer);
}

// One archive whose directory 1 holds an entry for each way of storing: plain, packed, stored
// chunk, too long for its Size, type 16, and empty. Because of Overlong.bin, extracting the whole
// directory ends with status 1 though all six files are written.
class Extract : public ::testing::Test {
 protected:
  Extract() {
    text = brindle::testing::WordText(100000, 12345);
    Bytes overlong = StoredChunk(BytesOf("aaaaaa"));
    PutBytes(overlong, StoredChunk(BytesOf("bbbbbb")));
    TestEntry other = TestEntry::Plain("Type16.bin", BytesOf("ignored"));
    // The content is there but must not come out: the tests expect Type16.bin as an empty file.
    other.type = 16;
    // Misc takes number 0, so a test that asks for directory 1 would notice a command that just
    // took the first one.
    writer.Add({"Misc", {TestEntry::Plain("X", BytesOf("x"))}});
    writer.Add({"Data\\Text",
                {TestEntry::Plain("Plain.txt", Bytes(text.begin(), text.begin() + 70000)),
                 TestEntry::Chunked("Packed.txt", LzssChunks(text, 16384),
                                    static_cast<std::int32_t>(text.size())),
                 TestEntry::Chunked("Stored.bin", StoredChunk(BytesOf("HELLO")), 5),
                 TestEntry::Chunked("Overlong.bin", overlong, 10), other,
                 TestEntry::Plain("Empty.txt", {})}});
    archive = PutArchive(work, writer);
  }

  // Overlong.bin's chunks yield 12 bytes for its Size of 10: written as the
  // format says, and reported as verify reports it.
  std::string OverlongLine() const {
    // Directories are counted from 0 and entries from 1: Data\Text is the second directory, hence
    // 1, and Overlong.bin is its fourth entry, hence 4. The directory name is shown in lower case.
    return "brindle-cli: " + archive +
           ": directory 1 \"data\\text\", entry 4 \"Overlong.bin\": output of 12 bytes is "
           "longer than its Size of 10\n";
  }

  ArchiveWriter writer;
  Bytes text;
  TempDir work;
  std::string archive;
};

TEST_F(Extract, WritesTheSameBytesAsTheWindowedBatch) {
  // Only the batch's folder is made here; the command is left to create its own output folder.
  fs::create_directory(work / "batch");
  WindowedBatch(archive, 1, work / "batch");
  CliRun run = RunCli({"extract", archive, "data\\text", "-o", (work / "cli").string()});
  // Overlong.bin alone brings the 1; the comparison below shows that its file and the others are
  // written all the same.
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, OverlongLine());  // no progress when standard error is not a terminal

  auto written = FilesUnder(work / "cli");
  EXPECT_EQ(written, FilesUnder(work / "batch"));
  ASSERT_EQ(written.size(), 6u);
  // The contents are checked as well, since two equal sets of files could both be wrong.
  EXPECT_EQ(written["Packed.txt"], text);
  EXPECT_EQ(written["Plain.txt"], Bytes(text.begin(), text.begin() + 70000));
  EXPECT_EQ(written["Stored.bin"], BytesOf("HELLO"));
  EXPECT_EQ(written["Overlong.bin"], BytesOf("aaaaaabbbbbb"));
  EXPECT_EQ(written["Type16.bin"], Bytes{});
}

TEST_F(Extract, OnlyTheNamedEntriesAndNothingWhenOneIsMissing) {
  fs::path out = work / "out";
  CliRun run = RunCli({"extract", archive, "1", "Stored.bin", "Empty.txt", "-o", out.string()});
  // Status 0, unlike the whole directory, because Overlong.bin is not among the names asked for.
  ASSERT_EQ(run.status, 0) << run.err;
  auto written = FilesUnder(out);
  EXPECT_EQ(written,
            (std::map<std::string, Bytes>{{"Stored.bin", BytesOf("HELLO")}, {"Empty.txt", {}}}));

  // Entry names keep their case, and a name that is not there stops the
  // command before anything is written.
  fs::path none = work / "none";
  // Stored.bin exists, yet it must not be written either. The message gives the missing names in
  // byte order, "N" before "s", not in the order of the arguments.
  run = RunCli({"extract", archive, "1", "Stored.bin", "stored.BIN", "Nope", "-o", none.string()});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "brindle-cli: " + archive +
                         ": directory 1 \"data\\text\": no entry named \"Nope\", \"stored.BIN\" in "
                         "this directory\n");
  EXPECT_FALSE(fs::exists(none));
}

TEST_F(Extract, ReplacesWhatAnEarlierExtractionWrote) {
  fs::path out = work / "out";
  fs::create_directory(out);
  // The old file is longer than the 5 bytes of "HELLO", so a write that did not cut it off would
  // leave a tail behind.
  WriteFile(out / "Stored.bin", BytesOf("an older and longer file"));
  CliRun run = RunCli({"extract", archive, "1", "-o", out.string()});
  EXPECT_EQ(run.err, OverlongLine());
  EXPECT_EQ(ReadFile(out / "Stored.bin"), BytesOf("HELLO"));
}

TEST(ExtractRefusals, EntryNamesThatWouldLeaveTheFolderStopTheBatch) {
  // The last name needs its length of 5 spelled out: made from the literal alone, the string would
  // end at the zero byte and be just "nul".
  for (const std::string& bad :
       std::vector<std::string>{"..", ".", "", "a/b", "a\\b", "C:x", std::string("nul\0x", 5)}) {
    ArchiveWriter writer;
    // The bad name stands between two good ones, so the files show whether the batch stops there:
    // FIRST is written, LAST is not.
    writer.Add({"Dir",
                {TestEntry::Plain("FIRST", BytesOf("1")), TestEntry::Plain(bad, BytesOf("evil")),
                 TestEntry::Plain("LAST", BytesOf("3"))}});
    TempDir work;
    std::string archive = PutArchive(work, writer);
    // Two levels deep, so that a file written through ".." would land in work/out, which the check
    // at the end lists.
    fs::path out = work / "out" / "deeper";
    CliRun run = RunCli({"extract", archive, "dir", "-o", out.string()});
    EXPECT_EQ(run.status, 1) << bad;
    // The name is quoted where it holds a control byte (the zero byte).
    EXPECT_EQ(
        run.err.rfind("brindle-cli: " + archive + ": directory 0 \"dir\", entry 2 \"" +
                          cli::QuoteName(bad, cli::NameTarget::Bytes) + "\": Refused file name",
                      0),
        0u)
        << run.err;
    // The refusal is told whole, past a zero byte in the name too.
    EXPECT_NE(run.err.find("\": it must name a file directly inside the folder\n"),
              std::string::npos)
        << run.err;
    // What came before stays; nothing is written beside or above the folder.
    EXPECT_EQ(FilesUnder(work / "out"),
              (std::map<std::string, Bytes>{{"deeper/", {}}, {"deeper/FIRST", BytesOf("1")}}))
        << bad;
  }
}

TEST(ExtractRefusals, OutputPathsOverTheLimitAreRefusedNotCut) {
  TempDir work;
  // A folder that leaves exactly 254 - 1 bytes for '/' and the name.
  std::string folder = (work / "").string();
  // The path of work ends with a separator, so the padding becomes the name of one new folder and
  // the whole comes to 200 bytes.
  folder += std::string(200 - folder.size(), 'f');
  // 254 - 200 - 1 gives a name of 53 bytes: 200 + 1 + 53 is exactly 254 and is accepted, while one
  // more "x" makes 255 and is refused.
  std::string fits(254 - folder.size() - 1, 'n');
  ArchiveWriter writer;
  writer.Add({"Dir", {TestEntry::Plain(fits, BytesOf("ok")), TestEntry::Plain(fits + "x", {})}});
  std::string archive = PutArchive(work, writer);

  CliRun run = RunCli({"extract", archive, "0", "-o", folder});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(
      run.err.find("entry 2 \"" + fits + "x\": Output path too long (255 bytes, at most 254)"),
      std::string::npos)
      << run.err;
  // The entry that fits was written before the refusal and stays; no shortened name appears for
  // the other.
  EXPECT_EQ(FilesUnder(folder), (std::map<std::string, Bytes>{{fits, BytesOf("ok")}}));
}

TEST_F(Extract, AllLaysOutOneSubfolderPerDirectory) {
  // The new directories go behind the fixture's two, so Data\Text keeps number 1 and OverlongLine
  // still holds after the archive is written again.
  writer.Add({"Data", {TestEntry::Plain("Top.txt", BytesOf("top"))}});
  // A directory without entries still gets its folder, listed below as "empty/".
  writer.Add({"Empty", {}});
  archive = PutArchive(work, writer);
  fs::path out = work / "out";
  CliRun run = RunCli({"extract", archive, "--all", "-o", out.string()});
  EXPECT_EQ(run.err, OverlongLine());
  auto written = FilesUnder(out);
  std::vector<std::string> paths;
  for (const auto& [path, bytes] : written) paths.push_back(path);
  // FilesUnder marks folders with a trailing slash and lists them in sorted order, not the
  // archive's. "Data" and "Data\Text" share one folder, the second nested in the first.
  EXPECT_EQ(paths,
            (std::vector<std::string>{"data/", "data/Top.txt", "data/text/", "data/text/Empty.txt",
                                      "data/text/Overlong.bin", "data/text/Packed.txt",
                                      "data/text/Plain.txt", "data/text/Stored.bin",
                                      "data/text/Type16.bin", "empty/", "misc/", "misc/X"}));
  EXPECT_EQ(written["data/text/Packed.txt"], text);
}

TEST(ExtractRefusals, AllRefusesDirectoryNamesThatWouldLeaveTheFolder) {
  // The names try the parent folder, a climb after a harmless start, a path from the root, drive
  // letters, empty parts between or after backslashes, an empty name, a forward slash and a "."
  // part. Each gets an archive of its own, because the first refusal ends the run.
  for (std::string bad :
       std::vector<std::string>{"..", "Data\\..\\..", "\\Root", "C:\\Games", "C:", "Data\\\\Twice",
                                "Trailing\\", "", "a/b", ".\\x"}) {
    ArchiveWriter writer;
    writer.Add({"Good", {TestEntry::Plain("G", BytesOf("g"))}});
    writer.Add({bad, {TestEntry::Plain("EVIL", BytesOf("evil"))}});
    TempDir work;
    std::string archive = PutArchive(work, writer);
    fs::create_directory(work / "box");
    // The output lies one level inside box, so that a file led out by ".." would show up when box
    // is listed.
    fs::path out = work / "box" / "out";
    CliRun run = RunCli({"extract", archive, "--all", "-o", out.string()});
    EXPECT_EQ(run.status, 1) << bad;
    // The message shows the directory name in lower case, so the expected text has to be lowered
    // too.
    EXPECT_NE(run.err.find(": directory 1 \"" + LowerCaseName(bad) + "\": Refused directory name"),
              std::string::npos)
        << run.err;
    EXPECT_EQ(FilesUnder(work / "box"),
              (std::map<std::string, Bytes>{
                  {"out/", {}}, {"out/good/", {}}, {"out/good/G", BytesOf("g")}}))
        << bad;
  }
}

TEST(ExtractRefusals, SymbolicLinksInsideTheFolderAreNotFollowed) {
  if (testing::CliOnWindows)
    GTEST_SKIP() << "Windows: "
                 << "wine shows links as the files they lead to";
  ArchiveWriter writer;
  writer.Add({"Sounds\\Fx", {TestEntry::Plain("Boom.wav", BytesOf("boom"))}});
  writer.Add({"Flat", {TestEntry::Plain("Note.txt", BytesOf("note"))}});
  TempDir work;
  std::string archive = PutArchive(work, writer);
  fs::create_directory(work / "elsewhere");
  WriteFile(work / "elsewhere" / "Note.txt", BytesOf("keep me"));

  // A subfolder that is a link to a folder outside.
  fs::path out = work / "out";
  fs::create_directories(out / "sounds");
  // The link stands exactly where directory 0, "Sounds\Fx", would get its subfolder; followed, it
  // would put Boom.wav into elsewhere.
  fs::create_directory_symlink(work / "elsewhere", out / "sounds" / "fx");
  CliRun run = RunCli({"extract", archive, "--all", "-o", out.string()});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("directory 0 \"sounds\\fx\": Not a folder (a link or a file stands in "
                         "its place)"),
            std::string::npos)
      << run.err;

  // An output file that is a link to a file outside.
  fs::path flat = work / "flat";
  fs::create_directory(flat);
  fs::create_symlink(work / "elsewhere" / "Note.txt", flat / "Note.txt");
  run = RunCli({"extract", archive, "flat", "-o", flat.string()});
  // The link is replaced by the entry's file, never written through.
  EXPECT_EQ(run.status, 0) << run.err;
  // Both checks are needed: reading the file would give "note" even if the entry had been written
  // through the link.
  EXPECT_FALSE(fs::is_symlink(flat / "Note.txt"));
  EXPECT_EQ(ReadFile(flat / "Note.txt"), BytesOf("note"));

  // Looks at the outside folder after both runs: no Boom.wav from the first, and Note.txt
  // unchanged by the second.
  EXPECT_EQ(FilesUnder(work / "elsewhere"),
            (std::map<std::string, Bytes>{{"Note.txt", BytesOf("keep me")}}));
}

TEST_F(Extract, FailuresNameTheArchiveTheEntryAndTheCause) {
  // A plain entry cut by the end of the archive: no file is left under its
  // name; --keep-partial keeps what came under a name that says so.
  ArchiveWriter cutWriter;
  cutWriter.Add({"Dir",
                 {TestEntry::Plain("Whole", BytesOf("12345")),
                  TestEntry::Plain("Cut", BytesOf("abcdefgh"))}});
  Bytes cut = cutWriter.Build();
  // The data of the last entry ends the archive, so dropping 3 bytes leaves 5 of Cut's 8, "abcde",
  // while Whole stays complete.
  cut.resize(cut.size() - 3);
  WriteFile(work / "CUT.DAT", cut);
  std::string cutArchive = (work / "CUT.DAT").string();
  fs::path out = work / "out";
  CliRun run = RunCli({"extract", cutArchive, "0", "-o", out.string()});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "brindle-cli: " + cutArchive +
                         ": directory 0 \"dir\", entry 2 \"Cut\": Read beyond end of file\n");
  // The entry before the damaged one is kept, and no trace of Cut is left without the option.
  EXPECT_EQ(FilesUnder(out), (std::map<std::string, Bytes>{{"Whole", BytesOf("12345")}}));
  run = RunCli({"extract", cutArchive, "0", "-o", out.string(), "--keep-partial"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "brindle-cli: " + cutArchive +
                         ": directory 0 \"dir\", entry 2 \"Cut\": Read beyond end of file; the "
                         "bytes received are kept as \"Cut.partial\"\n");
  // The partial file never takes the entry's own name, so it cannot be mistaken for a complete
  // one. Whole is simply written again by the second run.
  EXPECT_EQ(FilesUnder(out), (std::map<std::string, Bytes>{{"Whole", BytesOf("12345")},
                                                           {"Cut.partial", BytesOf("abcde")}}));

  // An output folder that is a file, or lies below one.
  WriteFile(work / "file", BytesOf("x"));
  for (const fs::path& folder : {work / "file", work / "file" / "below"}) {
    run = RunCli({"extract", archive, "0", "-o", folder.string()});
    EXPECT_EQ(run.status, 1);
    // Below a file, Windows finds no path where Linux finds no folder.
    const bool below = folder == work / "file" / "below";
    // The message names the output folder and no entry, for the folder is refused before any entry
    // is reached.
    EXPECT_EQ(run.err,
              "brindle-cli: " + archive + ": cannot use the output folder \"" + folder.string() +
                  "\": " + (testing::CliOnWindows && below ? "File not found" : "Not a folder") +
                  "\n");
  }
}

TEST_F(Extract, ProgressIsDrawnOnlyOnATerminal) {
  if (testing::CliOnWindows)
    GTEST_SKIP() << "Windows: "
                 << "under wine the program has no terminal of its own";
  CliRun run = RunCliInTerminal({"extract", archive, "--all", "-o", (work / "tty").string()});
  // Here too the 1 comes from Overlong.bin, not from the terminal.
  EXPECT_EQ(run.status, 1) << run.out;
  EXPECT_NE(run.out.find("entries, "), std::string::npos) << run.out;
  // The total covers all directories: one entry in Misc and six in Data\Text.
  EXPECT_NE(run.out.find("/7 entries"), std::string::npos) << run.out;
  // The bar is taken off the screen at the end.
  EXPECT_EQ(run.out.substr(run.out.size() - 4), "\r\x1b[K");

  run = RunCli({"extract", archive, "--all", "-o", (work / "pipe").string()});
  EXPECT_EQ(run.status, 1);
  // An exact comparison, so a single progress character on a standard error that is not a terminal
  // would fail it.
  EXPECT_EQ(run.err, OverlongLine());
  // Drawing the progress must not change what is written: both runs leave the same files.
  EXPECT_EQ(FilesUnder(work / "tty"), FilesUnder(work / "pipe"));
}

}  // namespace
}  // namespace brindle::testing
