// host_changes.cpp -- The count of the program's own changes to the file system, per directory.
#include <sys/stat.h>

#include <mutex>
#include <string>
#include <unordered_map>

#include "platform/host.h"
#include "platform/posix/host_internal.h"

namespace tarvel {

namespace {

struct StampHash {
  size_t operator()(const DirectoryStamp& stamp) const {
    return std::hash<uint64_t>{}(stamp.Inode * 0x9E3779B97F4A7C15ull ^ stamp.Device);
  }
};
struct StampEqual {
  bool operator()(const DirectoryStamp& a, const DirectoryStamp& b) const {
    return a.Device == b.Device && a.Inode == b.Inode;
  }
};

struct ChangeLog {
  std::mutex Lock;
  uint64_t Count = 0;
  uint64_t LastEverywhere = 0;  // the count of the last change that may touch any directory
  std::unordered_map<DirectoryStamp, uint64_t, StampHash, StampEqual> LastIn;
};

ChangeLog& Log() { return posix::LastingObject<ChangeLog>(); }

std::string ParentOf(const std::string& host_path) {
  size_t slash = host_path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return host_path.substr(0, slash);
}

}  // namespace

namespace posix {

void NoteChangeIn(const DirectoryStamp& stamp) {
  ChangeLog& log = Log();
  std::lock_guard<std::mutex> lock(log.Lock);
  log.LastIn[stamp] = ++log.Count;
}

void NoteChangeBeside(const std::string& host_path, DirectoryStamp* stamp) {
  struct stat st;
  if (stat(ParentOf(host_path).c_str(), &st) != 0) {
    // The directory cannot be named: count the change everywhere rather
    // than let a listing of it pass for current.
    NoteChangeEverywhere();
    if (stamp) *stamp = DirectoryStamp{};
    return;
  }
  DirectoryStamp parent{uint64_t(st.st_dev), uint64_t(st.st_ino)};
  if (stamp) *stamp = parent;
  NoteChangeIn(parent);
}

void NoteChangeEverywhere() {
  ChangeLog& log = Log();
  std::lock_guard<std::mutex> lock(log.Lock);
  log.LastEverywhere = ++log.Count;
}

}  // namespace posix

uint64_t HostChangeCount() {
  ChangeLog& log = Log();
  std::lock_guard<std::mutex> lock(log.Lock);
  return log.Count;
}

bool DirectoryChangedSince(const DirectoryStamp& stamp, uint64_t since) {
  ChangeLog& log = Log();
  std::lock_guard<std::mutex> lock(log.Lock);
  if (log.LastEverywhere > since) return true;
  if (stamp.Device == 0 && stamp.Inode == 0) return true;
  auto it = log.LastIn.find(stamp);
  return it != log.LastIn.end() && it->second > since;
}

}  // namespace tarvel
