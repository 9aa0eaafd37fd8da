// command_runner.h -- Runs an external program through the command processor.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tarvel {

/// The system error number of the last start that failed (4 when the
/// program was not found); kept for the run.
extern int LastRunError;

/// True for a path that starts from the current directory (no drive, no
/// leading separator).
bool IsRelativePath(std::string_view path);
/// A name inside a directory; a directory given as a bare drive ("C:")
/// stays that drive's current directory.
std::string JoinDirectory(std::string_view directory, std::string_view name);

/// True when command texts go to the host shell (/bin/sh -c) because
/// COMSPEC is not set; names in them must then be quoted (QuoteForShell).
bool CommandsGoToShell();

/// A word of a shell command that stays one word and is never interpreted:
/// returned as it is when it holds only harmless characters, else in single
/// quotes.
std::string QuoteForShell(std::string_view word);

/// The folder of archiver programs that come with Tarvel (wrappers that take
/// the DOS command lines and drive the host's own archivers), in host form
/// with a trailing "/": "archivers/" beside the program in a build tree, or
/// the installed folder, found relative to the program so that a moved
/// installation still finds it. Empty when neither exists.
std::string OwnArchiverDirectory();

/// Finds the program of a command (a name, with or without a directory and
/// extension) the way the command prompt would, in `directory` (the
/// current directory of the command; empty = the host working directory)
/// and then on PATH; for the host shell, last in Tarvel's own archiver
/// folder. `shown` gets the name that goes into the command text, the
/// result is the host path of the program; empty when not found.
/// `from_own_folder`, when given, tells whether it came from that folder.
std::string FindCommandProgram(std::string_view program_name, std::string_view directory, std::string& shown,
                               bool* from_own_folder = nullptr);

/// Runs a command line ("PROGRAM arguments") through the command processor
/// in `directory` and waits for it: its exit code, or -1 when the program
/// was not found or could not be started.
int16_t RunCommand(std::string_view command_line, std::string_view directory = {});

}  // namespace tarvel
