// repack and pack, run as a user runs them: an archive extracted, changed
// and put back together, a folder packed from scratch, and the rules that
// keep every existing file safe.

#include <gtest/gtest.h>

#include <memory>

#include "archive/entry/StoredData.h"
#include "archive/format/ArchiveState.h"
#include "archive/write/ArchiveWriting.h"
#include "cli/CliFiles.h"
#include "cli/CliRunner.h"
#include "support/ArchiveWriter.h"
#include "support/LzssEncoder.h"
#include "support/SampleData.h"

namespace brindle::testing {
namespace {

namespace fs = std::filesystem;

// What a reader sees of an archive: the skipped words, and every entry's
// record and stored bytes.
struct ReadEntry {
  EntryRecord record;
  Bytes stored;
};
struct ReadArchive {
  SkippedWords header{};
  std::vector<std::string> names;
  std::vector<SkippedWords> blockWords;
  std::vector<std::vector<ReadEntry>> entries;
};

SkippedWords WordsAt(ArchiveStream& archive, std::int64_t position) {
  archive.Seek(position);
  SkippedWords words{};
  for (std::int32_t& word : words) word = ReadBE32(archive);
  return words;
}

ReadArchive Read(const fs::path& path) {
  ArchiveState state;
  NoProgress progress;
  NoDirectoryDisplay display;
  state.LoadIndex(path.string(), progress, display);
  ArchiveStream& archive = state.Archive();
  ReadArchive read;
  read.header = WordsAt(archive, 4);
  TransferBuffer buffer;
  for (std::int32_t i = 0; i < state.DirectoryCount(); ++i) {
    read.names.push_back(state.Index().Name(i));
    read.blockWords.push_back(WordsAt(archive, state.Index().BlockPosition(i) + 4));
    auto& entries = read.entries.emplace_back();
    state.ForEachEntry(i, [&](const WalkedEntry& entry) {
      ReadEntry& out = entries.emplace_back();
      out.record = entry.record;
      StoredExtent extent = StoredExtentOf(archive, entry.record, buffer);
      CopyStoredBytes(
          archive, extent,
          [&](const std::uint8_t* b, std::size_t n) {
            out.stored.insert(out.stored.end(), b, b + n);
          },
          buffer);
    });
  }
  return read;
}

const ReadEntry* Find(const ReadArchive& archive, std::size_t directory, const std::string& name) {
  for (const ReadEntry& entry : archive.entries.at(directory)) {
    if (entry.record.FileName == name) return &entry;
  }
  return nullptr;
}

class Repack : public ::testing::Test {
 protected:
  Repack() {
    text = WordText(40000, 99);
    TestEntry other = TestEntry::Plain("Odd.bin", BytesOf("seven b"));
    other.type = 16;
    TestEntry refused = TestEntry::Plain("bad:name", BytesOf("kept as it is"));
    // Z shares X's data: both records point at the same byte.
    TestEntry shared = TestEntry::Plain("Z", {});
    shared.size = 1;
    writer.Add({"Misc", {TestEntry::Plain("X", BytesOf("x")), TestEntry::Plain("Y", {}), shared}});
    writer.Add(
        {"Data\\Text",
         {TestEntry::Plain("Plain.txt", Bytes(text.begin(), text.begin() + 5000)),
          TestEntry::Chunked("Packed.txt", LzssChunks(text, 4096),
                             static_cast<std::int32_t>(text.size())),
          TestEntry::Chunked("Stored.bin", StoredChunk(BytesOf("HELLO")), 5), other, refused}});
    writer.directories[0].entries[2].offset =
        static_cast<std::int32_t>(writer.LayoutOf().dataStart);
    archive = PutArchive(work, writer);
    // extract --all stops at the refused name, the last entry: every other
    // file is there.
    CliRun run = RunCli({"extract", archive, "--all", "-o", folder().string()});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("bad:name"), std::string::npos) << run.err;
  }

  fs::path folder() const { return work / "files"; }
  std::string output(const std::string& name = "NEW.DAT") const { return (work / name).string(); }

  CliRun RepackTo(const std::string& out, std::vector<std::string> more = {}) {
    std::vector<std::string> args = {"repack", archive, folder().string(), "-o", out};
    args.insert(args.end(), more.begin(), more.end());
    return RunCli(args);
  }

  ArchiveWriter writer;
  Bytes text;
  TempDir work;
  std::string archive;
};

TEST_F(Repack, AnUnchangedFolderGivesBackEveryStoredByteAndSkippedWord) {
  CliRun run = RepackTo(output());
  ASSERT_EQ(run.status, 0) << run.err;
  // The tests' writer lays data out in record order, as repack does, so
  // even the offsets agree: the whole file is the same.
  EXPECT_EQ(ReadFile(output()), ReadFile(archive));
  ReadArchive before = Read(archive);
  ReadArchive after = Read(output());
  EXPECT_EQ(after.header, before.header);
  EXPECT_EQ(after.blockWords, before.blockWords);
  EXPECT_NE(run.out.find("copied\tdata\\text\tbad:name\t13\t13\n"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("copied\tmisc\tZ\t1\t0\n"), std::string::npos) << run.out;  // shared
  EXPECT_NE(run.out.find("copied\tdata\\text\tOdd.bin\t7\t7\n"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("NEW.DAT: 2 directories, 8 entries (0 replaced, 0 added, 0 removed, "
                         "8 copied)"),
            std::string::npos)
      << run.out;
}

TEST_F(Repack, AChangedFileReplacesExactlyItsEntryInItsOwnShape) {
  Bytes changed = WordText(30000, 5);
  WriteFile(folder() / "data/text/Packed.txt", changed);
  CliRun one = RepackTo(output("one.dat"), {"--jobs", "1"});
  CliRun two = RepackTo(output("two.dat"), {"--jobs", "2", "--level", "default"});
  ASSERT_EQ(one.status, 0) << one.err;
  ASSERT_EQ(two.status, 0) << two.err;
  EXPECT_EQ(ReadFile(output("one.dat")), ReadFile(output("two.dat")));
  EXPECT_NE(one.out.find("replaced\tdata\\text\tPacked.txt\t30000\t"), std::string::npos)
      << one.out;

  ReadArchive before = Read(archive);
  ReadArchive after = Read(output("one.dat"));
  ASSERT_EQ(after.entries.size(), 2u);
  for (std::size_t d = 0; d < 2; ++d) {
    ASSERT_EQ(after.entries[d].size(), before.entries[d].size());
    for (std::size_t e = 0; e < before.entries[d].size(); ++e) {
      const EntryRecord& record = before.entries[d][e].record;
      if (record.FileName == "Packed.txt") continue;
      EXPECT_EQ(after.entries[d][e].stored, before.entries[d][e].stored) << record.FileName;
      EXPECT_EQ(after.entries[d][e].record.PackedSize, record.PackedSize) << record.FileName;
    }
  }
  const ReadEntry* packed = Find(after, 1, "Packed.txt");
  ASSERT_NE(packed, nullptr);
  EXPECT_EQ(packed->record.Type, 64);
  EXPECT_EQ(packed->record.Size, 30000);
  EXPECT_EQ(packed->record.PackedSize, static_cast<std::int32_t>(packed->stored.size()));
  // Chunks of the original's 4096 decoded bytes.
  ArchiveStream stream(std::make_unique<MemorySource>(packed->stored));
  TransferBuffer buffer;
  EXPECT_EQ(FirstChunkDecodedSize(stream, {"", 64, 0, 30000, 0}, buffer), 4096u);

  CliRun extracted =
      RunCli({"extract", output("one.dat"), "1", "Packed.txt", "-o", (work / "check").string()});
  ASSERT_EQ(extracted.status, 0) << extracted.err;
  EXPECT_EQ(ReadFile(work / "check/Packed.txt"), changed);
}

TEST_F(Repack, AddsNewFilesAndFoldersAndLeavesRemovedEntriesOut) {
  WriteFile(folder() / "misc/New.txt", text);
  fs::create_directories(folder() / "data/sounds");
  WriteFile(folder() / "data/sounds/b.raw", BytesOf("bee"));
  WriteFile(folder() / "data/sounds/a.raw", BytesOf("ay"));
  CliRun run = RepackTo(output(), {"--remove", "misc/X", "--remove", "1/Plain.txt", "--plain"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("removed\tmisc\tX\t1\t0\n"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("added\tmisc\tNew.txt\t40000\t40000\n"), std::string::npos) << run.out;

  ReadArchive after = Read(output());
  ASSERT_EQ(after.names, (std::vector<std::string>{"Misc", "Data\\Text", "data\\sounds"}));
  ASSERT_EQ(after.entries[0].size(), 3u);
  EXPECT_EQ(after.entries[0][0].record.FileName, "Y");
  EXPECT_EQ(after.entries[0][2].record.FileName, "New.txt");
  EXPECT_EQ(after.entries[0][2].record.Type, 32);
  EXPECT_EQ(after.entries[0][2].stored, text);
  EXPECT_EQ(Find(after, 1, "Plain.txt"), nullptr);
  ASSERT_EQ(after.entries[2].size(), 2u);
  EXPECT_EQ(after.entries[2][0].record.FileName, "a.raw");
  EXPECT_EQ(after.entries[2][1].stored, BytesOf("bee"));
  EXPECT_EQ(after.blockWords[2], (SkippedWords{0, 0, 0}));

  CliRun missing = RepackTo(output("other.dat"), {"--remove", "misc/NOPE"});
  EXPECT_EQ(missing.status, 1);
  EXPECT_NE(missing.err.find("NOPE"), std::string::npos) << missing.err;
  EXPECT_FALSE(fs::exists(output("other.dat")));
}

TEST(RepackRemove, AnEntryIsNamedByItsNumberWhateverItsNameHolds) {
  TempDir work;
  ArchiveWriter writer;
  writer.Add({"evil",
              {TestEntry::Plain("a/b", BytesOf("slash")), TestEntry::Plain("#1", BytesOf("hash")),
               TestEntry::Plain("c", BytesOf("c"))}});
  const std::string archive = PutArchive(work, writer);
  fs::create_directories(work / "files");  // no file: every entry is copied
  struct Case {
    const char* removal;
    int status;
    std::string said;  // in the output, or the failure
  } cases[] = {
      {"evil/#1", 0, "removed\tevil\ta/b\t5\t0\n"},
      {"0/##1", 0, "removed\tevil\t#1\t4\t0\n"},
      {"evil/#4", 1, "--remove: no entry number 4 in directory 0"},
      {"evil/#0", 1, "--remove: no entry number 0 in directory 0"},
      {"evil/#x", 1, "--remove takes DIR/#N with N an entry's number"},
  };
  for (const Case& c : cases) {
    const fs::path out = work / "new.dat";
    CliRun run = RunCli(
        {"repack", archive, (work / "files").string(), "-o", out.string(), "--remove", c.removal});
    EXPECT_EQ(run.status, c.status) << c.removal << ": " << run.err;
    EXPECT_NE((c.status == 0 ? run.out : run.err).find(c.said), std::string::npos)
        << c.removal << ": " << run.out << run.err;
    if (c.status == 0) {
      EXPECT_EQ(Read(out).entries[0].size(), 2u) << c.removal;
    } else {
      EXPECT_FALSE(fs::exists(out)) << c.removal;
    }
    fs::remove(out);
  }
}

TEST_F(Repack, TheOutputIsNeverTheArchiveAndIsReplacedOnlyWithForce) {
  const Bytes original = ReadFile(archive);
  CliRun self = RepackTo(archive, {"--force"});
  EXPECT_EQ(self.status, 1);
  EXPECT_NE(self.err.find("is the archive itself"), std::string::npos) << self.err;
  fs::create_hard_link(archive, work / "link.dat");
  EXPECT_EQ(RepackTo(output("link.dat"), {"--force"}).status, 1);
  EXPECT_EQ(ReadFile(archive), original);

  WriteFile(output(), BytesOf("mine"));
  CliRun kept = RepackTo(output());
  EXPECT_EQ(kept.status, 1);
  EXPECT_NE(kept.err.find("--force"), std::string::npos) << kept.err;
  EXPECT_EQ(ReadFile(output()), BytesOf("mine"));
  ASSERT_EQ(RepackTo(output(), {"--force"}).status, 0);
  EXPECT_EQ(ReadFile(output()), original);
}

TEST_F(Repack, AnOutputThatCannotBeMadeIsNamed) {
  // /proc takes no new file, whoever asks (root passes a folder's mode).
  const std::string out = "/proc/NEW.DAT";
  CliRun run = RepackTo(out);
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("cannot write the output \"" + out + "\": "), std::string::npos)
      << run.err;
}

TEST_F(Repack, ProgressIsDrawnOnlyOnATerminal) {
  if (CliOnWindows) GTEST_SKIP() << "Windows: under wine the program has no terminal of its own";
  CliRun run = RunCliInTerminal({"repack", archive, folder().string(), "-o", output()});
  EXPECT_EQ(run.status, 0) << run.out;
  EXPECT_NE(run.out.find("/8 entries"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("\r\x1b[K" + output() + ": 2 directories"), std::string::npos) << run.out;
  run = RunCliInTerminal({"pack", folder().string(), "-o", output("packed.dat")});
  EXPECT_EQ(run.status, 0) << run.out;
  EXPECT_NE(run.out.find(" entries, "), std::string::npos) << run.out;

  run = RepackTo(output("pipe.dat"));
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(ReadFile(output("pipe.dat")), ReadFile(output()));
}

TEST_F(Repack, AFailurePartWayLeavesNothingBehind) {
  // An entry of a type Brindle cannot write, whose file now holds bytes.
  WriteFile(folder() / "data/text/Odd.bin", BytesOf("changed"));
  WriteFile(output(), BytesOf("earlier"));
  const auto before = FilesUnder(work.path());
  CliRun run = RepackTo(output(), {"--force"});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("type 16"), std::string::npos) << run.err;
  EXPECT_EQ(FilesUnder(work.path()), before);  // no temporary file, NEW.DAT as it was
}

TEST(Pack, AFolderTreeComesBackWholeThroughExtract) {
  TempDir work;
  const fs::path in = work / "in";
  fs::create_directories(in / "text/books");
  fs::create_directories(in / "sounds");
  fs::create_directories(in / "nothing/here");
  const Bytes prose = ProseLike(100000, 1);
  WriteFile(in / "text/b.txt", prose);
  WriteFile(in / "text/A.txt", BytesOf("first in byte order"));
  WriteFile(in / "text/books/empty", {});
  WriteFile(in / "sounds/noise.bin", RandomBytes(70000, 2));

  for (const char* mode : {"--level=best", "--plain"}) {
    const std::string out = (work / "new.dat").string();
    CliRun run = RunCli({"pack", in.string(), "-o", out, "--force", "--chunk-size", "5000", mode});
    ASSERT_EQ(run.status, 0) << run.err;
    ReadArchive packed = Read(out);
    EXPECT_EQ(packed.names, (std::vector<std::string>{"sounds", "text", "text\\books"}));
    EXPECT_EQ(packed.header, (SkippedWords{0, 0, 0}));
    EXPECT_EQ(packed.entries[1][0].record.FileName, "A.txt");
    EXPECT_EQ(packed.entries[1][1].record.Type, std::string(mode) == "--plain" ? 32 : 64);

    const fs::path back = work / (std::string("back") + mode);
    ASSERT_EQ(RunCli({"extract", out, "--all", "-o", back.string()}).status, 0);
    auto original = FilesUnder(in);
    original.erase("nothing/");
    original.erase("nothing/here/");
    EXPECT_EQ(FilesUnder(back), original) << mode;
  }
}

// A folder's names enter the archive as the windows' names do: UTF-8
// becomes Latin-1, a name that is not UTF-8 (as extract writes an entry's
// bytes) stays as it is, and a character above U+00FF is refused. Two
// names that differ only in case are one file where the game runs: both
// are packed, with a warning.
TEST(Pack, FolderNamesBecomeLatin1AndNamesThatDifferInCaseAreWarned) {
  if (CliOnWindows) GTEST_SKIP() << "Windows hands names over as UTF-16 and folds case itself";
  TempDir work;
  const fs::path in = work / "in";
  for (const char* folder : {"caf\xC3\xA9", "raw", "docs"}) fs::create_directories(in / folder);
  WriteFile(in / "caf\xC3\xA9" / "caf\xC3\xA9.txt", BytesOf("utf-8"));
  WriteFile(in / "raw" / "caf\xE9.txt", BytesOf("latin-1"));
  WriteFile(in / "docs" / "README.TXT", BytesOf("upper"));
  WriteFile(in / "docs" / "readme.txt", BytesOf("lower"));
  const std::string out = (work / "new.dat").string();
  CliRun run = RunCli({"pack", in.string(), "-o", out, "--plain"});
  ASSERT_EQ(run.status, 0) << run.err;
  ReadArchive packed = Read(out);
  ASSERT_EQ(packed.names, (std::vector<std::string>{"caf\xE9", "docs", "raw"}));
  ASSERT_NE(Find(packed, 0, "caf\xE9.txt"), nullptr);
  EXPECT_EQ(Find(packed, 0, "caf\xE9.txt")->stored, BytesOf("utf-8"));
  ASSERT_NE(Find(packed, 2, "caf\xE9.txt"), nullptr);
  EXPECT_EQ(packed.entries[1].size(), 2u);
  EXPECT_NE(run.err.find(": directory \"docs\": \"readme.txt\" differs only in case from "
                         "\"README.TXT\", which DOS and Windows take for one file\n"),
            std::string::npos)
      << run.err;
  EXPECT_EQ(run.err.find("caf"), std::string::npos) << run.err;

  WriteFile(in / "raw" / "\xE6\x97\xA5\xE6\x9C\xAC.txt", BytesOf("no Latin-1"));
  CliRun refused = RunCli({"pack", in.string(), "-o", (work / "refused.dat").string()});
  EXPECT_EQ(refused.status, 1);
  EXPECT_NE(refused.err.find("the file \"" + (in / "raw").string() +
                             "/\xE6\x97\xA5\xE6\x9C\xAC.txt\" holds a character that is not "
                             "Latin-1, which an archive's names cannot hold"),
            std::string::npos)
      << refused.err;
  EXPECT_FALSE(fs::exists(work / "refused.dat"));
}

// repack warns the same way of a file whose name differs from an entry's in
// case only, and takes a UTF-8 name as Latin-1.
TEST_F(Repack, AddedNamesAreMappedAndCaseTwinsWarned) {
  if (CliOnWindows) GTEST_SKIP() << "Windows takes x for the entry X's file";
  WriteFile(folder() / "misc/x", BytesOf("small x"));
  WriteFile(folder() / "misc/caf\xC3\xA9", BytesOf("cafe"));
  CliRun run = RepackTo(output());
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.err.find(": directory \"misc\": \"x\" differs only in case from \"X\""),
            std::string::npos)
      << run.err;
  EXPECT_NE(run.out.find("added\tmisc\tcaf\xE9\t4\t"), std::string::npos) << run.out;
}

TEST(Pack, TheLargestChunkSizeIsWhatAReaderDecodesAtOnce) {
  // 65536 decoded bytes per chunk, a reader's whole buffer: prose comes out
  // in one LZSS chunk, noise (no smaller compressed) in stored chunks of at
  // most the 32767 bytes a header can announce.
  TempDir work;
  fs::create_directories(work / "in/d");
  WriteFile(work / "in/d/noise.bin", RandomBytes(65536, 3));
  Bytes prose;
  while (prose.size() < 65536) {
    const Bytes line = ProseLike(1000, 4);
    prose.insert(prose.end(), line.begin(), line.end());
  }
  prose.resize(65536);
  WriteFile(work / "in/d/prose.txt", prose);
  const std::string out = (work / "new.dat").string();
  CliRun run = RunCli({"pack", (work / "in").string(), "-o", out, "--chunk-size", "65536"});
  ASSERT_EQ(run.status, 0) << run.err;
  const ReadArchive packed = Read(out);
  const Bytes& noise = packed.entries[0][0].stored;
  ASSERT_EQ(noise.size(), 65536u + 3 * 2);
  EXPECT_EQ(Bytes(noise.begin(), noise.begin() + 2), (Bytes{0xFF, 0xFF}));
  EXPECT_EQ(Bytes(noise.begin() + 2 + 32767, noise.begin() + 4 + 32767), (Bytes{0xFF, 0xFF}));
  EXPECT_EQ(Bytes(noise.end() - 4, noise.end() - 2), (Bytes{0x80, 0x02}));
  const Bytes& text = packed.entries[0][1].stored;
  ASSERT_GE(text.size(), 2u);
  EXPECT_EQ(std::size_t{text[0]} << 8 | text[1], text.size() - 2) << "one LZSS chunk";
  ASSERT_EQ(RunCli({"extract", out, "--all", "-o", (work / "back").string()}).status, 0);
  EXPECT_EQ(FilesUnder(work / "back"), FilesUnder(work / "in"));
}

TEST(Pack, RefusesWhatNoArchiveCanHoldBeforeWritingAnything) {
  TempDir work;
  // A folder path of more than 255 bytes: too long for a directory name.
  fs::path deep = work / "in";
  for (int i = 0; i < 5; ++i) deep /= std::string(60, 'a' + i);
  fs::create_directories(deep);
  WriteFile(deep / "f", BytesOf("f"));
  CliRun run = RunCli({"pack", (work / "in").string(), "-o", (work / "new.dat").string()});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("at most 255 bytes"), std::string::npos) << run.err;
  EXPECT_FALSE(fs::exists(work / "new.dat"));
  EXPECT_EQ(FilesUnder(work.path()).count("new.dat"), 0u);
  EXPECT_EQ(fs::directory_iterator(work.path())->path().filename(), "in");  // nothing else

  for (auto bad : {std::vector<std::string>{"--level", "fastest"},
                   {"--chunk-size", "65537"},
                   {"--jobs", "0"}}) {
    std::vector<std::string> args = {"pack", (work / "in").string(), "-o", "x.dat"};
    args.insert(args.end(), bad.begin(), bad.end());
    EXPECT_EQ(RunCli(args).status, 2) << bad[0];
  }

  // A directory's name is its folder path with '\' between one-byte parts
  // at least: 128 levels can be named in 255 bytes, 129 cannot, and the
  // walk stops there however deep the tree goes on.
  fs::path levels128 = work / "levels";
  for (int i = 0; i < 128; ++i) levels128 /= "d";
  // Below the folder typed, a path is told with the system's separator.
  const std::string separator = CliOnWindows ? "\\" : "/";
  struct Case {
    const char* what;
    fs::path file;
    std::string text;  // empty: packed
  } cases[] = {
      {"a refused folder name, named once", work / "refused" / "s" / "x:y" / "f",
       "the folder \"" + (work / "refused").string() + separator + "s" + separator +
           "x:y\" has a name"},
      {"128 levels", levels128 / "f", ""},
      {"129 levels", levels128 / "d" / "d" / "f",
       "the folder \"" + (levels128 / "d").string() + "\" lies more than 128 folders deep"},
  };
  for (const Case& c : cases) {
    const fs::path in = work / *fs::relative(c.file, work.path()).begin();
    fs::remove_all(in);
    fs::create_directories(c.file.parent_path());
    WriteFile(c.file, BytesOf("f"));
    const fs::path out = work / "new.dat";
    CliRun packed = RunCli({"pack", in.string(), "-o", out.string(), "--force"});
    if (c.text.empty()) {
      EXPECT_EQ(packed.status, 0) << c.what << ": " << packed.err;
    } else {
      EXPECT_EQ(packed.status, 1) << c.what;
      EXPECT_NE(packed.err.find(c.text), std::string::npos) << c.what << ": " << packed.err;
      EXPECT_FALSE(fs::exists(out)) << c.what;
    }
    fs::remove(out);
  }
}

}  // namespace
}  // namespace brindle::testing

namespace brindle::testing {
namespace {

namespace fs = std::filesystem;

TEST(RepackRivals, SaysWhichEntryItKeptWhenTheFileMayBeAnEarlierEntrys) {
  // Two entries named README.TXT, the later one unreadable (a negative
  // Offset, which a copy keeps): extract --all leaves the earlier one's
  // bytes in the file, so the file is taken for that entry's and the later
  // entry is kept as it stands, which repack says.
  TempDir work;
  ArchiveWriter writer;
  TestEntry damaged = TestEntry::Plain("README.TXT", {});
  damaged.offset = -1;
  writer.Add({"Docs", {TestEntry::Plain("README.TXT", BytesOf("hello")), damaged}});
  const std::string archive = PutArchive(work, writer);
  fs::create_directories(work / "files" / "docs");
  WriteFile(work / "files" / "docs" / "README.TXT", BytesOf("hello"));
  const std::string out = (work / "new.dat").string();

  CliRun run = RunCli({"repack", archive, (work / "files").string(), "-o", out});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.err.find("brindle-cli: " + archive +
                         ": directory 0 \"docs\", entry 2 \"README.TXT\": kept as it stands"),
            std::string::npos)
      << run.err;
  EXPECT_EQ(ReadFile(out), writer.Build());
}

TEST(RepackCutHeader, AnArchiveShorterThanItsHeaderIsRepackedAsItLoads) {
  // A reader skips the header's three words without reading them: a file of
  // 4 to 15 bytes with no directories is an archive, and every command
  // takes it. The words it lacks are written as zeros.
  const struct {
    Bytes archive;
    Bytes header;  // of the new archive
  } cases[] = {
      {{0, 0, 0, 0}, Bytes(16, 0)},
      {{0, 0, 0, 0, 1, 2, 3, 4, 5, 6}, {0, 0, 0, 0, 1, 2, 3, 4, 5, 6, 0, 0, 0, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    TempDir work;
    WriteFile(work / "cut.dat", c.archive);
    fs::create_directories(work / "files");
    const std::string archive = (work / "cut.dat").string();
    const std::string out = (work / "new.dat").string();
    CliRun run = RunCli({"repack", archive, (work / "files").string(), "-o", out});
    EXPECT_EQ(run.status, 0) << c.archive.size() << " bytes: " << run.err;
    EXPECT_EQ(ReadFile(out), c.header) << c.archive.size() << " bytes";

    // A folder becomes a directory of it, behind the same header.
    fs::create_directories(work / "files" / "maps");
    WriteFile(work / "files" / "maps" / "A.MAP", BytesOf("map"));
    fs::remove(out);
    run = RunCli({"repack", archive, (work / "files").string(), "-o", out});
    EXPECT_EQ(run.status, 0) << c.archive.size() << " bytes: " << run.err;
    const ReadArchive read = Read(out);
    EXPECT_EQ(read.names, std::vector<std::string>{"maps"});
    const Bytes written = ReadFile(out);
    EXPECT_EQ(Bytes(written.begin() + 4, written.begin() + 16),
              Bytes(c.header.begin() + 4, c.header.end()));
  }
}

}  // namespace
}  // namespace brindle::testing
