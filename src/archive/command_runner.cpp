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

}  // namespace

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

std::string FindCommandProgram(std::string_view program_name, std::string_view directory, std::string& shown) {
  shown.clear();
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
      return shown;
    }
  }
  return {};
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
