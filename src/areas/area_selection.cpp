// area_selection.cpp -- The per-area test against the selection sets, and the Maximus area-name hash.
#include "areas/area_selection.h"

#include <bitset>

#include "util/config_record.h"

namespace tarvel {
namespace {

using GroupSet = std::bitset<kGroupCount>;

/// True when one of the area's non-zero groups is in the set. Group numbers
/// beyond the set (above 1040) have no bit and never count as a member.
bool InGroupSet(const GroupSet& set, const AreaGroups& groups) {
  for (uint16_t g : groups.Groups) {
    if (g >= 1 && g <= kGroupCount && set.test(g - 1)) return true;
  }
  return false;
}

}  // namespace

uint32_t AreaNameHash(std::string_view name) {
  uint32_t h = 0;
  for (char ch : name) {
    uint8_t c = uint8_t(ch);
    if (c >= 'A' && c <= 'Z') c = uint8_t(c - 'A' + 'a');
    h = (h << 4) + c;
    uint32_t g = h & 0xF0000000u;
    if (g != 0) h |= g >> 24;
  }
  return h & 0x7FFFFFFFu;
}

void ClassifyArea(uint32_t area_number, const AreaGroups& groups, uint8_t bbs_type, AreaFlags& f) {
  f.ExcludedFromLists = f.ExcludedFromFilesIdx = f.ExcludedFromPacket = f.ExcludedFromFreq = false;
  f.SkipArea = false;
  if (!Config.GroupsOff && !groups.AllGroups) {
    if (bbs_type == kProBoard200) {
      f.ExcludedFromLists = !InGroupSet(Config.ListGroupSet, groups);
      f.ExcludedFromFilesIdx = !InGroupSet(Config.FilesIdxGroupSet, groups);
      f.ExcludedFromPacket = !InGroupSet(Config.PacketGroupSet, groups);
      f.ExcludedFromFreq = !InGroupSet(Config.FreqGroupSet, groups);
    } else if (bbs_type == kRemoteAccess200 || bbs_type == kRemoteAccess250) {
      f.ExcludedFromLists = !InGroupSet(Config.ListGroupSet, groups);
      f.ExcludedFromFreq = !InGroupSet(Config.FreqGroupSet, groups);
      f.ExcludedFromPacket = !InGroupSet(Config.PacketGroupSet, groups);
    }
  }
  // Areas beyond the sets (a source with more areas than it counted) are
  // taken as included and not on CD-ROM.
  f.ExcludedFromLists = f.ExcludedFromLists || !Config.ListAreaSet.Test(area_number, true);
  f.ExcludedFromFilesIdx = f.ExcludedFromFilesIdx || !Config.FilesIdxAreaSet.Test(area_number, true);
  f.ExcludedFromPacket = f.ExcludedFromPacket || !Config.PacketAreaSet.Test(area_number, true);
  f.ExcludedFromFreq = f.ExcludedFromFreq || !Config.FreqAreaSet.Test(area_number, true);
  f.SkipArea = f.ExcludedFromLists && f.ExcludedFromFilesIdx && f.ExcludedFromPacket;
  // Every area gets its CD-ROM mark from the set, also one kept out of the
  // lists but still processed for FILES.IDX or the announcement.
  f.IsCdRom = Config.CdRomAreaSet.Test(area_number, false);
}

}  // namespace tarvel
