#pragma once

// The logic's bytes as Qt's text: an archive's names and a failure's text
// are shown one character per byte (Latin-1), so every byte shows and the
// bytes themselves stay what the program keeps.

#include <QString>

#include <string>

namespace brindle::ui {

inline QString Latin1(const std::string& bytes) {
  return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

// A name typed for the archive, as its bytes: one byte per character up to
// U+00FF. A character above it has no byte; it becomes a zero byte and its
// two UTF-16 bytes, high first, as Windows hands such a character over, so
// that the core refuses the name for holding it instead of storing another
// character in its place.
inline std::string Latin1Bytes(const QString& text) {
  std::string bytes;
  bytes.reserve(static_cast<std::size_t>(text.size()));
  for (const QChar c : text) {
    const char16_t unit = c.unicode();
    if (unit > 0xFF) {
      bytes += '\0';
      bytes += static_cast<char>(unit >> 8);
    }
    bytes += static_cast<char>(unit & 0xFF);
  }
  return bytes;
}

}  // namespace brindle::ui
