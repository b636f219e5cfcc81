// make_sample: writes a small DAT archive to try Brindle with, built by the
// project's own test-archive writer from made-up, readable texts.
//
//   make_sample OUTPUT.dat
//
// It has a few directories, one of them empty and one with a mixed-case name
// holding a backslash, and entries of every storage kind: plain (Type 32),
// chunked with LZSS chunks, chunked with stored chunks, and chunked with both.

#include <cstdio>
#include <exception>
#include <string>

#include "support/ArchiveWriter.h"
#include "support/LzssEncoder.h"

using namespace brindle::testing;

namespace {

Bytes Text(const std::string& text) {
  return BytesOf(text);
}

// A text long enough that LZSS has something to find, and that spans more
// than one chunk when it is cut into pieces.
std::string Chronicle() {
  std::string text =
      "THE CHRONICLE OF DUNMARROW\n"
      "==========================\n\n";
  for (int day = 1; day <= 60; ++day) {
    text += "Day " + std::to_string(day) +
            ": the lanterns were lit at the gate, the watch was changed at the tower, "
            "and the road to the marrow stayed quiet until nightfall.\n";
  }
  text += "\nHere the chronicle ends.\n";
  return text;
}

TestEntry Lzss(const std::string& name, const std::string& text, std::size_t piece = 65536) {
  Bytes data = Text(text);
  return TestEntry::Chunked(name, LzssChunks(data, piece), static_cast<std::int32_t>(data.size()));
}

TestEntry Stored(const std::string& name, const std::string& text) {
  Bytes data = Text(text);
  return TestEntry::Chunked(name, StoredChunk(data), static_cast<std::int32_t>(data.size()));
}

// One stored chunk followed by one LZSS chunk.
TestEntry Mixed(const std::string& name, const std::string& first, const std::string& second) {
  Bytes chunks = StoredChunk(Text(first));
  PutBytes(chunks, LzssChunk(LzssEncode(Text(second))));
  return TestEntry::Chunked(name, chunks, static_cast<std::int32_t>(first.size() + second.size()));
}

ArchiveWriter SampleArchive() {
  ArchiveWriter archive;
  archive.Add({"DOCS",
               {
                   TestEntry::Plain("README.TXT",
                                    Text("This is Brindle's sample archive.\n"
                                         "README.TXT is stored plain (Type 32).\n"
                                         "CHRONICLE.TXT is stored in LZSS chunks, NOTES.TXT in "
                                         "one stored chunk,\n"
                                         "and MIXED.TXT in a stored chunk followed by an LZSS "
                                         "chunk.\n")),
                   Lzss("CHRONICLE.TXT", Chronicle(), 4096),
                   Stored("NOTES.TXT",
                          "Notes, stored raw inside a chunk.\n"
                          "Extract me and I read the same as in the archive.\n"),
                   Mixed("MIXED.TXT", "The first part came from a stored chunk.\n",
                         "The second part came from an LZSS chunk, and an LZSS chunk, "
                         "and an LZSS chunk.\n"),
               }});
  archive.Add({"Levels\\Forest",
               {
                   TestEntry::Plain("Level1.map", Text("# Level 1: the forest edge\n"
                                                       "########\n"
                                                       "#..T..T#\n"
                                                       "#.@....#\n"
                                                       "#T...T.#\n"
                                                       "########\n")),
                   Lzss("Level2.map",
                        "# Level 2: deeper in\n"
                        "################\n"
                        "#..............#\n"
                        "#..T..T..T..T..#\n"
                        "#..............#\n"
                        "################\n"),
               }});
  TestDirectory sounds{"SOUNDS", {}};
  for (int i = 1; i <= 40; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "SOUND%02d.TXT", i);
    std::string text = "Sound number " + std::to_string(i) + " would play here.\n";
    sounds.entries.push_back(i % 2 ? TestEntry::Plain(name, Text(text)) : Lzss(name, text));
  }
  archive.Add(std::move(sounds));
  archive.Add({"EMPTY", {}});
  return archive;
}

}  // namespace

int main(int argc, char* argv[]) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_sample OUTPUT.dat\n");
    return 2;
  }
  try {
    WriteFile(argv[1], SampleArchive().Build());
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "make_sample: %s\n", failure.what());
    return 1;
  }
  return 0;
}
