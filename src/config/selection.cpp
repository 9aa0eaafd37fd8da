// selection.cpp -- Area and group selection lists, with Maximus areas also chosen by name.
#include "config/selection.h"

#include <algorithm>
#include <cstdint>
#include <string_view>

#include "areas/area_record.h"
#include "areas/area_source.h"
#include "config/config_reader.h"
#include "util/config_record.h"
#include "util/run_end.h"

namespace tarvel {
namespace {

using GroupSet = std::bitset<kGroupCount>;

/// Calls apply(lower, upper) for every item of a list; ends the run with the
/// error code at the first bound that is not a number (earlier items stay
/// applied).
template <class Apply>
void ForEachListItem(std::string_view rest, ExitCode error_code, Apply apply) {
  while (!rest.empty()) {
    size_t space = rest.find(' ');
    std::string_view item = rest.substr(0, space);
    rest = space == std::string_view::npos ? std::string_view() : rest.substr(space + 1);
    size_t dash = item.find('-');
    std::string_view low_text = item.substr(0, dash);
    std::string_view high_text = dash == std::string_view::npos ? item : item.substr(dash + 1);
    int32_t low = 0, high = 0;
    if (!ParseConfigNumber(low_text, low) || !ParseConfigNumber(high_text, high)) {
      EndRun(error_code);
    }
    apply(low, high);
  }
}

bool IsMaximus(uint8_t bbs_type) { return bbs_type == kMaximus200 || bbs_type == kMaximus300; }

void SetAreas(int32_t low, int32_t high, bool include, unsigned area_sets) {
  // Only numbers 1 to AreaCount name areas; the rest are passed over, so a
  // huge range costs no more than the areas it covers.
  int64_t first = std::max<int64_t>(low, 1);
  int64_t last = std::min<int64_t>(high, Config.AreaCount);
  for (int64_t n = first; n <= last; ++n) {
    uint32_t area = uint32_t(n);
    if (area_sets & kListAreas) Config.ListAreaSet.Set(area, include);
    if (area_sets & kFilesIdxAreas) Config.FilesIdxAreaSet.Set(area, include);
    if (area_sets & kFreqAreas) Config.FreqAreaSet.Set(area, include);
    if (area_sets & kPacketAreas) Config.PacketAreaSet.Set(area, include);
    if (area_sets & kCdRomAreas) Config.CdRomAreaSet.Set(area, include);
  }
}

}  // namespace

void CreateSelectionSets(uint32_t count) {
  if (count != 0) {
    Config.AreaCount = count;
    size_t bytes = count / 8 + 1;
    Config.ListAreaSet.Create(bytes, true);
    Config.FilesIdxAreaSet.Create(bytes, true);
    Config.FreqAreaSet.Create(bytes, true);
    Config.PacketAreaSet.Create(bytes, true);
    Config.CdRomAreaSet.Create(bytes, false);
  }
  Config.ListGroupSet.set();
  Config.FilesIdxGroupSet.set();
  Config.FreqGroupSet.set();
  Config.PacketGroupSet.set();
}

void OpenAreaSourceWithSelectionSets() {
  if (AreaSourceOpen()) return;
  OpenAreaSource();
  if (AreaSourceOpen()) CreateSelectionSets(AreaSourceCount());
}

void ApplyAreaList(std::string_view value, bool include, unsigned area_sets, ExitCode error_code) {
  if (IsMaximus(Config.BbsType) && !value.empty() && value[0] == '@') {
    std::string_view name = value.substr(1);
    if (name.empty()) return;
    uint32_t hash = AreaNameHash(name);
    auto found = std::find(AreaNameTable.begin(), AreaNameTable.end(), hash);
    if (found == AreaNameTable.end()) return;
    int32_t area = int32_t(found - AreaNameTable.begin()) + 1;
    SetAreas(area, area, include, area_sets);
    return;
  }
  ForEachListItem(value, error_code, [&](int32_t low, int32_t high) {
    SetAreas(low, high, include, area_sets);
  });
}

void ApplyGroupList(std::string_view value, bool include, unsigned group_sets, ExitCode error_code) {
  ForEachListItem(value, error_code, [&](int32_t low, int32_t high) {
    // Groups run from 1 to 1040; numbers outside have no bit and are ignored.
    int64_t first = std::max<int64_t>(low, 1);
    int64_t last = std::min<int64_t>(high, int64_t(kGroupCount));
    for (int64_t g = first; g <= last; ++g) {
      size_t bit = size_t(g - 1);
      if (group_sets & kListGroups) Config.ListGroupSet.set(bit, include);
      if (group_sets & kFilesIdxGroups) Config.FilesIdxGroupSet.set(bit, include);
      if (group_sets & kFreqGroups) Config.FreqGroupSet.set(bit, include);
      if (group_sets & kPacketGroups) Config.PacketGroupSet.set(bit, include);
    }
  });
}

}  // namespace tarvel
