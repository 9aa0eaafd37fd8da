// header_block.cpp -- The area header block hooks of the FILES.BBS lister.
//
// The block itself (recognising, inserting and refreshing it) is kept
// apart from the lister; until it is built these hooks leave every
// FILES.BBS untouched and skip no line, so a block already present is
// listed like any other text.
#include "listing/header_block.h"

namespace tarvel {

bool SkipHeaderBlockLine(uint32_t, std::string_view) { return false; }

void MaintainFilesBbsHeaderBlock() {}

}  // namespace tarvel
