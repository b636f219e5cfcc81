// Folder paths and names as the system takes them apart. On Windows a
// character above U+00FF travels as a zero byte and its two UTF-16 bytes,
// which can look like a separator ('\' is 0x5C, '/' is 0x2F) or a zero: it
// must be taken as one character of a name, never as a place to split.

#include <gtest/gtest.h>

#include <string>

#include "archive/platform/FolderPaths.h"
#include "archive/platform/Folders.h"
#include "archive/platform/PathRules.h"
#include "archive/platform/WideNames.h"
#include "support/Platform.h"

namespace brindle {
namespace {

using testing::OnWindows;

TEST(FolderPaths, SplitOnlyAtSeparatorsAndTakeWideCharactersWhole) {
  if (OnWindows) {
    // U+5C2F is 00 5C 2F: a backslash and a slash in disguise.
    const std::string disguised = BytesFromWide(u"C:\\a\u5C2F");
    EXPECT_EQ(NextSeparator(disguised, 3), disguised.size());
    EXPECT_FALSE(EndsWithSeparator(disguised));
    EXPECT_TRUE(EndsWithSeparator(BytesFromWide(u"C:\\a\u5C2F\\")));
    EXPECT_FALSE(HasSeparatorOrStrayZero(BytesFromWide(u"\u0414\u0432\u0430\u20AC")));
    EXPECT_FALSE(HasSeparatorOrStrayZero(BytesFromWide(u"\u5C2F\u0100")));
    EXPECT_TRUE(HasSeparatorOrStrayZero(std::string("ab\0", 3)));
    EXPECT_TRUE(HasSeparatorOrStrayZero(BytesFromWide(u"a\u5C2F\\b")));
    EXPECT_EQ(ChildFolder(disguised, "x"), disguised + "\\x");
    // Nor is a folder cut inside such a character.
    EXPECT_EQ(WithoutSeparatorsAtEnd(disguised), disguised);
    EXPECT_EQ(SplitPath(disguised).name, BytesFromWide(u"a\u5C2F"));
  } else {
    EXPECT_EQ(NextSeparator("/home/user", 1), 5u);
    EXPECT_TRUE(EndsWithSeparator("/"));
    EXPECT_FALSE(EndsWithSeparator("/home"));
    EXPECT_TRUE(HasSeparatorOrStrayZero(std::string("a\0b", 3)));
    EXPECT_TRUE(HasSeparatorOrStrayZero("a/b"));
    EXPECT_FALSE(HasSeparatorOrStrayZero("a\\b"));
    EXPECT_FALSE(HasSeparatorOrStrayZero("caf\xC3\xA9"));
  }
}

TEST(FolderPaths, JoinAndRootKeepOneSeparator) {
  enum Where { Everywhere, PosixOnly, WindowsOnly };
  struct Case {
    std::string path, withoutEnd, root;
    Where where;
  } cases[] = {
      {"/", "/", "/", Everywhere},
      {"/media/usb//", "/media/usb", "/media/usb/", PosixOnly},
      {"/home", "/home", "/home/", PosixOnly},
      {"C:\\", "C:\\", "C:\\", WindowsOnly},
      {"C:\\\\", "C:\\", "C:\\", WindowsOnly},
      {"C:/games\\", "C:/games", "C:/games\\", WindowsOnly},
      {"D:\\music/", "D:\\music", "D:\\music\\", WindowsOnly},
  };
  for (const Case& c : cases) {
    if (c.where == (OnWindows ? PosixOnly : WindowsOnly)) continue;
    EXPECT_EQ(WithoutSeparatorsAtEnd(c.path), c.withoutEnd) << c.path;
    EXPECT_EQ(RootFolder(c.path), c.root) << c.path;
  }
  const std::string separator(1, PathSeparator());
  EXPECT_EQ(ChildFolder("out", "a"), "out" + separator + "a");
  EXPECT_EQ(ChildFolder("out" + separator, "a"), "out" + separator + "a");
  EXPECT_EQ(separator, OnWindows ? "\\" : "/");
}

TEST(FolderPaths, TheProcessFoldersAreAbsoluteWithoutASeparatorAtTheEnd) {
  for (const std::string& folder : {ProcessCurrentFolder(), TemporaryFolder()}) {
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(WithoutSeparatorsAtEnd(folder), folder);
    EXPECT_TRUE(OnWindows ? folder.size() >= 2 && folder[1] == ':' : folder[0] == '/') << folder;
  }
}

}  // namespace
}  // namespace brindle
