#include "archive/platform/EntryNames.h"

#include <optional>

namespace brindle {
#ifndef _WIN32
namespace {

// The characters of bytes when they are valid UTF-8 (shortest forms only,
// no surrogates, nothing above U+10FFFF); none otherwise.
std::optional<std::u32string> Utf8Characters(const std::string& bytes) {
  std::u32string text;
  for (std::size_t i = 0; i < bytes.size();) {
    const unsigned char lead = static_cast<unsigned char>(bytes[i]);
    std::size_t length = 0;
    char32_t c = 0;
    char32_t least = 0;
    if (lead < 0x80) {
      length = 1;
      c = lead;
    } else if ((lead & 0xE0) == 0xC0) {
      length = 2;
      c = lead & 0x1F;
      least = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
      length = 3;
      c = lead & 0x0F;
      least = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
      length = 4;
      c = lead & 0x07;
      least = 0x10000;
    } else {
      return std::nullopt;
    }
    if (i + length > bytes.size()) return std::nullopt;
    for (std::size_t k = 1; k < length; ++k) {
      const unsigned char next = static_cast<unsigned char>(bytes[i + k]);
      if ((next & 0xC0) != 0x80) return std::nullopt;
      c = c << 6 | (next & 0x3F);
    }
    if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return std::nullopt;
    text.push_back(c);
    i += length;
  }
  return text;
}

}  // namespace
#endif

std::string EntryNameFromTyped(const std::string& typed) {
  // BytesFromWide writes a zero byte only before a character above U+00FF;
  // no other name holds one.
  if (typed.find('\0') != std::string::npos) throw UnmappableNameFailure();
  return typed;
}

std::string EntryNameFromFileName(const std::string& fileName) {
#ifdef _WIN32
  return EntryNameFromTyped(fileName);
#else
  // No file's name holds a zero byte: one comes from text that went through
  // BytesFromWide (a character above U+00FF), as a typed name does.
  EntryNameFromTyped(fileName);
  const std::optional<std::u32string> characters = Utf8Characters(fileName);
  if (!characters) return fileName;
  std::string name;
  name.reserve(characters->size());
  for (const char32_t c : *characters) {
    if (c > 0xFF) throw UnmappableNameFailure();
    name.push_back(static_cast<char>(c));
  }
  return name;
#endif
}

}  // namespace brindle
