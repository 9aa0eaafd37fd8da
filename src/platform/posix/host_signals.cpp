// host_signals.cpp -- Fatal and stopping signals: working files removed, screen restored, process ended.
#include <signal.h>
#include <unistd.h>

#include <cstring>

#include "platform/host.h"
#include "platform/posix/host_internal.h"

namespace tarvel {

namespace {

// The handler may only touch these: fixed buffers and their lengths.
constexpr size_t kRestoreCapacity = 4096;
constexpr int kEndKinds = 4;  // SignalEnd values
char g_restore_bytes[kEndKinds][kRestoreCapacity];
volatile sig_atomic_t g_restore_length[kEndKinds] = {};

// The working files of the run, by absolute host path. A run has only a
// handful open at once (lists, part files, reports, side lists, packet);
// one that does not fit is still removed by the run's own clean-up, just
// not by a signal.
constexpr size_t kWorkingSlots = 48;
constexpr size_t kWorkingPathCapacity = 4096;
char g_working_paths[kWorkingSlots][kWorkingPathCapacity];
volatile sig_atomic_t g_working_used[kWorkingSlots] = {};

constexpr int kStopSignals[] = {SIGTERM, SIGINT, SIGHUP};
constexpr int kCrashSignals[] = {SIGQUIT, SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

int EndKindOf(int sig) {
  switch (sig) {
    case SIGTERM: return int(SignalEnd::Terminate);
    case SIGINT: return int(SignalEnd::Interrupt);
    case SIGHUP: return int(SignalEnd::HangUp);
    default: return int(SignalEnd::Crash);
  }
}

/// Blocks every handled signal for the life of the object, so that the
/// handler never sees a buffer half changed.
class SignalBlock {
 public:
  SignalBlock() {
    sigset_t block;
    sigemptyset(&block);
    for (int sig : kStopSignals) sigaddset(&block, sig);
    for (int sig : kCrashSignals) sigaddset(&block, sig);
    sigprocmask(SIG_BLOCK, &block, &previous_);
  }
  ~SignalBlock() { sigprocmask(SIG_SETMASK, &previous_, nullptr); }
  SignalBlock(const SignalBlock&) = delete;
  SignalBlock& operator=(const SignalBlock&) = delete;

 private:
  sigset_t previous_;
};

void UnlinkWorkingFiles() {
  for (size_t i = 0; i < kWorkingSlots; ++i) {
    if (!g_working_used[i]) continue;
    unlink(g_working_paths[i]);
    g_working_used[i] = 0;
  }
}

extern "C" void EndOnSignal(int sig) {
  // A stop from the operator ends the run as a failed write does: nothing
  // half written stays behind. A crash does the same; only its status differs.
  UnlinkWorkingFiles();
  const int kind = EndKindOf(sig);
  size_t length = size_t(g_restore_length[kind]);
  const char* bytes = g_restore_bytes[kind];
  while (length > 0) {
    ssize_t n = write(1, bytes, length);
    if (n <= 0) break;
    bytes += n;
    length -= size_t(n);
  }
  _exit(kind == int(SignalEnd::Crash) ? 216 : 128 + sig);
}

std::string AbsoluteHostPath(const std::string& host_path) {
  if (!host_path.empty() && host_path[0] == '/') return host_path;
  std::string cwd = CurrentDirectory('\0');
  if (host_path.empty() || host_path == ".") return cwd;
  return cwd + (cwd.ends_with("/") ? "" : "/") + (host_path.starts_with("./") ? host_path.substr(2) : host_path);
}

/// Frees every slot that holds `path`; true when one did. Signals must be
/// blocked while the slots change.
bool ReleaseWorkingSlots(const std::string& path) {
  bool found = false;
  for (size_t i = 0; i < kWorkingSlots; ++i) {
    if (g_working_used[i] && path == g_working_paths[i]) {
      g_working_used[i] = 0;
      found = true;
    }
  }
  return found;
}

}  // namespace

namespace posix {

void RememberWorkingFile(const std::string& host_path) {
  const std::string path = AbsoluteHostPath(host_path);
  if (path.size() >= kWorkingPathCapacity) return;
  SignalBlock block;
  for (size_t i = 0; i < kWorkingSlots; ++i) {
    if (g_working_used[i]) continue;
    std::memcpy(g_working_paths[i], path.c_str(), path.size() + 1);
    g_working_used[i] = 1;
    return;
  }
}

bool ForgetWorkingFile(const std::string& host_path) {
  const std::string path = AbsoluteHostPath(host_path);
  SignalBlock block;
  return ReleaseWorkingSlots(path);
}

}  // namespace posix

void RemoveWorkingFiles() {
  SignalBlock block;
  UnlinkWorkingFiles();
  posix::ForgetDirectoryCache();
  posix::NoteChangeEverywhere();
}

std::string WorkingFileHostPath(std::string_view path) {
  posix::HostPath resolved;
  if (posix::ResolvePath(path, resolved) != 0) return {};
  return AbsoluteHostPath(resolved.Path);
}

// Touches no cache unless the file is still listed, so it is safe while
// the program's static objects are being destroyed at its very end.
bool DiscardWorkingFile(const std::string& host_path) {
  {
    SignalBlock block;
    if (!ReleaseWorkingSlots(host_path)) return false;
    unlink(host_path.c_str());
  }
  posix::ForgetDirectoryListing(host_path);
  posix::NoteChangeBeside(host_path);
  return true;
}

bool IsWorkingFile(std::string_view path) {
  const std::string absolute = WorkingFileHostPath(path);
  SignalBlock block;
  for (size_t i = 0; i < kWorkingSlots; ++i) {
    if (g_working_used[i] && absolute == g_working_paths[i]) return true;
  }
  return false;
}

void SetSignalRestoreBytes(std::string_view restore_bytes, SignalEnd which) {
  SignalBlock block;
  const int kind = int(which);
  size_t length = restore_bytes.size() < kRestoreCapacity ? restore_bytes.size() : kRestoreCapacity;
  std::memcpy(g_restore_bytes[kind], restore_bytes.data(), length);
  g_restore_length[kind] = sig_atomic_t(length);
}

void InstallSignalHandlers(std::string_view restore_bytes) {
  for (int kind = 0; kind < kEndKinds; ++kind) SetSignalRestoreBytes(restore_bytes, SignalEnd(kind));
  struct sigaction action {};
  action.sa_handler = EndOnSignal;
  sigemptyset(&action.sa_mask);
  for (int sig : kStopSignals) sigaddset(&action.sa_mask, sig);
  for (int sig : kCrashSignals) sigaddset(&action.sa_mask, sig);
  for (int sig : kStopSignals) sigaction(sig, &action, nullptr);
  for (int sig : kCrashSignals) sigaction(sig, &action, nullptr);
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGPIPE, &ignore, nullptr);
}

std::string SignalEndText(SignalEnd which) {
  switch (which) {
    case SignalEnd::Terminate: return "Run interrupted by signal SIGTERM";
    case SignalEnd::Interrupt: return "Run interrupted by signal SIGINT";
    case SignalEnd::HangUp: return "Run interrupted by signal SIGHUP";
    case SignalEnd::Crash: break;
  }
  return {};
}

int SignalEndStatus(SignalEnd which) {
  switch (which) {
    case SignalEnd::Terminate: return 128 + SIGTERM;
    case SignalEnd::Interrupt: return 128 + SIGINT;
    case SignalEnd::HangUp: return 128 + SIGHUP;
    case SignalEnd::Crash: break;
  }
  return 216;
}

}  // namespace tarvel
