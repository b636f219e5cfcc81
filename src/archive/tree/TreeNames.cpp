/*
 * Turns stored names into names that can stand in a folder, and back. Reading back takes off a
 * duplicate mark first, then undoes the escapes, and last escapes the result again to see that it
 * gives the same text.
 */
#include "archive/tree/TreeNames.h"

namespace brindle {
namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::string EscapedName(const std::string& name) {
  if (name.empty()) return "%";
  if (name == ".") return "%2E";
  if (name == "..") return "%2E%2E";
  std::string shown;
  shown.reserve(name.size());
  for (char c : name) {
    if (c == '\0' || c == '/' || c == '%') {
      auto byte = static_cast<unsigned char>(c);
      shown += '%';
      shown += kHexDigits[byte >> 4];
      shown += kHexDigits[byte & 0xF];
    } else {
      shown += c;
    }
  }
  return shown;
}

// An escaped name has no "%~" of its own, since its '%' is written %25, so the mark cannot be
// mistaken: a and 2 give a%~2.
std::string DuplicateName(const std::string& escaped, int n) {
  return escaped + "%~" + std::to_string(n);
}

std::optional<OriginalName> UnescapedName(const std::string& shown) {
  OriginalName original;
  std::string body = shown;
  std::string::size_type mark = shown.rfind("%~");
  if (mark != std::string::npos) {
    std::string number = shown.substr(mark + 2);
    // Nine digits at most keep the number within stoi's range; to_string writes no leading zero,
    // so 02 is refused.
    if (number.empty() || number.size() > 9 || number[0] == '0' || number[0] == '+') return {};
    for (char c : number) {
      if (c < '0' || c > '9') return {};
    }
    original.occurrence = std::stoi(number);
    // The first holder carries no mark, so %~1 is refused.
    if (original.occurrence < 2) return {};
    body = shown.substr(0, mark);
  }
  if (body == "%") return original;  // the empty name
  if (body.empty()) return {};
  for (std::string::size_type i = 0; i < body.size(); ++i) {
    if (body[i] == '/' || body[i] == '\0') return {};
    if (body[i] != '%') {
      original.name += body[i];
      continue;
    }
    // An escape needs two digits after its '%'.
    if (body.size() - i < 3) return {};
    int high = HexValue(body[i + 1]);
    int low = HexValue(body[i + 2]);
    if (high < 0 || low < 0) return {};
    original.name += static_cast<char>(high << 4 | low);
    i += 2;
  }
  // Only the canonical form reads back: a name escaped without need (%41
  // for A) is not a shown name.
  if (EscapedName(original.name) != body) return {};
  return original;
}

}  // namespace brindle
