// area_selection.h -- The per-area test against the selection sets, and the Maximus area-name hash.
#pragma once

#include <cstdint>
#include <string_view>

#include "areas/area_record.h"

namespace tarvel {

/// The hash of a Maximus area name, as the area-name table holds it.
uint32_t AreaNameHash(std::string_view name);
/// Sets the exclusion flags and the CD-ROM mark of area n into `flags`.
void ClassifyArea(uint32_t area_number, const AreaGroups& groups, uint8_t bbs_type, AreaFlags& flags);

}  // namespace tarvel
