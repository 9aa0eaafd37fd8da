// host_terminal.h -- The terminal, the error stream and the signals that end a run.
// The conventions of the whole host layer are in platform/host.h.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tarvel {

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

}  // namespace tarvel
