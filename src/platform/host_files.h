// host_files.h -- Paths, files, working files and the run lock of the host layer.
// The conventions of the whole host layer are in platform/host.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace tarvel {

// OS/2 (and DOS) error numbers the host layer reports.
constexpr int kErrFileNotFound = 2;
constexpr int kErrPathNotFound = 3;
constexpr int kErrTooManyOpenFiles = 4;
constexpr int kErrAccessDenied = 5;
constexpr int kErrInvalidHandle = 6;
constexpr int kErrNotEnoughMemory = 8;
constexpr int kErrInvalidDrive = 15;
constexpr int kErrNotSameDevice = 17;
constexpr int kErrWriteProtect = 19;
constexpr int kErrNotReady = 21;  // a drive letter without TARVEL_DRIVE_<letter>
constexpr int kErrWriteFault = 29;
constexpr int kErrReadFault = 30;
constexpr int kErrFileExists = 80;
constexpr int kErrDiskFull = 112;
constexpr int kErrInvalidName = 123;

// ---- paths -------------------------------------------------------------

/// The host path an OS/2-form path stands for, each existing component
/// resolved without regard to case; components that do not exist are kept
/// as given (so the result also names files about to be created).
/// Returns kErrNotReady for a drive letter without a mapping.
int ResolveHostPath(std::string_view path, std::string& host_path);

/// The fully expanded form of a path, kept in the form the program shows:
/// a drive path gets its drive's current directory, a relative path the
/// host working directory; "." and ".." components are folded.
std::string ExpandFullPath(std::string_view path);

/// The name of the environment variable that maps a drive letter.
std::string DriveVariableName(char drive_letter);

/// For the first drive letter met without a mapping, the sentence that tells
/// the sysop which variable to set ("Drive C: is not mapped: set
/// TARVEL_DRIVE_C to its directory"); empty while every drive used was mapped.
std::string UnmappedDriveHint();

/// True when the path names an existing directory (a drive letter alone, or
/// with "\", is that drive's current directory or root). Changes nothing.
bool IsDirectory(std::string_view path);

// ---- files -------------------------------------------------------------

int RenameHostFile(std::string_view from, std::string_view to);  // replaces `to`
int DeleteHostFile(std::string_view path);
int MakeHostDirectory(std::string_view path);

/// What tells one file from another, and a file from itself rewritten: the
/// device and inode (links followed), its size, and the time its inode last
/// changed, which no program can set back (unlike the modification time).
struct FileIdentity {
  uint64_t Device = 0;
  uint64_t Inode = 0;
  int64_t Size = 0;
  int64_t ChangeSeconds = 0;
  int64_t ChangeNanoseconds = 0;
  bool Regular = false;  // a plain file (no directory, device or pipe)
  bool operator==(const FileIdentity&) const = default;
};
/// The identity of an existing file (any path form); 0 or the OS error.
int ReadFileIdentity(std::string_view path, FileIdentity& identity);

enum class OpenMode {
  Read,           // existing file, shared, read only
  ReadWrite,      // existing file, shared, read and write
  Create,         // create or truncate, write only
  CreateNew,      // create exclusively; fails with kErrFileExists; never follows a link
  Append,         // open for writing at the end, create when missing
};

/// A move-only owner of an open host file.
class HostFile {
 public:
  HostFile() = default;
  HostFile(const HostFile&) = delete;
  HostFile& operator=(const HostFile&) = delete;
  HostFile(HostFile&& other) noexcept;
  HostFile& operator=(HostFile&& other) noexcept;
  ~HostFile();

  bool IsOpen() const { return fd_ >= 0; }
  int Descriptor() const { return fd_; }
  /// The file's size when OpenHostFile opened it (-1 when not known).
  int64_t SizeWhenOpened() const { return opened_size_; }
  /// Closes; returns the error of the close (0 when fine or not open).
  int Close();

 private:
  friend int OpenHostFile(std::string_view, OpenMode, HostFile&);
  friend int OpenUnnamedTempFile(std::string_view, HostFile&);
  friend int WriteHostFile(HostFile&, std::string_view);
  friend int WriteHostFile(HostFile&, std::string_view, std::string_view);
  friend int TruncateHostFile(HostFile&, int64_t);
  friend int CopyHostFileAccess(HostFile&, HostFile&);
  int fd_ = -1;
  DirectoryStamp directory_;  // where writes are counted as changes (0/0: nowhere)
  int64_t opened_size_ = -1;
};

int OpenHostFile(std::string_view path, OpenMode mode, HostFile& file);
/// Opens a new temporary file in a directory (empty = the working directory)
/// for reading and writing that has no name, so nobody else can see or open
/// it and it disappears when closed. Where the file system cannot make
/// unnamed files, a fresh file is created exclusively and unlinked at once.
int OpenUnnamedTempFile(std::string_view directory, HostFile& file);
/// Reads up to buffer.size() bytes; `got` is 0 at the end of the file.
int ReadHostFile(HostFile& file, std::span<char> buffer, size_t& got);
/// Writes every byte or fails (kErrDiskFull for a full disk).
int WriteHostFile(HostFile& file, std::string_view bytes);
/// Writes `first` and then `second` in one call where the system takes both.
int WriteHostFile(HostFile& file, std::string_view first, std::string_view second);
int SeekHostFile(HostFile& file, int64_t offset);
int TellHostFile(HostFile& file, int64_t& offset);
int SizeOfHostFile(HostFile& file, int64_t& size);
int TruncateHostFile(HostFile& file, int64_t size);
/// Flushes the file's data to the disk.
int SyncHostFile(HostFile& file);
/// Has the system start writing `length` bytes of the file from `offset`
/// to the disk now, without waiting for them: the sync that finishes the
/// file then waits for less. Only a hint; a failure here is no failure of
/// the file (its sync reports what really went wrong).
void StartHostFileWriteBack(HostFile& file, int64_t offset, int64_t length);
/// Gives `to` the permission bits of `from`, and its owner and group where
/// this process may (a file that replaces a BBS's own keeps its access).
int CopyHostFileAccess(HostFile& from, HostFile& to);
/// Free bytes on the file system that holds an open file; -1 when unknown
/// (not open, or the file system does not say).
int64_t FreeSpaceOfFile(const HostFile& file);

// ---- working files and the run lock ------------------------------------

/// Every file created exclusively (OpenMode::CreateNew) is a working file of
/// the run until it is renamed away or deleted. A run that ends in an error
/// or by a signal removes the working files still there, so none outlives
/// its run.
void RemoveWorkingFiles();
/// True while the path names a working file of this run.
bool IsWorkingFile(std::string_view path);
/// The absolute host path a working file is known by (for DiscardWorkingFile).
std::string WorkingFileHostPath(std::string_view path);
/// Removes the file of that absolute host path only while it is still a
/// working file of this run (the end of a failed run may have removed it
/// already, and its name may be another's by now). True when removed.
bool DiscardWorkingFile(const std::string& host_path);

/// True when the path is a regular file itself (a symbolic link, even to a
/// regular file, is not).
bool IsPlainFile(std::string_view path);
/// True when a new file can take the path's name by a rename: nothing is
/// there, or a regular file, or a symbolic link (replaced itself, never
/// followed). False for a directory, a device or a FIFO.
bool IsReplaceableName(std::string_view path);

/// Takes the exclusive run lock on the file `path` (created when missing,
/// never through a symbolic link) and keeps it until the process ends; the
/// kernel gives it up when the process dies, however it dies. While another
/// process holds it, `waiting` is called once with that process's id (0 when
/// unknown) and the call waits up to `wait_seconds`. 0, kErrLockTimeout, or
/// the OS error of the lock file.
constexpr int kErrLockTimeout = 33;  // the OS/2 lock violation
int LockRunFile(std::string_view path, int64_t wait_seconds, void (*waiting)(long holder));

}  // namespace tarvel
