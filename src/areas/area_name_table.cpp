// area_name_table.cpp -- Maximus area-name hashes while the configuration is read.
#include "areas/area_source.h"

namespace tarvel {

std::vector<uint32_t> AreaNameTable;

}  // namespace tarvel
