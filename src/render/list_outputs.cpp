// list_outputs.cpp -- The open list files and the current area's parts.
#include "render/line_writers.h"

namespace tarvel {

ListOutputs Lists;

}  // namespace tarvel
