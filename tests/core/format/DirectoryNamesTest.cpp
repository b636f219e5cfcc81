// Directory names as shown: A to Z lower-cased, every other byte kept.

#include "archive/format/DirectoryNames.h"

#include <gtest/gtest.h>

namespace brindle {
namespace {

TEST(LoadIndex, LowerCasesOnlyTheLettersAToZ) {
  EXPECT_EQ(LowerCaseName("ABC\\XYZ1"), "abc\\xyz1");
  EXPECT_EQ(LowerCaseName("Mixed_Case-09 @[`{"), "mixed_case-09 @[`{");
  EXPECT_EQ(LowerCaseName("\xC9\xE9"), "\xC9\xE9");  // bytes above 127 stay as they are
}

}  // namespace
}  // namespace brindle
