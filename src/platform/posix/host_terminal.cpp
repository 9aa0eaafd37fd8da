// host_terminal.cpp -- Standard output as a terminal: detection, raw writes, size.
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/host.h"

namespace tarvel {

bool OutputIsTerminal() {
  if (!isatty(1)) return false;
  std::string term = EnvironmentValue("TERM");
  return !term.empty() && term != "dumb";
}

bool ColourDisabled() { return !EnvironmentValue("NO_COLOR").empty(); }

namespace {

// Output to a closed pipe or full disk is dropped: the screen is a courtesy,
// the outputs that matter are checked where they are written.
void WriteAllBytes(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return;
    }
    if (n == 0) return;
    bytes.remove_prefix(size_t(n));
  }
}

}  // namespace

void WriteConsoleBytes(std::string_view bytes) { WriteAllBytes(1, bytes); }

void WriteErrorBytes(std::string_view bytes) { WriteAllBytes(2, bytes); }

bool ErrorIsTerminal() { return isatty(2) != 0; }

bool ErrorGoesWithOutput() {
  struct stat out {}, err {};
  if (fstat(1, &out) != 0 || fstat(2, &err) != 0) return false;
  return out.st_dev == err.st_dev && out.st_ino == err.st_ino && out.st_rdev == err.st_rdev;
}

void TerminalSize(int& rows, int& columns) {
  rows = 0;
  columns = 0;
  struct winsize size {};
  if (ioctl(1, TIOCGWINSZ, &size) == 0) {
    rows = size.ws_row;
    columns = size.ws_col;
  }
}

}  // namespace tarvel
