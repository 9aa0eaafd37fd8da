// area_record.cpp -- The area in progress.
#include "areas/area_record.h"

namespace tarvel {

AreaRecord Area;
AreaFlags Flags;

}  // namespace tarvel
