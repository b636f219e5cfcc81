// Writes the archive that run-cli-bench.sh times brindle-cli on: entries of
// text-like data, half of the bytes stored plain and half in LZSS chunks
// that each decode to 16 KiB, spread over directories whose names use '\'
// as a folder separator, as the game's do.
//
//   make-bench-archive OUTPUT [MIB]     (MIB: decoded bytes in all, default 100)

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "support/ArchiveWriter.h"
#include "support/LzssEncoder.h"

namespace {

using brindle::testing::Bytes;

constexpr std::size_t kChunkDecoded = 16 * 1024;

// A small, fixed pseudo-random sequence, so that every run writes the same
// archive.
class Sequence {
 public:
  std::uint32_t Next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return state_;
  }
  std::size_t Below(std::size_t bound) { return Next() % bound; }

 private:
  std::uint32_t state_ = 2463534242u;
};

// Words, spaces, punctuation and line breaks: data that compresses about as
// well as the game's texts and scripts do.
Bytes TextLike(Sequence& random, std::size_t size) {
  static const char* const kWords[] = {
      "the",    "door",    "of",     "Dunmarrow", "opens",   "a",       "key",     "lies",
      "under",  "stone",   "north",  "gate",      "keeper",  "speaks",  "gold",    "coins",
      "torch",  "burns",   "low",    "in",        "hall",    "beneath", "old",     "tower",
      "you",    "hear",    "water",  "dripping",  "from",    "walls",   "goblin",  "guards",
      "bridge", "quest",   "scroll", "reads",     "ancient", "runes",   "map",     "shows",
      "path",   "through", "forest", "and",       "river",   "town",    "market",  "sells",
      "bread",  "ale",     "sword",  "shield",    "armour",  "spell",   "fire",    "ice",
      "night",  "falls",   "over",   "valley",    "wind",    "cold",    "journey", "begins"};
  constexpr std::size_t kWordCount = sizeof kWords / sizeof kWords[0];
  Bytes text;
  text.reserve(size + 16);
  std::size_t wordsInLine = 0;
  while (text.size() < size) {
    std::string word = kWords[random.Below(kWordCount)];
    if (random.Below(20) == 0) word += std::to_string(random.Below(1000));
    text.insert(text.end(), word.begin(), word.end());
    if (++wordsInLine >= 8 + random.Below(6)) {
      text.push_back(random.Below(3) == 0 ? '!' : '.');
      text.push_back('\n');
      wordsInLine = 0;
    } else {
      text.push_back(random.Below(12) == 0 ? ',' : ' ');
    }
  }
  text.resize(size);
  return text;
}

// LZSS chunks that each decode to kChunkDecoded bytes (the last to fewer).
Bytes LzssChunksOf(const Bytes& data) {
  brindle::testing::LzssEncodeOptions options;
  options.searchDepth = 16;  // ample for text, and quick enough for 50 MiB
  Bytes framed;
  for (std::size_t at = 0; at < data.size(); at += kChunkDecoded) {
    std::size_t end = std::min(at + kChunkDecoded, data.size());
    Bytes piece(data.begin() + static_cast<std::ptrdiff_t>(at),
                data.begin() + static_cast<std::ptrdiff_t>(end));
    brindle::testing::PutBytes(
        framed, brindle::testing::LzssChunk(brindle::testing::LzssEncode(piece, options)));
  }
  return framed;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "Usage: make-bench-archive OUTPUT [MIB]\n");
    return 2;
  }
  const std::size_t total = (argc == 3 ? std::strtoull(argv[2], nullptr, 10) : 100) << 20;
  const std::vector<std::string> directories = {
      "TEXT\\BOOKS", "TEXT\\LETTERS",  "SCRIPTS\\TOWN", "SCRIPTS\\DUNGEON", "MAPS",
      "DIALOG\\NPC", "DIALOG\\QUESTS", "HELP",          "CREDITS",          "LOGS"};

  Sequence random;
  brindle::testing::ArchiveWriter writer;
  for (const std::string& name : directories) writer.Add({name, {}});

  std::size_t plainBytes = 0, lzssBytes = 0, entries = 0, storedLzss = 0;
  const std::size_t half = total / 2;
  while (plainBytes < half || lzssBytes < total - half) {
    // Plain and LZSS entries take turns until each has its half.
    bool lzss = plainBytes >= half || (lzssBytes < total - half && entries % 2 == 1);
    std::size_t& done = lzss ? lzssBytes : plainBytes;
    std::size_t goal = lzss ? total - half : half;
    std::size_t size = std::min(4096 + random.Below(512 * 1024), goal - done);
    Bytes text = TextLike(random, size);
    char name[32];
    std::snprintf(name, sizeof name, "%s%05zu.%s", lzss ? "PK" : "TX", entries,
                  lzss ? "LZS" : "TXT");
    auto& directory = writer.directories[random.Below(directories.size())];
    if (lzss) {
      Bytes chunks = LzssChunksOf(text);
      storedLzss += chunks.size();
      directory.entries.push_back(
          brindle::testing::TestEntry::Chunked(name, chunks, static_cast<std::int32_t>(size)));
    } else {
      directory.entries.push_back(brindle::testing::TestEntry::Plain(name, text));
    }
    done += size;
    ++entries;
  }

  Bytes archive = writer.Build();
  brindle::testing::WriteFile(argv[1], archive);
  std::printf(
      "%s: %zu entries in %zu directories; %zu bytes plain, %zu bytes LZSS (stored in %zu); "
      "%zu bytes decoded in all, archive %zu bytes\n",
      argv[1], entries, directories.size(), plainBytes, lzssBytes, storedLzss,
      plainBytes + lzssBytes, archive.size());
  return 0;
}
