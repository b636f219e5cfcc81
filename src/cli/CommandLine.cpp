#include "CommandLine.h"

#include <cerrno>
#include <cstdio>
#include <exception>
#include <functional>
#include <iostream>
#include <string>

#include <CLI/CLI.hpp>

#include "Commands.h"
#ifdef BRINDLE_HAVE_FUSE
#include "MountCommand.h"
#endif

namespace brindle::cli {
namespace {

const char* const kProgramUsage = "brindle-cli (dirs | list | extract | verify) ARCHIVE ...";
const char* const kDirsUsage = "brindle-cli dirs ARCHIVE [--json]";
const char* const kListUsage = "brindle-cli list ARCHIVE [DIR] [--json]";
const char* const kExtractUsage =
    "brindle-cli extract ARCHIVE DIR [NAME...] -o FOLDER\n"
    "       brindle-cli extract ARCHIVE --all -o FOLDER";
const char* const kVerifyUsage = "brindle-cli verify ARCHIVE";
const char* const kMountUsage = "brindle-cli mount ARCHIVE MOUNTPOINT [-f]";

// Wrong usage: a short message, the usage line of the command and where the
// help is, on standard error.
int UsageError(const std::string& message, const std::string& usage, const std::string& help) {
  std::cerr << "brindle-cli: " << message << "\n"
            << "Usage: " << usage << "\n"
            << "Try '" << help << " --help' for more.\n";
  return kExitUsage;
}

// Runs one command, reporting a failure with the place it struck.
int RunReported(const std::string& archive, const std::function<int(Whereabouts&)>& command) {
  Whereabouts where(archive);
  int status;
  try {
    status = command(where);
  } catch (const Failure& failure) {
    std::fflush(stdout);
    std::cerr << where.FailureLine(failure.what()) << "\n";
    status = kExitFailure;
  } catch (const std::bad_alloc&) {
    std::fflush(stdout);
    std::cerr << where.FailureLine("Out of memory") << "\n";
    status = kExitFailure;
  } catch (const std::exception& unexpected) {
    std::fflush(stdout);
    std::cerr << where.FailureLine(std::string("Internal error: ") + unexpected.what()) << "\n";
    status = kExitFailure;
  }
  // Output that could not be written is a failure too (a full disk, a
  // closed pipe); the archive is not to blame for it.
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    std::cerr << "brindle-cli: standard output: " << IoFailureText(errno) << "\n";
    status = kExitFailure;
  }
  return status;
}

}  // namespace

int Main(int argc, char** argv) {
  CLI::App app{
      "Lists, extracts and verifies the DAT archives of Dunmarrow 1.\n"
      "Directories are numbered from 0 in archive order and named as the windowed program's "
      "tree shows them (A to Z lower-cased). Names are printed as the bytes they are.",
      "brindle-cli"};
  app.require_subcommand(1);
  app.footer(
      "Exit status: 0 when done (for verify: every entry sound), 1 after a failure or when "
      "verify finds damage, 2 for wrong usage.\n");

  DirsOptions dirs;
  CLI::App* dirsCommand =
      app.add_subcommand("dirs", "One line per directory: number, name, entry count.");
  dirsCommand->add_option("ARCHIVE", dirs.archive, "The DAT archive")->required();
  dirsCommand->add_flag("--json", dirs.json, "Print JSON instead of lines");

  ListOptions list;
  CLI::App* listCommand = app.add_subcommand(
      "list",
      "The entries of one directory, or of every directory: name, type, offset (hexadecimal) "
      "and size, as the windowed program's extended list shows them. Listing every directory, "
      "each line begins with the directory's name.");
  listCommand->add_option("ARCHIVE", list.archive, "The DAT archive")->required();
  listCommand->add_option("DIR", list.directory,
                          "The directory, by number or by name; every directory when left out");
  listCommand->add_flag("--json", list.json,
                        "Print JSON; a name that is not valid UTF-8 comes as its Latin-1 reading "
                        "with its bytes in hexadecimal in name_bytes");

  ExtractOptions extract;
  CLI::App* extractCommand = app.add_subcommand(
      "extract",
      "Writes the entries of DIR flat into FOLDER (only the NAMEs given, if any), or with --all "
      "every directory into a subfolder of FOLDER named after it, with '\\' as a folder "
      "separator. An entry or directory name that would not stay inside FOLDER, or an output "
      "path over 254 bytes, stops the extraction. Existing files are replaced.");
  extractCommand->add_option("ARCHIVE", extract.archive, "The DAT archive")->required();
  extractCommand->add_option("DIR", extract.directory, "The directory, by number or by name");
  extractCommand->add_option("NAME", extract.names, "Entries to extract (default: all)");
  extractCommand->add_flag("--all", extract.all, "Extract every directory into its subfolder");
  extractCommand->add_option("-o,--output", extract.folder, "The folder to write into")->required();

  VerifyOptions verify;
  CLI::App* verifyCommand = app.add_subcommand(
      "verify",
      "Decodes every entry without writing anything and reports each damaged one; exit status 0 "
      "only when every entry is sound.");
  verifyCommand->add_option("ARCHIVE", verify.archive, "The DAT archive")->required();

#ifdef BRINDLE_HAVE_FUSE
  MountOptions mount;
  CLI::App* mountCommand = app.add_subcommand(
      "mount",
      "Shows the archive as a read-only folder at MOUNTPOINT (FUSE), laid out as extract --all "
      "lays it out; names a folder cannot hold are escaped. Runs in the background unless -f; "
      "end it with 'fusermount3 -u MOUNTPOINT' (or Ctrl-C with -f).");
  mountCommand->add_option("ARCHIVE", mount.archive, "The DAT archive")->required();
  mountCommand->add_option("MOUNTPOINT", mount.mountPoint, "An existing folder")->required();
  mountCommand->add_flag("-f,--foreground", mount.foreground,
                         "Stay in the foreground, reporting on standard error");
#endif

  struct Command {
    CLI::App* app;
    const char* usage;
  };
  const Command commands[] = {
      {dirsCommand, kDirsUsage},       {listCommand, kListUsage},
      {extractCommand, kExtractUsage}, {verifyCommand, kVerifyUsage},
#ifdef BRINDLE_HAVE_FUSE
      {mountCommand, kMountUsage},
#endif
  };
  auto usageOf = [&](std::string& usage, std::string& help) {
    usage = kProgramUsage;
    help = "brindle-cli";
    for (const Command& command : commands) {
      if (command.app->parsed()) {
        usage = command.usage;
        help = "brindle-cli " + command.app->get_name();
      }
    }
  };

  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& request) {
    return app.exit(request);
  } catch (const CLI::CallForAllHelp& request) {
    return app.exit(request);
  } catch (const CLI::ParseError& error) {
    std::string usage, help;
    usageOf(usage, help);
    bool anyCommand = help != "brindle-cli";
    if (!anyCommand && argc > 1) {
      // CLI11 would only say that a command is required.
      std::string kind = argv[1][0] == '-' ? "option" : "command";
      return UsageError("unknown " + kind + " \"" + argv[1] + "\"", usage, help);
    }
    return UsageError(error.what(), usage, help);
  }

  std::string usage, help;
  usageOf(usage, help);
  if (extractCommand->parsed()) {
    if (extract.all && !extract.directory.empty()) {
      return UsageError("--all takes no DIR or NAME", usage, help);
    }
    if (!extract.all && extract.directory.empty()) {
      return UsageError("give a DIR or --all", usage, help);
    }
    return RunReported(extract.archive,
                       [&](Whereabouts& where) { return RunExtract(extract, where); });
  }
#ifdef BRINDLE_HAVE_FUSE
  if (mountCommand->parsed()) {
    return RunReported(mount.archive, [&](Whereabouts& where) { return RunMount(mount, where); });
  }
#endif
  if (dirsCommand->parsed()) {
    return RunReported(dirs.archive, [&](Whereabouts& where) { return RunDirs(dirs, where); });
  }
  if (listCommand->parsed()) {
    return RunReported(list.archive, [&](Whereabouts& where) { return RunList(list, where); });
  }
  return RunReported(verify.archive, [&](Whereabouts& where) { return RunVerify(verify, where); });
}

}  // namespace brindle::cli
