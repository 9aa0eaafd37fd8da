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

void ApplyAreaList(std::string_view value, bool include, unsigned area_sets, ExitCode error_code);
void ApplyGroupList(std::string_view value, bool include, unsigned group_sets, ExitCode error_code);

}  // namespace tarvel
