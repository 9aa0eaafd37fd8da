// header_block.h -- The decorative header block kept at the top of each area's own file list.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "areas/area_record.h"

namespace tarvel {

/// The lines of header block `type` (1 to 3; anything else gives none),
/// each 79 CP437 characters without a line end. Blocks 1 and 2 use only the
/// name; block 3 also shows the number, the access level, the area's bytes
/// (as whole KB) and its count of found files.
std::vector<std::string> BuildHeaderBlockLines(uint8_t type, uint16_t area_number, std::string_view name,
                                               uint16_t access_level, double bytes, int32_t files);

/// With ADDHEADER: says whether FILES.BBS line `line_number` (from 1) belongs
/// to the header block this program put there, and is to be skipped. Line 1
/// equal to the configured block's first line sets the area's
/// HeaderBlockFound.
bool SkipHeaderBlockLine(AreaState& area, uint32_t line_number, std::string_view line);
/// With ADDHEADER: inserts or refreshes the header block in the area's
/// FILES.BBS at the end of the area, from the area's final totals. Never
/// ends the run: a block that cannot be written is left out with a log line
/// and the file list stays as it was.
void MaintainFilesBbsHeaderBlock(const AreaState& area);

/// With ADDHEADER: says whether one text line (whole, before any cut at
/// WRAP) of the comment record at header position `record_position` (from
/// 1, in file order) belongs to the header block and is to be skipped. To be
/// asked for every line of every comment record, whatever KILLTEXT says and
/// whether the allfiles list is on, so that a block is never inserted twice.
bool SkipHeaderBlockCommentLine(AreaState& area, uint32_t record_position, std::string_view line);
/// With ADDHEADER: inserts or refreshes the header block in the area's file
/// database at the end of the area (both files closed by the caller). Never
/// ends the run; on failure both files stay as they were.
void MaintainFileDatabaseHeaderBlock(const AreaState& area, std::string_view header_path,
                                     std::string_view text_path);

}  // namespace tarvel
