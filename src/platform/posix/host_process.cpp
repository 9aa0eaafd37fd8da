// host_process.cpp -- Environment, the command processor, program search and host facts.
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/utsname.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/host.h"
#include "platform/posix/host_internal.h"

extern char** environ;

namespace tarvel {

namespace {

bool IsRunnable(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

/// The program `name` in one host directory, looked up without regard to
/// case; empty when absent.
std::string ProgramIn(const std::string& directory, std::string_view name) {
  std::string stored;
  if (!posix::FindNameInDirectory(directory, name, stored)) return {};
  std::string full = directory;
  if (full.empty() || full.back() != '/') full += '/';
  full += stored;
  return IsRunnable(full) ? full : std::string();
}

bool EndsWithNoCase(std::string_view text, std::string_view tail) {
  return text.size() > tail.size() && posix::EqualNoCase(text.substr(text.size() - tail.size()), tail);
}

}  // namespace

std::string EnvironmentValue(std::string_view name) {
  std::string key(name);
  const char* value = getenv(key.c_str());
  return value ? std::string(value) : std::string();
}

// The command processor gets the command text as one argument; nothing of
// it is interpreted here.
int RunCommandProcessor(std::string_view command_text, int& exit_code) {
  return RunCommandProcessorIn({}, command_text, exit_code);
}

int RunCommandProcessorIn(std::string_view directory, std::string_view command_text, int& exit_code) {
  exit_code = -1;
  std::string host_directory;
  if (!directory.empty()) {
    if (int error = ResolveHostPath(directory, host_directory)) return error;
    if (!IsDirectory(host_directory)) return kErrPathNotFound;
  }
  std::string comspec = EnvironmentValue("COMSPEC");
  std::string program;
  std::vector<std::string> arguments;
  if (!comspec.empty()) {
    // A bare program name is looked up like any program; a path is taken as it stands.
    if (comspec.find_first_of("\\/:") == std::string::npos) {
      program = FindProgram(comspec);
      if (program.empty()) return kErrFileNotFound;
    } else if (int error = ResolveHostPath(comspec, program)) {
      return error;
    }
    arguments = {program, "/C", std::string(command_text)};
  } else {
    program = "/bin/sh";
    arguments = {"sh", "-c", std::string(command_text)};
  }
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  std::fflush(nullptr);
  // SIGPIPE is ignored in this program; the child gets the default back so
  // pipelines in the command text behave as they do from a shell.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (!host_directory.empty()) posix_spawn_file_actions_addchdir_np(&actions, host_directory.c_str());
  pid_t pid;
  int error = posix_spawn(&pid, program.c_str(), &actions, &attributes, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  if (error != 0) return posix::ErrorFromErrno(error, posix::HostAction::Open);
  // A command may change anything on the disk.
  posix::NoteChangeEverywhere();
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return posix::ErrorFromErrno(errno, posix::HostAction::Other);
  }
  // The child may have made, renamed or removed files anywhere: what the
  // look-ups remember of directories is no longer to be trusted.
  posix::ForgetDirectoryCache();
  if (WIFEXITED(status)) {
    exit_code = WEXITSTATUS(status);
  } else if (WIFSIGNALED(status)) {
    exit_code = 128 + WTERMSIG(status);  // as shells report it
  }
  return 0;
}

// A DOS program name ("ARJ.EXE") also finds the host program of the same
// base name ("arj"), so the archivers of this host can stand in.
std::string FindProgram(std::string_view program_name) {
  if (program_name.empty()) return {};
  std::string_view base;
  for (std::string_view tail : {".EXE", ".COM", ".BAT"}) {
    if (EndsWithNoCase(program_name, tail)) base = program_name.substr(0, program_name.size() - 4);
  }
  size_t cut = program_name.find_last_of("\\/");
  if (cut != std::string_view::npos || (program_name.size() >= 2 && program_name[1] == ':')) {
    // A name with a directory is looked up in that directory only.
    if (cut == std::string_view::npos) cut = 1;
    std::string directory;
    if (ResolveHostPath(program_name.substr(0, cut + 1), directory) != 0) return {};
    std::string found = ProgramIn(directory, program_name.substr(cut + 1));
    if (found.empty() && !base.empty() && base.size() > cut + 1) found = ProgramIn(directory, base.substr(cut + 1));
    return found;
  }
  std::vector<std::string> directories;
  std::string cwd = CurrentDirectory('\0');
  directories.push_back(cwd);
  std::string path = EnvironmentValue("PATH");
  size_t start = 0;
  for (size_t i = 0; i <= path.size(); ++i) {
    if (i == path.size() || path[i] == ':') {
      std::string entry = path.substr(start, i - start);
      directories.push_back(entry.empty() ? cwd : entry);  // an empty entry means the current directory
      start = i + 1;
    }
  }
  for (const std::string& directory : directories) {
    std::string found = ProgramIn(directory, program_name);
    if (found.empty() && !base.empty()) found = ProgramIn(directory, base);
    if (!found.empty()) return found;
  }
  return {};
}

std::string ProgramDirectory() {
  std::string buffer(4096, '\0');
  ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size());
  if (n <= 0 || size_t(n) >= buffer.size()) return CurrentDirectory('\0') + "/";
  buffer.resize(size_t(n));
  size_t slash = buffer.find_last_of('/');
  return slash == std::string::npos ? CurrentDirectory('\0') + "/" : buffer.substr(0, slash + 1);
}

std::string HostVersionText() {
  struct utsname name;
  if (uname(&name) != 0) return "Unknown";
  return std::string(name.sysname) + " " + name.release;
}

int64_t FreeMemoryBytes() {
  if (std::FILE* meminfo = std::fopen("/proc/meminfo", "r")) {
    char line[256];
    while (std::fgets(line, sizeof line, meminfo)) {
      long long kib = 0;
      if (std::sscanf(line, "MemAvailable: %lld kB", &kib) == 1) {
        std::fclose(meminfo);
        return int64_t(kib) * 1024;
      }
    }
    std::fclose(meminfo);
  }
  long pages = sysconf(_SC_AVPHYS_PAGES);
  long page_size = sysconf(_SC_PAGESIZE);
  if (pages < 0 || page_size < 0) return 0;
  return int64_t(pages) * int64_t(page_size);
}

}  // namespace tarvel
