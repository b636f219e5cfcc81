/*
 * Judges names by their bytes alone, without asking the file system, and folds case for comparing
 * them. IsSafeWindowsName starts from the plain-name test and adds the endings, characters and
 * device names that Windows treats specially. RefusedFileNameReason runs the plain and device
 * tests again, in that order, to choose its words. No state is kept here between calls.
 */
#include "archive/platform/FileNames.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace brindle {
namespace {

// Latin-1 superscript one, two and three, which Windows also accepts as the
// digit of a COM or LPT port.
constexpr char SuperscriptOne = '\xB9';
constexpr char SuperscriptTwo = '\xB2';
constexpr char SuperscriptThree = '\xB3';

char AsciiUpper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) {
  // The sizes must match first, since std::equal reads as many characters from b as a has.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return AsciiUpper(x) == AsciiUpper(y);
         });
}

bool IsPortDigit(char c) {
  return (c >= '0' && c <= '9') || c == SuperscriptOne || c == SuperscriptTwo ||
         c == SuperscriptThree;
}

// Windows looks for a device name in the part before the first dot, with
// the spaces at its end left out.
}  // namespace

bool IsReservedDeviceName(const std::string& name) {
  std::string_view base(name);
  // Without a dot, find gives npos and substr keeps the whole name; "aux .txt" becomes "aux " here
  // and "aux" after the loop.
  base = base.substr(0, base.find('.'));
  while (!base.empty() && base.back() == ' ') base.remove_suffix(1);

  constexpr std::array<std::string_view, 6> devices = {"CON", "PRN",    "AUX",
                                                       "NUL", "CONIN$", "CONOUT$"};
  for (std::string_view device : devices) {
    if (EqualsIgnoringAsciiCase(base, device)) return true;
  }
  // Exactly four characters, so base[3] exists and "COM10" is not reserved.
  return base.size() == 4 &&
         (EqualsIgnoringAsciiCase(base.substr(0, 3), "COM") ||
          EqualsIgnoringAsciiCase(base.substr(0, 3), "LPT")) &&
         IsPortDigit(base[3]);
}

namespace {

bool HasForbiddenCharacter(const std::string& name) {
  return std::any_of(name.begin(), name.end(), [](char c) {
    // Where char is signed, bytes from 0x80 up would be negative and count as below 32.
    unsigned char byte = static_cast<unsigned char>(c);
    return byte < 32 || std::string_view("<>\"|?*").find(c) != std::string_view::npos;
  });
}

}  // namespace

bool IsPlainFileName(const std::string& fileName) {
  if (fileName.empty() || fileName == "." || fileName == "..") return false;
  // The length 4 keeps the zero byte in the set; without it the string would end before it.
  return fileName.find_first_of(std::string("\\/:\0", 4)) == std::string::npos;
}

// Expects a name already refused: one that passes both tests gets the last text.
std::string RefusedFileNameReason(const std::string& fileName) {
  if (!IsPlainFileName(fileName)) return "it must name a file directly inside the folder";
  if (IsReservedDeviceName(fileName)) return "Windows reserves it for a device";
  return std::string("Windows does not take it ") + UnsafeNameReason();
}

bool IsSafeWindowsName(const std::string& name) {
  if (!IsPlainFileName(name)) return false;
  // back() needs a name that is not empty, which IsPlainFileName has ensured.
  if (name.back() == '.' || name.back() == ' ') return false;
  return !HasForbiddenCharacter(name) && !IsReservedDeviceName(name);
}

std::string WindowsCaseKey(const std::string& name) {
  std::string key = name;
  for (char& c : key) {
    unsigned char byte = static_cast<unsigned char>(c);
    bool asciiCapital = byte >= 'A' && byte <= 'Z';
    // Small letters lie 0x20 higher, so 0xC4 becomes 0xE4; 0xD7 would wrongly become 0xF7, the
    // division sign.
    bool latin1Capital = byte >= 0xC0 && byte <= 0xDE && byte != 0xD7;
    if (asciiCapital || latin1Capital) c = static_cast<char>(byte + 0x20);
  }
  return key;
}

}  // namespace brindle
