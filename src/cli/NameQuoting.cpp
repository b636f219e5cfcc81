/*
 * Escapes control characters in names for output and reads the escaped form back. QuoteName leaves
 * an ordinary name bare and wraps others in $'...', with the NameTarget deciding what counts as a
 * control and whether bytes are converted to UTF-8; UnquoteName undoes the wrapping. Separately,
 * NoteTypedArguments fills a process-wide list that WithTypedPaths uses to replace typed texts in
 * messages, so it has to run first.
 */
#include "cli/NameQuoting.h"

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <utility>

#include "archive/platform/WideNames.h"
#include "cli/JsonNames.h"
#include "cli/TextOutput.h"

namespace brindle::cli {
namespace {

bool IsControl(std::uint8_t byte, NameTarget target) {
  if (byte < 0x20 || byte == 0x7F) return true;
  // Under Bytes, 80 to 9F may be continuation bytes of UTF-8 text, as in C3 89, and pass through.
  return target != NameTarget::Bytes && byte >= 0x80 && byte <= 0x9F;
}

bool NeedsQuoting(const std::string& name, NameTarget target) {
  // A bare name beginning this way would be taken by UnquoteName for the quoted form. A quote or
  // backslash elsewhere does not force quoting.
  if (name.rfind("$'", 0) == 0) return true;
  for (char c : name) {
    if (IsControl(static_cast<std::uint8_t>(c), target)) return true;
  }
  return false;
}

// The bytes as the target shows them.
std::string Shown(const std::string& bytes, NameTarget target) {
  return target == NameTarget::Terminal ? Latin1ToUtf8(bytes) : bytes;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

NameTarget NameTargetOf(int descriptor) {
  if (WritesToConsole(descriptor)) return NameTarget::Console;
  return ::isatty(descriptor) ? NameTarget::Terminal : NameTarget::Bytes;
}

std::string QuoteName(const std::string& name, NameTarget target) {
  if (!NeedsQuoting(name, target)) return Shown(name, target);
  static const char kHex[] = "0123456789abcdef";
  std::string out = "$'";
  std::string run;  // ordinary bytes waiting to be shown
  auto flush = [&] {
    out += Shown(run, target);
    run.clear();
  };
  for (char c : name) {
    auto byte = static_cast<std::uint8_t>(c);
    const char* named = nullptr;
    switch (c) {
      case '\\':
        named = "\\\\";
        break;
      case '\'':
        named = "\\'";
        break;
      case '\t':
        named = "\\t";
        break;
      case '\n':
        named = "\\n";
        break;
      case '\r':
        named = "\\r";
        break;
      default:
        break;
    }
    if (named != nullptr) {
      flush();
      out += named;
    } else if (IsControl(byte, target)) {
      flush();
      // Two digits are written every time, so a digit that follows stays separate: byte 01 and
      // then "2" gives \x012, which reads back as the same two bytes.
      out += {'\\', 'x', kHex[byte >> 4], kHex[byte & 0xF]};
    } else {
      run += c;
    }
  }
  flush();
  out += '\'';
  return out;
}

std::string UnquoteName(const std::string& text) {
  // The shortest quoted form is $'' and gives an empty string. In $' alone, the single quote would
  // count as both opening and closing.
  if (text.size() < 3 || text.rfind("$'", 0) != 0 || text.back() != '\'') return text;
  std::string out;
  for (std::size_t i = 2; i + 1 < text.size(); ++i) {
    // A backslash right before the closing quote has nothing to escape and is kept: $'a\' gives
    // a\.
    if (text[i] != '\\' || i + 2 >= text.size()) {
      out += text[i];
      continue;
    }
    char kind = text[++i];
    switch (kind) {
      case 't':
        out += '\t';
        break;
      case 'n':
        out += '\n';
        break;
      case 'r':
        out += '\r';
        break;
      case 'x':
        if (i + 2 < text.size() && HexValue(text[i + 1]) >= 0 && HexValue(text[i + 2]) >= 0) {
          out += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
          i += 2;
        } else {
          // Without two hex digits the \x stays as text, and the loop copies what follows it.
          out += "\\x";
        }
        break;
      default:
        out += kind;
        break;  // \\ and \'
    }
  }
  return out;
}

namespace {

// What the user typed that holds a character above U+00FF, longest first,
// each with its form in messages.
std::vector<std::pair<std::string, std::string>>& TypedTexts() {
  static std::vector<std::pair<std::string, std::string>> texts;
  return texts;
}

void NoteTyped(const std::string& typed) {
  const std::string shown = TypedCharactersInUtf8(typed);
  if (shown == typed) return;
  auto& texts = TypedTexts();
  for (const auto& known : texts) {
    if (known.first == typed) return;
  }
  texts.emplace_back(typed, shown);
}

}  // namespace

void NoteTypedArguments(const std::vector<std::string>& arguments) {
  for (const std::string& argument : arguments) {
    NoteTyped(argument);
    std::size_t start = 0;
    while (start < argument.size()) {
      std::size_t end = argument.find_first_of("/\\", start);
      if (end == std::string::npos) end = argument.size();
      // Each part between separators is noted too, so a message that holds just one folder or file
      // name of a typed path still matches.
      NoteTyped(argument.substr(start, end - start));
      start = end + 1;
    }
  }
  // Longer texts must be replaced first: replacing a part inside a whole path would keep the path
  // itself from being found.
  std::sort(TypedTexts().begin(), TypedTexts().end(),
            [](const auto& a, const auto& b) { return a.first.size() > b.first.size(); });
}

std::string WithTypedPaths(const std::string& text, NameTarget target) {
  return target == NameTarget::Console ? text : WithTypedPaths(text);
}

std::string WithTypedPaths(const std::string& text) {
  std::string shown = text;
  for (const auto& [typed, form] : TypedTexts()) {
    // The search resumes after the inserted form, so a replacement is not searched again for the
    // same text.
    for (std::size_t at = shown.find(typed); at != std::string::npos;
         at = shown.find(typed, at + form.size())) {
      shown.replace(at, typed.size(), form);
    }
  }
  return shown;
}

}  // namespace brindle::cli
