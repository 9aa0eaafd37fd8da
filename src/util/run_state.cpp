// run_state.cpp -- Run-wide values.
#include "util/run_state.h"

namespace tarvel {

RunState Run;

}  // namespace tarvel
