// Names between the system's UTF-16 and the bytes the core keeps.

#include "archive/platform/WideNames.h"

#include <gtest/gtest.h>

#include <string>

namespace brindle {
namespace {

// A path the user typed goes through no code page: characters above U+00FF
// show in a message as UTF-8.
TEST(UserPaths, MessagesShowCharactersAboveLatin1InUtf8) {
  const std::u16string typed = u"caf\u00e9 \u20ac \U0001F600";
  EXPECT_EQ(TypedCharactersInUtf8(BytesFromWide(typed)), "caf\xE9 \xE2\x82\xAC \xF0\x9F\x98\x80");
  // A zero byte that begins no such character stays as it is.
  const std::string zeros("a\0\0A", 4);
  EXPECT_EQ(TypedCharactersInUtf8(zeros), zeros);
}

}  // namespace
}  // namespace brindle
