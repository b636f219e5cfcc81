/*
 * Runs the command-line program as a child process and hands back what it wrote together with its
 * exit status. Argv builds the argument array for both runners; RunCli then spawns the program on
 * two pipes, while RunCliInTerminal forks it onto a pseudo-terminal. Both read until the output
 * ends and only then call ExitStatus, because a child blocked on a full pipe or terminal would
 * never exit to be waited for. Failures of the system calls they check surface as
 * std::runtime_error.
 */
#include "cli/CliRunner.h"

#include <poll.h>
#include <pty.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

extern char** environ;

namespace brindle::testing {
namespace {

// The result borrows its pointers from args and from the static strings here, so args must stay
// alive and unchanged while the array is in use. The closing null is the end mark that exec and
// posix_spawn look for.
std::vector<char*> Argv(const std::vector<std::string>& args) {
  static std::string program = BRINDLE_CLI_PATH;
#ifdef BRINDLE_CLI_EMULATOR
  // The Windows program, through wine.
  static std::string emulator = BRINDLE_CLI_EMULATOR;
  std::vector<char*> argv{emulator.data(), program.data()};
#else
  std::vector<char*> argv{program.data()};
#endif
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  return argv;
}

int ExitStatus(pid_t pid) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) throw std::runtime_error("waitpid failed");
  }
  // A program killed by a signal has no exit code and yields -1.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Pipe ends that close themselves.
struct Pipe {
  int read = -1;
  int write = -1;
  Pipe() {
    int ends[2];
    if (::pipe(ends) != 0) throw std::runtime_error("pipe failed");
    read = ends[0];
    write = ends[1];
  }
  ~Pipe() {
    if (read >= 0) ::close(read);
    if (write >= 0) ::close(write);
  }
};

}  // namespace

CliRun RunCli(const std::vector<std::string>& args) {
  Pipe out, err;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out.write, STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, err.write, STDERR_FILENO);
  posix_spawn_file_actions_addclose(&actions, out.read);
  posix_spawn_file_actions_addclose(&actions, err.read);
  std::vector<char*> argv = Argv(args);
  pid_t pid;
  int spawned = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) throw std::runtime_error("cannot start " + std::string(argv[0]));
  ::close(out.write);
  ::close(err.write);
  // The parent's write ends had to be closed, or read would never see the end of the output; -1
  // keeps ~Pipe from closing them twice.
  out.write = err.write = -1;

  // Both pipes are drained together, so that neither can fill and stall
  // the program.
  CliRun run;
  pollfd fds[2] = {{out.read, POLLIN, 0}, {err.read, POLLIN, 0}};
  std::string* texts[2] = {&run.out, &run.err};
  int open = 2;
  while (open > 0) {
    if (::poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      throw std::runtime_error("poll failed");
    }
    for (int i = 0; i < 2; ++i) {
      // A hang-up also sets revents, so the read below gets to see the end of the stream.
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      char chunk[65536];
      ssize_t n = ::read(fds[i].fd, chunk, sizeof chunk);
      if (n > 0) {
        texts[i]->append(chunk, static_cast<std::size_t>(n));
      } else if (n == 0 || errno != EINTR) {
        // poll skips negative descriptors, so the finished stream drops out while the other goes
        // on; Pipe still holds the real descriptor and closes it.
        fds[i].fd = -1;
        --open;
      }
    }
  }
  run.status = ExitStatus(pid);
  return run;
}

CliRun RunCliInTerminal(const std::vector<std::string>& args) {
  std::vector<char*> argv = Argv(args);
  int terminal = -1;
  pid_t pid = ::forkpty(&terminal, nullptr, nullptr, nullptr);
  if (pid < 0) throw std::runtime_error("forkpty failed");
  // The child leaves through _exit if execv fails, so it never returns into the test program or
  // runs its exit handlers.
  if (pid == 0) {
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  CliRun run;
  char chunk[4096];
  while (true) {
    ssize_t n = ::read(terminal, chunk, sizeof chunk);
    if (n > 0) {
      run.out.append(chunk, static_cast<std::size_t>(n));
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      break;  // EIO once the program has closed its side
    }
  }
  ::close(terminal);
  run.status = ExitStatus(pid);
  return run;
}

}  // namespace brindle::testing
