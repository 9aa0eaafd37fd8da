// files_bbs_lister.h -- Listing one FILES.BBS area into the lists and the announcement.
#pragma once

#include "areas/area_record.h"
#include "listing/run_outputs.h"

namespace tarvel {

/// Lists the area from its FILES.BBS; its totals and header-block mark
/// start anew and hold the area's own once it is listed. Its lines, side
/// list entries, announcement and overview row go into `out`.
void ListFilesBbsArea(RunOutputs& out, AreaState& area);

}  // namespace tarvel
