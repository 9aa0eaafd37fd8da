// run.h -- The run sequence of one Tarvel run.
#pragma once

#include <span>
#include <string>

namespace tarvel {

/// Runs the whole sequence; ends by returning (success) or through EndRun.
void RunTarvel(std::span<const std::string> args);

}  // namespace tarvel
