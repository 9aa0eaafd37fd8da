// side_output_files.cpp -- The open side output files of the run.
#include "listing/side_outputs.h"

namespace tarvel {

SideOutputFiles SideOutputs;

}  // namespace tarvel
