// files_bbs_lister.h -- Listing one FILES.BBS area into the lists and the announcement.
#pragma once

namespace tarvel {

/// Lists the current area (Area, Flags) from its FILES.BBS.
void ListFilesBbsArea();
/// Closes and deletes every output still being written (before a disk-space exit).
void AbortCleanup();

}  // namespace tarvel
