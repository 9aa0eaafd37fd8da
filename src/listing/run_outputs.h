// run_outputs.h -- Everything one run writes, in one set that is handed to whatever writes.
#pragma once

#include "announce/packet.h"
#include "listing/area_parts.h"
#include "listing/side_outputs.h"
#include "render/reports.h"

namespace tarvel {

/// The run's outputs. main() makes the one set of a run; the driver opens,
/// finishes and publishes them and hands the set to each lister, which
/// passes on the part a writer needs (its lists, parts, side lists, report
/// or packet). The set outlives the run's sequence, so that the exit
/// procedure can still drop what an ended run left half-written.
struct RunOutputs {
  ListFiles Lists;          // the allfiles and newfiles lists
  AreaPartFiles AreaParts;  // the current area's parts of the two lists
  SideOutputFiles Side;     // missing-file list, FREQ list, FILES.IDX, JSON list, top downloads
  ReportOutputs Reports;    // the overview and top-downloads reports
  AnnounceState Announce;   // the packet that announces the new files
};

}  // namespace tarvel
