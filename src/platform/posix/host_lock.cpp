// host_lock.cpp -- The run lock: one run at a time per state directory.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/host.h"
#include "platform/posix/host_internal.h"

namespace tarvel {

namespace {

// Held open for the life of the process: the lock goes with the descriptor.
int g_lock_fd = -1;

constexpr long kPollMilliseconds = 100;

long ReadHolder(int fd) {
  char text[32] = {};
  ssize_t n = pread(fd, text, sizeof text - 1, 0);
  if (n <= 0) return 0;
  long pid = 0;
  for (ssize_t i = 0; i < n && text[i] >= '0' && text[i] <= '9'; ++i) pid = pid * 10 + (text[i] - '0');
  return pid;
}

void Pause() {
  struct timespec delay {0, kPollMilliseconds * 1000000L};
  nanosleep(&delay, nullptr);
}

int64_t MonotonicMilliseconds() {
  struct timespec now {};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return int64_t(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

}  // namespace

int LockRunFile(std::string_view path, int64_t wait_seconds, void (*waiting)(long holder)) {
  if (g_lock_fd >= 0) return 0;
  posix::HostPath resolved;
  if (int error = posix::ResolvePath(path, resolved)) return error;
  int fd;
  do {
    fd = open(resolved.Path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return posix::ErrorFromErrno(errno, posix::HostAction::Open, resolved.ParentExists);
  posix::ForgetDirectoryListing(resolved.Path);
  const int64_t deadline = MonotonicMilliseconds() + wait_seconds * 1000;
  bool told = false;
  for (;;) {
    if (flock(fd, LOCK_EX | LOCK_NB) == 0) break;
    if (errno != EWOULDBLOCK && errno != EINTR) {
      int error = posix::ErrorFromErrno(errno, posix::HostAction::Other);
      close(fd);
      return error;
    }
    if (!told) {
      told = true;
      if (waiting) waiting(ReadHolder(fd));
    }
    if (MonotonicMilliseconds() >= deadline) {
      close(fd);
      return kErrLockTimeout;
    }
    Pause();
  }
  // The holder's id, for the log of a run that has to wait for this one.
  const std::string pid = std::to_string(long(getpid())) + "\n";
  if (ftruncate(fd, 0) == 0) {
    ssize_t ignored = pwrite(fd, pid.data(), pid.size(), 0);
    (void)ignored;
  }
  g_lock_fd = fd;
  return 0;
}

}  // namespace tarvel
