// header_block.h -- Where the decorative header block of an area's own FILES.BBS plugs into the lister.
#pragma once

#include <cstdint>
#include <string_view>

namespace tarvel {

/// With ADDHEADER: says whether FILES.BBS line `line_number` (from 1) belongs
/// to the header block this program put there, and is to be skipped.
bool SkipHeaderBlockLine(uint32_t line_number, std::string_view line);
/// With ADDHEADER: inserts or refreshes the header block at the end of the
/// area, from the area's final totals.
void MaintainFilesBbsHeaderBlock();

}  // namespace tarvel
