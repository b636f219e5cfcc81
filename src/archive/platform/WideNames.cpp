/*
 * Converts byte strings to UTF-16 and back, and to UTF-8 for messages. The functions share one
 * escape, a zero byte followed by the high and low byte of a code above 0xFF. BytesFromWide writes
 * it, WideFromBytes undoes it, and TypedCharactersInUtf8 finds it through TypedCharacterAt, so a
 * change to the form must reach all of them.
 */
#include "archive/platform/WideNames.h"

namespace brindle {

std::u16string WideFromBytes(const std::string& bytes) {
  std::u16string wide;
  wide.reserve(bytes.size());
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    unsigned char byte = static_cast<unsigned char>(bytes[i]);
    // The bytes 00 20 AC become the one character U+20AC. A zero byte with fewer than two bytes
    // after it is taken as a plain U+0000, which keeps the reads inside the string.
    if (byte == 0 && i + 2 < bytes.size()) {
      unsigned high = static_cast<unsigned char>(bytes[i + 1]);
      unsigned low = static_cast<unsigned char>(bytes[i + 2]);
      wide.push_back(static_cast<char16_t>(high << 8 | low));
      i += 2;
    } else {
      wide.push_back(static_cast<char16_t>(byte));
    }
  }
  return wide;
}

std::string BytesFromWide(const std::u16string& wide) {
  std::string bytes;
  bytes.reserve(wide.size());
  for (char16_t c : wide) {
    if (c > 0xFF) {
      bytes.push_back('\0');
      bytes.push_back(static_cast<char>(c >> 8));
      bytes.push_back(static_cast<char>(c & 0xFF));
    } else {
      bytes.push_back(static_cast<char>(c));
    }
  }
  return bytes;
}

namespace {

bool IsHighSurrogate(char32_t c) {
  return c >= 0xD800 && c <= 0xDBFF;
}
bool IsLowSurrogate(char32_t c) {
  return c >= 0xDC00 && c <= 0xDFFF;
}

// Needs c of at least 0x80, as there is no one-byte form here. The branches write the leading
// bytes and the last six bits follow for every length: U+20AC gives E2 82 AC.
void AppendUtf8(std::string& text, char32_t c) {
  if (c < 0x800) {
    text.push_back(static_cast<char>(0xC0 | c >> 6));
  } else if (c < 0x10000) {
    text.push_back(static_cast<char>(0xE0 | c >> 12));
    text.push_back(static_cast<char>(0x80 | (c >> 6 & 0x3F)));
  } else {
    text.push_back(static_cast<char>(0xF0 | c >> 18));
    text.push_back(static_cast<char>(0x80 | (c >> 12 & 0x3F)));
    text.push_back(static_cast<char>(0x80 | (c >> 6 & 0x3F)));
  }
  text.push_back(static_cast<char>(0x80 | (c & 0x3F)));
}

}  // namespace

// The character that a zero byte at bytes[i] begins, or 0 where it begins
// none (BytesFromWide writes a zero byte only before a code above 0xFF).
char32_t TypedCharacterAt(const std::string& bytes, std::size_t i) {
  if (bytes[i] != '\0' || i + 2 >= bytes.size()) return 0;
  const char32_t c = static_cast<char32_t>(static_cast<unsigned char>(bytes[i + 1]) << 8 |
                                           static_cast<unsigned char>(bytes[i + 2]));
  return c > 0xFF ? c : 0;
}

std::string TypedCharactersInUtf8(const std::string& bytes) {
  std::string text;
  text.reserve(bytes.size());
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    char32_t c = TypedCharacterAt(bytes, i);
    if (c == 0) {
      text.push_back(bytes[i]);
      continue;
    }
    // Leaves i on the last byte of the escape; the loop's own step moves past it.
    i += 2;
    // A surrogate without its partner is not joined and is written as three bytes of its own.
    if (IsHighSurrogate(c) && i + 1 < bytes.size()) {
      const char32_t low = TypedCharacterAt(bytes, i + 1);
      if (IsLowSurrogate(low)) {
        // Each half carries ten bits: D83D and DE00 give 0x10000 + 0xF400 + 0x200 = 0x1F600.
        c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
        i += 3;
      }
    }
    AppendUtf8(text, c);
  }
  return text;
}

}  // namespace brindle
