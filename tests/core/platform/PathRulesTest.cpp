// The system's own answers about names: which two names a folder takes for
// one file, and so where a run's outputs collide.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "archive/output/OutputClaims.h"
#include "archive/platform/PathRules.h"
#include "support/Platform.h"

namespace brindle {
namespace {

using testing::OnWindows;

// On Windows without regard to case (A-Z and the Latin-1 capitals, but not
// the multiplication sign), elsewhere never.
TEST(FolderNameKey, FoldsCaseOnlyWhereFoldersDo) {
  struct Case {
    std::string a, b;
    bool sameOnWindows;
  } pairs[] = {{"README.TXT", "readme.txt", true},
               {"Data", "DATA", true},
               {"\xC9T\xC9", "\xE9t\xE9", true},
               {"\xD7", "\xF7", false},
               {"a", "b", false}};
  for (const Case& pair : pairs) {
    EXPECT_EQ(FolderNameKey(pair.a) == FolderNameKey(pair.b), OnWindows && pair.sameOnWindows)
        << pair.a;
  }
}

// The claims of a run follow the same folding: two cases of one name
// collide in one folder only where the folder takes them for one file.
TEST(FolderNameKey, DecidesWhichClaimsCollide) {
  std::vector<Collision> collisions;
  OutputClaims claims(CollisionRule::Number,
                      [&](const Collision& collision) { collisions.push_back(collision); });
  const auto folder = claims.ClaimFolder({"Data"});
  ASSERT_TRUE(folder);
  EXPECT_EQ(claims.ClaimFile(*folder, "README.TXT"), "README.TXT");
  EXPECT_EQ(claims.ClaimFile(*folder, "readme.txt"), OnWindows ? "readme.txt~2" : "readme.txt");
  const auto again = claims.ClaimFolder({"DATA"});
  ASSERT_TRUE(again);
  EXPECT_EQ(*again, std::vector<std::string>{OnWindows ? "DATA~2" : "DATA"});
  EXPECT_EQ(collisions.size(), OnWindows ? 2u : 0u);
}

}  // namespace
}  // namespace brindle
