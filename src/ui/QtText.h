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

}  // namespace brindle::ui
