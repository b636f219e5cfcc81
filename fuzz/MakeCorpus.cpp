// Writes the checked-in seed corpus of the fuzz targets:
//   fuzz_make_corpus fuzz/corpus
// creates fuzz/corpus/unlzss, fuzz/corpus/lzss_encoder, and the same archives
// in fuzz/corpus/archive, fuzz/corpus/entry_reader and fuzz/corpus/verify,
// and with a few more in fuzz/corpus/repack, and pairs of archives in
// fuzz/corpus/mod_loop (files of the same name are replaced). Sound archives
// have every kind of entry; damaged ones are cut, patched or name things
// they must not.

#include <cstdio>
#include <filesystem>
#include <random>
#include <string>

#include "support/ArchiveWriter.h"
#include "support/LzssEncoder.h"
#include "support/SampleData.h"

namespace {

namespace fs = std::filesystem;
using brindle::testing::ArchiveWriter;
using brindle::testing::Bytes;
using brindle::testing::BytesOf;
using brindle::testing::Concat;
using brindle::testing::LzssChunk;
using brindle::testing::LzssEncode;
using brindle::testing::PutBytes;
using brindle::testing::StoredChunk;
using brindle::testing::TestDirectory;
using brindle::testing::TestEntry;

Bytes Text(std::size_t size) {
  static const char* const kWords[] = {"the ", "door ",  "of ",     "stone ", "opens.\n",
                                       "A ",   "torch ", "falls; ", "rats ",  "wait "};
  std::mt19937 random(5);
  Bytes out;
  while (out.size() < size) {
    const char* word = kWords[random() % std::size(kWords)];
    out.insert(out.end(), word, word + std::char_traits<char>::length(word));
  }
  out.resize(size);
  return out;
}

// An unlzss input: settings (capacity index, bytes per read, length mode),
// then the archive bytes.
Bytes Chunk(std::uint8_t capacity, std::uint8_t perRead, std::uint8_t lengthMode,
            const Bytes& archive) {
  return Concat({Bytes{capacity, perRead, lengthMode}, archive});
}

void Write(const fs::path& folder, const std::string& name, const Bytes& bytes) {
  brindle::testing::WriteFile(folder / name, bytes);
}

void MakeUnLzssCorpus(const fs::path& folder) {
  fs::create_directories(folder);
  Write(folder, "eight-literals", Chunk(0, 0, 0, {0xFF, 'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H'}));
  Write(folder, "fresh-window-spaces", Chunk(0, 0, 0, {0x00, 0xEE, 0xF0}));
  Write(folder, "self-overlapping-match", Chunk(0, 1, 0, {0x01, 'A', 0xEE, 0xF0}));
  Write(folder, "cut-after-match-first-byte", Chunk(0, 0, 0, {0x03, 'A', 'B', 0xEE}));
  Write(folder, "length-zero", Chunk(0, 0, 4, {0xFF, 'A', 'B', 'C'}));
  Write(folder, "text", Chunk(0, 0, 0, LzssEncode(Text(3000))));
  Write(folder, "text-trickled-with-trailer",
        Chunk(1, 7, 5, Concat({LzssEncode(Text(2000)), BytesOf("AFTER")})));
  Write(folder, "runs", Chunk(0, 0, 0, LzssEncode(Concat({Bytes(3000, 0), Bytes(500, 'x')}))));
  Write(folder, "noise-as-stream", Chunk(7, 0, 0, brindle::testing::RandomBytes(1500, 1)));
  Write(folder, "archive-ends-early", Chunk(0, 3, 0x90, LzssEncode(Text(800))));
  Write(folder, "over-small-destination", Chunk(5, 0, 0, LzssEncode(Bytes(400, 'r'))));
  Write(folder, "zero-destination", Chunk(2, 0, 0, {0xFF, 'A'}));
  Write(folder, "exactly-full-destination", Chunk(4, 0, 0, LzssEncode(Text(17))));
}

// An lzss_encoder input: the chunk size index, then the data.
void MakeLzssEncoderCorpus(const fs::path& folder) {
  fs::create_directories(folder);
  Write(folder, "text-in-4096", Concat({Bytes{4}, Text(9000)}));
  Write(folder, "binary-in-100", Concat({Bytes{3}, brindle::testing::BinaryLike(3000, 3)}));
  Write(folder, "spaces-into-window",
        Concat({Bytes{5}, Bytes(30, ' '), BytesOf("ab  ab"), Bytes(20, ' ')}));
  Write(folder, "runs-in-17", Concat({Bytes{2}, Bytes(700, 0), Bytes(5, 1), Bytes(300, 0xFF)}));
  Write(folder, "random-in-32767", Concat({Bytes{6}, brindle::testing::RandomBytes(2000, 4)}));
  Write(folder, "one-byte", Bytes{0, 'x'});
}

void MakeArchiveCorpus(const fs::path& folder) {
  fs::create_directories(folder);
  Bytes text = Text(5000);
  Bytes mixedChunks = Concat({StoredChunk(BytesOf("HELLO")), brindle::testing::LzssChunks(text),
                              Bytes{0x00, 0x00}, StoredChunk(BytesOf(" END"))});

  ArchiveWriter sound;
  sound.Add({"ART\\SPRITES",
             {TestEntry::Plain("A.TXT", BytesOf("plain bytes")),
              TestEntry::Chunked("PACKED.TXT", mixedChunks, 5 + 5000 + 4),
              TestEntry::Plain("EMPTY.BIN", {})}});
  sound.Add({"Empty", {}});
  TestEntry other = TestEntry::Plain("OTHER.DAT", BytesOf("never read"));
  other.type = 16;
  TestEntry pastSize = TestEntry::Chunked(
      "PAST.BIN", Concat({StoredChunk(BytesOf("abcdef")), StoredChunk(BytesOf("ghijkl"))}), 10);
  TestEntry negative = TestEntry::Plain("NEGATIVE.BIN", BytesOf("xyz"));
  negative.size = -5;
  sound.Add({"sounds", {other, pastSize, negative, TestEntry::Plain("A.TXT", BytesOf("again"))}});
  Bytes soundBytes = sound.Build();
  Write(folder, "sound-every-kind", soundBytes);

  // Cut at places inside each part of the archive.
  auto layout = sound.LayoutOf();
  for (std::size_t at :
       {std::size_t{0}, std::size_t{10}, layout.namesStart + 3, layout.blocksStart + 5,
        layout.blockPositions[0] + 20, layout.dataStart + 20, soundBytes.size() - 3}) {
    Write(folder, "cut-at-" + std::to_string(at),
          Bytes(soundBytes.begin(), soundBytes.begin() + static_cast<std::ptrdiff_t>(at)));
  }

  ArchiveWriter names;
  names.Add({"bad names",
             {TestEntry::Plain("..", BytesOf("up")), TestEntry::Plain("a/b", BytesOf("slash")),
              TestEntry::Plain("", BytesOf("empty")), TestEntry::Plain("C:X", BytesOf("drive")),
              TestEntry::Plain("dir\\x", BytesOf("back"))}});
  Write(folder, "refused-names", names.Build());
  // Ordinary names here, but a device, a name cut short or one file of two
  // names on a case-insensitive file system elsewhere.
  ArchiveWriter windowsNames;
  windowsNames.Add(
      {"windows names",
       {TestEntry::Plain("CON", BytesOf("console")), TestEntry::Plain("aux.txt", BytesOf("device")),
        TestEntry::Plain("COM1", BytesOf("port")), TestEntry::Plain("A.", BytesOf("dot")),
        TestEntry::Plain("A", BytesOf("plain")), TestEntry::Plain("B ", BytesOf("space")),
        TestEntry::Plain("README.TXT", BytesOf("upper")),
        TestEntry::Plain("readme.txt", BytesOf("lower")), TestEntry::Plain("a<b", BytesOf("angle")),
        TestEntry::Plain("README.TXT", BytesOf("again"))}});
  Write(folder, "windows-names-and-duplicates", windowsNames.Build());
  ArchiveWriter longName;
  longName.Add({"long", {TestEntry::Plain(std::string(255, 'L'), BytesOf("long"))}});
  Write(folder, "name-too-long-for-a-path", longName.Build());
  ArchiveWriter dotFirst;
  dotFirst.Add(
      {"dots", {TestEntry::Plain(".", BytesOf("dot")), TestEntry::Plain("ok", BytesOf("ok"))}});
  Write(folder, "single-dot-name", dotFirst.Build());

  ArchiveWriter offsets;
  TestEntry beyond = TestEntry::Plain("BEYOND.BIN", BytesOf("data"));
  beyond.offset = 1000000;
  TestEntry minusOne = TestEntry::Plain("MINUS.BIN", BytesOf("data"));
  minusOne.offset = -1;
  TestEntry huge = TestEntry::Plain("HUGE.BIN", BytesOf("short"));
  huge.size = 2147483647;
  offsets.Add({"offsets", {beyond, minusOne, huge}});
  Write(folder, "bad-offsets-and-sizes", offsets.Build());

  ArchiveWriter chunks;
  chunks.Add({"chunks",
              {TestEntry::Chunked(
                   "OVERFLOW.BIN",
                   Concat({StoredChunk(BytesOf("kept")), LzssChunk(LzssEncode(Bytes(70000, 'o')))}),
                   100000),
               TestEntry::Chunked("HEADER-CUT.BIN", Bytes{0x80}, 5),
               TestEntry::Chunked("PAYLOAD-CUT.BIN", Bytes{0x80, 0x10, 'a', 'b'}, 16)}});
  Write(folder, "damaged-chunks", chunks.Build());

  // Many entries over one run of chunks: each decodes it again, and
  // together they declare far more bytes than the archive holds.
  const Bytes sharedText = Text(20000);
  TestEntry first = TestEntry::Chunked("SHARED0.TXT", brindle::testing::LzssChunks(sharedText),
                                       static_cast<std::int32_t>(sharedText.size()));
  TestDirectory sharing{"shared", {first}};
  for (int i = 1; i < 100; ++i) {
    TestEntry again = TestEntry::Plain("SHARED" + std::to_string(i) + ".TXT", {});
    again.type = first.type;
    again.size = first.size;
    sharing.entries.push_back(again);
  }
  // Offsets do not change the tree's size: the first entry's data lies
  // where the layout says, and every later entry names it.
  const std::size_t sharedData = ArchiveWriter().Add(sharing).LayoutOf().dataStart;
  for (std::size_t i = 1; i < sharing.entries.size(); ++i) {
    sharing.entries[i].offset = static_cast<std::int32_t>(sharedData);
  }
  ArchiveWriter sharedArchive;
  sharedArchive.Add(sharing);
  Write(folder, "shared-data", sharedArchive.Build());

  // Two plain entries at one Offset, the longer running past the end of the
  // archive: the shorter one is sound all the same.
  TestEntry longer = TestEntry::Plain("a", BytesOf("0123456789"));
  longer.size = 1000;
  TestEntry shorter = TestEntry::Plain("b", {});
  shorter.size = 5;
  TestDirectory plainSharing{"plain", {longer, shorter}};
  shorter.offset =
      static_cast<std::int32_t>(ArchiveWriter().Add(plainSharing).LayoutOf().dataStart);
  plainSharing.entries[1] = shorter;
  Write(folder, "shared-plain-past-end", ArchiveWriter().Add(plainSharing).Build());

  // One entry of many one-byte stored chunks: its chunk index is larger
  // than a small index budget.
  Bytes tiny;
  for (int i = 0; i < 3000; ++i) {
    const Bytes chunk = StoredChunk(Bytes{static_cast<std::uint8_t>('a' + i % 26)});
    tiny.insert(tiny.end(), chunk.begin(), chunk.end());
  }
  Write(folder, "many-small-chunks",
        ArchiveWriter().Add({"tiny", {TestEntry::Chunked("TINY.TXT", tiny, 3000)}}).Build());

  ArchiveWriter counts;
  counts.Add({"minus one", {}, -1});
  counts.Add({"too many", {TestEntry::Plain("ONE", BytesOf("1"))}, 5});
  Write(folder, "bad-entry-counts", counts.Build());
  ArchiveWriter tooMany;
  tooMany.DirectoryCount(10001);
  Write(folder, "too-many-directories", tooMany.Build());
  ArchiveWriter refused;
  refused.DirectoryCount(1073741824);
  Write(folder, "directory-count-out-of-range", refused.Build());
  ArchiveWriter negativeCount;
  negativeCount.DirectoryCount(-2147483647 - 1);
  Write(folder, "negative-directory-count", negativeCount.Build());
}

// The archive corpus, and archives whose copies a repack once got wrong or
// whose folder gives one file to several entries.
void MakeRepackCorpus(const fs::path& folder) {
  MakeArchiveCorpus(folder);
  // A last chunk cut by the archive's end after bytes enough for Size,
  // behind the data of a plain entry.
  TestEntry cut = TestEntry::Chunked("a", Bytes{0x80, 0x0A, 'a', 'b', 'c', 'd', 'e'}, 3);
  ArchiveWriter cutPayload;
  cutPayload.Add({"cut", {TestEntry::Plain("b", BytesOf("WXYZ")), cut}});
  Write(folder, "cut-last-payload", cutPayload.Build());
  // An entry of another type whose PackedSize runs past the end.
  TestEntry other = TestEntry::Plain("o", BytesOf("abc"));
  other.type = 7;
  other.packedSize = 1000;
  Write(folder, "other-type-packed-past-end", ArchiveWriter().Add({"other", {other}}).Build());
  // Entries that read no data at a negative Offset: extraction fails on it.
  TestEntry negative = TestEntry::Plain("n", {});
  negative.type = 16;
  negative.offset = -4;
  TestEntry empty = TestEntry::Plain("e", {});
  empty.offset = -1;
  Write(folder, "negative-offset-without-data",
        ArchiveWriter().Add({"negative", {negative, empty}}).Build());
  // Two entries of one name, the later one past the end; and two
  // directories that extract into one folder.
  TestEntry damaged = TestEntry::Plain("README.TXT", {});
  damaged.offset = 1000000;
  damaged.size = 313;
  ArchiveWriter duplicates;
  duplicates.Add({"Docs", {TestEntry::Plain("README.TXT", BytesOf("hello")), damaged}});
  duplicates.Add({"Data", {TestEntry::Plain("X", BytesOf("upper"))}});
  duplicates.Add({"DATA", {TestEntry::Plain("X", BytesOf("lower")), TestEntry::Plain("Y", {})}});
  Write(folder, "one-file-for-several-entries", duplicates.Build());
}

// Pairs of archives, OLD and NEW: two bytes of OLD's length, OLD, then NEW.
Bytes Pair(const Bytes& old, const Bytes& now) {
  return Concat({Bytes{static_cast<std::uint8_t>(old.size() >> 8),
                       static_cast<std::uint8_t>(old.size() & 0xFF)},
                 old, now});
}

void MakeModLoopCorpus(const fs::path& folder) {
  fs::create_directories(folder);
  const Bytes text = Text(3000);
  Bytes edited = text;
  edited[1500] = '#';
  ArchiveWriter old;
  old.Add({"GAME\\SND",
           {TestEntry::Plain("KEEP.WAV", BytesOf("same bytes")),
            TestEntry::Plain("GONE.WAV", BytesOf("old")),
            TestEntry::Chunked("EDIT.TXT", brindle::testing::LzssChunks(text, 1000),
                               static_cast<std::int32_t>(text.size()))}});
  old.Add({"Maps", {TestEntry::Plain("A", BytesOf("1")), TestEntry::Plain("A", BytesOf("2"))}});
  ArchiveWriter now;
  now.Add({"game\\snd",
           {TestEntry::Chunked("KEEP.WAV", StoredChunk(BytesOf("same bytes")), 10),
            TestEntry::Plain("A_NEW_ENTRY_WITH_A_LONG_NAME.WAV", BytesOf("new")),
            TestEntry::Chunked("EDIT.TXT", brindle::testing::LzssChunks(edited, 1000),
                               static_cast<std::int32_t>(edited.size()))}});
  now.Add({"Maps",
           {TestEntry::Plain("A", BytesOf("1")), TestEntry::Plain("A", BytesOf("two")),
            TestEntry::Plain("A", BytesOf("3"))}});
  now.Add({"Fresh", {TestEntry::Plain("F", BytesOf("fresh"))}});
  Write(folder, "edited-added-removed", Pair(old.Build(), now.Build()));
  Write(folder, "same-archive", Pair(old.Build(), old.Build()));
  Write(folder, "everything-new", Pair(ArchiveWriter().Build(), now.Build()));
  Write(folder, "everything-removed", Pair(now.Build(), ArchiveWriter().Build()));
  // Shared data on one side, damage on the other.
  TestEntry first = TestEntry::Plain("S0", BytesOf("shared"));
  TestEntry again = TestEntry::Plain("S1", {});
  again.size = 6;
  TestDirectory shared{"shared", {first, again}};
  again.offset = static_cast<std::int32_t>(ArchiveWriter().Add(shared).LayoutOf().dataStart);
  shared.entries[1] = again;
  TestEntry cut = TestEntry::Plain("S1", BytesOf("abc"));
  cut.size = 90;
  Write(folder, "shared-then-damaged",
        Pair(ArchiveWriter().Add(shared).Build(),
             ArchiveWriter()
                 .Add({"shared", {TestEntry::Plain("S0", BytesOf("other")), cut}})
                 .Build()));
  Write(folder, "damaged-then-sound",
        Pair(ArchiveWriter().Add({"shared", {cut}}).Build(), ArchiveWriter().Add(shared).Build()));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s CORPUS-FOLDER\n", argv[0]);
    return 2;
  }
  fs::path root = argv[1];
  MakeUnLzssCorpus(root / "unlzss");
  // Every target that takes a whole archive starts from the same archives.
  for (const char* target : {"archive", "entry_reader", "verify"}) MakeArchiveCorpus(root / target);
  MakeLzssEncoderCorpus(root / "lzss_encoder");
  MakeRepackCorpus(root / "repack");
  MakeModLoopCorpus(root / "mod_loop");
  return 0;
}
