// announce_state.cpp -- ANNOUNCE.TVL: reading and rewriting each configuration's last announcement.
#include "announce/announce_state.h"

#include <vector>

#include "announce/packet.h"
#include "fs/byte_reader.h"
#include "fs/file_helpers.h"
#include "fs/replacing_file.h"
#include "platform/host.h"
#include "util/datetime.h"
#include "util/run_end.h"
#include "util/text.h"

namespace tarvel {

namespace {

constexpr std::string_view kStateFileName = "ANNOUNCE.TVL";
// The new content is written here first. Only ANNOUNCE.TVL is ever read:
// a file of this name left behind by a crash is simply overwritten.
constexpr std::string_view kStateTempName = "ANNOUNCE.$$$";

std::string_view DropLeadingBlanks(std::string_view s) {
  size_t n = 0;
  while (n < s.size() && s[n] == ' ') ++n;
  return s.substr(n);
}

/// The first n characters (fewer at the end of the text).
std::string_view Take(std::string_view s, size_t n) { return s.substr(0, n < s.size() ? n : s.size()); }
std::string_view Drop(std::string_view s, size_t n) { return n < s.size() ? s.substr(n) : std::string_view(); }

/// The lines of a text file: CR LF, LF or a lone CR end a line, Ctrl-Z ends
/// the file. Lines are kept whole, whatever their length, so that rewriting
/// the file never shortens another configuration's entry.
std::vector<std::string_view> SplitLines(std::string_view bytes) {
  size_t eof = bytes.find('\x1A');
  if (eof != std::string_view::npos) bytes = bytes.substr(0, eof);
  std::vector<std::string_view> lines;
  size_t start = 0;
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] != '\r' && bytes[i] != '\n') continue;
    lines.push_back(bytes.substr(start, i - start));
    if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
    start = i + 1;
  }
  if (start < bytes.size()) lines.push_back(bytes.substr(start));
  return lines;
}

/// The text after "name " when the line (leading blanks dropped) is this
/// configuration's entry. The key is removed by its length rather than up to
/// the first blank, so a configuration path holding blanks still reads its
/// own date and time.
bool MatchEntry(std::string_view line, const std::string& name, std::string_view& rest) {
  line = DropLeadingBlanks(line);
  if (line.size() <= name.size() || line.substr(0, name.size()) != name || line[name.size()] != ' ')
    return false;
  rest = line.substr(name.size() + 1);
  return true;
}

std::string TwoDigits(unsigned n) { return FitRight(IntToText(n), '0', 2); }

std::string EntryLine(const std::string& name, int64_t moment) {
  DateTime dt = FromTimestamp(moment);
  return name + " " + TwoDigits(dt.Day) + "-" + TwoDigits(dt.Month) + "-" + FitRight(IntToText(dt.Year), '0', 4) +
         " " + TwoDigits(dt.Hour) + ":" + TwoDigits(dt.Minute) + ":" + TwoDigits(dt.Second);
}

/// Reads ANNOUNCE.TVL. False when there is none; a file that exists but
/// cannot be read ends the run, since rewriting it from nothing would drop
/// the entries of every other configuration.
bool ReadStateFile(std::string& bytes) {
  int error = ReadWholeFile(StateDirectoryName() + std::string(kStateFileName), bytes);
  if (error == kErrFileNotFound || error == kErrPathNotFound) return false;
  if (error) EndRun(ExitCode::DiskRead, error);
  return true;
}

std::string WithSlash(std::string dir) {
  if (!dir.empty() && dir.back() != '/' && dir.back() != '\\') dir += '/';
  return dir;
}

/// Makes every missing folder of a host path ending in "/", outermost first.
void MakeFolders(const std::string& dir) {
  for (size_t slash = dir.find('/', 1); slash != std::string::npos; slash = dir.find('/', slash + 1)) {
    std::string part = dir.substr(0, slash);
    if (!IsDirectory(part)) MakeHostDirectory(part);
  }
}

}  // namespace

// Where the state files (ANNOUNCE.TVL, MSGID.TVL) live, first match wins:
// TARVEL_STATE_DIR as given; beside the program when an ANNOUNCE.TVL is
// already there (set-ups made before the state moved keep announcing from
// their own moment); else the user's state folder of the XDG base
// directories, $XDG_STATE_HOME/tarvel or ~/.local/state/tarvel, made when
// missing, since a program installed in /usr/bin cannot write beside itself.
// Without a home folder the program's own folder is the last resort.
std::string StateDirectoryName() {
  std::string dir = EnvironmentValue("TARVEL_STATE_DIR");
  if (!dir.empty()) return WithSlash(dir);
  const std::string beside = ProgramDirectory();
  if (FileExists(beside + std::string(kStateFileName))) return beside;
  std::string base = EnvironmentValue("XDG_STATE_HOME");
  // XDG rules say a relative XDG_STATE_HOME is to be ignored.
  if (base.empty() || base.front() != '/') {
    std::string home = EnvironmentValue("HOME");
    if (home.empty() || home.front() != '/') return beside;
    base = WithSlash(home) + ".local/state";
  }
  return WithSlash(base) + "tarvel/";
}

// Only the user's own state folder is made: a TARVEL_STATE_DIR that does not
// exist is the sysop's mistake, which the first write then names.
std::string StateDirectory() {
  std::string dir = StateDirectoryName();
  if (EnvironmentValue("TARVEL_STATE_DIR").empty() && dir != ProgramDirectory()) MakeFolders(dir);
  return dir;
}

namespace {

/// Writes a state file's new content under its working name; 0 or the OS
/// error, noted with the state directory that could not take it.
int WriteStateWorkingFile(ReplacingFile& file, std::string_view file_name, std::string_view temp_name,
                          std::string_view content) {
  const std::string dir = StateDirectory();
  int error = file.Open(dir + std::string(file_name), dir + std::string(temp_name));
  if (!error) {
    file.Write(content);
    error = file.Finish();
  }
  if (error) {
    file.Abort();
    AddOutputFailureDetail("the state directory " + ShownHostPath(dir) +
                           " must be writable (TARVEL_STATE_DIR names another one)");
  }
  return error;
}

}  // namespace

int ReplaceStateFile(std::string_view file_name, std::string_view temp_name, std::string_view content) {
  ReplacingFile file;
  if (int error = WriteStateWorkingFile(file, file_name, temp_name, content)) return error;
  return file.Publish();
}

int64_t ReadAnnounceSince(const std::string& config_file_name, int64_t fallback) {
  std::string bytes;
  if (!ReadStateFile(bytes)) return fallback;
  int64_t since = fallback;
  for (std::string_view line : SplitLines(bytes)) {
    std::string_view rest;
    if (!MatchEntry(line, config_file_name, rest)) continue;
    rest = DropLeadingBlanks(rest);
    DateTime dt;
    dt.Day = TextToSmall(Take(rest, 2));
    rest = Drop(rest, 3);
    dt.Month = TextToSmall(Take(rest, 2));
    rest = Drop(rest, 3);
    dt.Year = TextToSmall(Take(rest, 4));
    rest = Drop(rest, 5);
    dt.Hour = TextToSmall(Take(rest, 2));
    rest = Drop(rest, 3);
    dt.Minute = TextToSmall(Take(rest, 2));
    rest = Drop(rest, 3);
    dt.Second = TextToSmall(Take(rest, 2));
    since = ToTimestamp(dt);  // the last matching line wins
  }
  return since;
}

// The new state is written aside and replaces the old in one rename when the
// run publishes its outputs, so that a crash, a full disk or a later failure
// leaves the previous ANNOUNCE.TVL as it was; a failure ends the run (101),
// since a state that was not recorded makes the next run announce the same
// files again.
void PrepareAnnounceState(AnnounceState& announce, const std::string& config_file_name, int64_t moment) {
  std::string old_bytes;
  std::string content;
  std::string entry = EntryLine(config_file_name, moment);
  if (ReadStateFile(old_bytes)) {
    bool found = false;
    for (std::string_view line : SplitLines(old_bytes)) {
      std::string_view rest;
      if (MatchEntry(line, config_file_name, rest)) {
        content += entry;
        found = true;
      } else {
        content += DropLeadingBlanks(line);
      }
      content += "\r\n";
    }
    if (!found) content += entry + "\r\n";
  } else {
    std::string dashes(62, '-');
    content = dashes + "\r\nAnnouncement File for Tarvel - PLEASE DON'T MODIFY THIS FILE!!\r\n" + dashes +
              "\r\n\r\n" + entry + "\r\n";
  }
  if (int error = WriteStateWorkingFile(announce.NewState, kStateFileName, kStateTempName, content))
    EndRun(ExitCode::DiskWrite, error);
}

void PublishAnnounceState(AnnounceState& announce) {
  if (!announce.NewState.Pending()) return;
  if (int error = announce.NewState.Publish()) EndRun(ExitCode::DiskWrite, error);
}

void DiscardAnnounceState(AnnounceState& announce) { announce.NewState.Abort(); }

std::vector<std::string> RemoveStateLeftovers() {
  const std::string dir = StateDirectory();
  std::vector<std::string> removed = RemoveLeftoverWorkingFiles(dir + std::string(kStateTempName));
  for (std::string& name : RemoveLeftoverWorkingFiles(dir + "MSGID.$$$")) removed.push_back(std::move(name));
  return removed;
}

void WriteAnnounceState(AnnounceState& announce, const std::string& config_file_name, int64_t moment) {
  PrepareAnnounceState(announce, config_file_name, moment);
  PublishAnnounceState(announce);
}

}  // namespace tarvel
