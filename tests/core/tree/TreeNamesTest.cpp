// The names a mounted archive shows: escapes for names a folder cannot hold,
// numbers for names that collide, and the way back to the original name.

#include <gtest/gtest.h>

#include "archive/tree/TreeNames.h"

namespace brindle::cli {
namespace {

using namespace std::string_literals;

TEST(MountNames, EscapesOnlyWhatAFolderCannotHoldAndReadsBack) {
  struct Case {
    std::string name;
    std::string shown;
  };
  const Case cases[] = {
      {"README.TXT", "README.TXT"},
      {"a\\b:c", "a\\b:c"},  // legal here, though extract refuses them
      {"\xE9t\xE9", "\xE9t\xE9"},
      {"a/b", "a%2Fb"},
      {"/", "%2F"},
      {"nul\0byte"s, "nul%00byte"},
      {"50%", "50%25"},
      {"%2F", "%252F"},
      {".", "%2E"},
      {"..", "%2E%2E"},
      {"...", "..."},
      {".hidden", ".hidden"},
      {"", "%"},
      {"%", "%25"},
      {"FILE~1", "FILE~1"},
      {"x%~2", "x%25~2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(EscapedName(c.name), c.shown);
    EXPECT_EQ(UnescapedName(c.shown), (OriginalName{c.name, 1}));
    for (int n : {2, 3, 12}) {
      std::string duplicate = DuplicateName(c.shown, n);
      EXPECT_EQ(UnescapedName(duplicate), (OriginalName{c.name, n})) << duplicate;
    }
  }
}

TEST(MountNames, TextsNoNameIsShownAsAreNotReadBack) {
  for (std::string text : {"%2f", "%41", "%", "%~2", "a%~1", "a%~02", "a%~", "a%~x", "a%4", "a%G0",
                           "", "a/b", "%2E%2Ex", "."}) {
    if (text == "%") continue;  // the empty name
    EXPECT_FALSE(UnescapedName(text).has_value()) << text;
  }
}

}  // namespace
}  // namespace brindle::cli
