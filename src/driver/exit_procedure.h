// exit_procedure.h -- The messages and process status of the exit codes.
#pragma once

#include <cstdint>
#include <string>

#include "listing/run_outputs.h"
#include "platform/host.h"
#include "util/run_end.h"

namespace tarvel {

/// The message lines of an exit code, as the exit procedure shows them
/// (empty for code 0). Exposed for tests.
std::string ExitMessageText(int code);

/// The message lines of a run ended by an operator's signal ("Run
/// interrupted by signal SIGTERM" and the exit code line of its status).
std::string SignalEndMessageText(SignalEnd which);

/// Closes and deletes every output still being written (lists, area parts,
/// packet, side lists) and ends the log's line: the clean-up after a
/// disk-space exit. The older outputs stay as they were.
void AbortCleanup(RunOutputs& outputs);

/// Writes the message of the code to the log and restores the screen; a
/// disk-space exit (405, 406) first runs AbortCleanup. Returns the process
/// status for the code.
int RunExitProcedure(int code, RunOutputs& outputs);

/// The 8-bit process status for an exit code: the low 8 bits, except that a
/// non-zero code whose low 8 bits are 0 gives 255, so no error looks like success.
int ProcessStatusOf(int code);

}  // namespace tarvel
