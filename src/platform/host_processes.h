// host_processes.h -- Programs, the environment and the machine the run is on.
// The conventions of the whole host layer are in platform/host.h.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tarvel {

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

}  // namespace tarvel
