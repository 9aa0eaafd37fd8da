// test_support.h -- Scratch trees and runs of the real binary for tests.
#pragma once

#include <sys/resource.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "fs/byte_reader.h"

namespace tarvel::testing {

/// A fresh directory under the system temp directory, removed at the end.
class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  const std::filesystem::path& Path() const { return path_; }
  /// Absolute host path of a relative name inside the scratch dir.
  std::string operator/(std::string_view relative) const;
  /// Writes bytes to a file (directories created as needed).
  void Write(std::string_view relative, std::string_view bytes) const;
  void MakeDir(std::string_view relative) const;

 private:
  std::filesystem::path path_;
};

std::string ReadFileBytes(const std::filesystem::path& path);
bool PathExists(const std::filesystem::path& path);
/// Sets a file's modification time (local time given broken down).
void SetFileTime(const std::filesystem::path& path, int year, int month, int day,
                 int hour = 12, int minute = 0, int second = 0);

struct RunResult {
  int Status = -1;     // process exit status
  std::string Output;  // standard output and error together
  std::string Stdout;  // for runs with the streams apart: standard output alone
  std::string Stderr;  // ... and standard error alone
};

/// Runs the tarvel binary in `cwd` with the arguments; `env` adds or
/// replaces environment variables (an empty value removes one); without
/// TARVEL_STATE_DIR or XDG_STATE_HOME the state folder is build/test-state/
/// (the state never goes to the user's own folder). Standard
/// output is a pipe, so the program writes plain lines.
RunResult RunTarvelBinary(const std::filesystem::path& cwd, const std::vector<std::string>& args,
                          const std::map<std::string, std::string>& env = {});
/// The same with standard output and standard error on pipes of their own
/// (Stdout, Stderr; Output holds both, output first).
RunResult RunTarvelBinaryApart(const std::filesystem::path& cwd, const std::vector<std::string>& args,
                               const std::map<std::string, std::string>& env = {});

/// A run of the binary going on in the background (see StartTarvelBinary);
/// one still running when the object goes is killed.
struct BackgroundRun {
  BackgroundRun() = default;
  BackgroundRun(BackgroundRun&& other) noexcept;
  BackgroundRun& operator=(BackgroundRun&&) = delete;
  ~BackgroundRun();
  /// Reads the output until it holds `text` or the time is up; the output so far.
  std::string ReadUntil(std::string_view text, int timeout_ms = 20000);
  /// Reads the rest of the output and waits for the process to end.
  RunResult Wait();

  int Pid = -1;
  int OutputFd = -1;
  std::string Output;
};
BackgroundRun StartTarvelBinary(const std::filesystem::path& cwd, const std::vector<std::string>& args,
                                const std::map<std::string, std::string>& env = {});

/// The same for any program given by its path (a copy of the binary, an
/// installed one, a system tool), with the same environment rules.
BackgroundRun StartProgram(const std::string& program, const std::filesystem::path& cwd,
                           const std::vector<std::string>& args, const std::map<std::string, std::string>& env = {});
RunResult RunProgram(const std::string& program, const std::filesystem::path& cwd,
                     const std::vector<std::string>& args, const std::map<std::string, std::string>& env = {});

/// The full path of a tool of the Debian system (/usr/bin, /bin, /usr/sbin,
/// /sbin), empty when it is not installed: tests run tools by full path and
/// never through the PATH they inherit.
std::string SystemTool(const std::string& name);

/// Limits the size of the files this process and the programs it starts
/// write (RLIMIT_FSIZE), with SIGXFSZ ignored so that a write past it fails
/// like a full disk; the old limit comes back at the end.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(uint64_t bytes);
  ~FileSizeLimit();
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit old_{};
  void (*old_handler_)(int) = nullptr;
};

/// Puts every run-wide record back to its start: the configuration and
/// its companions, the area and its flags, the area and run totals, the exit
/// state and the list files.
void ResetRunGlobals();

/// How an operation ended the run (Code 0 when it returned normally).
struct EndedWith {
  int Code = 0;
  int OsError = 0;
};
EndedWith EndOf(const std::function<void()>& operation);
/// The exit code an operation ended the run with, 0 when it returned.
inline int CodeOf(const std::function<void()>& operation) { return EndOf(operation).Code; }

/// Makes every read of a file whose path ends in `path_end` fail with the
/// OS error `error` for the life of the object, as a failing disk would.
class ScopedReadFault {
 public:
  ScopedReadFault(std::string path_end, int error) { InjectReadFault(std::move(path_end), error); }
  ~ScopedReadFault() { InjectReadFault("", 0); }
  ScopedReadFault(const ScopedReadFault&) = delete;
  ScopedReadFault& operator=(const ScopedReadFault&) = delete;
};

/// Sets an environment variable for the life of the object (a null value
/// removes it); the earlier value comes back at the end.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value);
  ScopedEnv(const char* name, const std::string& value) : ScopedEnv(name, value.c_str()) {}
  ~ScopedEnv();
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  std::string name_, old_;
  bool had_ = false;
};

/// Points the console back at standard output when a test's capture
/// buffer goes out of scope (a later test must never write into it).
struct ConsoleCaptureReset {
  ConsoleCaptureReset() = default;
  ConsoleCaptureReset(const ConsoleCaptureReset&) = delete;
  ConsoleCaptureReset& operator=(const ConsoleCaptureReset&) = delete;
  ~ConsoleCaptureReset();
};

/// Lines joined with CR LF, each line followed by CR LF.
std::string CrLf(const std::vector<std::string>& lines);

/// The lines of a text (ended by LF or CR LF; the ends are dropped).
std::vector<std::string> SplitLines(const std::string& text);
/// The lines of a text that start with `prefix`.
std::vector<std::string> LinesStartingWith(const std::string& text, std::string_view prefix);

/// Little-endian 16-bit words, one after the other.
std::string Words(std::initializer_list<uint16_t> words);
/// Eight hexadecimal digits of the low 32 bits, upper or lower case.
std::string Hex8(uint64_t value, bool upper = true);

/// A FidoNet address.
struct FidoAddress {
  uint16_t zone, net, node, point;
};
/// "zone:net/node", with ".point" when there is one or `always_point`.
std::string FidoAddressText(const FidoAddress& a, bool always_point);

/// Everything the framing of an announcement packet depends on.
struct Announcement {
  FidoAddress from, to;
  std::string area_tag, to_name, from_name, subject, origin, bbs_name;
  int64_t now;
  std::string fido_date;  // the message date of `now`
};
/// The 58-byte type 2+ packet header, written at the given local time.
std::string PacketHeader(const FidoAddress& from, const FidoAddress& to, int y, int mo, int d, int h, int mi, int s);
/// A packed message header with its kludge lines: part `part` of the
/// announcement, its MSGID serial `serial`.
std::string MessageHeader(const Announcement& a, int part, int64_t serial);
/// The origin line of the announcement's messages.
std::string OriginLine(const Announcement& a);

/// A zero-filled binary record with fields put at their offsets.
struct FieldRecord {
  explicit FieldRecord(size_t size) : bytes(size, '\0') {}
  FieldRecord& Text(size_t at, std::string_view text) {  // NUL-terminated
    bytes.replace(at, text.size(), text);
    return *this;
  }
  FieldRecord& Pascal(size_t at, std::string_view text) {  // length-prefixed
    bytes[at] = char(uint8_t(text.size()));
    bytes.replace(at + 1, text.size(), text);
    return *this;
  }
  FieldRecord& Word(size_t at, uint16_t v) {
    bytes[at] = char(v & 0xFF);
    bytes[at + 1] = char(v >> 8);
    return *this;
  }
  FieldRecord& Long(size_t at, uint32_t v) {
    Word(at, uint16_t(v & 0xFFFF));
    return Word(at + 2, uint16_t(v >> 16));
  }
  std::string bytes;
};

/// Path of the real BBS data folder shared beside the project, empty when absent.
std::string RealDataDir();

}  // namespace tarvel::testing

/// A run of the binary that must end with status 0 (its output shown when not).
#define EXPECT_RUN_OK(result) ASSERT_EQ((result).Status, 0) << (result).Output
