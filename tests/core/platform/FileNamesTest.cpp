// The Windows name rules: which entry names Windows would not keep as an
// ordinary file, and which names one case-insensitive folder takes for one.

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "archive/platform/FileNames.h"
#include "support/Platform.h"

namespace brindle {
namespace {

using namespace std::string_literals;

struct NameCase {
  std::string name;   // the row's name in the test's name
  std::string bytes;  // the entry name, byte for byte
  bool safe = false;  // whether Windows keeps it as an ordinary file
};

class WindowsName : public ::testing::TestWithParam<NameCase> {};

TEST_P(WindowsName, IsSafeOnlyWhereWindowsKeepsItAsAFile) {
  EXPECT_EQ(IsSafeWindowsName(GetParam().bytes), GetParam().safe) << GetParam().bytes;
}

INSTANTIATE_TEST_SUITE_P(
    Rules, WindowsName,
    ::testing::Values(
        // What every platform refuses.
        NameCase{"Empty", "", false}, NameCase{"Dot", ".", false}, NameCase{"DotDot", "..", false},
        NameCase{"Backslash", "a\\b", false}, NameCase{"Slash", "a/b", false},
        NameCase{"DriveColon", "C:x", false}, NameCase{"ZeroByte", "a\0b"s, false},
        // Devices, in any case and with any extension.
        NameCase{"Con", "CON", false}, NameCase{"ConLower", "con", false},
        NameCase{"PrnMixed", "Prn", false}, NameCase{"AuxTxt", "AUX.TXT", false},
        NameCase{"NulDat", "Nul.Dat", false}, NameCase{"NulTwoExtensions", "nul.tar.gz", false},
        NameCase{"NulEmptyExtension", "NUL.", false},
        NameCase{"ConSpaceBeforeDot", "CON .txt", false}, NameCase{"Com1", "COM1", false},
        NameCase{"Com9Lower", "com9", false}, NameCase{"Com0", "COM0", false},
        NameCase{"Lpt1Ext", "LPT1.prn", false}, NameCase{"Lpt9", "lPt9", false},
        NameCase{"ComSuperscriptOne", "COM\xB9", false},
        NameCase{"ComSuperscriptTwo", "com\xB2.log", false},
        NameCase{"LptSuperscriptThree", "LPT\xB3", false}, NameCase{"ConIn", "CONIN$", false},
        NameCase{"ConOutExt", "conout$.txt", false},
        // Ends that Windows drops.
        NameCase{"TrailingDot", "A.", false}, NameCase{"TrailingSpace", "B ", false},
        NameCase{"TrailingDotSpace", "name. ", false},
        // Characters Windows refuses in a name.
        NameCase{"Less", "a<b", false}, NameCase{"Greater", "a>b", false},
        NameCase{"Quote", "\"q\"", false}, NameCase{"Pipe", "a|b", false},
        NameCase{"Question", "what?", false}, NameCase{"Star", "*.txt", false},
        NameCase{"ByteOne", "\x01", false}, NameCase{"Tab", "a\tb", false},
        NameCase{"Byte31", "x\x1F", false},
        // Ordinary names, some of them close to the rules.
        NameCase{"Plain", "README.TXT", true}, NameCase{"Console", "CONSOLE", true},
        NameCase{"Com10", "COM10", true}, NameCase{"ComAlone", "COM", true},
        NameCase{"LptLetter", "LPTX", true}, NameCase{"ComOtherSign", "COM\xB4", true},
        NameCase{"NullWord", "NULL.TXT", true}, NameCase{"DeviceInside", "ACON.TXT", true},
        NameCase{"DeviceAfterDot", "file.con", true}, NameCase{"ConInNoDollar", "CONIN", true},
        NameCase{"LeadingDot", ".hidden", true}, NameCase{"LeadingSpace", " a", true},
        NameCase{"InnerSpaceAndDots", "a b.c.d", true}, NameCase{"Delete", "\x7F", true},
        NameCase{"Latin1", "caf\xE9 \xFF", true}, NameCase{"Dollar", "CON$", true}),
    [](const auto& info) { return info.param.name; });

struct CasePair {
  std::string name;
  std::string first;
  std::string second;
  bool sameFile = false;  // whether a case-insensitive folder takes them for one
};

class WindowsCase : public ::testing::TestWithParam<CasePair> {};

TEST_P(WindowsCase, KeysMatchExactlyForOneFile) {
  const CasePair& pair = GetParam();
  EXPECT_EQ(WindowsCaseKey(pair.first) == WindowsCaseKey(pair.second), pair.sameFile)
      << pair.first << " / " << pair.second;
}

INSTANTIATE_TEST_SUITE_P(Pairs, WindowsCase,
                         ::testing::Values(CasePair{"AsciiCase", "README.TXT", "readme.txt", true},
                                           CasePair{"MixedCase", "Levels\\Forest", "LEVELS\\forest",
                                                    true},
                                           CasePair{"AGraveCase", "\xC0la", "\xE0LA", true},
                                           CasePair{"ThornCase", "\xDE", "\xFE", true},
                                           CasePair{"EthCase", "\xD0", "\xF0", true},
                                           CasePair{"TimesIsNotDivide", "\xD7", "\xF7", false},
                                           CasePair{"SharpSIsNotSs",
                                                    "stra\xDF"
                                                    "e",
                                                    "STRASSE", false},
                                           CasePair{"YDiaeresisAlone", "\xFF", "Y", false},
                                           CasePair{"Different", "A", "B", false},
                                           CasePair{"AccentMatters", "E", "\xC9", false},
                                           CasePair{"Length", "a", "a ", false}),
                         [](const auto& info) { return info.param.name; });

TEST(WindowsCaseKey, FoldsCapitalsOntoSmallLettersAndKeepsTheRest) {
  EXPECT_EQ(WindowsCaseKey("AZaz09\xC0\xDE\xD7\xDF\xFF_\x80"), "azaz09\xE0\xFE\xD7\xDF\xFF_\x80");

  // Of the 256 one-byte names, exactly the 26 ASCII and 30 Latin-1 capitals
  // share a key with another byte (their small letter).
  std::set<std::string> keys;
  for (int byte = 0; byte < 256; ++byte) {
    keys.insert(WindowsCaseKey(std::string(1, static_cast<char>(byte))));
  }
  EXPECT_EQ(keys.size(), 256u - 26u - 30u);
}

}  // namespace
}  // namespace brindle
