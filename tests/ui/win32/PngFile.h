#pragma once

// Writes pictures as PNG files, for the window tests to save what the windows
// looked like. Uncompressed deflate keeps it to a few lines: the files are
// for a person to look at, not to keep.

#include <cstdint>
#include <string>
#include <vector>

namespace brindle::testing {

// An RGB picture, rows top to bottom, three bytes per pixel.
struct RgbPicture {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;
};

// The PNG file's bytes for picture.
std::vector<std::uint8_t> EncodePng(const RgbPicture& picture);

}  // namespace brindle::testing
