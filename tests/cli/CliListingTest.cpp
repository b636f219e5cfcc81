// dirs and list, run as a user runs them: the lines and the JSON must match
// the archive, with names as the bytes they are.

#include <gtest/gtest.h>

#include <cstdio>

#include <nlohmann/json.hpp>

#include "cli/CliFiles.h"
#include "cli/CliRunner.h"
#include "support/ArchiveWriter.h"

namespace brindle::testing {
namespace {

using nlohmann::json;

// Runs brindle-cli on archives built in a temporary folder and compares its exit status, standard
// output and standard error with exact texts. The Listing fixture writes one archive with four
// directories, and its tests work out expected offsets from where that archive's data begins.
// Tests outside the fixture build their own archives, for UTF-8 checks on names and for damaged or
// missing files. Successful runs are checked as tab-separated lines and as parsed JSON, failed
// ones by status 1 and the message.
std::string Hex4(std::size_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "%04zX", value);
  return text;
}

// Overwrites the three fields after the entry is built, so a record can declare values its data
// does not back, such as a size of -5.
TestEntry WithFields(TestEntry entry, std::int32_t type, std::int32_t offset, std::int32_t size) {
  entry.type = type;
  entry.offset = offset;
  entry.size = size;
  return entry;
}

// Each test gets a fresh archive. The order of the Add calls is the directory numbering the tests
// rely on: 0 is abc\xyz1, 1 empty, 2 sounds, 3 the Latin-1 name.
class Listing : public ::testing::Test {
 protected:
  // Data lies in the order the entries are added, which fixes the offsets the tests expect: A.TXT
  // at dataStart, Packed.Bin at +5, Boom.WAV at +10 because the stored chunk takes 5 bytes for its
  // 3, and the last two at +20 and +21. Odd and Far carry no data and so shift nothing. Adding or
  // resizing an entry here moves every later offset.
  Listing() {
    writer.Add({"ABC\\XYZ1",
                {TestEntry::Plain("A.TXT", BytesOf("hello")),
                 TestEntry::Chunked("Packed.Bin", StoredChunk(BytesOf("xyz")), 3)}});
    writer.Add({"Empty", {}});
    writer.Add({"Sounds",
                {TestEntry::Plain("Boom.WAV", BytesOf("0123456789")),
                 WithFields(TestEntry::Plain("Odd", {}), 48, 255, -5),
                 WithFields(TestEntry::Plain("Far", {}), 32, -1, 70000)}});
    // Names are bytes: one not valid UTF-8 (Latin-1 e-acute), one valid.
    writer.Add({"Caf\xE9",
                {TestEntry::Plain("na\xEFve", BytesOf("n")),
                 TestEntry::Plain("\xE6\x97\xA5\xE6\x9C\xAC.txt", BytesOf("j"))}});
    archive = PutArchive(folder, writer);
    dataStart = writer.LayoutOf().dataStart;
  }

  ArchiveWriter writer;
  TempDir folder;
  std::string archive;
  // Position in the archive of the first entry's data; expected offsets are this plus the bytes
  // stored before the entry.
  std::size_t dataStart = 0;
};

TEST_F(Listing, DirsShowsNumberTreeNameAndEntryCount) {
  CliRun run = RunCli({"dirs", archive});
  EXPECT_EQ(run.status, 0) << run.err;
  // Names come out in lower case, and the byte E9 is passed through as it is, not turned into
  // UTF-8.
  EXPECT_EQ(run.out, "0\tabc\\xyz1\t2\n1\tempty\t0\n2\tsounds\t3\n3\tcaf\xE9\t2\n");
  EXPECT_EQ(run.err, "");

  run = RunCli({"dirs", "--json", archive});
  ASSERT_EQ(run.status, 0) << run.err;
  json dirs = json::parse(run.out)["directories"];
  ASSERT_EQ(dirs.size(), 4u);
  // The whole object is compared, so this also proves that a name in valid UTF-8 gets no
  // name_bytes.
  EXPECT_EQ(dirs[0], json({{"number", 0}, {"name", "abc\\xyz1"}, {"entries", 2}}));
  EXPECT_EQ(dirs[1]["entries"], 0);
  // A name that is not UTF-8 is read as Latin-1 for the JSON text: E9 becomes U+00E9, written C3
  // A9. name_bytes keeps the original 63 61 66 e9.
  EXPECT_EQ(
      dirs[3],
      json({{"number", 3}, {"name", "caf\xC3\xA9"}, {"name_bytes", "636166e9"}, {"entries", 2}}));
}

TEST_F(Listing, ListShowsTheExtendedListTextsOfOneDirectory) {
  // Offsets print as unsigned hexadecimal with at least four digits, so 255 is 00FF and -1 is
  // FFFFFFFF, while sizes stay signed decimal. Type 48 shows as LZSS and type 32 as Plain.
  const std::string sounds = "Boom.WAV\tPlain\t" + Hex4(dataStart + 10) +
                             "\t10\nOdd\tLZSS\t00FF\t-5\nFar\tPlain\tFFFFFFFF\t70000\n";
  // By number, by the name as the tree shows it, and by the name as stored.
  for (const char* selector : {"2", "sounds", "SOUNDS"}) {
    CliRun run = RunCli({"list", archive, selector});
    EXPECT_EQ(run.status, 0) << selector << ": " << run.err;
    EXPECT_EQ(run.out, sounds) << selector;
  }
  CliRun run = RunCli({"list", archive, "abc\\xyz1"});
  EXPECT_EQ(run.out, "A.TXT\tPlain\t" + Hex4(dataStart) + "\t5\nPacked.Bin\tLZSS\t" +
                         Hex4(dataStart + 5) + "\t3\n");
  // An empty directory is a success with no output, not an error.
  run = RunCli({"list", archive, "1"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "");
}

TEST_F(Listing, ListOfEveryDirectoryPrefixesTheDirectoryName) {
  CliRun run = RunCli({"list", archive});
  ASSERT_EQ(run.status, 0) << run.err;
  // Directory 1 has no entries and so leaves no line here; the JSON form tested below does show
  // it.
  std::string expected = "abc\\xyz1\tA.TXT\tPlain\t" + Hex4(dataStart) +
                         "\t5\n"
                         "abc\\xyz1\tPacked.Bin\tLZSS\t" +
                         Hex4(dataStart + 5) +
                         "\t3\n"
                         "sounds\tBoom.WAV\tPlain\t" +
                         Hex4(dataStart + 10) +
                         "\t10\n"
                         "sounds\tOdd\tLZSS\t00FF\t-5\n"
                         "sounds\tFar\tPlain\tFFFFFFFF\t70000\n"
                         "caf\xE9\tna\xEFve\tPlain\t" +
                         Hex4(dataStart + 20) +
                         "\t1\n"
                         "caf\xE9\t\xE6\x97\xA5\xE6\x9C\xAC.txt\tPlain\t" +
                         Hex4(dataStart + 21) + "\t1\n";
  EXPECT_EQ(run.out, expected);
}

TEST_F(Listing, ListJsonKeepsEveryByteOfEveryName) {
  CliRun run = RunCli({"list", "--json", archive, "3"});
  ASSERT_EQ(run.status, 0) << run.err;
  json dirs = json::parse(run.out)["directories"];
  ASSERT_EQ(dirs.size(), 1u);
  EXPECT_EQ(dirs[0]["number"], 3);
  EXPECT_EQ(dirs[0]["name_bytes"], "636166e9");
  json entries = dirs[0]["entries"];
  ASSERT_EQ(entries.size(), 2u);
  // Offset and size are JSON strings holding the same text as the plain listing, unlike the
  // numeric entry count of dirs.
  EXPECT_EQ(entries[0], json({{"name", "na\xC3\xAFve"},
                              {"name_bytes", "6e61ef7665"},
                              {"type", "Plain"},
                              {"offset", Hex4(dataStart + 20)},
                              {"size", "1"}}));
  EXPECT_EQ(entries[1]["name"], "\xE6\x97\xA5\xE6\x9C\xAC.txt");
  // These bytes are valid UTF-8, so the name alone already gives them back.
  EXPECT_FALSE(entries[1].contains("name_bytes"));

  // The option is accepted after the archive as well, and without a selector the result holds all
  // four directories.
  run = RunCli({"list", archive, "--json"});
  ASSERT_EQ(run.status, 0) << run.err;
  dirs = json::parse(run.out)["directories"];
  ASSERT_EQ(dirs.size(), 4u);
  EXPECT_EQ(dirs[2]["entries"][2],
            json({{"name", "Far"}, {"type", "Plain"}, {"offset", "FFFFFFFF"}, {"size", "70000"}}));
  EXPECT_TRUE(dirs[1]["entries"].empty());
}

// The names go in as entries of one directory and must come back either as valid UTF-8 text alone
// or with name_bytes, from which the original bytes can be rebuilt.
TEST(ListJson, TellsValidUtf8FromEverythingElse) {
  struct Case {
    std::string name;
    bool valid;
  };
  // The overlong case C0 AF shows why bit patterns alone do not decide: its payload bits give 2F,
  // a '/', which UTF-8 allows only as one byte. The name with a zero byte needs its explicit
  // length 3, as a plain literal would end at the zero.
  const std::vector<Case> cases = {
      {"plain", true},
      {"\xC3\xA9t\xC3\xA9", true},     // two-byte forms
      {"\xF0\x9F\x8E\xB2", true},      // a four-byte form
      {"\xC0\xAF", false},             // an overlong '/'
      {"\xE0\x80\xAF", false},         // a three-byte overlong '/'
      {"\xED\xA0\x80", false},         // a surrogate
      {"\xF4\x90\x80\x80", false},     // past U+10FFFF
      {"\xE6\x97", false},             // cut short
      {"\x80", false},                 // a lone continuation byte
      {std::string("a\0b", 3), true},  // a zero byte is a character
      {"\x01\x1F\x7F", true},          // control characters are escaped by JSON
  };
  TestDirectory directory{"Names", {}};
  for (const Case& c : cases) directory.entries.push_back(TestEntry::Plain(c.name, {}));
  ArchiveWriter writer;
  writer.Add(directory);
  TempDir folder;
  CliRun run = RunCli({"list", "--json", PutArchive(folder, writer), "0"});
  ASSERT_EQ(run.status, 0) << run.err;
  json entries = json::parse(run.out)["directories"][0]["entries"];
  // The loop pairs results with cases by index, so a lost or extra entry must stop the test here.
  ASSERT_EQ(entries.size(), cases.size());
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const json& entry = entries[i];
    if (cases[i].valid) {
      EXPECT_EQ(entry["name"].get<std::string>(), cases[i].name) << i;
      EXPECT_FALSE(entry.contains("name_bytes")) << i;
    } else {
      // Back to the bytes from the hexadecimal, and from the Latin-1 text.
      std::string hex = entry["name_bytes"].get<std::string>();
      std::string bytes;
      for (std::size_t at = 0; at < hex.size(); at += 2) {
        bytes += static_cast<char>(std::stoi(hex.substr(at, 2), nullptr, 16));
      }
      EXPECT_EQ(bytes, cases[i].name) << i;
      std::string latin1;
      std::string text = entry["name"].get<std::string>();
      for (std::size_t at = 0; at < text.size(); ++at) {
        auto byte = static_cast<unsigned char>(text[at]);
        if (byte < 0x80) {
          latin1 += text[at];
        } else {
          // Latin-1 ends at FF, so its upper half takes two UTF-8 bytes with lead C2 or C3, and
          // two bits of the lead are enough: C3 A9 gives 3 << 6 | 29 hex = E9. The ++at consumes
          // the continuation byte.
          latin1 += static_cast<char>((byte & 0x03) << 6 | (text[++at] & 0x3F));
        }
      }
      EXPECT_EQ(latin1, cases[i].name) << i;
    }
  }
}

TEST_F(Listing, DirectoriesThatCannotBeFoundFail) {
  struct Case {
    std::string selector;
    std::string message;
  };
  // Numbers run from 0 to 3, so 4 is the first one out of range. "abc" is only the beginning of
  // abc\xyz1, and a partial name does not match.
  for (const Case& c : std::vector<Case>{
           {"4", "no directory number 4 (the archive has 4 directories)"},
           {"music", "no directory named \"music\""},
           {"abc", "no directory named \"abc\""},
       }) {
    CliRun run = RunCli({"list", archive, c.selector});
    EXPECT_EQ(run.status, 1) << c.selector;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "brindle-cli: " + archive + ": " + c.message + "\n");
  }

  // Both names become "dup" in lower case, so the name is ambiguous and list refuses to pick one;
  // the number still reaches either directory.
  ArchiveWriter twins;
  twins.Add({"Dup", {TestEntry::Plain("ONE", BytesOf("1"))}});
  twins.Add({"DUP", {TestEntry::Plain("TWO", BytesOf("2"))}});
  std::string path = PutArchive(folder, twins, "TWINS.DAT");
  CliRun run = RunCli({"list", path, "dup"});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("several directories are named \"dup\" (numbers 0, 1)"), std::string::npos)
      << run.err;
  run = RunCli({"list", path, "1"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out.substr(0, 4), "TWO\t");
}

TEST(ListFailures, SayWhereTheArchiveFailed) {
  ArchiveWriter writer;
  writer.Add({"Good", {TestEntry::Plain("A", BytesOf("a"))}});
  TestDirectory negative{"Bad", {}};
  // The record declares -1 entries although the directory was built with an empty list.
  negative.entryCount = -1;
  writer.Add(negative);
  TempDir folder;
  std::string archive = PutArchive(folder, writer);

  CliRun run = RunCli({"list", archive, "bad"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "brindle-cli: " + archive +
                         ": directory 1 \"bad\": Value must be between 1 and 2147483647\n");
  // dirs refuses the same count, with the same text.
  run = RunCli({"dirs", archive});
  EXPECT_EQ(run.status, 1);
  // dirs writes lines as it goes, so the good directory before the bad one is already on standard
  // output when the failure comes.
  EXPECT_EQ(run.out, "0\tgood\t1\n");
  EXPECT_EQ(run.err, "brindle-cli: " + archive +
                         ": directory 1 \"bad\": Value must be between 1 and 2147483647\n");

  // An archive cut inside its second record.
  ArchiveWriter two;
  two.Add({"Dir", {TestEntry::Plain("FIRST", {}), TestEntry::Plain("SECOND", {})}});
  Bytes bytes = two.Build();
  // Neither entry has data, so the archive ends with the second record and losing 3 bytes cuts
  // into it. The name was still read, which is why the message can quote it. Entries are counted
  // from 1 in messages, directories from 0.
  bytes.resize(bytes.size() - 3);
  WriteFile(folder / "CUT.DAT", bytes);
  std::string cut = (folder / "CUT.DAT").string();
  run = RunCli({"list", cut, "0"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "brindle-cli: " + cut +
                         ": directory 0 \"dir\", entry 2 \"SECOND\": Read beyond end of file\n");

  // A first word that no archive has: every command says the file is none.
  struct CountCase {
    const char* name;
    std::int32_t count;
    std::string text;
  };
  // Twice the first count wraps in 32 bits to 312515726 and twice 2147483647 wraps to -2, so a
  // check made on a doubled count would see the wrong sign. The most negative value is written as
  // a subtraction because 2147483648 does not fit an int.
  const CountCase counts[] = {
      {"negative, doubling to a range", -1991225785,
       "Not a DAT archive: it declares -1991225785 directories"},
      {"most negative", -2147483647 - 1, "Not a DAT archive: it declares -2147483648 directories"},
      {"doubling past a range", 2147483647,
       "Not a DAT archive: it declares 2147483647 directories (at most 10000)"},
      {"doubling to a negative range", -5, "Not a DAT archive: it declares -5 directories"},
  };
  for (const CountCase& c : counts) {
    SCOPED_TRACE(c.name);
    ArchiveWriter notArchive;
    notArchive.DirectoryCount(c.count);
    WriteFile(folder / "NOT.DAT", notArchive.Build());
    const std::string path = (folder / "NOT.DAT").string();
    // The count is refused before any output, with the same words whichever command reads the
    // archive.
    for (const char* command : {"dirs", "list", "verify"}) {
      run = RunCli({command, path});
      EXPECT_EQ(run.status, 1) << command;
      EXPECT_EQ(run.out, "") << command;
      EXPECT_EQ(run.err, "brindle-cli: " + path + ": " + c.text + "\n") << command;
    }
  }

  run = RunCli({"dirs", (folder / "MISSING.DAT").string()});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "brindle-cli: " + (folder / "MISSING.DAT").string() + ": File not found\n");
}

}  // namespace
}  // namespace brindle::testing
