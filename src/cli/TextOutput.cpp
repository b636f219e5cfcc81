/*
 * Sends text to standard output or error, choosing for each stream between plain bytes and UTF-16
 * for a console window. Print, PrintJson and PrintError all go through Write and differ in the
 * conversion they hand it and in what they do on failure. The conversion runs only for a console
 * window.
 */
#include "cli/TextOutput.h"

#include <cstdio>
#include <string>

#include "archive/Failures.h"
#include "archive/platform/ConsoleText.h"
#include "archive/platform/WideNames.h"

namespace brindle::cli {
namespace {

constexpr int kOutput = 1;
constexpr int kError = 2;

std::FILE* StreamOf(int descriptor) {
  return descriptor == kOutput ? stdout : stderr;
}

// The length of the UTF-8 sequence that lead begins, 0 for a byte that
// begins none.
int SequenceLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  // 0xC0 and 0xC1 could only begin overlong forms, and leads from 0xF5 on would pass U+10FFFF, so
  // none of them begins a sequence.
  if (lead >= 0xC2 && lead < 0xE0) return 2;
  if (lead >= 0xE0 && lead < 0xF0) return 3;
  if (lead >= 0xF0 && lead < 0xF5) return 4;
  return 0;
}

// UTF-8 as UTF-16; a byte that begins no valid sequence becomes U+FFFD.
std::u16string WideFromUtf8(std::string_view text) {
  // Indexed by length: the least character that needs that many bytes. E0 80 80 decodes to 0,
  // below 0x800, and is refused as overlong.
  static constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
  std::u16string wide;
  wide.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const int length = SequenceLength(static_cast<unsigned char>(text[i]));
    bool valid = length > 0 && i + static_cast<std::size_t>(length) <= text.size();
    const auto lead = static_cast<unsigned char>(text[i]);
    // The mask keeps the lead's payload bits. For C3 A9 it is 0x7F >> 2 = 0x1F, which leaves 3,
    // and 3 << 6 | 0x29 gives U+00E9.
    char32_t c = length == 1 ? lead : lead & (0x7F >> length);
    for (int k = 1; valid && k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
      valid = (next & 0xC0) == 0x80;
      c = c << 6 | (next & 0x3F);
    }
    if (valid && length > 1) {
      valid = c >= kLeast[length] && c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF);
    }
    if (!valid) {
      wide.push_back(u'\xFFFD');
      // Only one byte is skipped, so what follows a broken lead is still read: C3 41 gives U+FFFD
      // and then "A".
      ++i;
      continue;
    }
    if (c >= 0x10000) {
      // A character above U+FFFF becomes a surrogate pair: U+1F600 gives D83D DE00.
      wide.push_back(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
      wide.push_back(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
    } else {
      wide.push_back(static_cast<char16_t>(c));
    }
    i += static_cast<std::size_t>(length);
  }
  return wide;
}

// Writes to descriptor: as UTF-16 to a console window (what the C library
// holds for the stream goes first, so that the order stays), else as bytes.
bool Write(int descriptor, std::string_view text, std::u16string (*wide)(std::string_view)) {
  std::FILE* stream = StreamOf(descriptor);
  if (!WritesToConsole(descriptor)) {
    return std::fwrite(text.data(), 1, text.size(), stream) == text.size();
  }
  std::fflush(stream);
  return WriteToConsole(descriptor, wide(text));
}

std::u16string HeldAsWide(std::string_view text) {
  return WideFromBytes(std::string(text));
}

}  // namespace

bool WritesToConsole(int descriptor) {
  // Both streams are asked about on the first call and the answers kept, so a later redirection
  // inside the process goes unnoticed.
  static const bool output = IsConsoleWindow(kOutput);
  static const bool error = IsConsoleWindow(kError);
  return descriptor == kOutput ? output : descriptor == kError && error;
}

void Print(std::string_view text) {
  // Only a console's refusal throws here. After a short write to a file or pipe, the C library
  // keeps the error flag set on stdout.
  if (!Write(kOutput, text, HeldAsWide) && WritesToConsole(kOutput)) {
    throw IoFailure("standard output: the console refused the text");
  }
}

void PrintJson(std::string_view utf8) {
  if (!Write(kOutput, utf8, WideFromUtf8) && WritesToConsole(kOutput)) {
    throw IoFailure("standard output: the console refused the text");
  }
}

void PrintError(std::string_view text) {
  Write(kError, text, HeldAsWide);
}

}  // namespace brindle::cli
