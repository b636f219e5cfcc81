// The command line itself: wrong usage exits 2 with a short usage line,
// --help works on the program and on every command.

#include <gtest/gtest.h>

#include "BrindleVersion.h"
#include "cli/CliFiles.h"
#include "cli/CliRunner.h"
#include "support/ArchiveWriter.h"

namespace brindle::testing {
namespace {

// Both texts leave out their prefixes: the test puts "brindle-cli: " before message and "Usage: "
// before usage.
struct UsageCase {
  std::vector<std::string> args;
  std::string message;  // the first line on standard error
  std::string usage;    // the usage line that follows
};

// Each case is run as a separate process and must fail with status 2, nothing on standard output,
// and both expected lines on standard error.
TEST(Usage, WrongUsageExitsTwoWithAShortUsageLine) {
  TempDir work;
  // A real archive is written so that the cases naming it can fail only over their arguments, not
  // over a file that is absent.
  ArchiveWriter writer;
  writer.Add({"Dir", {TestEntry::Plain("A", BytesOf("a"))}});
  std::string archive = PutArchive(work, writer);
  std::string out = (work / "out").string();
#ifdef BRINDLE_HAVE_FUSE
  // The program's usage line lists mount only in builds with FUSE, so the expected text follows
  // the same switch.
  const std::string program =
      "brindle-cli (dirs | list | extract | verify | repack | pack | diff | apply | mount) ...";
#else
  const std::string program =
      "brindle-cli (dirs | list | extract | verify | repack | pack | diff | apply) ...";
#endif
  const std::string extract = "brindle-cli extract ARCHIVE DIR [NAME...] -o FOLDER";
  // Errors met before a command is recognised expect the program's usage line; once a command is
  // known, its own line is expected. For example, "unpack" gives the program line, while "dirs"
  // without an archive gives the dirs line.
  const std::vector<UsageCase> cases = {
      {{}, "A subcommand is required", program},
      {{"unpack", archive}, "unknown command \"unpack\"", program},
      {{"--verbose"}, "unknown option \"--verbose\"", program},
      {{"dirs"}, "ARCHIVE is required", "brindle-cli dirs ARCHIVE [--json]"},
      {{"dirs", archive, "extra"},
       "The following argument was not expected: extra",
       "brindle-cli dirs ARCHIVE [--json]"},
      {{"list", "--jsn", archive},
       "The following argument was not expected: --jsn",
       "brindle-cli list ARCHIVE [DIR] [--json]"},
      {{"extract", archive, "0"}, "--output is required", extract},
      {{"extract", archive, "-o", out}, "give a DIR or --all", extract},
      {{"extract", archive, "0", "--all", "-o", out}, "--all takes no DIR or NAME", extract},
      {{"extract", archive, "0", "-o"}, "--output: 1 required TEXT missing", extract},
      {{"verify"}, "ARCHIVE is required", "brindle-cli verify ARCHIVE"},
      {{"verify", archive, archive},
       "The following argument was not expected: " + archive,
       "brindle-cli verify ARCHIVE"},
  };
  for (const UsageCase& c : cases) {
    // The first case has no arguments, so reading args[0] for the label would be out of range.
    std::string shown = c.args.empty() ? "(none)" : c.args[0];
    CliRun run = RunCli(c.args);
    EXPECT_EQ(run.status, 2) << shown;
    EXPECT_EQ(run.out, "") << shown;
    // The first line is compared whole, so extra words in it fail the test as well.
    EXPECT_EQ(run.err.substr(0, run.err.find('\n')), "brindle-cli: " + c.message) << run.err;
    // The line breaks on both sides pin the whole usage line and place it after the first line.
    EXPECT_NE(run.err.find("\nUsage: " + c.usage + "\n"), std::string::npos) << run.err;
  }
  // Two of the extract cases pass this folder to -o, so one check after the loop covers both.
  EXPECT_FALSE(std::filesystem::exists(out)) << "wrong usage must not start the command";
}

// Help is a success: status 0, the text on standard output and nothing on standard error. Only a
// telling fragment is looked for, so the rest of the wording may change. The "x.dat" case shows
// that --help wins even though the required --output is not given and the test makes no such file.
TEST(Usage, HelpOnTheProgramAndOnEveryCommand) {
  struct HelpCase {
    std::vector<std::string> args;
    std::string mentions;
  };
  for (const HelpCase& c : std::vector<HelpCase>{
           {{"--help"}, "Subcommands:"},
           {{"-h"}, "Exit status: 0 when done"},
           {{"dirs", "--help"}, "Usage: brindle-cli dirs [OPTIONS] ARCHIVE"},
           {{"list", "--help"}, "--json"},
           {{"extract", "--help"}, "--all"},
           {{"extract", "x.dat", "--help"}, "-o,--output TEXT REQUIRED"},
           {{"verify", "--help"}, "Usage: brindle-cli verify [OPTIONS] ARCHIVE"},
       }) {
    CliRun run = RunCli(c.args);
    EXPECT_EQ(run.status, 0) << c.args[0];
    EXPECT_EQ(run.err, "");
    EXPECT_NE(run.out.find(c.mentions), std::string::npos) << run.out;
  }
}

// The output is compared whole, so --version may print nothing beyond the name, the version and
// one line break.
TEST(Usage, VersionIsTheProjectsVersion) {
  CliRun run = RunCli({"--version"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, std::string("brindle-cli ") + BrindleVersion + "\n");
  EXPECT_EQ(run.err, "");
}

}  // namespace
}  // namespace brindle::testing
