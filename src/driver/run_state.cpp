// run_state.cpp -- Run-wide values and the one way out of a run.
#include "driver/run_state.h"

#include "driver/exit_procedure.h"

namespace tarvel {

RunState Run;
ExitState Exit;

[[noreturn]] void EndRun(int code, int os_error) {
  Exit.LastOsError = os_error;
  throw RunEnded{code, os_error};
}

}  // namespace tarvel
