// host.h -- The host layer: files, directories, processes, clock and terminal.
//
// Every other folder speaks in OS/2 terms (drive letters, backslashes, DOS
// packed dates, DOS error numbers); only the implementation behind this
// header turns them into host calls. Paths given here may be in OS/2 form
// ("C:\PB\FILES\UTILS.ZIP", drive letters mapped by TARVEL_DRIVE_<letter>),
// relative ("FILES.BBS", against the host working directory) or native
// ("/srv/bbs/files/"). "\" and "/" both separate components, and every
// component resolves to the entry on disk without regard to letter case
// (an exact match wins).
//
// Functions that can fail return an OS/2 style error number (0 = success):
// the callers show it after " (#" and choose the exit code.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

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

// Directory entry attributes, as the DOS directory search reports them.
constexpr uint8_t kAttrReadOnly = 0x01;
constexpr uint8_t kAttrHidden = 0x02;
constexpr uint8_t kAttrSystem = 0x04;
constexpr uint8_t kAttrVolume = 0x08;
constexpr uint8_t kAttrDirectory = 0x10;
constexpr uint8_t kAttrArchive = 0x20;
constexpr uint8_t kAttrAnyFile = kAttrReadOnly | kAttrHidden | kAttrSystem | kAttrDirectory | kAttrArchive;

/// One entry found by a directory search.
struct FoundEntry {
  std::string Name;          // the name as stored on disk
  uint32_t Size = 0;         // bytes; 4 GiB and more are given as 0xFFFFFFFF
  uint32_t PackedTime = 0;   // DOS packed last-write date and time, local time
  uint8_t Attributes = 0;    // kAttr... bits; directories carry kAttrDirectory
};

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

// ---- directory search --------------------------------------------------

/// The first entry matching the pattern (the last component may hold * and
/// ?, matched DOS style without regard to case) whose attributes fit the
/// mask: files always match; directories, hidden and system entries only
/// when their bit is in the mask. Returns kErrFileNotFound/kErrPathNotFound.
int FindFirstEntry(std::string_view pattern, uint8_t attr_mask, FoundEntry& found);

/// Every entry of one directory (no "." and ".."), read in one pass.
int ReadDirectoryEntries(std::string_view directory, std::vector<FoundEntry>& entries);

/// Which directory a listing came from (0/0 when unknown).
struct DirectoryStamp {
  uint64_t Device = 0;
  uint64_t Inode = 0;
};
/// The same, also giving the directory that was read. Safe to call from
/// several threads at once.
int ReadDirectoryEntries(std::string_view directory, std::vector<FoundEntry>& entries, DirectoryStamp& stamp);

// ---- the program's own changes ------------------------------------------
//
// Every call of this layer that changes the file system (a file created,
// written, truncated, renamed or deleted, a directory made, the working
// directory changed) counts one change and notes the directory it touched,
// so a directory listing read earlier can be checked before it is used.

/// The number of changes counted so far.
uint64_t HostChangeCount();
/// True when a change counted after `since` touched the directory (or
/// could have: a renamed directory or a new working directory counts as a
/// change everywhere).
bool DirectoryChangedSince(const DirectoryStamp& stamp, uint64_t since);

/// True when the pattern (a single name component) matches the name in the
/// DOS manner: case-insensitive, "*" and "?" wildcards, "*.*" matches all.
bool MatchesDosPattern(std::string_view pattern, std::string_view name);

// ---- drives and directories --------------------------------------------

/// Make the directory current (a drive path sets that drive's current
/// directory; a host path the host working directory). 0 on success.
int ChangeDirectory(std::string_view directory);

/// The current directory of a drive ('\0' = the host working directory),
/// in OS/2 form with a trailing "\" for drives ("C:\" initially); the host
/// working directory is absolute, without a trailing "/".
std::string CurrentDirectory(char drive_letter);

/// Free bytes on the file system that holds the path; -1 when unknown.
int64_t FreeSpaceOf(std::string_view path);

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
  /// Closes; returns the error of the close (0 when fine or not open).
  int Close();

 private:
  friend int OpenHostFile(std::string_view, OpenMode, HostFile&);
  friend int OpenUnnamedTempFile(std::string_view, HostFile&);
  friend int WriteHostFile(HostFile&, std::string_view);
  friend int TruncateHostFile(HostFile&, int64_t);
  friend int CopyHostFileAccess(HostFile&, HostFile&);
  int fd_ = -1;
  DirectoryStamp directory_;  // where writes are counted as changes (0/0: nowhere)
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
int SeekHostFile(HostFile& file, int64_t offset);
int TellHostFile(HostFile& file, int64_t& offset);
int SizeOfHostFile(HostFile& file, int64_t& size);
int TruncateHostFile(HostFile& file, int64_t size);
/// Flushes the file's data to the disk.
int SyncHostFile(HostFile& file);
/// Gives `to` the permission bits of `from`, and its owner and group where
/// this process may (a file that replaces a BBS's own keeps its access).
int CopyHostFileAccess(HostFile& from, HostFile& to);

/// Reads a whole (small) file; used for BBS data files and templates.
int ReadWholeFile(std::string_view path, std::string& bytes);

// ---- processes and environment -----------------------------------------

/// The value of an environment variable, empty when not set.
std::string EnvironmentValue(std::string_view name);

/// Runs the command text through the command processor (COMSPEC with "/C"
/// when set, else /bin/sh -c) and waits; `exit_code` is its exit status.
/// The child shares the program's standard output and error.
int RunCommandProcessor(std::string_view command_text, int& exit_code);
/// The same, with the child started in `directory` (any path form; empty =
/// the host working directory), which the program itself does not enter.
int RunCommandProcessorIn(std::string_view directory, std::string_view command_text, int& exit_code);

/// Finds a program in the current directory or on PATH without regard to
/// case; a name ending in .EXE, .COM or .BAT also finds the host program of
/// the same base name. Empty when not found.
std::string FindProgram(std::string_view program_name);

/// The directory holding the running program, in host form with a trailing "/".
std::string ProgramDirectory();

/// The host's name and version, for example "Linux 6.1.0".
std::string HostVersionText();

/// Memory available to the program in bytes (shown at start-up).
int64_t FreeMemoryBytes();

// ---- clock -------------------------------------------------------------

struct HostClock {
  uint16_t Year = 0, Month = 0, Day = 0, Hour = 0, Minute = 0, Second = 0;
  uint16_t DayOfWeek = 0;  // 0 = Sunday
};

/// The local date and time (TARVEL_NOW=YYYY-MM-DD HH:MM:SS fixes it, for tests).
HostClock LocalClock();
/// Seconds on a clock that only moves forward (for measuring the run's
/// length; TARVEL_NOW does not fix it).
double MonotonicSeconds();

/// How far local time is ahead of UTC, in minutes, at a local date and time
/// (daylight saving time included; TZ chooses the zone as usual).
int LocalUtcOffsetMinutes(const HostClock& local);

// ---- terminal ----------------------------------------------------------

/// True when standard output is a terminal that can show the framed screen
/// (not "dumb").
bool OutputIsTerminal();
/// True when NO_COLOR is set to anything.
bool ColourDisabled();
/// Writes raw bytes to standard output (unbuffered by the layer above).
void WriteConsoleBytes(std::string_view bytes);
/// Writes raw bytes to standard error.
void WriteErrorBytes(std::string_view bytes);
/// True when standard error is a terminal.
bool ErrorIsTerminal();
/// True when standard error is the very file, pipe or terminal standard
/// output writes to (as with "2>&1").
bool ErrorGoesWithOutput();
/// Rows and columns of the terminal, 0 when unknown.
void TerminalSize(int& rows, int& columns);

/// How a signal ends the run: a crash (SIGSEGV and the like, status 216) or
/// an operator's stop (SIGTERM, SIGINT, SIGHUP: status 128 + the number).
enum class SignalEnd { Crash, Terminate, Interrupt, HangUp };

/// Installs the signal handlers: the run's working files are removed, the
/// bytes set for that kind of end (which must only be written) go to
/// standard output, and the process ends with the kind's status.
void InstallSignalHandlers(std::string_view restore_bytes);
/// Replaces the bytes the signal handler writes for one kind of end.
void SetSignalRestoreBytes(std::string_view restore_bytes, SignalEnd which = SignalEnd::Crash);
/// "Run interrupted by signal SIGTERM" and the like (empty for a crash).
std::string SignalEndText(SignalEnd which);
/// The process status a kind of end gives (143 for SIGTERM, 216 for a crash).
int SignalEndStatus(SignalEnd which);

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
