// host_signals.cpp -- Fatal signals restore the screen and end the process with 216.
#include <signal.h>
#include <unistd.h>

#include <cstring>

#include "platform/host.h"

namespace tarvel {

namespace {

// The handler may only touch these: a fixed buffer and its length.
constexpr size_t kRestoreCapacity = 4096;
char g_restore_bytes[kRestoreCapacity];
volatile sig_atomic_t g_restore_length = 0;

constexpr int kFatalSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

extern "C" void RestoreAndExit(int) {
  size_t length = size_t(g_restore_length);
  const char* bytes = g_restore_bytes;
  while (length > 0) {
    ssize_t n = write(1, bytes, length);
    if (n <= 0) break;
    bytes += n;
    length -= size_t(n);
  }
  _exit(216);
}

}  // namespace

void SetSignalRestoreBytes(std::string_view restore_bytes) {
  // Block the signals while the buffer changes, so the handler never sees
  // half of the old bytes and half of the new ones.
  sigset_t block, previous;
  sigemptyset(&block);
  for (int sig : kFatalSignals) sigaddset(&block, sig);
  sigprocmask(SIG_BLOCK, &block, &previous);
  size_t length = restore_bytes.size() < kRestoreCapacity ? restore_bytes.size() : kRestoreCapacity;
  std::memcpy(g_restore_bytes, restore_bytes.data(), length);
  g_restore_length = sig_atomic_t(length);
  sigprocmask(SIG_SETMASK, &previous, nullptr);
}

void InstallSignalHandlers(std::string_view restore_bytes) {
  SetSignalRestoreBytes(restore_bytes);
  struct sigaction action {};
  action.sa_handler = RestoreAndExit;
  sigemptyset(&action.sa_mask);
  for (int sig : kFatalSignals) sigaddset(&action.sa_mask, sig);
  for (int sig : kFatalSignals) sigaction(sig, &action, nullptr);
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGPIPE, &ignore, nullptr);
}

}  // namespace tarvel
