// run_outputs.h -- What the run writes while it lists its areas, in one set the driver owns.
#pragma once

#include "announce/packet.h"
#include "listing/area_parts.h"
#include "listing/side_outputs.h"
#include "render/reports.h"

namespace tarvel {

/// The outputs the listers write into: the driver makes one set for the
/// run and hands it to each lister, which passes it on to what writes.
/// The set outlives the run's sequence, so that the exit procedure can
/// still drop what an ended run left half-written.
struct RunOutputs {
  ListFiles Lists;          // the allfiles and newfiles lists
  AreaPartFiles AreaParts;  // the current area's parts of the two lists
  SideOutputFiles Side;     // missing-file list, FREQ list, FILES.IDX, JSON list, top downloads
  ReportOutputs Reports;    // the overview and top-downloads reports
  AnnounceState Announce;   // the packet that announces the new files
};

}  // namespace tarvel
