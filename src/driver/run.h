// run.h -- The run sequence of one Tarvel run.
#pragma once

#include <span>
#include <string>

#include "listing/run_outputs.h"

namespace tarvel {

/// Runs the whole sequence; ends by returning (success) or through EndRun.
/// What the run writes goes into `outputs`, which the caller keeps for the
/// exit procedure.
void RunTarvel(std::span<const std::string> args, RunOutputs& outputs);

}  // namespace tarvel
