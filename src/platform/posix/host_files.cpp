// host_files.cpp -- Open, read, write, rename and delete host files; free disk space.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <string>

#include "platform/host.h"
#include "platform/posix/host_internal.h"

namespace tarvel {

namespace {

int OpenError(const posix::HostPath& resolved) {
  return posix::ErrorFromErrno(errno, posix::HostAction::Open, resolved.ParentExists);
}

}  // namespace

HostFile::HostFile(HostFile&& other) noexcept
    : fd_(other.fd_), directory_(other.directory_), opened_size_(other.opened_size_) {
  other.fd_ = -1;
  other.directory_ = DirectoryStamp{};
  other.opened_size_ = -1;
}

HostFile& HostFile::operator=(HostFile&& other) noexcept {
  if (this != &other) {
    Close();
    fd_ = other.fd_;
    directory_ = other.directory_;
    opened_size_ = other.opened_size_;
    other.fd_ = -1;
    other.directory_ = DirectoryStamp{};
    other.opened_size_ = -1;
  }
  return *this;
}

HostFile::~HostFile() { Close(); }

int HostFile::Close() {
  if (fd_ < 0) return 0;
  int fd = fd_;
  fd_ = -1;
  directory_ = DirectoryStamp{};
  opened_size_ = -1;
  // After close() the descriptor is gone even when it reports EINTR, so it
  // is never retried.
  if (close(fd) != 0 && errno != EINTR) return posix::ErrorFromErrno(errno, posix::HostAction::Write);
  return 0;
}

namespace {

int OpenFlags(OpenMode mode) {
  int flags = O_CLOEXEC;
  switch (mode) {
    case OpenMode::Read:
      flags |= O_RDONLY;
      break;
    case OpenMode::ReadWrite:
      flags |= O_RDWR;
      break;
    case OpenMode::Create:
      flags |= O_WRONLY | O_CREAT | O_TRUNC;
      break;
    case OpenMode::CreateNew:
      flags |= O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW;
      break;
    case OpenMode::Append:
      flags |= O_WRONLY | O_CREAT | O_APPEND;
      break;
  }
  return flags;
}

int OpenResolved(const posix::HostPath& resolved, int flags) {
  int fd;
  do {
    fd = open(resolved.Path.c_str(), flags, 0666);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

}  // namespace

int OpenHostFile(std::string_view path, OpenMode mode, HostFile& file) {
  file.Close();
  const int flags = OpenFlags(mode);
  // Every area opens its list: the answer's buffer is kept per thread.
  thread_local posix::HostPath resolved;
  int fd = -1;
  // A file to read is opened as spelt first, below its folder as the
  // look-ups remember it: the open is the look. Only when that fails is
  // the name looked for in any letter case, so what is opened, and every
  // error, is what the full look-up gives.
  if (mode == OpenMode::Read && posix::ResolvePath(path, resolved, false) == 0 && resolved.Found)
    fd = OpenResolved(resolved, flags);
  if (fd < 0) {
    if (int error = posix::ResolvePath(path, resolved)) return error;
    fd = OpenResolved(resolved, flags);
    if (fd < 0) return OpenError(resolved);
  }
  // A directory opens for reading on this host but not on DOS; refuse it
  // here so a directory named like a file list is not read as empty.
  struct stat st;
  const bool stated = fstat(fd, &st) == 0;
  if (stated && S_ISDIR(st.st_mode)) {
    close(fd);
    return kErrAccessDenied;
  }
  // A new file changes only its own directory's listing; the directories
  // resolved so far stay what they were.
  if (mode != OpenMode::Read && mode != OpenMode::ReadWrite) posix::ForgetDirectoryListing(resolved.Path);
  if (mode == OpenMode::CreateNew) posix::RememberWorkingFile(resolved.Path);
  // Whatever is written through the file changes its directory's listing
  // (sizes and dates); opening it for writing already counts.
  if (mode != OpenMode::Read) posix::NoteChangeBeside(resolved.Path, &file.directory_);
  file.fd_ = fd;
  // A reader asks for the size right away: the look that refused a
  // directory has it already.
  file.opened_size_ = stated ? int64_t(st.st_size) : -1;
  return 0;
}

int OpenUnnamedTempFile(std::string_view directory, HostFile& file) {
  file.Close();
  posix::HostPath resolved;
  if (int error = posix::ResolvePath(directory.empty() ? std::string_view(".") : directory, resolved)) return error;
  if (!resolved.Found) return kErrPathNotFound;
  int fd;
  do {
    fd = open(resolved.Path.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0 && errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
    return posix::ErrorFromErrno(errno, posix::HostAction::Open, true);
  }
  // No unnamed files here: a name of our own, made exclusively (never
  // through a link) and removed at once, so only the descriptor remains.
  // Its directory listing is never looked at, so no name is resolved.
  for (unsigned attempt = 0; fd < 0 && attempt < 1000; ++attempt) {
    char leaf[32];
    snprintf(leaf, sizeof leaf, "/TV%05u%03u.TMP", unsigned(getpid()) % 100000u, attempt);
    const std::string name = resolved.Path + leaf;
    fd = open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0) {
      unlink(name.c_str());
      break;
    }
    if (errno == EINTR || errno == EEXIST) continue;
    return posix::ErrorFromErrno(errno, posix::HostAction::Open, true);
  }
  if (fd < 0) return kErrFileExists;
  file.fd_ = fd;
  return 0;
}

int ReadHostFile(HostFile& file, std::span<char> buffer, size_t& got) {
  got = 0;
  if (!file.IsOpen()) return kErrInvalidHandle;
  for (;;) {
    ssize_t n = read(file.Descriptor(), buffer.data(), buffer.size());
    if (n >= 0) {
      got = size_t(n);
      return 0;
    }
    if (errno != EINTR) return posix::ErrorFromErrno(errno, posix::HostAction::Read);
  }
}

int WriteHostFile(HostFile& file, std::string_view bytes) {
  if (!file.IsOpen()) return kErrInvalidHandle;
  while (!bytes.empty()) {
    ssize_t n = write(file.Descriptor(), bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return posix::ErrorFromErrno(errno, posix::HostAction::Write);
    }
    if (n == 0) return kErrDiskFull;
    bytes.remove_prefix(size_t(n));
  }
  if (file.directory_.Inode != 0) posix::NoteChangeIn(file.directory_);
  return 0;
}

int WriteHostFile(HostFile& file, std::string_view first, std::string_view second) {
  if (!file.IsOpen()) return kErrInvalidHandle;
  // One gathered write for both; what a short write leaves goes the plain way.
  while (!first.empty() && !second.empty()) {
    iovec pieces[2] = {{const_cast<char*>(first.data()), first.size()},
                       {const_cast<char*>(second.data()), second.size()}};
    ssize_t n = writev(file.Descriptor(), pieces, 2);
    if (n < 0) {
      if (errno == EINTR) continue;
      return posix::ErrorFromErrno(errno, posix::HostAction::Write);
    }
    if (n == 0) return kErrDiskFull;
    const size_t from_first = std::min(size_t(n), first.size());
    first.remove_prefix(from_first);
    second.remove_prefix(size_t(n) - from_first);
  }
  if (int error = WriteHostFile(file, first)) return error;
  return WriteHostFile(file, second);
}

int SeekHostFile(HostFile& file, int64_t offset) {
  if (!file.IsOpen()) return kErrInvalidHandle;
  if (lseek(file.Descriptor(), off_t(offset), SEEK_SET) < 0) return posix::ErrorFromErrno(errno, posix::HostAction::Other);
  return 0;
}

int TellHostFile(HostFile& file, int64_t& offset) {
  offset = 0;
  if (!file.IsOpen()) return kErrInvalidHandle;
  off_t at = lseek(file.Descriptor(), 0, SEEK_CUR);
  if (at < 0) return posix::ErrorFromErrno(errno, posix::HostAction::Other);
  offset = int64_t(at);
  return 0;
}

int SizeOfHostFile(HostFile& file, int64_t& size) {
  size = 0;
  if (!file.IsOpen()) return kErrInvalidHandle;
  struct stat st;
  if (fstat(file.Descriptor(), &st) != 0) return posix::ErrorFromErrno(errno, posix::HostAction::Other);
  size = int64_t(st.st_size);
  return 0;
}

int TruncateHostFile(HostFile& file, int64_t size) {
  if (!file.IsOpen()) return kErrInvalidHandle;
  int result;
  do {
    result = ftruncate(file.Descriptor(), off_t(size));
  } while (result != 0 && errno == EINTR);
  if (file.directory_.Inode != 0) posix::NoteChangeIn(file.directory_);
  return result == 0 ? 0 : posix::ErrorFromErrno(errno, posix::HostAction::Write);
}

int SyncHostFile(HostFile& file) {
  if (!file.IsOpen()) return kErrInvalidHandle;
  if (fsync(file.Descriptor()) != 0) {
    // Pipes and devices cannot be synced; there is nothing to flush there.
    if (errno == EINVAL || errno == EROFS) return 0;
    return posix::ErrorFromErrno(errno, posix::HostAction::Write);
  }
  return 0;
}

void StartHostFileWriteBack(HostFile& file, int64_t offset, int64_t length) {
  if (!file.IsOpen() || offset < 0 || length <= 0) return;
  sync_file_range(file.Descriptor(), off_t(offset), off_t(length), SYNC_FILE_RANGE_WRITE);
}

int RenameHostFile(std::string_view from, std::string_view to) {
  posix::HostPath source, target;
  if (int error = posix::ResolvePath(from, source)) return error;
  if (int error = posix::ResolvePath(to, target)) return error;
  if (!source.Found) return source.ParentExists ? kErrFileNotFound : kErrPathNotFound;
  if (!target.ParentExists) return kErrPathNotFound;
  // A renamed directory moves every path beneath it.
  if (source.HasInfo && S_ISDIR(source.Info.st_mode)) {
    posix::NoteChangeEverywhere();
  } else {
    posix::NoteChangeBeside(source.Path);
    posix::NoteChangeBeside(target.Path);
  }
  // rename(2) replaces an existing target in one step, so a reader sees
  // either the old file or the new one, never none.
  if (rename(source.Path.c_str(), target.Path.c_str()) != 0)
    return posix::ErrorFromErrno(errno, posix::HostAction::Other, target.ParentExists);
  posix::ForgetWorkingFile(source.Path);
  posix::ForgetDirectoryCache();
  return 0;
}

int DeleteHostFile(std::string_view path) {
  posix::HostPath resolved;
  if (int error = posix::ResolvePath(path, resolved)) return error;
  if (!resolved.Found) return resolved.ParentExists ? kErrFileNotFound : kErrPathNotFound;
  posix::NoteChangeBeside(resolved.Path);
  if (unlink(resolved.Path.c_str()) != 0) return posix::ErrorFromErrno(errno, posix::HostAction::Other, resolved.ParentExists);
  posix::ForgetWorkingFile(resolved.Path);
  posix::ForgetDirectoryListing(resolved.Path);
  return 0;
}

bool IsPlainFile(std::string_view path) {
  posix::HostPath resolved;
  if (posix::ResolvePath(path, resolved) != 0 || !resolved.Found) return false;
  struct stat st;
  return lstat(resolved.Path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool IsReplaceableName(std::string_view path) {
  posix::HostPath resolved;
  if (posix::ResolvePath(path, resolved) != 0) return true;  // the create reports it
  struct stat st;
  if (lstat(resolved.Path.c_str(), &st) != 0) return true;
  return S_ISREG(st.st_mode) || S_ISLNK(st.st_mode);
}

int ReadFileIdentity(std::string_view path, FileIdentity& identity) {
  identity = FileIdentity{};
  posix::HostPath resolved;
  if (int error = posix::ResolvePath(path, resolved)) return error;
  if (!resolved.Found) return resolved.ParentExists ? kErrFileNotFound : kErrPathNotFound;
  struct stat st;
  if (stat(resolved.Path.c_str(), &st) != 0) return posix::ErrorFromErrno(errno, posix::HostAction::Other, true);
  identity.Device = uint64_t(st.st_dev);
  identity.Inode = uint64_t(st.st_ino);
  identity.Size = int64_t(st.st_size);
  identity.ChangeSeconds = int64_t(st.st_ctim.tv_sec);
  identity.ChangeNanoseconds = int64_t(st.st_ctim.tv_nsec);
  identity.Regular = S_ISREG(st.st_mode);
  return 0;
}

int CopyHostFileAccess(HostFile& from, HostFile& to) {
  struct stat st;
  if (fstat(from.Descriptor(), &st) != 0) return posix::ErrorFromErrno(errno, posix::HostAction::Other, true);
  // Owner and group can only be given by a privileged process; a sysop's
  // own run keeps its own, which is what it could write anyway.
  if (fchown(to.Descriptor(), st.st_uid, st.st_gid) != 0 && errno != EPERM) {
    return posix::ErrorFromErrno(errno, posix::HostAction::Other, true);
  }
  if (to.directory_.Inode != 0) posix::NoteChangeIn(to.directory_);
  if (fchmod(to.Descriptor(), st.st_mode & 07777) != 0) return posix::ErrorFromErrno(errno, posix::HostAction::Other, true);
  return 0;
}

int MakeHostDirectory(std::string_view path) {
  posix::HostPath resolved;
  if (int error = posix::ResolvePath(path, resolved)) return error;
  if (!resolved.ParentExists) return kErrPathNotFound;
  posix::NoteChangeBeside(resolved.Path);
  if (mkdir(resolved.Path.c_str(), 0777) != 0) return posix::ErrorFromErrno(errno, posix::HostAction::Other, true);
  posix::ForgetDirectoryCache();
  return 0;
}

int64_t FreeSpaceOfFile(const HostFile& file) {
  if (!file.IsOpen()) return -1;
  struct statvfs vfs;
  if (fstatvfs(file.Descriptor(), &vfs) != 0) return -1;
  return int64_t(vfs.f_bavail) * int64_t(vfs.f_frsize);
}

int64_t FreeSpaceOf(std::string_view path) {
  posix::HostPath resolved;
  // The file system is asked about the path itself, so the entry needs no look of its own.
  if (posix::ResolvePath(path, resolved, false) != 0) return -1;
  // The path may name a file or directory still to be made: ask the
  // nearest existing directory above it.
  std::string& probe = resolved.Path;
  struct statvfs vfs;
  for (;;) {
    if (statvfs(probe.c_str(), &vfs) == 0) return int64_t(vfs.f_bavail) * int64_t(vfs.f_frsize);
    size_t slash = probe.find_last_of('/');
    if (slash == std::string::npos) {
      if (probe == ".") return -1;
      probe.assign(1, '.');  // not from a literal: g++ 12 warns of a false overlap there
    } else if (slash == 0) {
      if (probe == "/") return -1;
      probe.assign(1, '/');
    } else {
      probe.resize(slash);
    }
  }
}

}  // namespace tarvel
