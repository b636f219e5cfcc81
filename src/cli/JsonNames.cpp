/*
 * Turns names made of arbitrary bytes into strings that a JSON document can hold. PutName tests a
 * name with IsValidUtf8 and stores it unchanged if it passes; otherwise it stores the Latin-1
 * reading beside a hexadecimal copy of the bytes. No state is kept between calls.
 */
#include "cli/JsonNames.h"

#include <cstdint>

namespace brindle::cli {

bool IsValidUtf8(const std::string& bytes) {
  std::size_t i = 0;
  const std::size_t n = bytes.size();
  // The bound is tested first, so a sequence cut short by the end of the string fails instead of
  // reading past it.
  auto continuation = [&](std::size_t at) {
    return at < n && (static_cast<std::uint8_t>(bytes[at]) & 0xC0) == 0x80;
  };
  while (i < n) {
    auto lead = static_cast<std::uint8_t>(bytes[i]);
    std::size_t length;
    std::uint32_t code;
    if (lead < 0x80) {
      ++i;
      continue;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2;
      code = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3;
      code = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4;
      code = lead & 0x07;
    } else {
      return false;  // a continuation byte, an overlong lead, or beyond U+10FFFF
    }
    for (std::size_t k = 1; k < length; ++k) {
      if (!continuation(i + k)) return false;
      // Each continuation byte adds six low bits: C3 A9 starts as 0x03 and becomes 0x03 << 6 |
      // 0x29 = 0xE9.
      code = code << 6 | (static_cast<std::uint8_t>(bytes[i + k]) & 0x3F);
    }
    // Overlong three- and four-byte forms, surrogates and the range past
    // U+10FFFF are not UTF-8.
    if (length == 3 && (code < 0x800 || (code >= 0xD800 && code <= 0xDFFF))) return false;
    if (length == 4 && (code < 0x10000 || code > 0x10FFFF)) return false;
    i += length;
  }
  return true;
}

std::string Latin1ToUtf8(const std::string& bytes) {
  std::string text;
  text.reserve(bytes.size() * 2);
  for (char c : bytes) {
    auto byte = static_cast<std::uint8_t>(c);
    if (byte < 0x80) {
      text += c;
    } else {
      // The top two bits go into the lead byte, the low six into the second: E9 becomes C3 A9.
      text += static_cast<char>(0xC0 | byte >> 6);
      text += static_cast<char>(0x80 | (byte & 0x3F));
    }
  }
  return text;
}

std::string HexBytes(const std::string& bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string hex;
  hex.reserve(bytes.size() * 2);
  for (char c : bytes) {
    auto byte = static_cast<std::uint8_t>(c);
    hex += kDigits[byte >> 4];
    hex += kDigits[byte & 0x0F];
  }
  return hex;
}

void PutName(Json& object, const std::string& key, const std::string& name) {
  if (IsValidUtf8(name)) {
    object[key] = name;
    return;
  }
  object[key] = Latin1ToUtf8(name);
  object[key + "_bytes"] = HexBytes(name);
}

}  // namespace brindle::cli
