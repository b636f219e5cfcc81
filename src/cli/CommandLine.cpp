/*
 * Turns an argument list into one run of one subcommand and an exit status. Main registers the
 * subcommands with CLI11 through the Add functions, which bind the options to structs in Main's
 * frame and hand back a Command record. After a good parse the record whose parser was used runs
 * its function. The commands run inside RunReported, which turns a thrown exception into a line on
 * standard error and status 1; wrong usage ends in UsageError and status 2. Parsers and stored
 * lambdas refer to the option structs, so those have to live until the command has returned.
 */
#include "cli/CommandLine.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <exception>
#include <functional>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include <unistd.h>

#include <CLI/CLI.hpp>

#include "BrindleVersion.h"
#include "archive/format/ChunkFormat.h"
#include "cli/Commands.h"
#include "cli/NameQuoting.h"
#include "cli/TextOutput.h"
#ifdef BRINDLE_HAVE_FUSE
#include "cli/MountCommand.h"
#endif

namespace brindle::cli {
namespace {

#ifdef BRINDLE_HAVE_FUSE
// ParseFailure shows this line when no subcommand was recognised, so the list has to match what
// Main registers. It has two variants because mount is registered only in a build with
// BRINDLE_HAVE_FUSE; a new command goes into both.
const char* const kProgramUsage =
    "brindle-cli (dirs | list | extract | verify | repack | pack | diff | apply | mount) ...";
#else
const char* const kProgramUsage =
    "brindle-cli (dirs | list | extract | verify | repack | pack | diff | apply) ...";
#endif
const char* const kDirsUsage = "brindle-cli dirs ARCHIVE [--json]";
const char* const kListUsage = "brindle-cli list ARCHIVE [DIR] [--json]";
// The second form starts with seven spaces, the width of "Usage: " that UsageError puts before the
// first, so both forms line up.
const char* const kExtractUsage =
    "brindle-cli extract ARCHIVE DIR [NAME...] -o FOLDER\n"
    "       brindle-cli extract ARCHIVE --all -o FOLDER";
const char* const kVerifyUsage = "brindle-cli verify ARCHIVE";
const char* const kRepackUsage =
    "brindle-cli repack ARCHIVE FOLDER -o NEW.DAT [--remove DIR/NAME]... [OPTIONS]";
const char* const kPackUsage = "brindle-cli pack FOLDER -o NEW.DAT [OPTIONS]";
const char* const kDiffUsage =
    "brindle-cli diff OLD.DAT NEW.DAT [--all] [--verbose] [--json] [-o MOD.DAT [--force]]";
const char* const kApplyUsage =
    "brindle-cli apply GAME.DAT MOD.DAT [MOD.DAT...] -o NEW.DAT [--on-conflict=fail] [--dry-run] "
    "[--keep-layout] [--force]";
const char* const kMountUsage = "brindle-cli mount ARCHIVE MOUNTPOINT [-f]";

// Wrong usage: a short message, the usage line of the command and where the
// help is, on standard error.
int UsageError(const std::string& message, const std::string& usage, const std::string& help) {
  // The message can quote words from the command line, so it goes through WithTypedPaths for the
  // stream it will appear on; the usage and help texts are the program's own and are added as they
  // stand.
  PrintError("brindle-cli: " + WithTypedPaths(message, NameTargetOf(STDERR_FILENO)) + "\n" +
             "Usage: " + usage + "\n" + "Try '" + help + " --help' for more.\n");
  return kExitUsage;
}

// Runs one command, reporting a failure with the place it struck.
int RunReported(const std::string& archive, const std::function<int(Whereabouts&)>& command) {
  // Made outside the try so that the handlers below can still ask it for the failure line after
  // the command has been unwound.
  Whereabouts where(archive);
  int status;
  try {
    status = command(where);
  } catch (const Failure& failure) {
    // Standard output is buffered: without this flush, lines the command had already printed could
    // appear after the error when both streams go to one terminal or file.
    std::fflush(stdout);
    PrintError(where.FailureLine(failure) + "\n");
    status = kExitFailure;
  } catch (const std::bad_alloc&) {
    std::fflush(stdout);
    // std::bad_alloc is itself a std::exception, so this handler has to stand before the general
    // one, or running out of memory would be reported as an internal error.
    PrintError(where.FailureLine("Out of memory") + "\n");
    status = kExitFailure;
  } catch (const std::exception& unexpected) {
    std::fflush(stdout);
    PrintError(where.FailureLine(std::string("Internal error: ") + unexpected.what()) + "\n");
    status = kExitFailure;
  }
  // Output that could not be written is a failure too (a full disk, a
  // closed pipe); the archive is not to blame for it.
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    PrintError(std::string("brindle-cli: standard output: ") + IoFailureText(errno) + "\n");
    // This overrides the command's own result: a listing that returned 0 but met a full disk ends
    // with 1. The stream's error flag stays set after a failed write, so a loss in the middle of
    // the run counts even when the last flush has nothing left to write.
    status = kExitFailure;
  }
  return status;
}

// A subcommand as the program knows it: its parser, its usage line, and
// what it runs once its arguments have been parsed.
struct Command {
  // Owned by the parser that created it, so the pointer is good as long as Main's program object
  // lives.
  CLI::App* app = nullptr;
  const char* usage = nullptr;
  // Receives the record it is stored in, because the lambda is built before the record exists and
  // needs usage and Help() for its own usage errors.
  std::function<int(const Command&)> run;

  // For extract this gives "brindle-cli extract", which UsageError completes to "Try 'brindle-cli
  // extract --help' for more."
  std::string Help() const { return "brindle-cli " + app->get_name(); }
};

// A command that runs run(options, where), its failures reported against
// the file that options.*subject names.
template <typename Options>
Command Reported(CLI::App* app, const char* usage, Options& options, std::string Options::*subject,
                 int (*run)(const Options&, Whereabouts&)) {
  // The options are captured by reference because they are still unfilled here; parsing fills them
  // later. The member pointer and the function are captured by value, since they are parameters
  // that end with this call. The subject is looked up when the command runs, by which time the
  // archive's name is known.
  return {app, usage, [&options, subject, run](const Command&) {
            return RunReported(options.*subject,
                               [&](Whereabouts& where) { return run(options, where); });
          }};
}

Command AddDirs(CLI::App& program, DirsOptions& options) {
  CLI::App* app =
      program.add_subcommand("dirs", "One line per directory: number, name, entry count.");
  // CLI11 writes the parsed value straight into the struct. A missing ARCHIVE is a parse error, so
  // RunDirs is not reached without one.
  app->add_option("ARCHIVE", options.archive, "The DAT archive")->required();
  app->add_flag("--json", options.json, "Print JSON instead of lines");
  return Reported(app, kDirsUsage, options, &DirsOptions::archive, RunDirs);
}

Command AddList(CLI::App& program, ListOptions& options) {
  CLI::App* app = program.add_subcommand(
      "list",
      "The entries of one directory, or of every directory: name, type, offset (hexadecimal) "
      "and size, as the windowed program's extended list shows them. Listing every directory, "
      "each line begins with the directory's name.");
  app->add_option("ARCHIVE", options.archive, "The DAT archive")->required();
  app->add_option("DIR", options.directory,
                  "The directory, by number or by name; every directory when left out");
  app->add_flag("--json", options.json,
                "Print JSON; a name that is not valid UTF-8 comes as its Latin-1 reading "
                "with its bytes in hexadecimal in name_bytes");
  return Reported(app, kListUsage, options, &ListOptions::archive, RunList);
}

Command AddExtract(CLI::App& program, ExtractOptions& options) {
  CLI::App* app = program.add_subcommand(
      "extract",
      "Writes the entries of DIR flat into FOLDER (only the NAMEs given, if any), or with --all "
      "every directory into a subfolder of FOLDER named after it, with '\\' as a folder "
      "separator. An entry or directory name that would not stay inside FOLDER, or an output "
      "path over 254 bytes, stops the extraction. Each file is written under a temporary name and "
      "put in place only when whole, so a failing entry leaves an existing file as it was. "
      "Nothing is written when the entries declare more bytes than the folder has free.");
  app->add_option("ARCHIVE", options.archive, "The DAT archive")->required();
  // Not required for the parser, since --all goes without it; the lambda below checks that one of
  // the two was given.
  app->add_option("DIR", options.directory, "The directory, by number or by name");
  // Takes the words left after ARCHIVE and DIR: "extract A.DAT 3 X Y -o out" gives directory "3"
  // and the names X and Y.
  app->add_option("NAME", options.names, "Entries to extract (default: all)");
  app->add_flag("--all", options.all, "Extract every directory into its subfolder");
  app->add_option("-o,--output", options.folder, "The folder to write into")->required();
  // The transformer swaps the word for its enum value before it is stored; a word outside the map
  // is a parse error with status 2. Without the option the struct's own default, Replace, stays.
  app->add_option("--on-collision", options.onCollision,
                  "When an entry or folder has the name of one written before in this run: "
                  "replace it (the default; a warning line each, exit status 1), skip the later "
                  "one, number it (NAME~2, NAME~3, ...), or fail before writing anything")
      ->transform(CLI::CheckedTransformer(
          std::map<std::string, CollisionRule>{{"replace", CollisionRule::Replace},
                                               {"skip", CollisionRule::Skip},
                                               {"number", CollisionRule::Number},
                                               {"fail", CollisionRule::Fail}}));
  app->add_flag("--keep-partial", options.keepPartial,
                "Keep the bytes of an entry that fails part-way as NAME.partial");
  app->add_flag("--allow-shared", options.allowShared,
                "Write entries that declare more than 9 times the archive's size (only entries "
                "sharing their data can)");
  // Built by hand and not with Reported, because the rule between DIR and --all has to be checked
  // first. A breach returns status 2 before the archive is touched.
  return {app, kExtractUsage, [&options](const Command& self) {
            if (options.all && !options.directory.empty()) {
              // Positional words fill ARCHIVE, then DIR, then NAME, so the first name typed along
              // with --all lands in directory. That is why testing directory covers the names as
              // well.
              return UsageError("--all takes no DIR or NAME", self.usage, self.Help());
            }
            // A DIR given as an empty string counts as left out.
            if (!options.all && options.directory.empty()) {
              return UsageError("give a DIR or --all", self.usage, self.Help());
            }
            // Capturing by reference is enough for the inner lambda, as RunReported calls it
            // before returning.
            return RunReported(options.archive,
                               [&](Whereabouts& where) { return RunExtract(options, where); });
          }};
}

Command AddVerify(CLI::App& program, VerifyOptions& options) {
  CLI::App* app = program.add_subcommand(
      "verify",
      "Decodes every entry without writing anything and reports each damaged one; exit status 0 "
      "only when every entry is sound.");
  app->add_option("ARCHIVE", options.archive, "The DAT archive")->required();
  return Reported(app, kVerifyUsage, options, &VerifyOptions::archive, RunVerify);
}

// The options repack and pack share: how new data is stored, and whether
// an existing output may be replaced.
void AddWriteOptions(CLI::App& app, RebuildOptions& options) {
  app.add_option("-o,--output", options.output, "The new archive to write")->required();
  // The transformer keeps its own copy of the map, so this local may end with the function while
  // the parser lives on.
  const std::map<std::string, CompressionLevel> levels = {{"fast", CompressionLevel::Fast},
                                                          {"default", CompressionLevel::Default},
                                                          {"best", CompressionLevel::Best}};
  // option_text replaces the value hint that CLI11 would otherwise build for the help from the
  // map.
  app.add_option("--level", options.encoding.level,
                 "LZSS compression: fast, default or best (the smallest the format allows)")
      ->transform(CLI::CheckedTransformer(levels))
      ->option_text("fast|default|best");
  // Both bounds are allowed values; 0 or kMaxChunkSize + 1 stops at parsing with status 2. Range
  // takes one type for both bounds, hence the explicit std::size_t.
  app.add_option("--chunk-size", options.encoding.chunkSize,
                 "Decoded bytes per LZSS chunk of a new entry (default 16384)")
      ->check(CLI::Range(std::size_t{1}, kMaxChunkSize));
  // "--jobs 0" is refused and does not mean one thread per core; that default comes from leaving
  // the option out.
  app.add_option("--jobs", options.encoding.jobs,
                 "Threads that compress chunks (default: one per core); the output is the same "
                 "for any number")
      ->check(CLI::Range(1, 4096));
  app.add_flag("--plain", options.plain, "Store new entries plain instead of LZSS");
  app.add_flag("--force", options.force, "Replace NEW.DAT if it exists");
}

Command AddRepack(CLI::App& program, RebuildOptions& options) {
  CLI::App* app = program.add_subcommand(
      "repack",
      "Writes NEW.DAT: ARCHIVE's directories and entries in their order, with the files of "
      "FOLDER (laid out as extract --all writes it) put back: an entry whose file differs is "
      "re-encoded in its own type, a file that is no entry is added at the end of its "
      "directory, a new subfolder becomes a new directory; every other entry's stored bytes "
      "are copied as they are. Prints one line per entry: ACTION, directory, name, size, "
      "stored bytes.");
  app->add_option("ARCHIVE", options.archive, "The DAT archive to start from")->required();
  app->add_option("FOLDER", options.folder, "The folder of files")->required();
  app->add_option("--remove", options.removals,
                  "Leave the entry DIR/NAME out (repeatable); DIR/#N names the entry by its "
                  "number in the directory, from 1, whatever its name holds ('/' too); a NAME "
                  "that begins with '#' is written with one more (DIR/##1 is the entry \"#1\")");
  AddWriteOptions(*app, options);
  // Added here and not in AddWriteOptions, because pack starts from no archive whose layout could
  // be kept.
  app->add_flag("--keep-layout", options.keepLayout,
                "Keep ARCHIVE's layout: entries not replaced keep their Offsets and bytes, new "
                "data goes behind ARCHIVE's last byte, and only changed records and the "
                "directory blocks change");
  return Reported(app, kRepackUsage, options, &RebuildOptions::archive, RunRepack);
}

Command AddDiff(CLI::App& program, DiffOptions& options) {
  CLI::App* app = program.add_subcommand(
      "diff",
      "Compares two archives by their decoded bytes: one line per entry that differs (ACTION: "
      "added, removed or changed; directory; name; OLD size; NEW size), NEW's in its order, then "
      "OLD's removed ones, and a line of totals. Directories are matched by name as the tree "
      "shows them, entries by name as repack matches files to entries, several of one name in "
      "order. Damaged entries are reported as verify reports them. Exit status 0 when both hold "
      "the same entries and bytes, 1 when they differ or one is damaged. With -o, writes a mod: "
      "NEW's added and changed entries, copied as NEW stores them; entries NEW removes are "
      "listed as warnings and make the exit status 1.");
  app->add_option("OLD", options.old, "The archive to compare from")->required();
  app->add_option("NEW", options.now, "The archive to compare with")->required();
  app->add_flag("--all", options.all, "List the entries that are the same too");
  app->add_flag("--verbose", options.verbose, "Say how each entry is stored");
  app->add_flag("--json", options.json, "Print JSON instead of lines");
  // Not required: an empty name makes RunDiff stop after the comparison, with a status that tells
  // whether the archives are the same.
  app->add_option("-o,--output", options.mod, "Write a mod archive of the changes here");
  // Read only when a mod is written, so it changes nothing without -o.
  app->add_flag("--force", options.force, "Replace MOD.DAT if it exists");
  // Failures are reported against OLD; RunDiff itself catches a failure to load NEW and names that
  // archive instead.
  return Reported(app, kDiffUsage, options, &DiffOptions::old, RunDiff);
}

Command AddApply(CLI::App& program, ApplyOptions& options) {
  CLI::App* app = program.add_subcommand(
      "apply",
      "Writes NEW.DAT: GAME.DAT with each mod's entries in place of the entries they match, or "
      "added to their directories (a directory the game lacks is added), matched as diff "
      "matches them; everything else is copied as repack copies it. Mods apply in order: where "
      "two change one entry, the later wins and a line \"conflict\" names it. Prints one line "
      "per entry as repack does.");
  app->add_option("GAME", options.game, "The game's archive")->required();
  // The list keeps the order typed, which matters because a later mod wins over an earlier one.
  app->add_option("MOD", options.mods, "Mod archives, applied in order")->required();
  // Not required for the parser, since a dry run writes nothing; the lambda below asks for it
  // otherwise.
  app->add_option("-o,--output", options.output, "The new archive to write");
  // The word "fail" becomes true in a bool, and leaving the option out keeps false. Another word,
  // such as "--on-conflict=skip", is a parse error.
  app->add_option("--on-conflict", options.failOnConflict,
                  "fail: stop before writing when two mods change one entry")
      ->transform(CLI::CheckedTransformer(std::map<std::string, bool>{{"fail", true}}))
      ->option_text("fail");
  app->add_flag("--dry-run", options.dryRun, "Print what would change; write nothing");
  app->add_flag("--keep-layout", options.keepLayout,
                "Entries not replaced keep their Offsets and bytes; new data goes behind "
                "GAME.DAT's last byte");
  app->add_flag("--force", options.force, "Replace NEW.DAT if it exists");
  return {app, kApplyUsage, [&options](const Command& self) {
            // "apply G.DAT M.DAT" alone ends here with status 2. Giving both -o and --dry-run
            // passes.
            if (options.output.empty() && !options.dryRun) {
              return UsageError("give -o NEW.DAT (or --dry-run)", self.usage, self.Help());
            }
            return RunReported(options.game,
                               [&](Whereabouts& where) { return RunApply(options, where); });
          }};
}

Command AddPack(CLI::App& program, RebuildOptions& options) {
  CLI::App* app = program.add_subcommand(
      "pack",
      "Writes NEW.DAT from FOLDER alone: each folder below it that holds files becomes a "
      "directory (its path with '\\' between the parts), its files the entries, in byte "
      "order of their names.");
  app->add_option("FOLDER", options.folder, "The folder of files")->required();
  AddWriteOptions(*app, options);
  // There is no input archive to name, so failures are reported against the archive being written.
  return Reported(app, kPackUsage, options, &RebuildOptions::output, RunPack);
}

#ifdef BRINDLE_HAVE_FUSE
Command AddMount(CLI::App& program, MountOptions& options) {
  CLI::App* app = program.add_subcommand(
      "mount",
      "Shows the archive as a read-only folder at MOUNTPOINT (FUSE), laid out as extract --all "
      "lays it out; names a folder cannot hold are escaped. Runs in the background unless -f; "
      "end it with 'fusermount3 -u MOUNTPOINT' (or Ctrl-C with -f).");
  app->add_option("ARCHIVE", options.archive, "The DAT archive")->required();
  app->add_option("MOUNTPOINT", options.mountPoint, "An existing folder")->required();
  app->add_flag("-f,--foreground", options.foreground,
                "Stay in the foreground, reporting on standard error");
  return Reported(app, kMountUsage, options, &MountOptions::archive, RunMount);
}
#endif

// The command that was parsed, if any.
const Command* ParsedCommand(const std::vector<Command>& commands) {
  // A subcommand counts as parsed from the moment CLI11 enters it, even when its own arguments
  // then fail. ParseFailure relies on this to show that command's usage.
  for (const Command& command : commands) {
    // Points into the vector, so the result holds until commands is changed or destroyed.
    if (command.app->parsed()) return &command;
  }
  // Happens when parsing stopped before a subcommand was met, as with "brindle-cli --bogus".
  return nullptr;
}

// Arguments that do not parse: the usage of the command given, or of the
// program when none was recognised.
int ParseFailure(const CLI::ParseError& error, const Command* command,
                 const std::vector<std::string>& arguments) {
  if (command) return UsageError(error.what(), command->usage, command->Help());
  if (!arguments.empty() && !arguments.front().empty()) {
    // CLI11 would only say that a command is required.
    std::string kind = arguments.front()[0] == '-' ? "option" : "command";
    // "--bogus" is called an unknown option and "lst" an unknown command. Only the first argument
    // is looked at, since no subcommand was found to own the others.
    return UsageError("unknown " + kind + " \"" + arguments.front() + "\"", kProgramUsage,
                      "brindle-cli");
  }
  // Reached with no arguments, or with an empty first one: there is no word to quote, so CLI11's
  // message is used.
  return UsageError(error.what(), kProgramUsage, "brindle-cli");
}

}  // namespace

int Main(int argc, char** argv) {
  // Skips the program's name. With argc 0 the start stays at argv, which gives an empty list; a
  // plain argv + 1 would start behind the end.
  return Main(std::vector<std::string>(argv + std::min(argc, 1), argv + argc));
}

int Main(const std::vector<std::string>& arguments) {
  NoteTypedArguments(arguments);
  CLI::App program{
      "Lists, extracts and verifies the DAT archives of Dunmarrow 1, and writes new ones.\n"
      "Directories are numbered from 0 in archive order and named as the windowed program's "
      "tree shows them (A to Z lower-cased). Names are printed as the bytes they are.",
      "brindle-cli"};
  program.require_subcommand(1);
  // An argument such as "/games/GAME.DAT" is a path, never an option, on
  // Windows too (subcommands inherit the setting when they are added).
  program.allow_windows_style_options(false);
  // Raises CallForVersion during the parse, so "brindle-cli --version" works although a subcommand
  // is otherwise required.
  program.set_version_flag("--version", std::string("brindle-cli ") + BrindleVersion,
                           "Print the program's version and exit");
  program.footer(
      "Exit status: 0 when done (for verify: every entry sound), 1 after a failure or when "
      "verify finds damage, 2 for wrong usage.\n");

  DirsOptions dirs;
  ListOptions list;
  ExtractOptions extract;
  VerifyOptions verify;
  RebuildOptions repack;
  // A second object of the same type as repack's, so that the two parsers write into different
  // places.
  RebuildOptions pack;
  DiffOptions diff;
  ApplyOptions apply;
  // Items in braces are evaluated from left to right, so the subcommands are registered, and
  // listed by the help, in this order.
  std::vector<Command> commands = {AddDirs(program, dirs),       AddList(program, list),
                                   AddExtract(program, extract), AddVerify(program, verify),
                                   AddRepack(program, repack),   AddPack(program, pack),
                                   AddDiff(program, diff),       AddApply(program, apply)};
#ifdef BRINDLE_HAVE_FUSE
  MountOptions mount;
  commands.push_back(AddMount(program, mount));
#endif
  try {
    // CLI11 takes the arguments last first.
    std::vector<std::string> reversed(arguments.rbegin(), arguments.rend());
    // The parser uses up the vector it is given. Working on a reversed copy leaves arguments whole
    // for ParseFailure, which looks at its first word.
    program.parse(reversed);
  } catch (const CLI::CallForHelp& request) {
    // The help and version requests derive from ParseError, so their handlers have to come before
    // the one for ParseError, or asking for help would be reported as wrong usage. exit() prints
    // the text and returns 0.
    return program.exit(request);
  } catch (const CLI::CallForAllHelp& request) {
    return program.exit(request);
  } catch (const CLI::CallForVersion& request) {
    return program.exit(request);
  } catch (const CLI::ParseError& error) {
    // CLI11 has exit codes of its own for parse errors; they are not used, so that wrong usage
    // gives kExitUsage whatever its kind.
    return ParseFailure(error, ParsedCommand(commands), arguments);
  }
  // No null check is needed: the parse has returned without throwing, and require_subcommand(1)
  // makes it throw when no command was given. Relaxing that rule would make this dereference null.
  const Command& command = *ParsedCommand(commands);
  return command.run(command);
}

}  // namespace brindle::cli
