// Folder paths as the windows take them apart. On Windows a character above
// U+00FF travels as a zero byte and its two UTF-16 bytes, which can look
// like a separator ('\' is 0x5C, '/' is 0x2F) or a zero: it must be taken as
// one character of a name, never as a place to split.

#include <gtest/gtest.h>

#include <string>

#include "archive/platform/WideNames.h"
#include "ui/logic/FolderPaths.h"

namespace brindle::ui::logic {
namespace {

#ifdef _WIN32
std::string PathBytes(const std::u16string& text) {
  return BytesFromWide(text);
}
#endif

TEST(FolderPaths, SplitOnlyAtSeparatorsAndTakeWideCharactersWhole) {
#ifdef _WIN32
  // U+5C2F is 00 5C 2F: a backslash and a slash in disguise.
  const std::string disguised = PathBytes(u"C:\\a\u5C2F");
  EXPECT_EQ(NextSeparator(disguised, 3), disguised.size());
  EXPECT_FALSE(EndsWithSeparator(disguised));
  EXPECT_TRUE(EndsWithSeparator(PathBytes(u"C:\\a\u5C2F\\")));
  EXPECT_FALSE(HasSeparatorOrStrayZero(PathBytes(u"\u0414\u0432\u0430\u20AC")));
  EXPECT_FALSE(HasSeparatorOrStrayZero(PathBytes(u"\u5C2F\u0100")));
  EXPECT_TRUE(HasSeparatorOrStrayZero(std::string("ab\0", 3)));
  EXPECT_TRUE(HasSeparatorOrStrayZero(PathBytes(u"a\u5C2F\\b")));
  EXPECT_EQ(ChildFolder(disguised, "x"), disguised + "\\x");
#else
  EXPECT_EQ(NextSeparator("/home/user", 1), 5u);
  EXPECT_TRUE(EndsWithSeparator("/"));
  EXPECT_FALSE(EndsWithSeparator("/home"));
  EXPECT_TRUE(HasSeparatorOrStrayZero(std::string("a\0b", 3)));
  EXPECT_TRUE(HasSeparatorOrStrayZero("a/b"));
  EXPECT_FALSE(HasSeparatorOrStrayZero("caf\xC3\xA9"));
#endif
}

}  // namespace
}  // namespace brindle::ui::logic
