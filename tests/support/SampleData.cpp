/*
 * Generates text and binary data of an exact size from a seed. WordText, ProseLike and BinaryLike
 * append whole pieces until the size is reached and then cut off the excess, so the last piece may
 * be incomplete. Picks are taken from std::mt19937 directly, whose sequence the standard fixes,
 * unlike the results of its distributions.
 */
#include "support/SampleData.h"

#include <cstring>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace brindle::testing {

Bytes WordText(std::size_t size, std::uint32_t seed) {
  static const char* const kWords[] = {"the ",   "archive ",  "of ",  "Dunmarrow ", "holds ",
                                       "every ", "sound, ",   "map ", "and ",       "picture ",
                                       "in ",    "chunks.\n", "A ",   "door ",      "opens.\r\n"};
  std::mt19937 random(seed);
  Bytes out;
  out.reserve(size + 16);
  while (out.size() < size) {
    const char* word = kWords[random() % std::size(kWords)];
    out.insert(out.end(), word, word + std::strlen(word));
  }
  out.resize(size);
  return out;
}

Bytes ProseLike(std::size_t size, std::uint32_t seed) {
  // Built once, on the first call, from a fixed seed: the caller's seed changes which words are
  // drawn, not the words themselves.
  static const std::vector<std::string> kVocabulary = [] {
    static const char* const kSyllables[] = {"ka",  "lo",  "ri",  "mend", "tor", "a",  "sel",
                                             "dun", "mar", "row", "e",    "ith", "on", "ver",
                                             "gal", "thi", "u",   "bra",  "nos", "qua"};
    std::mt19937 random(42);
    std::vector<std::string> words;
    for (int w = 0; w < 400; ++w) {
      std::string word;
      int syllables = 1 + static_cast<int>(random() % 3);
      for (int s = 0; s < syllables; ++s) word += kSyllables[random() % std::size(kSyllables)];
      words.push_back(word);
    }
    return words;
  }();
  std::mt19937 random(seed);
  Bytes out;
  out.reserve(size + 32);
  bool sentenceStart = true;
  while (out.size() < size) {
    // Squaring a uniform pick favours the first words, as word use does.
    double u = static_cast<double>(random()) / 4294967296.0;
    // u stays below 1, so the index stays below 400. A pick of 0.5 gives 0.25 * 400 = 100: half of
    // all draws fall on the first quarter of the words.
    std::string word =
        kVocabulary[static_cast<std::size_t>(u * u * static_cast<double>(kVocabulary.size()))];
    // Works because the syllables are all lower-case ASCII.
    if (sentenceStart) word[0] = static_cast<char>(word[0] - 'a' + 'A');
    sentenceStart = false;
    out.insert(out.end(), word.begin(), word.end());
    std::uint32_t end = random() % 16;
    if (end == 0) {
      out.push_back('.');
      sentenceStart = true;
    } else if (end == 1) {
      out.push_back(',');
    }
    // The second draw is made only after a full stop, so about one word in 64 ends a line.
    out.push_back(end == 0 && random() % 4 == 0 ? '\n' : ' ');
  }
  out.resize(size);
  return out;
}

Bytes BinaryLike(std::size_t size, std::uint32_t seed) {
  std::mt19937 random(seed);
  Bytes out;
  out.reserve(size + 16);
  std::uint32_t offset = 0;
  while (out.size() < size) {
    switch (random() % 4) {
      case 0:  // a record header
        // The offset grows by 0 to 4095 from header to header, so successive headers tend to share
        // their upper bytes.
        PutBE32(out, static_cast<std::int32_t>(offset += random() % 4096));
        out.push_back(static_cast<std::uint8_t>(random() % 8));
        out.push_back(0);
        break;
      case 1:  // pixels of a few colours
        for (int i = 0; i < 12; ++i) out.push_back(static_cast<std::uint8_t>(random() % 6));
        break;
      case 2:  // noise
        for (int i = 0; i < 6; ++i) out.push_back(static_cast<std::uint8_t>(random()));
        break;
      default:  // little-endian samples that change slowly
        for (int i = 0; i < 4; ++i) {
          // Each pair reads as 0x8000 to 0x8002, so the high byte repeats and the low one barely
          // varies.
          out.push_back(static_cast<std::uint8_t>(random() % 3));
          out.push_back(0x80);
        }
        break;
    }
  }
  out.resize(size);
  return out;
}

Bytes RandomBytes(std::size_t size, std::uint32_t seed) {
  std::mt19937 random(seed);
  Bytes out(size);
  // Uses one 32-bit draw per byte and keeps its low eight bits.
  for (auto& b : out) b = static_cast<std::uint8_t>(random());
  return out;
}

}  // namespace brindle::testing
