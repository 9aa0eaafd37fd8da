// selection.h -- The area and group selection lists of the configuration.
#pragma once

#include <cstdint>
#include <string_view>

#include "areas/area_record.h"
#include "areas/area_selection.h"
#include "util/run_end.h"

namespace tarvel {

/// Which area sets a selection keyword edits (bits may be combined).
enum AreaSetMask : unsigned {
  kListAreas = 1, kFilesIdxAreas = 2, kFreqAreas = 4, kPacketAreas = 8, kCdRomAreas = 16,
};
enum GroupSetMask : unsigned {
  kListGroups = 1, kFilesIdxGroups = 2, kFreqGroups = 4, kPacketGroups = 8,
};

/// Stores the area count and creates the selection sets for it: every area
/// in the four include sets, none on CD-ROM, every group included.
void CreateSelectionSets(uint32_t count);
/// Opens the area source as soon as BBS and BBSPATH are both known; the
/// first time it opens, the selection sets are created for its areas.
void OpenAreaSourceWithSelectionSets();

void ApplyAreaList(std::string_view value, bool include, unsigned area_sets, ExitCode error_code);
void ApplyGroupList(std::string_view value, bool include, unsigned group_sets, ExitCode error_code);

}  // namespace tarvel
