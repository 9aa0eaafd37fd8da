// run_end.cpp -- The one way out of a run.
#include "util/run_end.h"

namespace tarvel {

ExitState Exit;

[[noreturn]] void EndRun(int code, int os_error) {
  Exit.LastOsError = os_error;
  throw RunEnded{code, os_error};
}

[[noreturn]] void EndRun(ExitCode code, int os_error) { EndRun(CodeNumber(code), os_error); }

}  // namespace tarvel
