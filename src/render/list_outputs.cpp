// list_outputs.cpp -- The open list files.
#include "render/line_writers.h"

namespace tarvel {

ListFiles Lists;

}  // namespace tarvel
