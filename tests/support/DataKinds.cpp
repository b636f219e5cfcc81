/*
 * Makes sample data of many kinds, from prose and tables to pictures, sound and program code.
 * GenerateData passes a size and a seed to the generator of the kind. A typical generator starts
 * its own Draw from the seed, appends whole pieces (a word, a record, a picture) until the size is
 * reached, and lets Finish cut the last one. As the pieces share one sequence of draws, a draw
 * added or left out changes what follows it. OwnMachineCode differs: it takes its bytes from the
 * running program's file, so they change with the build.
 */
#include "support/DataKinds.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "support/SampleData.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace brindle::testing {
namespace {

// The generators draw from mt19937 directly, by remainders, rather than
// through the standard distributions, whose results differ between standard
// libraries: the data is the same on every platform.
class Draw {
 public:
  explicit Draw(std::uint32_t seed) : random_(seed) {}
  // The generator's result type may be wider than 32 bits, but its values are not, so the cast
  // loses nothing.
  std::uint32_t Next() { return static_cast<std::uint32_t>(random_()); }
  // Gives 0 to bound - 1. The bound must not be 0, as the remainder would then be undefined.
  std::size_t Below(std::size_t bound) { return Next() % bound; }
  bool OneIn(std::size_t n) { return Below(n) == 0; }
  // Favours small numbers: a uniform pick raised to a power, as word use and
  // similar choices are skewed towards their first few.
  std::size_t Skewed(std::size_t bound, int power) {
    // Dividing by 2 to the power of 32 keeps u below 1, so the result stays below the bound. With
    // a bound of 12 and a power of 2, u = 0.5 gives 0.25 * 12 = 3: half of the picks fall on the
    // first three.
    double u = static_cast<double>(Next()) / 4294967296.0;
    double skewed = u;
    for (int i = 1; i < power; ++i) skewed *= u;
    return static_cast<std::size_t>(skewed * static_cast<double>(bound));
  }
  // Roughly normal noise of about the given spread (a sum of four uniforms).
  int Noise(int spread) {
    // Each of the four terms lies between -spread and spread, and halving their sum leaves at most
    // twice the spread either way: -120 to 120 for a spread of 60. The division rounds towards
    // zero, so sums of -1 and 1 give 0 too.
    int sum = 0;
    for (int i = 0; i < 4; ++i) {
      sum += static_cast<int>(Below(2 * static_cast<std::size_t>(spread) + 1)) - spread;
    }
    return sum / 2;
  }
  // The number of words comes from the array's type, so a list can grow without a change to its
  // callers; the same seed then picks other words, though.
  template <std::size_t N>
  const char* Pick(const char* const (&words)[N]) {
    return words[Below(N)];
  }
  // The order of the list matters here. Of the 152 words of kEnglish, a power of 3 takes half of
  // the picks from the first 19, as 0.5 cubed times 152 is 19.
  template <std::size_t N>
  const char* PickSkewed(const char* const (&words)[N], int power) {
    return words[Skewed(N, power)];
  }

 private:
  std::mt19937 random_;
};

// Copies the text without a zero at its end; callers whose format ends a string with one push it
// themselves.
void Put(Bytes& out, std::string_view text) {
  out.insert(out.end(), text.begin(), text.end());
}

void PutLE16(Bytes& out, std::uint16_t value) {
  out.push_back(static_cast<std::uint8_t>(value));
  out.push_back(static_cast<std::uint8_t>(value >> 8));
}

// The low half goes first, and its low byte first within it: 0x12345678 becomes 78 56 34 12.
void PutLE32(Bytes& out, std::uint32_t value) {
  PutLE16(out, static_cast<std::uint16_t>(value));
  PutLE16(out, static_cast<std::uint16_t>(value >> 16));
}

// Cuts the last piece wherever the size falls, even inside a word or a number. The generators come
// here with at least that many bytes; a shorter buffer would be filled up with zeros.
Bytes Finish(Bytes out, std::size_t size) {
  out.resize(size);
  return out;
}

// The most common English words first, as the skewed pick favours them.
const char* const kEnglish[] = {
    "the",      "of",       "and",      "to",       "a",         "in",       "that",     "it",
    "was",      "he",       "for",      "on",       "is",        "with",     "as",       "his",
    "at",       "by",       "had",      "not",      "be",        "from",     "but",      "they",
    "she",      "her",      "which",    "you",      "we",        "were",     "all",      "this",
    "there",    "been",     "one",      "have",     "their",     "so",       "would",    "no",
    "what",     "when",     "out",      "into",     "them",      "more",     "could",    "some",
    "him",      "time",     "up",       "said",     "only",      "then",     "over",     "like",
    "upon",     "little",   "before",   "down",     "after",     "long",     "old",      "never",
    "through",  "people",   "still",    "great",    "other",     "where",    "man",      "must",
    "made",     "night",    "again",    "house",    "way",       "hand",     "found",    "door",
    "under",    "light",    "while",    "against",  "water",     "across",   "towards",  "stone",
    "river",    "looked",   "window",   "morning",  "village",   "between",  "because",  "himself",
    "without",  "nothing",  "another",  "thought",  "heard",     "every",    "wind",     "road",
    "castle",   "king",     "brother",  "forest",   "silence",   "letter",   "answer",   "reason",
    "winter",   "summer",   "mountain", "question", "captain",   "merchant", "soldier",  "shadow",
    "remember", "believe",  "company",  "strange",  "already",   "perhaps",  "certain",  "morning",
    "together", "whatever", "although", "evening",  "everyone",  "children", "darkness", "sudden",
    "harbour",  "garden",   "table",    "candle",   "fire",      "bread",    "silver",   "golden",
    "beneath",  "beyond",   "quietly",  "slowly",   "carefully", "almost",   "nearly",   "rather",
    "journey",  "promise",  "weather",  "library",  "kitchen",   "market",   "history",  "painted",
};

const char* const kNames[] = {"Aldric", "Mirela", "Tobias", "Wenna", "Corvin",   "Isolde",
                              "Haldor", "Brenna", "Osric",  "Lys",   "Dunmarrow"};

}  // namespace

// Writes word by word and carries two states from one word to the next: whether a sentence starts,
// which calls for a capital and allows an opening quote, and whether a quote is open, which the
// end of the sentence closes.
Bytes EnglishProse(std::size_t size, std::uint32_t seed) {
  Draw draw(seed);
  Bytes out;
  out.reserve(size + 64);
  bool sentenceStart = true;
  std::size_t sentences = 0;
  bool inQuote = false;
  while (out.size() < size) {
    std::string word;
    // One word in 40 is a name; of the others, one in 150 is a number from 1 to 2000, mostly a
    // small one, and the rest come from the word list.
    if (draw.OneIn(40)) {
      word = draw.Pick(kNames);
    } else if (draw.OneIn(150)) {
      word = std::to_string(1 + draw.Skewed(2000, 2));
    } else {
      word = draw.PickSkewed(kEnglish, 3);
    }
    // Subtracting 32 makes an ASCII small letter a capital. Names have theirs already, and a
    // number's digits must stay as they are, hence the test of the range.
    if (sentenceStart && word[0] >= 'a' && word[0] <= 'z')
      word[0] = static_cast<char>(word[0] - 32);
    if (sentenceStart && !inQuote && draw.OneIn(12)) {
      out.push_back('"');
      inQuote = true;
    }
    sentenceStart = false;
    Put(out, word);
    // One draw decides what follows the word: 0 a full stop, 1 a question or exclamation mark, 2 a
    // comma or semicolon, 3 to 17 nothing. Two chances in 18 to end make sentences of about nine
    // words.
    const std::size_t end = draw.Below(18);
    if (end < 2) {
      out.push_back(end == 0 ? '.' : (draw.OneIn(3) ? '?' : '!'));
      if (inQuote) {
        out.push_back('"');
        inQuote = false;
      }
      sentenceStart = true;
      // The divisor is drawn anew after each sentence, from 3 to 7, so paragraphs differ in
      // length. The continue skips the space below, which would otherwise begin the new
      // paragraph's first line.
      if (++sentences % (3 + draw.Below(5)) == 0) {
        Put(out, "\n\n");
        continue;
      }
    } else if (end == 2) {
      out.push_back(draw.OneIn(6) ? ';' : ',');
    }
    out.push_back(' ');
  }
  return Finish(std::move(out), size);
}

// Writes made-up C functions one after another. The lambdas below share the one Draw and the one
// output: identifier, function and expression return text for the caller to place, while indent
// and comment append to the output directly.
Bytes SourceCode(std::size_t size, std::uint32_t seed) {
  static const char* const kNouns[] = {"entry", "chunk", "buffer", "count",  "index", "name",
                                       "size",  "table", "offset", "header", "item",  "node",
                                       "state", "level", "window", "length", "flags", "map"};
  static const char* const kVerbs[] = {"read",  "write", "find",  "parse", "update", "check",
                                       "build", "reset", "clear", "load",  "copy",   "free"};
  static const char* const kTypes[] = {"int",  "size_t",          "uint32_t", "const char*",
                                       "bool", "struct archive*", "uint8_t*", "double"};
  static const char* const kOps[] = {" + ", " - ", " * ", " << ", " & ", " | "};
  static const char* const kCompare[] = {" < ", " != ", " == ", " >= ", " > "};
  Draw draw(seed);
  Bytes out;
  out.reserve(size + 1024);
  auto identifier = [&] {
    std::string name = draw.PickSkewed(kNouns, 2);
    if (draw.OneIn(3)) name = name + "_" + draw.PickSkewed(kNouns, 2);
    return name;
  };
  auto function = [&] {
    return std::string(draw.PickSkewed(kVerbs, 2)) + "_" + draw.PickSkewed(kNouns, 2);
  };
  // Each step may wrap what the one before made: "count" can become "count + 5", then
  // "read_entry(count + 5, size)", then "index->name[read_entry(count + 5, size)]".
  auto expression = [&] {
    std::string e = identifier();
    if (draw.OneIn(2)) e += std::string(draw.Pick(kOps)) + std::to_string(draw.Skewed(64, 2));
    if (draw.OneIn(4)) e = function() + "(" + e + ", " + identifier() + ")";
    if (draw.OneIn(5)) e = identifier() + "->" + draw.PickSkewed(kNouns, 2) + "[" + e + "]";
    return e;
  };
  auto indent = [&](int depth) { out.insert(out.end(), static_cast<std::size_t>(4 * depth), ' '); };
  auto comment = [&](int depth) {
    indent(depth);
    Put(out, "/* ");
    const std::size_t words = 4 + draw.Below(10);
    for (std::size_t w = 0; w < words; ++w) {
      if (w > 0) out.push_back(' ');
      Put(out, draw.PickSkewed(kEnglish, 3));
    }
    Put(out, ". */\n");
  };
  while (out.size() < size) {
    if (draw.OneIn(2)) comment(0);
    Put(out, draw.OneIn(3) ? "static " : "");
    Put(out, draw.PickSkewed(kTypes, 2));
    out.push_back(' ');
    Put(out, function());
    out.push_back('(');
    const std::size_t parameters = 1 + draw.Below(3);
    for (std::size_t p = 0; p < parameters; ++p) {
      if (p > 0) Put(out, ", ");
      Put(out, draw.PickSkewed(kTypes, 2));
      out.push_back(' ');
      Put(out, identifier());
    }
    Put(out, ")\n{\n");
    int depth = 1;
    const std::size_t statements = 3 + draw.Below(14);
    // Of ten choices, 0 and 1 open a block, 2 closes one, 3 writes a comment and the rest assign.
    // A choice that the depth forbids, such as closing at depth 1 or opening at depth 4, falls
    // through to the assignment.
    for (std::size_t s = 0; s < statements; ++s) {
      const std::size_t what = draw.Below(10);
      if (what == 0 && depth < 4) {
        indent(depth);
        Put(out, "for (i = 0; i" + std::string(draw.Pick(kCompare)) + identifier() + "; ++i) {\n");
        ++depth;
      } else if (what == 1 && depth < 4) {
        indent(depth);
        Put(out, "if (" + expression() + draw.Pick(kCompare) + expression() + ") {\n");
        ++depth;
      } else if (what == 2 && depth > 1) {
        --depth;
        indent(depth);
        Put(out, "}\n");
      } else if (what == 3) {
        comment(depth);
      } else {
        indent(depth);
        Put(out, identifier() + (draw.OneIn(3) ? " += " : " = ") + expression() + ";\n");
      }
    }
    // Closes the blocks that the statements left open, so that the braces balance before the
    // return; the function's own brace follows with it.
    while (depth > 1) {
      --depth;
      indent(depth);
      Put(out, "}\n");
    }
    Put(out, "    return " + expression() + ";\n}\n\n");
  }
  return Finish(std::move(out), size);
}

// Writes a heading line and then rows of nine fields. The words, names and towns hold no commas or
// quotes, so no field needs quoting. The last row may be cut short.
Bytes CsvTable(std::size_t size, std::uint32_t seed) {
  static const char* const kCategories[] = {"weapon", "armour", "potion", "scroll",
                                            "food",   "key",    "gem",    "tool"};
  static const char* const kTowns[] = {"Ardmore",  "Belhaven", "Corwick", "Dunmarrow",
                                       "Eastfold", "Fenwick",  "Greyhill"};
  Draw draw(seed);
  Bytes out;
  out.reserve(size + 256);
  Put(out, "id,name,town,date,quantity,price,category,weight,in_stock\n");
  std::size_t id = 1000 + draw.Below(9000);
  while (out.size() < size) {
    // Ids rise by 1 to 5, mostly by 1, so neighbouring rows share their leading digits and no id
    // comes twice.
    id += 1 + draw.Skewed(5, 3);
    std::string row = std::to_string(id) + ",";
    row += std::string(draw.Pick(kNames)) + " " + draw.PickSkewed(kEnglish, 2) + ",";
    row += std::string(draw.PickSkewed(kTowns, 2)) + ",";
    char date[16];
    // Years run from 1985 to 1994. Days stop at 28, which every month has, so each date is a real
    // one; its ten characters and the closing zero fit the buffer.
    std::snprintf(date, sizeof date, "%04zu-%02zu-%02zu", 1985 + draw.Below(10), 1 + draw.Below(12),
                  1 + draw.Below(28));
    row += std::string(date) + ",";
    row += std::to_string(draw.Skewed(500, 3)) + ",";
    char price[24];
    // The second number is padded to two digits, so that 7 and 5 give "7.05" and not "7.5".
    std::snprintf(price, sizeof price, "%zu.%02zu", draw.Skewed(2000, 3), draw.Below(100));
    row += std::string(price) + ",";
    row += std::string(draw.PickSkewed(kCategories, 2)) + ",";
    char weight[16];
    std::snprintf(weight, sizeof weight, "%zu.%zu", draw.Below(40), draw.Below(10));
    row += std::string(weight) + ",";
    row += draw.OneIn(4) ? "FALSE\n" : "TRUE\n";
    Put(out, row);
  }
  return Finish(std::move(out), size);
}

// Builds each map whole, in layers that paint over one another: ground, river, roads, buildings,
// objects. The order shows in the result: a road crosses the river, and a building can stand on
// both. The layers use separate ranges of tile numbers.
Bytes TileMap(std::size_t size, std::uint32_t seed) {
  // Maps of 96 by 64 tiles, one byte each: grass in a few variants, roads,
  // water, buildings walled around a floor, and scattered objects.
  constexpr std::size_t kWidth = 96;
  constexpr std::size_t kHeight = 64;
  Draw draw(seed);
  Bytes out;
  out.reserve(size + kWidth * kHeight);
  while (out.size() < size) {
    std::vector<std::uint8_t> map(kWidth * kHeight);
    // Ground in one tile and a few variants, painted row by row: a row is
    // often the one above it again, as painters of maps copy rows.
    const std::uint8_t ground = static_cast<std::uint8_t>(1 + draw.Below(3) * 4);
    for (std::size_t y = 0; y < kHeight; ++y) {
      // Decided once for a whole row. The first row has none above it to copy, so the test of y
      // must come first.
      const bool copy = y > 0 && draw.OneIn(3);
      for (std::size_t x = 0; x < kWidth; ++x) {
        map[y * kWidth + x] = copy ? map[(y - 1) * kWidth + x]
                              : draw.OneIn(8)
                                  ? static_cast<std::uint8_t>(ground + 1 + draw.Below(3))
                                  : ground;
      }
    }
    // Paints a rectangle, cut off at the map's right and lower edges. tileAt gets positions within
    // the rectangle and its full width and height, so a building that runs off the map shows no
    // wall along the cut.
    auto fill = [&](std::size_t x0, std::size_t y0, std::size_t w, std::size_t h, auto tileAt) {
      for (std::size_t y = y0; y < std::min(y0 + h, kHeight); ++y) {
        for (std::size_t x = x0; x < std::min(x0 + w, kWidth); ++x) {
          map[y * kWidth + x] = tileAt(x - x0, y - y0, w, h);
        }
      }
    };
    // A river and roads across the map.
    std::size_t riverX = draw.Below(kWidth);
    for (std::size_t y = 0; y < kHeight; ++y) {
      // The river moves by -1, 0 or 1 a row. At column 0 one is added, so that the step is 0 to 2
      // and the unsigned column cannot end below zero. The cap at 92 keeps its three tiles within
      // the 96 columns, also when the first draw lay beyond it.
      riverX = std::min(kWidth - 4, riverX + draw.Below(3) - 1 + (riverX == 0 ? 1 : 0));
      for (std::size_t x = riverX; x < riverX + 3; ++x) map[y * kWidth + x] = 20;
    }
    for (int road = 0; road < 2; ++road) {
      const std::size_t y = draw.Below(kHeight - 2);
      fill(0, y, kWidth, 2,
           [](std::size_t, std::size_t, std::size_t, std::size_t) { return std::uint8_t{16}; });
    }
    const std::size_t buildings = 4 + draw.Below(8);
    for (std::size_t b = 0; b < buildings; ++b) {
      const std::size_t w = 5 + draw.Below(12), h = 4 + draw.Below(8);
      // Walls start at 24, 28 or 32: the number itself for the upper and lower rows, one more at
      // the corners, two more at the sides. Floors are 40 to 43, and the objects scattered below
      // 48 to 63.
      const std::uint8_t wall = static_cast<std::uint8_t>(24 + draw.Below(3) * 4);
      const std::uint8_t floor = static_cast<std::uint8_t>(40 + draw.Below(4));
      fill(draw.Below(kWidth - 4), draw.Below(kHeight - 4), w, h,
           [&](std::size_t x, std::size_t y, std::size_t ww, std::size_t hh) {
             if (y == 0 || y == hh - 1)
               return x == 0 || x == ww - 1 ? static_cast<std::uint8_t>(wall + 1) : wall;
             if (x == 0 || x == ww - 1) return static_cast<std::uint8_t>(wall + 2);
             return floor;
           });
    }
    const std::size_t objects = 20 + draw.Below(40);
    for (std::size_t o = 0; o < objects; ++o) {
      map[draw.Below(map.size())] = static_cast<std::uint8_t>(48 + draw.Skewed(16, 2));
    }
    out.insert(out.end(), map.begin(), map.end());
  }
  return Finish(std::move(out), size);
}

// Paints each picture of 64,000 bytes in full, the sky first, then the shapes over it and the
// specks last, and appends it to the output. A palette index is the start of a ramp, a multiple of
// 16, plus a shade from 0 to 15.
Bytes PaletteImage(std::size_t size, std::uint32_t seed) {
  // Pictures of 320 by 200 pixels in a 256-colour palette of ramps of 16
  // shades: a sky gradient in ordered dithering, flat shapes, shaded shapes
  // dithered at random, and a few pixels of noise.
  constexpr std::size_t kWidth = 320;
  constexpr std::size_t kHeight = 200;
  // The thresholds 0 to 15, each once, spread so that pixels taking the next shade lie apart from
  // one another.
  static const int kBayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
  Draw draw(seed);
  Bytes out;
  out.reserve(size + kWidth * kHeight);
  while (out.size() < size) {
    std::vector<std::uint8_t> image(kWidth * kHeight);
    // The sky: shades of one ramp, down the picture, ordered dither between
    // neighbouring shades.
    const int sky = static_cast<int>(draw.Below(16)) * 16;
    for (std::size_t y = 0; y < kHeight; ++y) {
      // Row 102 gives 102 * 256 / 200 = 130: shade 8 with 2 sixteenths left. Its thresholds are 3,
      // 11, 1 and 9, so one pixel in four takes shade 9. Near the bottom the sum can reach 16,
      // which the min below holds to 15.
      const int level = static_cast<int>(y * 16 * 16 / kHeight);  // shade in 16ths
      for (std::size_t x = 0; x < kWidth; ++x) {
        const int shade = level / 16 + (level % 16 > kBayer[y % 4][x % 4] ? 1 : 0);
        image[y * kWidth + x] = static_cast<std::uint8_t>(sky + std::min(shade, 15));
      }
    }
    const std::size_t shapes = 6 + draw.Below(10);
    for (std::size_t s = 0; s < shapes; ++s) {
      const std::size_t cx = draw.Below(kWidth), cy = draw.Below(kHeight);
      const std::size_t rx = 10 + draw.Below(60), ry = 8 + draw.Below(40);
      const int ramp = static_cast<int>(draw.Below(16)) * 16;
      const bool round = draw.OneIn(2);
      const std::size_t style = draw.Below(3);  // flat, shaded with random dither, outlined
      const int flat = ramp + static_cast<int>(draw.Below(16));
      // The coordinates are unsigned, so a shape reaching over the left or upper edge must start
      // at 0 rather than at a wrapped-around difference; the min cuts it at the other two edges.
      for (std::size_t y = cy > ry ? cy - ry : 0; y < std::min(cy + ry, kHeight); ++y) {
        for (std::size_t x = cx > rx ? cx - rx : 0; x < std::min(cx + rx, kWidth); ++x) {
          const double dx =
              (static_cast<double>(x) - static_cast<double>(cx)) / static_cast<double>(rx);
          const double dy =
              (static_cast<double>(y) - static_cast<double>(cy)) / static_cast<double>(ry);
          // The squared distance from the centre, with the edge at 1. The sum of the squares gives
          // an ellipse, the larger of them a rectangle; pixels at 1 or beyond keep what lies under
          // the shape.
          const double d = round ? dx * dx + dy * dy : std::max(dx * dx, dy * dy);
          if (d >= 1.0) continue;
          int colour = flat;
          if (style == 1) {
            // Brightest in the middle. At d = 0.5 the level is 120, so the shade is 7 with 8
            // sixteenths left, and about half of the pixels there take shade 8.
            const int level = static_cast<int>((1.0 - d) * 15.0 * 16.0);
            colour = ramp + level / 16 + (static_cast<int>(draw.Below(16)) < level % 16 ? 1 : 0);
          } else if (style == 2 && d > 0.85) {
            colour = ramp;
          }
          // The min keeps a dithered shade inside its own ramp, where one step more would land on
          // the first colour of the next.
          image[y * kWidth + x] = static_cast<std::uint8_t>(std::min(colour, ramp + 15));
        }
      }
    }
    const std::size_t specks = draw.Below(400);
    for (std::size_t i = 0; i < specks; ++i) {
      image[draw.Below(image.size())] = static_cast<std::uint8_t>(draw.Next());
    }
    out.insert(out.end(), image.begin(), image.end());
  }
  return Finish(std::move(out), size);
}

namespace {

// A sum of tones of changing pitch and loudness, with noise and now and then
// a quiet passage, at 22050 samples a second; full scale is 1.
class Tones {
 public:
  explicit Tones(std::uint32_t seed) : draw_(seed) {}

  // Returns one sample and moves time on by one. The count of samples left starts at 0, so the
  // first call draws a note before any voice is used.
  double Next() {
    if (left_ == 0) NextNote();
    --left_;
    double value = 0;
    for (Voice& voice : voices_) {
      // A phase counts turns from 0 to 1. The highest voice moves 3 * 440 / 22050, about 0.06, a
      // sample, so a single subtraction brings it back into range.
      voice.phase += voice.step;
      if (voice.phase >= 1.0) voice.phase -= 1.0;
      value += voice.amplitude * std::sin(voice.phase * 6.283185307179586);
    }
    return value * loudness_;
  }
  // Gives callers the same generator that draws the notes, so the noise they take also shapes
  // which notes come next.
  Draw& Random() { return draw_; }
  // The exact comparison holds because a quiet passage sets the loudness to 0 itself, and any
  // other note to at least 0.2.
  bool Quiet() const { return loudness_ == 0; }

 private:
  struct Voice {
    double phase = 0, step = 0, amplitude = 0;
  };
  // Sets length, loudness, pitches and amplitudes but leaves the phases alone, so each voice's
  // wave runs on from where it was. A note lasts 2000 to 9999 samples, roughly 0.09 to 0.45
  // seconds.
  void NextNote() {
    left_ = 2000 + draw_.Below(8000);
    loudness_ = draw_.OneIn(8) ? 0.0 : 0.2 + 0.1 * static_cast<double>(draw_.Below(6));
    static const double kScale[] = {220.0, 246.9, 261.6, 293.7, 329.6, 349.2, 392.0, 440.0};
    for (std::size_t v = 0; v < voices_.size(); ++v) {
      // Voice v plays a note of the scale at v + 1 times its pitch and 1 / (v + 1) of the first
      // one's amplitude. The three amplitudes add up to about 0.92, so at the greatest loudness of
      // 0.7 a sample stays below 0.65.
      voices_[v].step = kScale[draw_.Below(8)] * static_cast<double>(v + 1) / 22050.0;
      voices_[v].amplitude = 0.5 / static_cast<double>(v + 1);
    }
  }
  Draw draw_;
  std::array<Voice, 3> voices_{};
  std::size_t left_ = 0;
  double loudness_ = 0;
};

}  // namespace

// Signed 16-bit samples, low byte first. The clamp comes before the cast, since converting a
// double that does not fit the integer is undefined. An odd size ends on half a sample.
Bytes Pcm16Sound(std::size_t size, std::uint32_t seed) {
  Tones tones(seed);
  Bytes out;
  out.reserve(size + 2);
  while (out.size() < size) {
    const double value = tones.Next() * 30000.0 + tones.Random().Noise(60);
    PutLE16(out, static_cast<std::uint16_t>(
                     static_cast<std::int16_t>(std::clamp(value, -32768.0, 32767.0))));
  }
  return Finish(std::move(out), size);
}

// Unsigned 8-bit samples, with silence at 128. Each pass adds exactly one byte, so the loop stops
// at the size and nothing has to be cut.
Bytes Pcm8Sound(std::size_t size, std::uint32_t seed) {
  Tones tones(seed);
  Bytes out;
  out.reserve(size);
  while (out.size() < size) {
    // Quiet passages are silence with the least noise: 0x80 and its
    // neighbours, now and then.
    const int noise = tones.Quiet() ? (tones.Random().OneIn(6) ? tones.Random().Noise(1) : 0)
                                    : tones.Random().Noise(2);
    // The noise above was chosen before Next ran, which may begin a new note, so the first sample
    // of a note still carries the kind of noise of the one before it.
    const double value = 128.0 + tones.Next() * 120.0 + noise;
    out.push_back(static_cast<std::uint8_t>(std::clamp(value, 0.0, 255.0)));
  }
  return out;
}

Bytes ShortRecords(std::size_t size, std::uint32_t seed) {
  // Records of a type byte, a flag byte, a 16-bit length and a 32-bit id
  // (little-endian), then by type: a name, small stats, coordinates, or a
  // line of text.
  Draw draw(seed);
  Bytes out;
  out.reserve(size + 256);
  std::uint32_t id = draw.Next() % 100000;
  while (out.size() < size) {
    Bytes payload;
    // The skew makes type 0 the most common, at about two records in five. Types 4 and 5 have no
    // case of their own and share the default's bytes.
    const std::uint8_t type = static_cast<std::uint8_t>(draw.Skewed(6, 2));
    switch (type) {
      case 0:
        Put(payload, draw.Pick(kNames));
        payload.push_back(0);
        break;
      case 1:
        for (int i = 0; i < 6; ++i)
          PutLE16(payload, static_cast<std::uint16_t>(draw.Skewed(200, 2)));
        break;
      case 2:
        // The subtraction wraps around in the unsigned type, and the cut to 16 bits leaves the
        // right negative number: a draw of 5 means -2043 and is written as 05 F8.
        for (int i = 0; i < 3; ++i)
          PutLE16(payload, static_cast<std::uint16_t>(draw.Below(4096) - 2048));
        break;
      case 3: {
        const std::size_t words = 3 + draw.Below(8);
        for (std::size_t w = 0; w < words; ++w) {
          if (w > 0) payload.push_back(' ');
          Put(payload, draw.PickSkewed(kEnglish, 3));
        }
        payload.push_back(0);
        break;
      }
      default:
        for (std::size_t i = 0, n = 2 + draw.Below(10); i < n; ++i) {
          payload.push_back(static_cast<std::uint8_t>(draw.Skewed(256, 3)));
        }
        break;
    }
    id += 1 + static_cast<std::uint32_t>(draw.Skewed(20, 3));
    out.push_back(type);
    out.push_back(static_cast<std::uint8_t>(draw.OneIn(3) ? 0x80 | draw.Below(4) : 0));
    // The payload had to be built first, as its length stands in front of it. The id that follows
    // has grown by 1 to 20 since the last record.
    PutLE16(out, static_cast<std::uint16_t>(payload.size()));
    PutLE32(out, id);
    out.insert(out.end(), payload.begin(), payload.end());
  }
  return Finish(std::move(out), size);
}

Bytes GameTables(std::size_t size, std::uint32_t seed) {
  // A game's data file: tables one after another, each a count and a record
  // size, then records of one shape that the table draws: ids that count
  // up, small enumerations, stats, signed coordinates, 32-bit floats,
  // flags, and names padded with zeros to a fixed width.
  Draw draw(seed);
  Bytes out;
  out.reserve(size + 4096);
  enum Field { Id, Enum, Stat, Coordinate, Real, Flags, Name };
  while (out.size() < size) {
    std::vector<Field> shape;
    // Three to ten fields, in which a kind may come more than once. The 7 is the number of kinds
    // in Field and must follow a change to that list.
    for (std::size_t i = 0, n = 3 + draw.Below(8); i < n; ++i) {
      shape.push_back(static_cast<Field>(draw.Below(7)));
    }
    // One width for the whole table: 8, 12, 16, 20 or 24 bytes.
    const std::size_t nameWidth = 8 + 4 * draw.Below(5);
    std::size_t recordSize = 0;
    for (Field field : shape) {
      // These widths must match what the switch below writes for each field, or the record size in
      // the table's header would be wrong. An Id, a Stat and a Name 12 wide make 4 + 2 + 12 = 18.
      recordSize += field == Name                     ? nameWidth
                    : field == Enum || field == Flags ? 1
                    : field == Stat                   ? 2
                                                      : 4;
    }
    const std::size_t count = 20 + draw.Below(300);
    PutLE32(out, static_cast<std::uint32_t>(count));
    PutLE16(out, static_cast<std::uint16_t>(recordSize));
    std::uint32_t id = draw.Next() % 5000;
    const double scale = 1.0 + static_cast<double>(draw.Below(1000));
    // Stops a long table once it is well past the wanted size; what would follow is cut off by
    // Finish in any case.
    for (std::size_t r = 0; r < count && out.size() < size + 4096; ++r) {
      id += 1 + static_cast<std::uint32_t>(draw.Skewed(4, 3));
      for (Field field : shape) {
        switch (field) {
          case Id:
            PutLE32(out, id);
            break;
          case Enum:
            out.push_back(static_cast<std::uint8_t>(draw.Skewed(12, 2)));
            break;
          case Stat:
            PutLE16(out, static_cast<std::uint16_t>(draw.Skewed(500, 2)));
            break;
          case Coordinate:
            PutLE32(out, static_cast<std::uint32_t>(static_cast<std::int32_t>(draw.Below(20000)) -
                                                    10000));
            break;
          case Real: {
            const float value =
                static_cast<float>(scale * static_cast<double>(draw.Skewed(1000, 2)) / 64.0);
            std::uint32_t bits;
            // Copying the bytes is the defined way to get at a float's bits, where a cast of the
            // pointer would break the aliasing rules.
            std::memcpy(&bits, &value, 4);
            PutLE32(out, bits);
            break;
          }
          case Flags:
            // Half of the records have no flag, the others exactly one of the eight bits.
            out.push_back(static_cast<std::uint8_t>(draw.OneIn(2) ? 0 : 1u << draw.Below(8)));
            break;
          case Name: {
            Bytes name;
            Put(name, draw.Pick(kNames));
            if (draw.OneIn(2)) {
              name.push_back('_');
              Put(name, draw.PickSkewed(kEnglish, 2));
            }
            // Cuts or pads the name to one byte less than its width, so that the zero pushed next
            // always ends it. In a width of 8, "Dunmarrow" becomes "Dunmarr" and a zero.
            name.resize(nameWidth - 1);
            name.push_back(0);
            out.insert(out.end(), name.begin(), name.end());
            break;
          }
        }
      }
    }
  }
  return Finish(std::move(out), size);
}

Bytes DosProgram(std::size_t size, std::uint32_t seed) {
  // A 16-bit DOS program, made up: a header with a relocation table of
  // segment:offset pairs, code of short instructions (register moves,
  // immediates, near calls and jumps, interrupts, memory operands through a
  // few base registers), then a data segment of zero-filled buffers,
  // messages ending in '$', and tables of words.
  Draw draw(seed);
  Bytes out;
  out.reserve(size + 256);
  Put(out, "MZ");
  // The header's words are drawn rather than worked out from what follows: the result resembles a
  // program but is not one that could be loaded.
  for (int i = 0; i < 12; ++i) PutLE16(out, static_cast<std::uint16_t>(draw.Below(512)));
  std::uint16_t offset = 0;
  // One pair of four bytes for every 200 bytes of size, so the table takes about 2 percent.
  // Offsets rise by 2 to 201 and start over when they pass 16 bits.
  for (std::size_t i = 0, n = size / 200; i < n; ++i) {
    offset = static_cast<std::uint16_t>(offset + 2 + draw.Skewed(200, 2));
    PutLE16(out, offset);
    PutLE16(out, static_cast<std::uint16_t>(draw.Below(4)));
  }
  // Variables the code refers to, as absolute offsets: a few are common.
  std::vector<std::uint16_t> variables(64);
  for (auto& v : variables) v = static_cast<std::uint16_t>(0x100 + 2 * draw.Below(2000));
  // The header and the table count towards these three quarters; the data segment takes the rest.
  const std::size_t codeEnd = size * 3 / 4;
  while (out.size() < codeEnd) {
    // The lower the case, the more often it comes: register moves make up a third of the
    // instructions, and ret about one in 18.
    switch (draw.Skewed(9, 2)) {
      case 0:  // mov reg, reg
        out.push_back(static_cast<std::uint8_t>(0x89 + 2 * draw.Below(2)));
        // The top two bits set mean that both operands are registers; the six drawn bits name the
        // two.
        out.push_back(static_cast<std::uint8_t>(0xC0 | draw.Below(64)));
        break;
      case 1:  // mov reg, [variable] / mov [variable], reg
        out.push_back(static_cast<std::uint8_t>(0x8B - 2 * draw.Below(2)));
        // With these bits the operand is a plain 16-bit address, which the next line writes; bits
        // 3 to 5 name the register.
        out.push_back(static_cast<std::uint8_t>(0x06 | 8 * draw.Below(8)));
        PutLE16(out, variables[draw.Skewed(variables.size(), 2)]);
        break;
      case 2:  // mov reg, imm16
        out.push_back(static_cast<std::uint8_t>(0xB8 + draw.Below(8)));
        PutLE16(out, static_cast<std::uint16_t>(draw.Skewed(1024, 3)));
        break;
      case 3:  // push / pop
        // 0x50 to 0x57 push one of the eight registers, 0x58 to 0x5F pop one.
        out.push_back(static_cast<std::uint8_t>(0x50 + draw.Below(16)));
        break;
      case 4:  // call near
        out.push_back(0xE8);
        PutLE16(out, static_cast<std::uint16_t>(-static_cast<int>(draw.Below(8000))));
        break;
      case 5:  // conditional jump, short
        out.push_back(static_cast<std::uint8_t>(0x72 + draw.Below(8)));
        // The difference may wrap around, but its low byte is the signed distance wanted, from -20
        // to 19.
        out.push_back(static_cast<std::uint8_t>(draw.Below(40) - 20));
        break;
      case 6:  // op reg, [bp+disp8]
        // 8 * n + 3 gives the eight arithmetic operations that take a register and a word operand:
        // add, or, adc, sbb, and, sub, xor, cmp. The distance from bp is even and runs from -2 to
        // -16, where a function keeps its local variables.
        out.push_back(static_cast<std::uint8_t>(8 * draw.Below(8) + 3));
        out.push_back(static_cast<std::uint8_t>(0x46 | 8 * draw.Below(8)));
        out.push_back(static_cast<std::uint8_t>(-2 * static_cast<int>(1 + draw.Below(8))));
        break;
      case 7:  // int 21h with a function number
        out.push_back(0xB4);
        out.push_back(static_cast<std::uint8_t>(draw.Skewed(0x4C, 2)));
        out.push_back(0xCD);
        out.push_back(0x21);
        break;
      default:  // ret
        out.push_back(0xC3);
        break;
    }
  }
  while (out.size() < size) {
    switch (draw.Below(3)) {
      case 0:
        out.insert(out.end(), 16 * (1 + draw.Below(16)), 0);
        break;
      case 1: {
        const std::size_t words = 2 + draw.Below(8);
        for (std::size_t w = 0; w < words; ++w) {
          if (w > 0) out.push_back(' ');
          Put(out, draw.PickSkewed(kEnglish, 3));
        }
        Put(out, "\r\n$");
        break;
      }
      default:
        for (std::size_t i = 0, n = 4 + draw.Below(28); i < n; ++i) {
          PutLE16(out, static_cast<std::uint16_t>(draw.Skewed(4096, 2)));
        }
        break;
    }
  }
  return Finish(std::move(out), size);
}

Bytes PackedData(std::size_t size, std::uint32_t seed) {
  // Data packed by another program before it was archived: mostly bytes of
  // high entropy, with a little structure left (a byte drawn from a skewed
  // table now and then, short repeats of a few bytes back, and a small
  // header every few kilobytes).
  Draw draw(seed);
  Bytes out;
  out.reserve(size + 64);
  while (out.size() < size) {
    // Tried only in the first eight bytes of each 4096. The header is itself eight bytes long, so
    // writing one leads out of that stretch, and no stretch gets two.
    if (out.size() % 4096 < 8 && draw.OneIn(4)) {
      Put(out, "PK");
      PutLE16(out, static_cast<std::uint16_t>(draw.Below(64)));
      PutLE32(out, static_cast<std::uint32_t>(out.size()));
    } else if (out.size() > 16 && draw.OneIn(40)) {
      // Starts 1 to 64 bytes back, and never before the beginning. When that is closer than the
      // length, the loop reads bytes it has just added: from one byte back it repeats the last
      // byte three to five times.
      const std::size_t from = out.size() - 1 - draw.Below(std::min<std::size_t>(out.size(), 64));
      for (std::size_t i = 0, n = 3 + draw.Below(3); i < n; ++i) out.push_back(out[from + i]);
    } else {
      out.push_back(static_cast<std::uint8_t>(draw.OneIn(5) ? draw.Skewed(256, 4) : draw.Next()));
    }
  }
  return Finish(std::move(out), size);
}

Bytes ScriptFile(std::size_t size, std::uint32_t seed) {
  // Compiled game script, text and binary mixed: opcodes with small
  // operands and 16-bit references, dialogue lines with a speaker and a
  // length in front, and jump tables.
  Draw draw(seed);
  Bytes out;
  out.reserve(size + 512);
  while (out.size() < size) {
    switch (draw.Skewed(5, 2)) {
      case 0:
      case 1: {  // a few opcodes
        for (std::size_t i = 0, n = 2 + draw.Below(6); i < n; ++i) {
          // Opcodes stay below 40, apart from the bytes 0xF0 to 0xF2 that open the other kinds of
          // item.
          out.push_back(static_cast<std::uint8_t>(draw.Skewed(40, 2)));
          for (std::size_t k = 0, operands = draw.Below(3); k < operands; ++k) {
            PutLE16(out, static_cast<std::uint16_t>(draw.Skewed(600, 3)));
          }
        }
        break;
      }
      case 2: {  // a line of dialogue
        // Built apart from the output, because its length is written before it.
        Bytes line;
        Put(line, draw.Pick(kNames));
        Put(line, ": ");
        for (std::size_t w = 0, n = 4 + draw.Below(12); w < n; ++w) {
          if (w > 0) line.push_back(' ');
          Put(line, draw.PickSkewed(kEnglish, 3));
        }
        line.push_back(draw.OneIn(3) ? '?' : '.');
        out.push_back(0xF0);
        PutLE16(out, static_cast<std::uint16_t>(line.size()));
        out.insert(out.end(), line.begin(), line.end());
        break;
      }
      case 3: {  // a jump table
        out.push_back(0xF1);
        const std::size_t entries = 2 + draw.Below(6);
        out.push_back(static_cast<std::uint8_t>(entries));
        std::uint16_t target = static_cast<std::uint16_t>(draw.Below(30000));
        for (std::size_t i = 0; i < entries; ++i) {
          // Targets rise by 4 to 63. Starting below 30000 with at most seven entries, they cannot
          // overflow 16 bits.
          target = static_cast<std::uint16_t>(target + 4 + draw.Below(60));
          PutLE16(out, target);
        }
        break;
      }
      default:  // a flag test
        out.push_back(0xF2);
        PutLE16(out, static_cast<std::uint16_t>(draw.Below(256)));
        out.push_back(static_cast<std::uint8_t>(draw.Below(2)));
        break;
    }
  }
  return Finish(std::move(out), size);
}

Bytes MeshData(std::size_t size, std::uint32_t seed) {
  // 3D models: a header, vertices of 32-bit floats (position, normal,
  // texture coordinates) along smooth surfaces, then triangles as 16-bit
  // indices into them, mostly of nearby vertices.
  Draw draw(seed);
  Bytes out;
  out.reserve(size + 4096);
  auto putFloat = [&](double value) {
    const float single = static_cast<float>(value);
    std::uint32_t bits;
    std::memcpy(&bits, &single, 4);
    PutLE32(out, bits);
  };
  while (out.size() < size) {
    // At least 50, so that the number of triangles, vertices * 2 - 4, cannot wrap below zero. A
    // reader can work it out from this count, which is the one number in the header.
    const std::size_t vertices = 50 + draw.Below(400);
    Put(out, "MESH");
    PutLE16(out, static_cast<std::uint16_t>(vertices));
    const double radius = 0.5 + static_cast<double>(draw.Below(100)) / 10.0;
    const std::size_t rings = 4 + draw.Below(12);
    for (std::size_t v = 0; v < vertices; ++v) {
      // "rings" is the number of vertices around one turn: vertex v stands at step v % rings of
      // its turn, and each full turn lies 0.25 higher. With 10 to a turn, vertex 23 is at step 3
      // and height 0.5.
      const double a = 6.283185307 * static_cast<double>(v % rings) / static_cast<double>(rings);
      const double h = static_cast<double>(v / rings) * 0.25;
      const double x = std::cos(a), y = std::sin(a);
      putFloat(radius * x);
      putFloat(radius * y);
      putFloat(h);
      // On a cylinder the normal is the direction from the axis, so the unit circle's x and y
      // serve again without the radius, and its height part is 0.
      putFloat(x);
      putFloat(y);
      putFloat(0.0);
      putFloat(static_cast<double>(v % rings) / static_cast<double>(rings));
      putFloat(static_cast<double>(draw.Below(64)) / 64.0);
    }
    for (std::size_t t = 0, n = vertices * 2 - 4; t < n; ++t) {
      // Two triangles share each base, which is at most vertices - 3. The second index, at most 2
      // higher, therefore still names a vertex, and the third is held to the last one.
      const std::size_t base = t / 2;
      PutLE16(out, static_cast<std::uint16_t>(base));
      PutLE16(out, static_cast<std::uint16_t>(base + 1 + draw.Below(2)));
      PutLE16(out, static_cast<std::uint16_t>(std::min(vertices - 1, base + rings)));
    }
  }
  return Finish(std::move(out), size);
}

Bytes SpriteFrames(std::size_t size, std::uint32_t seed) {
  // Sprites of a DOS game, run-length coded row by row: a frame header
  // (width, height, hot spot), then for each row runs of a transparent
  // count, a pixel count and the pixels, shaded within a ramp of the palette.
  Draw draw(seed);
  Bytes out;
  out.reserve(size + 8192);
  while (out.size() < size) {
    const std::size_t width = 8 + draw.Below(57);
    const std::size_t height = 8 + draw.Below(57);
    PutLE16(out, static_cast<std::uint16_t>(width));
    PutLE16(out, static_cast<std::uint16_t>(height));
    PutLE16(out, static_cast<std::uint16_t>(width / 2));
    PutLE16(out, static_cast<std::uint16_t>(height - 1));
    const std::size_t ramp = 16 * draw.Below(16);
    std::size_t left = width / 4, right = width - width / 4;
    for (std::size_t row = 0; row < height; ++row) {
      // The left edge moves by at most one pixel a row. At 0 one is added, so the unsigned value
      // cannot fall below it, and it stops short of the width to leave room for a pixel.
      left = std::min<std::size_t>(width - 1, left + draw.Below(3) - 1 + (left == 0));
      // At least one past the left edge, so each row has a pixel, and at most the width. Since
      // left is below width, the clamp's limits are in order, as std::clamp requires.
      right = std::clamp<std::size_t>(right + draw.Below(3) - 1, left + 1, width);
      out.push_back(static_cast<std::uint8_t>(left));
      out.push_back(static_cast<std::uint8_t>(right - left));
      std::size_t shade = 4 + draw.Below(8);
      for (std::size_t x = left; x < right; ++x) {
        if (draw.OneIn(4)) shade = std::clamp<std::size_t>(shade + draw.Below(3) - 1, 0, 15);
        // The ramp starts at a multiple of 16 up to 240 and the shade is at most 15, so the sum
        // stays in its ramp and fits a byte.
        out.push_back(static_cast<std::uint8_t>(ramp + shade));
      }
    }
  }
  return Finish(std::move(out), size);
}

namespace {

// Reads up to eight bytes as a little-endian number, and gives 0 when they do not all lie within
// the data. The position is compared first, so that the subtraction cannot wrap around.
std::uint64_t LoadLE(std::span<const std::uint8_t> bytes, std::size_t at, std::size_t width) {
  if (at > bytes.size() || bytes.size() - at < width) return 0;
  std::uint64_t value = 0;
  for (std::size_t i = width; i-- > 0;) value = value << 8 | bytes[at + i];
  return value;
}

// Gives the wanted part of the image, or an empty span when it does not lie wholly inside. The
// callers treat empty as "not found", and so need no check of their own on offsets read from a
// file.
std::span<const std::uint8_t> Within(std::span<const std::uint8_t> image, std::uint64_t at,
                                     std::uint64_t size) {
  if (at > image.size() || image.size() - at < size) return {};
  return image.subspan(static_cast<std::size_t>(at), static_cast<std::size_t>(size));
}

std::span<const std::uint8_t> ElfCode(std::span<const std::uint8_t> image) {
  // 64-bit little-endian ELF: the section headers, and their names in the
  // section e_shstrndx names.
  const std::uint64_t sections = LoadLE(image, 0x28, 8);
  const std::uint64_t entrySize = LoadLE(image, 0x3A, 2);
  const std::uint64_t count = LoadLE(image, 0x3C, 2);
  const std::uint64_t namesIndex = LoadLE(image, 0x3E, 2);
  // An entry must reach to 0x28, the end of the size field read below. The second test also ends
  // the search when there are no sections at all.
  if (entrySize < 0x28 || namesIndex >= count) return {};
  auto header = [&](std::uint64_t index) { return sections + index * entrySize; };
  const std::uint64_t names = LoadLE(image, header(namesIndex) + 0x18, 8);
  for (std::uint64_t i = 0; i < count; ++i) {
    const std::uint64_t name = names + LoadLE(image, header(i), 4);
    // Six bytes take in the zero that ends the name, so ".text.hot" is no match.
    if (Within(image, name, 6).empty() || std::memcmp(image.data() + name, ".text", 6) != 0) {
      continue;
    }
    return Within(image, LoadLE(image, header(i) + 0x18, 8), LoadLE(image, header(i) + 0x20, 8));
  }
  return {};
}

std::span<const std::uint8_t> PeCode(std::span<const std::uint8_t> image) {
  // PE: the COFF header after "PE\0\0", the section table after the
  // optional header, 40 bytes a section.
  const std::uint64_t pe = LoadLE(image, 0x3C, 4);
  if (LoadLE(image, pe, 4) != 0x00004550) return {};
  const std::uint64_t count = LoadLE(image, pe + 6, 2);
  // The section table lies behind the 4-byte signature, the 20-byte COFF header and the optional
  // header, whose length stands at pe + 20.
  const std::uint64_t table = pe + 24 + LoadLE(image, pe + 20, 2);
  for (std::uint64_t i = 0; i < count; ++i) {
    const std::uint64_t section = table + 40 * i;
    if (Within(image, section, 8).empty() || std::memcmp(image.data() + section, ".text", 6) != 0) {
      continue;
    }
    // The size in memory, at 8, and the size in the file, at 16. The one in the file is rounded up
    // to the file's alignment, so the smaller leaves that padding out.
    const std::uint64_t size =
        std::min(LoadLE(image, section + 8, 4), LoadLE(image, section + 16, 4));
    return Within(image, LoadLE(image, section + 20, 4), size);
  }
  return {};
}

std::filesystem::path OwnFile() {
#ifdef _WIN32
  wchar_t path[32768];
  const DWORD length = GetModuleFileNameW(nullptr, path, static_cast<DWORD>(std::size(path)));
  return std::filesystem::path(std::wstring(path, length));
#else
  return "/proc/self/exe";
#endif
}

}  // namespace

// Tells the format by its first bytes and returns a view into the image, which must outlive it. A
// 32-bit or big-endian ELF file yields an empty span, like any unknown format.
std::span<const std::uint8_t> CodeSection(std::span<const std::uint8_t> image) {
  // The literal is in two parts because a hex escape takes in every hex digit after it: "\x7FELF"
  // would read the E as part of the number.
  if (image.size() >= 4 &&
      std::memcmp(image.data(),
                  "\x7F"
                  "ELF",
                  4) == 0 &&
      image[4] == 2 && image[5] == 1) {
    return ElfCode(image);
  }
  if (image.size() >= 2 && image[0] == 'M' && image[1] == 'Z') return PeCode(image);
  return {};
}

Bytes OwnMachineCode(std::size_t size, std::uint32_t seed) {
  // The program's file is read once, on the first call, and kept for later ones. If reading fails
  // the code stays empty, and the line after this block falls back to random bytes.
  static const Bytes code = [] {
    Bytes image;
    try {
      image = ReadFile(OwnFile());
    } catch (...) {
      return Bytes{};
    }
    std::span<const std::uint8_t> section = CodeSection(image);
    // Copied, as the section is only a view into the image, which goes when the lambda returns.
    // Without a code section the whole file serves instead.
    return section.empty() ? image : Bytes(section.begin(), section.end());
  }();
  if (code.empty()) return RandomBytes(size, seed);
  Bytes out;
  out.reserve(size);
  // The seed chooses where to start. With 100,000 bytes of code, seed 3 starts at 121,509 %
  // 100,000 = 21,509.
  std::size_t at = (static_cast<std::size_t>(seed) * 40503u) % code.size();
  while (out.size() < size) {
    const std::size_t take = std::min(size - out.size(), code.size() - at);
    out.insert(out.end(), code.begin() + static_cast<std::ptrdiff_t>(at),
               code.begin() + static_cast<std::ptrdiff_t>(at + take));
    // Later rounds go on from the start of the code, so a size beyond its length repeats it.
    at = 0;
  }
  return out;
}

// These names are not always the enumerators' own, as "x86code" for MachineCode shows. A value
// outside the enumeration gives "unknown".
std::string_view DataKindName(DataKind kind) {
  switch (kind) {
    case DataKind::Prose:
      return "prose";
    case DataKind::Source:
      return "source";
    case DataKind::Table:
      return "table";
    case DataKind::TileMap:
      return "tilemap";
    case DataKind::Image:
      return "image";
    case DataKind::Sound16:
      return "sound16";
    case DataKind::Sound8:
      return "sound8";
    case DataKind::MachineCode:
      return "x86code";
    case DataKind::Records:
      return "records";
    case DataKind::Random:
      return "random";
    case DataKind::MadeUpProse:
      return "madeup";
    case DataKind::GameBinary:
      return "gamebin";
    case DataKind::GameTables:
      return "gametables";
    case DataKind::DosProgram:
      return "dosexe";
    case DataKind::Packed:
      return "packed";
    case DataKind::Script:
      return "script";
    case DataKind::Mesh:
      return "mesh";
    case DataKind::Sprites:
      return "sprites";
  }
  return "unknown";
}

// A new kind needs a case here as well as in DataKindName. A value without one gives no data at
// all, whatever the size asked for.
Bytes GenerateData(DataKind kind, std::size_t size, std::uint32_t seed) {
  switch (kind) {
    case DataKind::Prose:
      return EnglishProse(size, seed);
    case DataKind::Source:
      return SourceCode(size, seed);
    case DataKind::Table:
      return CsvTable(size, seed);
    case DataKind::TileMap:
      return TileMap(size, seed);
    case DataKind::Image:
      return PaletteImage(size, seed);
    case DataKind::Sound16:
      return Pcm16Sound(size, seed);
    case DataKind::Sound8:
      return Pcm8Sound(size, seed);
    case DataKind::MachineCode:
      return OwnMachineCode(size, seed);
    case DataKind::Records:
      return ShortRecords(size, seed);
    case DataKind::Random:
      return RandomBytes(size, seed);
    case DataKind::MadeUpProse:
      return ProseLike(size, seed);
    case DataKind::GameBinary:
      return BinaryLike(size, seed);
    case DataKind::GameTables:
      return GameTables(size, seed);
    case DataKind::DosProgram:
      return DosProgram(size, seed);
    case DataKind::Packed:
      return PackedData(size, seed);
    case DataKind::Script:
      return ScriptFile(size, seed);
    case DataKind::Mesh:
      return MeshData(size, seed);
    case DataKind::Sprites:
      return SpriteFrames(size, seed);
  }
  return {};
}

}  // namespace brindle::testing
