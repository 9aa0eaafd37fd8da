// exit_procedure.h -- The one way out of a run: exit codes and their messages.
#pragma once

#include <cstdint>
#include <string>

#include "platform/host.h"

namespace tarvel {

/// Thrown by EndRun; only main() catches it.
struct RunEnded {
  int Code = 0;
  int OsError = 0;
};

/// Ends the run with an exit code. The OS error number (when not 0) becomes
/// the "last system error number" the message shows.
[[noreturn]] void EndRun(int code, int os_error = 0);

/// What the exit procedure reads besides the code (set by the Parts that
/// end the run, and by the configuration reader while it reads).
struct ExitState {
  int LastOsError = 0;
  int64_t MemoryShortfall = 0;       // bytes missing, for codes 400-402
  bool ReadingConfiguration = false;
  uint16_t ConfigLineNumber = 0;
  std::string ConfigLine;            // the line as read, at most 255 characters
  std::string MessageName;           // a file name some messages show (615, 610, 611, 616, 617)
  uint32_t ErrorAddress = 0;         // for run-time errors
};
extern ExitState Exit;

/// The message lines of an exit code, as the exit procedure shows them
/// (empty for code 0). Exposed for tests.
std::string ExitMessageText(int code);

/// The message lines of a run ended by an operator's signal ("Run
/// interrupted by signal SIGTERM" and the exit code line of its status).
std::string SignalEndMessageText(SignalEnd which);

/// Writes the message of the code to the log and restores the screen.
/// Returns the process status for the code.
int RunExitProcedure(int code);

/// The 8-bit process status for an exit code: the low 8 bits, except that a
/// non-zero code whose low 8 bits are 0 gives 255, so no error looks like success.
int ProcessStatusOf(int code);

}  // namespace tarvel
