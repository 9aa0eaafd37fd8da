// test_support.cpp -- Scratch trees and runs of the real binary for tests.
#include "test_support.h"

#include "console/screen.h"
#include "driver/exit_procedure.h"
#include "listing/area_parts.h"
#include "render/line_writers.h"
#include "render/templates.h"
#include "util/config_record.h"
#include "util/run_state.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <stdexcept>

// POSIX leaves the declaration of this variable to the program. It is a null-ended array of
// NAME=value strings, which StartWithErrorPipe copies for the child.
extern char** environ;

namespace tarvel::testing {

namespace fs = std::filesystem;

// The process id, a counter and a random number make up the name. create_directory returns false
// when the folder already exists, so the loop tries further names until it has made a new one
// itself.
ScratchDir::ScratchDir() {
  static std::atomic<int> counter{0};
  std::random_device rd;
  for (;;) {
    fs::path p = fs::temp_directory_path() /
                 ("tarvel-test-" + std::to_string(getpid()) + "-" + std::to_string(counter++) + "-" +
                  std::to_string(rd() % 100000));
    std::error_code ec;
    if (fs::create_directory(p, ec)) {
      // Resolving symbolic links makes the path equal to what a child sees as its working
      // directory.
      path_ = fs::canonical(p);
      return;
    }
  }
}

// The error_code form reports failure without throwing, which a destructor must not do.
ScratchDir::~ScratchDir() {
  std::error_code ec;
  fs::remove_all(path_, ec);
}

// The argument has to be relative: joining an absolute path would replace the scratch root.
std::string ScratchDir::operator/(std::string_view relative) const {
  return (path_ / fs::path(relative)).string();
}

// Missing parent folders are made and an existing file is replaced. Binary mode stores the bytes
// unchanged, CR LF included.
void ScratchDir::Write(std::string_view relative, std::string_view bytes) const {
  fs::path p = path_ / fs::path(relative);
  fs::create_directories(p.parent_path());
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), std::streamsize(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + p.string());
}

void ScratchDir::MakeDir(std::string_view relative) const {
  fs::create_directories(path_ / fs::path(relative));
}

// A file that cannot be opened gives an empty string, just as an empty file does; use PathExists
// to tell them apart.
std::string ReadFileBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// symlink_status does not follow links, so a link whose target is gone still counts as existing.
bool PathExists(const fs::path& path) {
  std::error_code ec;
  return fs::exists(fs::symlink_status(path, ec));
}

// Takes the time as local time and sets both the access and the modification time, with no
// fraction of a second.
void SetFileTime(const fs::path& path, int year, int month, int day, int hour, int minute,
                 int second) {
  std::tm tm{};
  // struct tm counts years from 1900 and months from 0, so March 1995 is stored as 95 and 2.
  tm.tm_year = year - 1900;
  tm.tm_mon = month - 1;
  tm.tm_mday = day;
  tm.tm_hour = hour;
  tm.tm_min = minute;
  tm.tm_sec = second;
  // A value of -1 lets mktime work out whether daylight saving time applies on that date.
  tm.tm_isdst = -1;
  time_t t = mktime(&tm);
  struct timespec times[2] = {{t, 0}, {t, 0}};
  if (utimensat(AT_FDCWD, path.c_str(), times, 0) != 0)
    throw std::runtime_error("cannot set time of " + path.string());
}

BackgroundRun StartTarvelBinary(const fs::path& cwd, const std::vector<std::string>& args,
                                const std::map<std::string, std::string>& env) {
  return StartProgram(TARVEL_BINARY, cwd, args, env);
}

namespace {

/// Starts a program with standard output on the run's pipe and standard
/// error there too, or on `error_fds[1]` when given.
BackgroundRun StartWithErrorPipe(const std::string& program, const fs::path& cwd,
                                 const std::vector<std::string>& args,
                                 const std::map<std::string, std::string>& env, const int* error_fds) {
  // The child's environment starts as a copy of this process's, and the map lets `env` override it
  // by name. Splitting at the first '=' keeps later ones as part of the value.
  std::map<std::string, std::string> vars;
  for (char** e = environ; *e; ++e) {
    std::string s(*e);
    size_t eq = s.find('=');
    if (eq != std::string::npos) vars[s.substr(0, eq)] = s.substr(eq + 1);
  }
  // A run that names no state folder keeps its state in the build tree,
  // never in the user's own state folder: one folder per working directory,
  // so tests running at the same time never wait for each other's run lock.
  if (!env.count("TARVEL_STATE_DIR") && !env.count("XDG_STATE_HOME") && !vars.count("TARVEL_STATE_DIR")) {
    // The path is made absolute and normalised before hashing, so different spellings of one
    // working directory lead to the same state folder.
    const std::string where = fs::absolute(cwd).lexically_normal().string();
    vars["XDG_STATE_HOME"] = (fs::path(TARVEL_BINARY).parent_path() / "test-state" /
                              std::to_string(std::hash<std::string>{}(where)))
                                 .string();
  }
  // An empty value removes the variable from the child's environment. Passing XDG_STATE_HOME as
  // empty thus also holds off the default above, because that test asks for the name and not the
  // value.
  for (const auto& [k, v] : env) {
    if (v.empty()) vars.erase(k); else vars[k] = v;
  }
  std::vector<std::string> env_strings;
  for (const auto& [k, v] : vars) env_strings.push_back(k + "=" + v);
  // These pointers refer into env_strings, which must be complete before they are taken and stay
  // alive until execve. The same holds for argv and argv_strings below.
  std::vector<char*> envp;
  for (auto& s : env_strings) envp.push_back(s.data());
  envp.push_back(nullptr);
  std::vector<std::string> argv_strings{program};
  argv_strings.insert(argv_strings.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& s : argv_strings) argv.push_back(s.data());
  argv.push_back(nullptr);

  // Close-on-exec, so that a run started later does not hold this run's
  // pipe open (its end would never be seen).
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
  // All strings and arrays are built before the fork, so the child makes nothing but plain system
  // calls. That matters when other threads of the test process may hold the allocator's lock at
  // this moment.
  pid_t pid = fork();
  if (pid == 0) {
    // The copies made by dup2 do not inherit close-on-exec, so descriptors 1 and 2 stay open in
    // the new program while the originals are closed.
    dup2(fds[1], 1);
    dup2(error_fds ? error_fds[1] : fds[1], 2);
    close(fds[0]);
    close(fds[1]);
    // The caller's error pipe was made without close-on-exec, so its two descriptors have to be
    // closed by hand here.
    if (error_fds) {
      close(error_fds[0]);
      close(error_fds[1]);
    }
    // With /dev/null as standard input, a program that asks for a key or a line gets end of file
    // instead of waiting on the terminal.
    int devnull = open("/dev/null", O_RDONLY);
    if (devnull >= 0) dup2(devnull, 0);
    // 127 is the shell's code for a command that could not be run. _exit skips the exit handlers
    // and buffers copied from the test process.
    if (chdir(cwd.c_str()) != 0) _exit(127);
    execve(argv[0], argv.data(), envp.data());
    _exit(127);
  }
  // If the parent kept this write end open, reading the pipe would not reach its end after the
  // child has exited.
  close(fds[1]);
  BackgroundRun run;
  run.Pid = pid;
  run.OutputFd = fds[0];
  return run;
}

}  // namespace

BackgroundRun StartProgram(const std::string& program, const fs::path& cwd, const std::vector<std::string>& args,
                           const std::map<std::string, std::string>& env) {
  return StartWithErrorPipe(program, cwd, args, env, nullptr);
}

// The moved-from object gives up the process and the pipe, so its destructor does not kill a run
// that now belongs to the new object.
BackgroundRun::BackgroundRun(BackgroundRun&& other) noexcept : Pid(other.Pid), OutputFd(other.OutputFd) {
  other.Pid = -1;
  other.OutputFd = -1;
}

// A run that was not waited for is killed first, so that Wait cannot block on it. Wait then closes
// the pipe and reaps the process.
BackgroundRun::~BackgroundRun() {
  if (Pid > 0) {
    kill(Pid, SIGKILL);
    Wait();
  }
}

// Returns once the text has appeared, the time is up or the pipe has ended, and hands back all
// output so far; the caller checks which it was. The search covers the whole of Output, so text
// split over two reads is found.
std::string BackgroundRun::ReadUntil(std::string_view text, int timeout_ms) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  while (Output.find(text) == std::string::npos && OutputFd >= 0) {
    // The remaining time is worked out anew on each turn, so the limit covers the whole call.
    // Leaving at zero or below also keeps a negative timeout from poll, which would wait without
    // end.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    struct pollfd p {OutputFd, POLLIN, 0};
    if (poll(&p, 1, int(left.count())) <= 0) break;
    char buf[4096];
    ssize_t n = read(OutputFd, buf, sizeof buf);
    if (n <= 0) break;
    Output.append(buf, size_t(n));
  }
  return Output;
}

// The pipe is drained before waitpid, because a child with more output than the pipe holds would
// block on writing and not exit. The result includes what ReadUntil has already collected.
RunResult BackgroundRun::Wait() {
  RunResult result;
  if (OutputFd >= 0) {
    char buf[65536];
    ssize_t n;
    while ((n = read(OutputFd, buf, sizeof buf)) > 0) Output.append(buf, size_t(n));
    close(OutputFd);
    OutputFd = -1;
  }
  result.Output = Output;
  if (Pid > 0) {
    int status = 0;
    waitpid(Pid, &status, 0);
    // Death by a signal becomes 128 plus its number, as in a shell: SIGKILL, number 9, gives 137.
    result.Status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    // Marks the process as reaped, so a second call or the destructor does not wait for it or
    // signal a process id that may be in use again.
    Pid = -1;
  }
  return result;
}

RunResult RunTarvelBinary(const fs::path& cwd, const std::vector<std::string>& args,
                          const std::map<std::string, std::string>& env) {
  return StartTarvelBinary(cwd, args, env).Wait();
}

// Reads both pipes side by side with poll. Emptying one after the other could hang, with the child
// blocked on the full pipe that nobody is reading.
RunResult RunTarvelBinaryApart(const fs::path& cwd, const std::vector<std::string>& args,
                               const std::map<std::string, std::string>& env) {
  // Standard error goes to a pipe of its own; the run's output pipe keeps
  // standard output alone.
  int err_fds[2];
  if (pipe(err_fds) != 0) throw std::runtime_error("pipe");
  BackgroundRun run = StartWithErrorPipe(TARVEL_BINARY, cwd, args, env, err_fds);
  // Once this copy is closed, the child's exit ends the error pipe.
  close(err_fds[1]);
  RunResult result;
  char buf[65536];
  struct pollfd polls[2] = {{run.OutputFd, POLLIN, 0}, {err_fds[0], POLLIN, 0}};
  std::string* into[2] = {&result.Stdout, &result.Stderr};
  for (int open_count = 2; open_count > 0;) {
    if (poll(polls, 2, -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    for (int i = 0; i < 2; ++i) {
      // An entry with descriptor -1 is ignored by poll. A closed pipe sets revents as well, so its
      // end is noticed by the read below returning 0.
      if (polls[i].fd < 0 || polls[i].revents == 0) continue;
      ssize_t n = read(polls[i].fd, buf, sizeof buf);
      if (n > 0) {
        into[i]->append(buf, size_t(n));
      } else {
        polls[i].fd = -1;
        --open_count;
      }
    }
  }
  close(err_fds[0]);
  // Both streams have ended by now, so Wait finds nothing more to read; it closes the output pipe
  // and supplies the exit status.
  result.Status = run.Wait().Status;
  // Output holds all of standard output followed by all of standard error, not the order in which
  // they were written.
  result.Output = result.Stdout + result.Stderr;
  return result;
}

RunResult RunProgram(const std::string& program, const fs::path& cwd, const std::vector<std::string>& args,
                     const std::map<std::string, std::string>& env) {
  return StartProgram(program, cwd, args, env).Wait();
}

// Returns the first match among the four folders that this user may execute, or an empty string
// when there is none.
std::string SystemTool(const std::string& name) {
  for (const char* dir : {"/usr/bin", "/bin", "/usr/sbin", "/sbin"}) {
    fs::path p = fs::path(dir) / name;
    if (access(p.c_str(), X_OK) == 0) return p.string();
  }
  return {};
}

// Limits file size for this process and the programs it starts. SIGXFSZ is ignored, which also
// carries over through exec, so a write past the limit fails with an error instead of killing the
// writer.
FileSizeLimit::FileSizeLimit(uint64_t bytes) {
  getrlimit(RLIMIT_FSIZE, &old_);
  old_handler_ = signal(SIGXFSZ, SIG_IGN);
  rlimit limit = old_;
  // Lowering the soft limit alone lets the destructor raise it again without special rights.
  limit.rlim_cur = bytes;
  setrlimit(RLIMIT_FSIZE, &limit);
}

FileSizeLimit::~FileSizeLimit() {
  setrlimit(RLIMIT_FSIZE, &old_);
  signal(SIGXFSZ, old_handler_);
}

// Gives the four process-wide records their default values, so a test that calls program code
// directly does not see what an earlier one left behind.
void ResetRunGlobals() {
  Config = ConfigRecord{};
  Derived = ConfigCompanions{};
  tarvel::Run = RunState{};
  Exit = ExitState{};
}

// Turns the RunEnded exception into a value that a test can compare. A normal return gives a
// default EndedWith, and other exceptions pass through.
EndedWith EndOf(const std::function<void()>& operation) {
  try {
    operation();
  } catch (const RunEnded& ended) {
    return EndedWith{ended.Code, ended.OsError};
  }
  return {};
}

// Saves the old value as a copy, because setenv may invalidate the pointer from getenv. `had_`
// tells a variable that was unset from one that was empty. A null `value` removes the variable for
// the lifetime of the object.
ScopedEnv::ScopedEnv(const char* name, const char* value) : name_(name) {
  if (const char* old = getenv(name)) {
    had_ = true;
    old_ = old;
  }
  if (value) setenv(name, value, 1); else unsetenv(name);
}

ScopedEnv::~ScopedEnv() {
  if (had_) setenv(name_.c_str(), old_.c_str(), 1); else unsetenv(name_.c_str());
}

ConsoleCaptureReset::~ConsoleCaptureReset() { SetupConsoleMode(ConsoleMode{}, nullptr); }

// The last line gets its CR LF too, and an empty list gives an empty string.
std::string CrLf(const std::vector<std::string>& lines) {
  std::string s;
  for (const auto& l : lines) s += l + "\r\n";
  return s;
}

// Accepts LF and CR LF. A closing line break adds no empty line at the end, but empty lines in
// between are kept: "a\r\n\r\nb" gives "a", "" and "b".
std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
    start = end + 1;
  }
  return lines;
}

std::vector<std::string> LinesStartingWith(const std::string& text, std::string_view prefix) {
  std::vector<std::string> out;
  for (const std::string& line : SplitLines(text))
    if (line.compare(0, prefix.size(), prefix) == 0) out.push_back(line);
  return out;
}

// Writes the low byte first, so 0x0102 becomes the bytes 02 01.
std::string Words(std::initializer_list<uint16_t> words) {
  std::string out;
  for (uint16_t w : words) {
    out += char(w & 0xFF);
    out += char(w >> 8);
  }
  return out;
}

// Prints the low 32 bits as eight digits, from the highest four bits down; 31 becomes 0000001f.
// Bits above those are dropped.
std::string Hex8(uint64_t value, bool upper) {
  const char* digits = upper ? "0123456789ABCDEF" : "0123456789abcdef";
  std::string out;
  for (int shift = 28; shift >= 0; shift -= 4) out += digits[(value >> shift) & 15];
  return out;
}

// Node 1 of net 280 in zone 2 reads 2:280/1, or 2:280/1.0 with `always_point`. A point other than
// 0 is shown in either case.
std::string FidoAddressText(const FidoAddress& a, bool always_point) {
  std::string text = std::to_string(a.zone) + ":" + std::to_string(a.net) + "/" + std::to_string(a.node);
  if (always_point || a.point != 0) text += "." + std::to_string(a.point);
  return text;
}

// Builds the expected 58-byte packet header. The month is stored counting from 0, so March goes in
// as 2.
std::string PacketHeader(const FidoAddress& from, const FidoAddress& to, int y, int mo, int d, int h, int mi, int s) {
  std::string out = Words({from.node, to.node, uint16_t(y), uint16_t(mo - 1), uint16_t(d), uint16_t(h), uint16_t(mi),
                           uint16_t(s), 0, 2, from.net, to.net});
  // The length is passed explicitly because these literals contain NUL bytes, at which a plain
  // conversion would stop.
  out += std::string("\x00\x01", 2);  // product code low byte, revision major
  out += std::string(8, '\0');        // password
  out += Words({from.zone, to.zone, 0});
  out += std::string("\x00\x01", 2);  // capability word, byte-swapped
  out += std::string("\x00\x00", 2);  // product code high byte, revision minor
  out += std::string("\x01\x00", 2);  // capability word
  out += Words({from.zone, to.zone, from.point, to.point});
  out += std::string("\x01\x00\x00\x00", 4);  // product data
  return out;
}

// Builds the expected start of a packed message: seven words, four NUL-ended texts and then the
// control lines. Adding '\0' as a character is what puts the NUL into the string.
std::string MessageHeader(const Announcement& a, int part, int64_t serial) {
  std::string out = Words({2, a.from.node, a.to.node, a.from.net, a.to.net, 0, 0});
  out += a.fido_date + '\0' + a.to_name + '\0' + a.from_name + '\0' + a.subject + " (Part " + std::to_string(part) + ")" +
         '\0';
  // A message with an area tag opens with an AREA line. One without gets an INTL line instead,
  // destination before origin, and FMPT or TOPT only for a point other than 0.
  if (!a.area_tag.empty()) {
    out += "AREA:" + a.area_tag + "\r";
  } else {
    // INTL names nodes only; the points follow in FMPT and TOPT.
    const FidoAddress to_node{a.to.zone, a.to.net, a.to.node, 0}, from_node{a.from.zone, a.from.net, a.from.node, 0};
    out += "\x01INTL " + FidoAddressText(to_node, false) + " " + FidoAddressText(from_node, false) + "\r";
    if (a.from.point) out += "\x01FMPT " + std::to_string(a.from.point) + "\r";
    if (a.to.point) out += "\x01TOPT " + std::to_string(a.to.point) + "\r";
  }
  // The address here carries its point even when it is 0, unlike the one in the origin line, and
  // the serial follows as eight lower-case hex digits.
  out += "\x01MSGID: " + FidoAddressText(a.from, true) + " " + Hex8(uint64_t(serial), false) + "\r";
  out += "\x01PID: Tarvel 2.00b8\r";
  return out;
}

std::string OriginLine(const Announcement& a) {
  return " * Origin: " + a.origin + " (" + FidoAddressText(a.from, false) + ")\r";
}

// An empty result means that the data folder is not there. The error_code form of is_directory
// reports that without throwing.
std::string RealDataDir() {
  fs::path p = fs::path(TARVEL_SOURCE_DIR).parent_path() / "shared" / "realdata";
  std::error_code ec;
  return fs::is_directory(p, ec) ? p.string() : std::string();
}

}  // namespace tarvel::testing
