/*
 * Maps directory names to their shown form and splits them into folder levels, byte by byte.
 */
#include "archive/format/DirectoryNames.h"

namespace brindle {

std::string LowerCaseName(std::string name) {
  for (char& c : name) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return name;
}

std::vector<std::string> FolderParts(const std::string& shownName) {
  std::vector<std::string> parts;
  std::string::size_type start = 0;
  while (true) {
    std::string::size_type separator = shownName.find('\\', start);
    // For the last part separator is npos, so the length overshoots and substr takes the rest.
    parts.push_back(shownName.substr(start, separator - start));
    if (separator == std::string::npos) break;
    start = separator + 1;
  }
  return parts;
}

}  // namespace brindle
