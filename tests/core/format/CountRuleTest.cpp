// What a DirectoryCount makes of a file under each program's rule: the
// windows take what the gauge takes, the command line refuses every negative
// count as no archive; both refuse the rest alike.

#include <gtest/gtest.h>

#include <memory>

#include "archive/ByteSource.h"
#include "archive/format/ArchiveState.h"
#include "support/ArchiveWriter.h"
#include "support/FailureText.h"

namespace brindle {
namespace {

using testing::ArchiveWriter;
using testing::FailureText;

TEST(CountRule, DecidesWhatCountsAsAnArchive) {
  const std::string range = "Value must be between 1 and 2147483647";
  struct CountCase {
    std::int32_t count;
    std::string gauge;       // the windows' load: "(no failure)" when it loads
    std::string noNegative;  // the command line's load
  };
  const CountCase cases[] = {
      {-2147483647 - 1, "(no failure)", "Not a DAT archive: it declares -2147483648 directories"},
      {-2147483647, "(no failure)", "Not a DAT archive: it declares -2147483647 directories"},
      {-5, range, "Not a DAT archive: it declares -5 directories"},
      {2147483647, range, "Not a DAT archive: it declares 2147483647 directories (at most 10000)"},
      {10001, "Too many directories: 10001 (at most 10000)",
       "Too many directories: 10001 (at most 10000)"},
      {1, "(no failure)", "(no failure)"},
  };
  for (const CountCase& c : cases) {
    SCOPED_TRACE(c.count);
    ArchiveWriter writer;
    writer.Add({"ONE", {}});
    writer.DirectoryCount(c.count);
    for (const CountRule rule : {CountRule::Gauge, CountRule::NoNegative}) {
      ArchiveState state;
      NoProgress progress;
      NoDirectoryDisplay directories;
      const std::string failure = FailureText([&] {
        state.LoadIndex(std::make_unique<MemorySource>(writer.Build()), progress, directories,
                        rule);
      });
      EXPECT_EQ(failure, rule == CountRule::Gauge ? c.gauge : c.noNegative);
    }
  }
}

}  // namespace
}  // namespace brindle
