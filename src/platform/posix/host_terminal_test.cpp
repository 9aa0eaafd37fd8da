// host_terminal_test.cpp -- Terminal detection and the fatal-signal handler, checked in child processes.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "platform/host.h"
#include "test_support.h"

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

// A crash ends with 216; an operator's stop with 128 + the signal's number.
// Each writes the bytes set for its kind, and either removes the working
// files the run still had.
TEST(InstallSignalHandlers, SignalsRemoveWorkingFilesRestoreAndEnd) {
  struct Case {
    int sig;
    SignalEnd kind;
    int status;
  } cases[] = {{SIGINT, SignalEnd::Interrupt, 130}, {SIGTERM, SignalEnd::Terminate, 143},
               {SIGHUP, SignalEnd::HangUp, 129},    {SIGSEGV, SignalEnd::Crash, 216},
               {SIGABRT, SignalEnd::Crash, 216}};
  for (const Case& c : cases) {
    testing::ScratchDir dir;
    const std::string working = dir / "ALL.A$$";
    const std::string kept = dir / "ALL.LST";
    ChildResult result = RunInChild([&] {
      InstallSignalHandlers("first");
      SetSignalRestoreBytes("crash", SignalEnd::Crash);
      SetSignalRestoreBytes("stop", c.kind == SignalEnd::Crash ? SignalEnd::Terminate : c.kind);
      HostFile file;
      if (OpenHostFile(working, OpenMode::CreateNew, file) != 0) return 1;
      if (OpenHostFile(kept, OpenMode::Create, file) != 0) return 1;
      WriteConsoleBytes("screen;");
      raise(c.sig);
      return 0;
    });
    EXPECT_EQ(c.status, result.Status) << c.sig;
    EXPECT_EQ(std::string("screen;") + (c.kind == SignalEnd::Crash ? "crash" : "stop"), result.Output) << c.sig;
    EXPECT_FALSE(testing::PathExists(working)) << c.sig;
    EXPECT_TRUE(testing::PathExists(kept)) << c.sig;
    EXPECT_EQ(c.status, SignalEndStatus(c.kind));
  }
  EXPECT_EQ("Run interrupted by signal SIGTERM", SignalEndText(SignalEnd::Terminate));
  EXPECT_EQ("Run interrupted by signal SIGHUP", SignalEndText(SignalEnd::HangUp));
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
