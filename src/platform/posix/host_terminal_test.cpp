// host_terminal_test.cpp -- Terminal detection and the fatal-signal handler, checked in child processes.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "platform/host.h"

namespace tarvel {
namespace {

struct ChildResult {
  int Status = -1;
  std::string Output;
};

/// Runs `body` in a child whose standard output is a pipe; the child ends
/// with the status `body` returns (unless a signal ends it first).
ChildResult RunInChild(const std::function<int()>& body) {
  int fds[2];
  if (pipe(fds) != 0) return {};
  pid_t pid = fork();
  if (pid == 0) {
    dup2(fds[1], 1);
    close(fds[0]);
    close(fds[1]);
    _exit(body());
  }
  close(fds[1]);
  ChildResult result;
  char buffer[256];
  ssize_t n;
  while ((n = read(fds[0], buffer, sizeof buffer)) > 0) result.Output.append(buffer, size_t(n));
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  result.Status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return result;
}

TEST(InstallSignalHandlers, FatalSignalsRestoreAndEndWith216) {
  for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGSEGV, SIGABRT}) {
    ChildResult result = RunInChild([sig] {
      InstallSignalHandlers("first");
      SetSignalRestoreBytes("\x1b[0m\x1b[?25h");
      WriteConsoleBytes("screen;");
      raise(sig);
      return 0;
    });
    EXPECT_EQ(216, result.Status) << sig;
    EXPECT_EQ("screen;\x1b[0m\x1b[?25h", result.Output) << sig;
  }
}

TEST(InstallSignalHandlers, BrokenPipeIsAnErrorNotAnEnd) {
  ChildResult result = RunInChild([] {
    InstallSignalHandlers("");
    int fds[2];
    if (pipe(fds) != 0) return 1;
    close(fds[0]);
    ssize_t n = write(fds[1], "x", 1);
    return n < 0 ? 3 : 4;
  });
  EXPECT_EQ(3, result.Status);
}

TEST(OutputIsTerminal, PipesAndNoColor) {
  ChildResult result = RunInChild([] {
    int rows = -1, columns = -1;
    TerminalSize(rows, columns);
    setenv("NO_COLOR", "1", 1);
    bool disabled = ColourDisabled();
    setenv("NO_COLOR", "", 1);
    bool empty_disables = ColourDisabled();
    unsetenv("NO_COLOR");
    bool unset_disables = ColourDisabled();
    return (OutputIsTerminal() ? 1 : 0) | (rows != 0 || columns != 0 ? 2 : 0) | (disabled ? 0 : 4) |
           (empty_disables ? 8 : 0) | (unset_disables ? 16 : 0);
  });
  EXPECT_EQ(0, result.Status);
}

}  // namespace
}  // namespace tarvel
