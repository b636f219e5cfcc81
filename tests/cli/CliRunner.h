#pragma once

// Running brindle-cli as a user would: as its own process, with its output
// captured, either through pipes or on a pseudo-terminal.

#include <string>
#include <vector>

namespace brindle::testing {

struct CliRun {
  int status = -1;  // the exit status; -1 when the program did not exit
  std::string out;  // standard output
  std::string err;  // standard error
};

// True when the program under test is the Windows build, run through wine.
#ifdef BRINDLE_CLI_ON_WINDOWS
inline constexpr bool CliOnWindows = true;
#else
inline constexpr bool CliOnWindows = false;
#endif

// Runs brindle-cli with args; standard output and error are pipes.
CliRun RunCli(const std::vector<std::string>& args);

// Runs brindle-cli with args on a pseudo-terminal: standard error (and
// output) are a terminal. Everything the program wrote is in out.
CliRun RunCliInTerminal(const std::vector<std::string>& args);

}  // namespace brindle::testing
