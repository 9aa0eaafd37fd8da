// command_runner.cpp -- Finds an external program and runs it through the command processor.
#include "archive/command_runner.h"

#include <vector>

#include "console/screen.h"
#include "fs/file_helpers.h"
#include "platform/host.h"
#include "util/text.h"

namespace tarvel {

int LastRunError = 0;

namespace {

constexpr int kNotFoundError = 4;

#ifndef TARVEL_INSTALLED_ARCHIVERS
#define TARVEL_INSTALLED_ARCHIVERS "../libexec/tarvel/archivers"
#endif

/// Host archivers that share a DOS archiver's name but not its command
/// line: found on PATH under that name, they give way to Tarvel's own
/// wrapper, which drives them with their own syntax. (The "lha" of
/// jlha-utils takes neither "@list" nor adds the .LZH extension; the "lha"
/// of lhasa only extracts.)
struct OtherSyntaxTool {
  std::string_view Program;  // the DOS name without extension
  std::string_view Tools[2];  // the host programs that stand behind that name
};
constexpr OtherSyntaxTool kOtherSyntaxTools[] = {
    {"LHA", {"jlha", "lhasa"}},
};

/// The program is started from another directory than the program's own, so
/// a relative host path is made absolute.
std::string AbsoluteHostPath(std::string host) {
  if (!host.empty() && host.front() != '/') host = CurrentDirectory('\0') + "/" + host;
  return host;
}

bool IsProgramExtension(std::string_view name) {
  std::string extension = UpperCase(FileExtension(name));
  return extension == "EXE" || extension == "COM" || extension == "BAT";
}

/// The first entry of the directory, in the order the file system gives
/// them, whose name begins with `name` and that is a program by its
/// extension (ARJ.EXE.BAK begins with ARJ.EXE but is no program).
bool FindProgramByPrefix(std::string_view search_dir, std::string_view name, std::string& stored) {
  std::vector<FoundEntry> entries;
  if (ReadDirectoryEntries(search_dir, entries) != 0) return false;
  const std::string pattern = std::string(name) + "*";
  for (const FoundEntry& entry : entries) {
    if (MatchesDosPattern(pattern, entry.Name) && IsProgramExtension(entry.Name)) {
      stored = entry.Name;
      return true;
    }
  }
  return false;
}

/// The program name without directory and without a program extension, in
/// upper case ("C:\\UTIL\\LHA.EXE" gives "LHA").
std::string ProgramBaseName(std::string_view program) {
  const size_t cut = program.find_last_of("\\/:");
  std::string base = UpperCase(cut == std::string_view::npos ? program : program.substr(cut + 1));
  if (IsProgramExtension(base) && base.size() > 4 && base[base.size() - 4] == '.') base.resize(base.size() - 4);
  return base;
}

/// True when the program found on PATH is one of the host archivers that do
/// not take the command line of the DOS program of that name.
bool TakesOtherSyntax(std::string_view program, const std::string& host_path) {
  const std::string base = ProgramBaseName(program);
  FileIdentity found;
  if (ReadFileIdentity(host_path, found) != 0) return false;
  for (const OtherSyntaxTool& entry : kOtherSyntaxTools) {
    if (entry.Program != base) continue;
    for (std::string_view tool : entry.Tools) {
      if (tool.empty()) continue;
      const std::string tool_path = FindProgram(tool);
      FileIdentity identity;
      if (!tool_path.empty() && ReadFileIdentity(tool_path, identity) == 0 && identity.Device == found.Device &&
          identity.Inode == found.Inode)
        return true;
    }
  }
  return false;
}

/// The program in Tarvel's own archiver folder, by its name or its base
/// name without extension; empty when it has none of that name.
std::string FindOwnArchiver(std::string_view program) {
  const std::string directory = OwnArchiverDirectory();
  if (directory.empty() || program.find_first_of("\\/:") != std::string_view::npos) return {};
  std::string found = FindProgram(directory + std::string(program));
  return found;
}

}  // namespace

std::string OwnArchiverDirectory() {
  const std::string program_dir = ProgramDirectory();
  const std::string installed = TARVEL_INSTALLED_ARCHIVERS;
  for (const std::string& candidate :
       {program_dir + "archivers/", (installed.starts_with("/") ? installed : program_dir + installed) + "/"}) {
    if (IsDirectory(candidate)) return candidate;
  }
  return {};
}

bool IsRelativePath(std::string_view path) {
  if (path.empty()) return true;
  if (path.front() == '\\' || path.front() == '/') return false;
  return !(path.size() >= 2 && path[1] == ':');
}

std::string JoinDirectory(std::string_view directory, std::string_view name) {
  std::string joined(directory);
  if (!joined.empty() && joined.back() != '\\' && joined.back() != '/' && joined.back() != ':') joined += '\\';
  joined += name;
  return joined;
}

bool CommandsGoToShell() { return EnvironmentValue("COMSPEC").empty(); }

std::string QuoteForShell(std::string_view word) {
  auto harmless = [](char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
           std::string_view("_-+.,/:=@%^").find(c) != std::string_view::npos;
  };
  bool plain = !word.empty();
  for (char c : word) plain = plain && harmless(c);
  if (plain) return std::string(word);
  std::string quoted = "'";
  for (char c : word) {
    if (c == '\'') quoted += "'\\''";
    else quoted += c;
  }
  quoted += '\'';
  return quoted;
}

std::string FindCommandProgram(std::string_view program_name, std::string_view directory, std::string& shown,
                               bool* from_own_folder) {
  shown.clear();
  if (from_own_folder) *from_own_folder = false;
  if (program_name.empty()) return {};
  const std::string program(program_name);
  const std::string dir_part = PathPart(program, 1);
  const bool relative_dir = IsRelativePath(dir_part);
  // A name with a relative directory, like a bare name, is looked up from
  // the command's current directory.
  std::string search_dir = dir_part;
  if (relative_dir && !directory.empty()) search_dir = JoinDirectory(directory, dir_part);

  std::string stored;
  if (FindProgramByPrefix(search_dir, program.substr(dir_part.size()), stored)) {
    shown = dir_part + stored;
    std::string host;
    if (ResolveHostPath(JoinDirectory(search_dir, stored), host) != 0) return {};
    return AbsoluteHostPath(host);
  }

  // Then the name itself and the name with each program extension, each in
  // the current directory first and then on PATH; the first one found wins.
  for (std::string_view extension : {"", ".EXE", ".COM", ".BAT"}) {
    const std::string candidate = program + std::string(extension);
    std::string found;
    if (relative_dir && !directory.empty()) found = FindProgram(JoinDirectory(directory, candidate));
    if (found.empty() && (dir_part.empty() || directory.empty() || !relative_dir)) found = FindProgram(candidate);
    if (!found.empty()) {
      shown = AbsoluteHostPath(found);
      break;
    }
  }
  // Tarvel's own archivers are host programs, for the host shell only: a
  // command processor named by COMSPEC runs DOS programs. They come after
  // everything the sysop put on PATH, except a host archiver of the same
  // name that does not take the DOS command line.
  if (CommandsGoToShell() && (shown.empty() || TakesOtherSyntax(program, shown))) {
    const std::string own = FindOwnArchiver(program);
    if (!own.empty()) {
      shown = AbsoluteHostPath(own);
      if (from_own_folder) *from_own_folder = true;
    }
  }
  return shown;
}

int16_t RunCommand(std::string_view command_line, std::string_view directory) {
  // The command line is taken whole: cutting it to a length would hand the
  // program a different name than the one meant.
  std::string line = std::string(command_line) + ' ';
  const size_t blank = line.find(' ');
  const std::string program = UpperCase(std::string_view(line).substr(0, blank));
  const std::string rest = line.substr(blank, line.size() - 1 - blank);
  std::string shown;
  const std::string host_program = FindCommandProgram(program, directory, shown);
  if (host_program.empty()) {
    LastRunError = kNotFoundError;
    return -1;
  }
  // The host shell is given the program's host path as one quoted word;
  // a command processor named by COMSPEC gets the text as the user types it.
  const std::string text = (CommandsGoToShell() ? QuoteForShell(host_program) : shown) + rest;
  FlushConsole();
  int exit_code = -1;
  if (int error = RunCommandProcessorIn(directory, text, exit_code)) {
    LastRunError = error;
    return -1;
  }
  return int16_t(exit_code);
}

}  // namespace tarvel
