// The names one run writes into its output folder: a second file of one
// name, a second directory in one folder, a file and a folder of one name,
// and a name that reaches an earlier file under another name are each a
// collision, settled by the run's rule and reported.

#include "archive/output/OutputClaims.h"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace brindle {
namespace {

using Parts = std::vector<std::string>;

// A collision in one line: "PATH as WRITTEN[ skipped] file|folder over
// file|folder EARLIER".
std::string Describe(const Collision& c) {
  return c.path + " as " + c.writtenAs + (c.skipped ? " skipped" : "") +
         (c.folder ? " folder" : " file") + " over " + (c.earlierFile ? "file " : "folder ") +
         c.earlier;
}

struct Claiming {
  explicit Claiming(CollisionRule rule)
      : claims(rule, [this](const Collision& c) { seen.push_back(Describe(c)); }) {}
  std::string File(const Parts& folder, const std::string& name) {
    return claims.ClaimFile(folder, name).value_or("(skipped)");
  }
  std::string Folder(const Parts& parts) {
    const std::optional<Parts> claimed = claims.ClaimFolder(parts);
    if (!claimed) return "(skipped)";
    return RelativePath(Parts(claimed->begin(), claimed->end() - 1), claimed->back());
  }
  std::vector<std::string> seen;
  OutputClaims claims;
};

using Texts = std::vector<std::string>;

TEST(OutputClaims, NamesThatDifferOrLieInOtherFoldersNeverCollide) {
  Claiming run(CollisionRule::Fail);
  EXPECT_EQ(run.File({}, "a.txt"), "a.txt");
  EXPECT_EQ(run.File({}, "b.txt"), "b.txt");
  EXPECT_EQ(run.File({"d"}, "a.txt"), "a.txt");
  EXPECT_EQ(run.File({"d", "e"}, "a.txt"), "a.txt");
  EXPECT_EQ(run.File({}, "a.txt~2"), "a.txt~2");
  // Folders above a directory's home are shared by the directories below.
  EXPECT_EQ(run.Folder({"d", "e"}), "d/e");
  EXPECT_EQ(run.Folder({"d"}), "d");
  EXPECT_EQ(run.Folder({"d", "f"}), "d/f");
  EXPECT_EQ(run.seen, Texts{});
}

TEST(OutputClaims, EachRuleSettlesALaterFileOfTheSameName) {
  struct Case {
    CollisionRule rule;
    Texts written;
    Texts reported;
  };
  const Case cases[] = {
      {CollisionRule::Replace,
       {"a.txt", "a.txt", "a.txt"},
       {"d/a.txt as d/a.txt file over file d/a.txt", "d/a.txt as d/a.txt file over file d/a.txt"}},
      {CollisionRule::Skip,
       {"a.txt", "(skipped)", "(skipped)"},
       {"d/a.txt as d/a.txt skipped file over file d/a.txt",
        "d/a.txt as d/a.txt skipped file over file d/a.txt"}},
      // The numbers go on past every name the run has taken, also the one
      // an entry of its own was called.
      {CollisionRule::Number,
       {"a.txt", "a.txt~3", "a.txt~4"},
       {"d/a.txt as d/a.txt~3 file over file d/a.txt",
        "d/a.txt as d/a.txt~4 file over file d/a.txt"}},
  };
  for (const Case& c : cases) {
    Claiming run(c.rule);
    Texts written;
    EXPECT_EQ(run.File({"d"}, "a.txt~2"), "a.txt~2");
    for (int i = 0; i < 3; ++i) written.push_back(run.File({"d"}, "a.txt"));
    EXPECT_EQ(written, c.written) << static_cast<int>(c.rule);
    EXPECT_EQ(run.seen, c.reported) << static_cast<int>(c.rule);
  }
}

// Fail: the report throws, and the run ends at the first collision.
TEST(OutputClaims, FailStopsAtTheFirstCollision) {
  OutputClaims claims(CollisionRule::Fail, [](const Collision& c) {
    throw std::runtime_error("collision at " + c.path + " over " + c.earlier);
  });
  ASSERT_TRUE(claims.ClaimFolder({"maps"}));
  ASSERT_TRUE(claims.ClaimFile({"maps"}, "town"));
  try {
    claims.ClaimFile({"maps"}, "town");
    FAIL() << "no collision";
  } catch (const std::runtime_error& error) {
    EXPECT_STREQ(error.what(), "collision at maps/town over maps/town");
  }
  EXPECT_THROW(claims.ClaimFolder({"maps"}), std::runtime_error);
}

// A file and a folder of one name cannot both stand in a folder, whichever
// comes first; and two directories cannot share one home.
TEST(OutputClaims, AFileAndAFolderOfOneNameCollide) {
  {
    Claiming run(CollisionRule::Number);
    EXPECT_EQ(run.File({}, "x"), "x");
    EXPECT_EQ(run.Folder({"x", "y"}), "x~2/y");
    EXPECT_EQ(run.seen, Texts{"x as x~2 folder over file x"});
  }
  {
    Claiming run(CollisionRule::Skip);
    EXPECT_EQ(run.File({"a"}, "x"), "x");
    EXPECT_EQ(run.Folder({"a", "x", "y"}), "(skipped)");
    EXPECT_EQ(run.seen, Texts{"a/x as a/x skipped folder over file a/x"});
  }
  {
    Claiming run(CollisionRule::Number);
    EXPECT_EQ(run.Folder({"x", "y"}), "x/y");
    EXPECT_EQ(run.File({}, "x"), "x~2");
    EXPECT_EQ(run.seen, Texts{"x as x~2 file over folder x"});
  }
  {
    Claiming run(CollisionRule::Replace);
    EXPECT_EQ(run.Folder({"x", "y"}), "x/y");
    EXPECT_EQ(run.Folder({"x", "y"}), "x/y");
    EXPECT_EQ(run.seen, Texts{"x/y as x/y folder over folder x/y"});
  }
}

// A directory numbered away from a taken folder gets its files there, and
// they collide with nothing in the folder it was numbered away from.
TEST(OutputClaims, ANumberedFolderIsAFolderOfItsOwn) {
  Claiming run(CollisionRule::Number);
  EXPECT_EQ(run.Folder({"maps"}), "maps");
  EXPECT_EQ(run.File({"maps"}, "town"), "town");
  EXPECT_EQ(run.Folder({"maps"}), "maps~2");
  EXPECT_EQ(run.File({"maps~2"}, "town"), "town");
  EXPECT_EQ(run.File({"maps"}, "town"), "town~2");
  EXPECT_EQ(run.seen, (Texts{"maps as maps~2 folder over folder maps",
                             "maps/town as maps/town~2 file over file maps/town"}));
}

// A name claimed without collision that turns out, once written, to reach a
// file written earlier under another name (a short alias): claimed again,
// it is a collision with that file, settled by the same rule.
TEST(OutputClaims, AnAliasClaimedAgainCollidesWithTheFileItReaches) {
  struct Case {
    CollisionRule rule;
    const char* written;
    const char* reported;
  };
  const Case cases[] = {
      {CollisionRule::Replace, "LONGFI~1.TXT",
       "d/LONGFI~1.TXT as d/LONGFI~1.TXT file over file d/LongFileName.txt"},
      {CollisionRule::Skip, "(skipped)",
       "d/LONGFI~1.TXT as d/LONGFI~1.TXT skipped file over file d/LongFileName.txt"},
      {CollisionRule::Number, "LONGFI~1.TXT~2",
       "d/LONGFI~1.TXT as d/LONGFI~1.TXT~2 file over file d/LongFileName.txt"},
  };
  for (const Case& c : cases) {
    Claiming run(c.rule);
    ASSERT_EQ(run.File({"d"}, "LongFileName.txt"), "LongFileName.txt");
    ASSERT_EQ(run.File({"d"}, "LONGFI~1.TXT"), "LONGFI~1.TXT");
    ASSERT_TRUE(run.seen.empty());
    const std::string written =
        run.claims.ClaimAgainAsAlias({"d"}, "LONGFI~1.TXT", "d/LongFileName.txt")
            .value_or("(skipped)");
    EXPECT_EQ(written, c.written);
    EXPECT_EQ(run.seen, Texts{c.reported});
    // What the alias claim wrote is taken from then on.
    if (c.rule == CollisionRule::Number) {
      EXPECT_EQ(run.File({"d"}, "LONGFI~1.TXT~2"), "LONGFI~1.TXT~2~2");
    }
  }
}

}  // namespace
}  // namespace brindle
