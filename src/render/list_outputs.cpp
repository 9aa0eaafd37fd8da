// list_outputs.cpp -- The open list files and the totals of the area in progress.
#include "render/line_writers.h"
#include "render/templates.h"

namespace tarvel {

ListOutputs Lists;
AreaTotals AreaSums;

}  // namespace tarvel
