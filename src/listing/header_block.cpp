// header_block.cpp -- The decorative header block kept at the top of each area's own file list.
#include "listing/header_block.h"

namespace tarvel {

std::vector<std::string> BuildHeaderBlockLines(uint8_t, uint16_t, std::string_view, uint16_t, double,
                                               int32_t) {
  return {};
}

bool SkipHeaderBlockLine(uint32_t, std::string_view) { return false; }

void MaintainFilesBbsHeaderBlock() {}

bool SkipHeaderBlockCommentLine(uint32_t, std::string_view) { return false; }

void MaintainFileDatabaseHeaderBlock(std::string_view, std::string_view) {}

}  // namespace tarvel
