// Names in text output: control bytes never reach a terminal or a script
// raw, and the bytes of every name can be recovered from what is printed.

#include "cli/NameQuoting.h"

#include <gtest/gtest.h>

#include <random>

namespace brindle::cli {
namespace {

struct QuoteCase {
  const char* label;
  std::string name;
  NameTarget target;
  std::string expected;
};

const QuoteCase kQuoteCases[] = {
    {"PlainNameAsItIs", "A.TXT", NameTarget::Bytes, "A.TXT"},
    {"BackslashOfAPlainNameKept", "levels\\forest", NameTarget::Bytes, "levels\\forest"},
    {"TabAndLineBreak", "a\tb\nc", NameTarget::Bytes, "$'a\\tb\\nc'"},
    {"TitleEscapeSequence", "\x1b]0;owned\x07x", NameTarget::Bytes, "$'\\x1b]0;owned\\x07x'"},
    {"ZeroByte", std::string("a\0b", 3), NameTarget::Bytes, "$'a\\x00b'"},
    {"BackslashAndQuoteInAQuotedName", "\\'\r", NameTarget::Bytes, "$'\\\\\\'\\r'"},
    {"NameThatLooksQuoted", "$'x'", NameTarget::Bytes, "$'$\\'x\\''"},
    {"HighBytesRawToAPipe", "caf\xe9\x9b", NameTarget::Bytes, "caf\xe9\x9b"},
    {"Latin1OnATerminal", "caf\xe9", NameTarget::Terminal, "caf\xc3\xa9"},
    {"C1ControlOnATerminal",
     "a\x9b"
     "2J",
     NameTarget::Terminal, "$'a\\x9b2J'"},
    {"DeleteByte", "\x7f", NameTarget::Terminal, "$'\\x7f'"},
    // A console window is given the bytes and shows them as Latin-1 itself.
    {"Latin1ToAConsoleAsBytes", "caf\xe9", NameTarget::Console, "caf\xe9"},
    {"C1ControlOnAConsole", "a\x9b", NameTarget::Console, "$'a\\x9b'"},
};

class QuoteNameTest : public ::testing::TestWithParam<QuoteCase> {};

TEST_P(QuoteNameTest, WritesTheNameSafely) {
  const QuoteCase& c = GetParam();
  EXPECT_EQ(QuoteName(c.name, c.target), c.expected);
  if (c.target == NameTarget::Bytes) {
    EXPECT_EQ(UnquoteName(c.expected), c.name);
  }
}

INSTANTIATE_TEST_SUITE_P(Names, QuoteNameTest, ::testing::ValuesIn(kQuoteCases),
                         [](const ::testing::TestParamInfo<QuoteCase>& info) {
                           return std::string(info.param.label);
                         });

TEST(QuoteName, EveryNameComesBackAndNoControlByteGetsThrough) {
  std::mt19937 random(7);
  std::uniform_int_distribution<int> length(0, 12);
  std::uniform_int_distribution<int> byte(0, 255);
  for (int round = 0; round < 20000; ++round) {
    std::string name;
    for (int i = length(random); i > 0; --i) name += static_cast<char>(byte(random));
    if (round % 3 == 0) name = "$'" + name;
    std::string quoted = QuoteName(name, NameTarget::Bytes);
    ASSERT_EQ(UnquoteName(quoted), name) << quoted;
    for (char c : quoted) {
      auto b = static_cast<unsigned char>(c);
      ASSERT_TRUE(b >= 0x20 && b != 0x7F) << quoted;
    }
    for (char c : QuoteName(name, NameTarget::Terminal)) {
      auto b = static_cast<unsigned char>(c);
      // In UTF-8 a byte from 0x80 to 0x9F is a continuation byte, never a
      // C1 control on its own; what matters is that the one-byte controls
      // never appear.
      ASSERT_TRUE(b >= 0x20 && b != 0x7F);
    }
  }
}

}  // namespace
}  // namespace brindle::cli
