// selection_test.cpp -- Area and group lists, Maximus area names and the per-area flags.
#include "config/selection.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "areas/area_record.h"
#include "areas/area_source.h"
#include "driver/exit_procedure.h"
#include "util/config_record.h"

namespace tarvel {
namespace {

/// The sets as the configuration reader creates them for `areas` areas.
void OpenSets(uint32_t areas) {
  // Config is shared by all tests, so the whole record is replaced first; exclusions, BbsType or
  // GroupsOff set by an earlier test would otherwise carry over. AreaNameTable lies outside it and
  // is not reset here.
  Config = ConfigRecord{};
  CreateSelectionSets(areas);
}

/// The members of a set among areas 1 to AreaCount.
std::vector<uint32_t> Members(const BitSet& set) {
  std::vector<uint32_t> members;
  // The sets hold more bits than areas: 30 areas give 30 / 8 + 1 = 4 bytes, or 32 bits, all set at
  // creation. Stopping at AreaCount keeps the spare bits out of the comparison.
  for (uint32_t n = 1; n <= Config.AreaCount; ++n) {
    if (set.Test(n)) members.push_back(n);
  }
  return members;
}

// The result is ascending whatever the order of `excluded`, so it compares directly with what
// Members returns.
std::vector<uint32_t> AllBut(std::vector<uint32_t> excluded, uint32_t areas) {
  std::vector<uint32_t> members;
  for (uint32_t n = 1; n <= areas; ++n) {
    if (std::find(excluded.begin(), excluded.end(), n) == excluded.end()) members.push_back(n);
  }
  return members;
}

/// 0 when the list applied, else the code the run ended with.
template <typename ApplyList>
int CodeOf(ApplyList apply_list, std::string_view value, bool include, unsigned sets, int code) {
  try {
    // Codes are passed as plain numbers and cast here, so a test can tell which code reached
    // EndRun without needing a named ExitCode.
    apply_list(value, include, sets, static_cast<ExitCode>(code));
  } catch (const RunEnded& ended) {
    return ended.Code;
  }
  return 0;
}

int Apply(std::string_view value, bool include, unsigned sets, int code) {
  return CodeOf(ApplyAreaList, value, include, sets, code);
}

int ApplyGroups(std::string_view value, bool include, unsigned sets, int code) {
  return CodeOf(ApplyGroupList, value, include, sets, code);
}

// The CD-ROM set is left out because it starts empty, while these four start full.
constexpr unsigned kFourSets = kListAreas | kFilesIdxAreas | kFreqAreas | kPacketAreas;

TEST(ApplyAreaList, EditsTheChosenSetsItemByItem) {
  struct Case {
    const char* Value;
    std::vector<uint32_t> ListMembers;
  };
  // With 30 areas, "28-40" is cut to 28-30, "12-9" runs no step because its first number exceeds
  // its last, and 0 and 70000 name no area. "$A +2-$3" removes 10, 2 and 3: a dollar sign marks
  // hexadecimal and a leading plus is accepted.
  const Case cases[] = {
      {"3 5 9-12 20", AllBut({3, 5, 9, 10, 11, 12, 20}, 30)},
      {"12-9", AllBut({}, 30)},
      {"0 70000 0-0", AllBut({}, 30)},
      {"28-40", AllBut({28, 29, 30}, 30)},
      {"$A +2-$3", AllBut({2, 3, 10}, 30)},
      {"", AllBut({}, 30)},
      {"1-2147483647", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Value);
    OpenSets(30);
    ASSERT_EQ(0, Apply(c.Value, false, kListAreas, 450));
    EXPECT_EQ(c.ListMembers, Members(Config.ListAreaSet));
    // Only kListAreas was in the mask, so the packet set must still be full.
    EXPECT_EQ(AllBut({}, 30), Members(Config.PacketAreaSet));
  }
}

TEST(ApplyAreaList, LaterLinesOverrideEarlierOnesInEverySetButCdRom) {
  OpenSets(200);
  ASSERT_EQ(0, Apply("1-200", false, kFourSets, 450));
  // Order matters: the exclusion empties the sets and this line puts area 7 back. Reversed,
  // nothing would remain.
  ASSERT_EQ(0, Apply("7", true, kFourSets, 451));
  for (const BitSet* set : {&Config.ListAreaSet, &Config.FilesIdxAreaSet, &Config.FreqAreaSet,
                            &Config.PacketAreaSet}) {
    EXPECT_EQ(std::vector<uint32_t>{7}, Members(*set));
  }
  EXPECT_TRUE(Members(Config.CdRomAreaSet).empty());
  ASSERT_EQ(0, Apply("4-5", true, kCdRomAreas, 451));
  EXPECT_EQ((std::vector<uint32_t>{4, 5}), Members(Config.CdRomAreaSet));
}

TEST(ApplyAreaList, KeepsAreaNAtBitNMinusOneOfItsByte) {
  OpenSets(16);
  ASSERT_EQ(0, Apply("1 9 16", false, kListAreas, 450));
  // 16 areas take 16 / 8 + 1 = 3 bytes. Area 1 clears bit 0 of the first byte (0xFE); areas 9 and
  // 16 clear bits 0 and 7 of the second (0x7E); the third is spare and keeps its initial 0xFF.
  EXPECT_EQ((std::vector<uint8_t>{0xFE, 0x7E, 0xFF}), Config.ListAreaSet.Bytes);
}

TEST(ApplyAreaList, EndsOnAnItemThatIsNoNumberAfterApplyingTheEarlierOnes) {
  // Doubled and leading spaces fail because they produce an empty item. "1-2-3" splits at its
  // first dash, leaving "2-3" as the upper bound. "@Uploads" is read as a number because the BBS
  // type is not Maximus.
  const char* bad[] = {"3,5", "3  5", "4 x", "1-", "-5", "1-2-3", "@Uploads", "5 $", " 5"};
  for (const char* value : bad) {
    SCOPED_TRACE(value);
    OpenSets(30);
    EXPECT_EQ(450, Apply(value, false, kListAreas, 450));
  }
  OpenSets(30);
  EXPECT_EQ(451, Apply("2 4 nine", false, kListAreas, 451));
  EXPECT_FALSE(Config.ListAreaSet.Test(2));
  EXPECT_FALSE(Config.ListAreaSet.Test(4));
}

TEST(ApplyAreaList, IgnoresEverythingBeforeTheSetsExist) {
  Config = ConfigRecord{};
  EXPECT_EQ(0, Apply("1-10", false, kFourSets, 450));
  EXPECT_FALSE(Config.ListAreaSet.Exists());
  // Bounds are parsed before any set is touched, so a malformed list ends the run even when there
  // is nothing to edit.
  EXPECT_EQ(450, Apply("1,2", false, kFourSets, 450));
}

TEST(AreaNameHash, FoldsTheHighBitsBackIntoTheLowOnes) {
  EXPECT_EQ(0x61u, AreaNameHash("a"));
  // Letters are lowered first, then each step shifts by four bits and adds: 0x61 * 16 + 0x62 =
  // 0x672.
  EXPECT_EQ(0x672u, AreaNameHash("AB"));
  EXPECT_EQ(0x7C7357F3u, AreaNameHash("Uploads"));
  EXPECT_EQ(0x7FFEFEF3u, AreaNameHash("New Uploads From Users"));
  EXPECT_EQ(AreaNameHash("muffin"), AreaNameHash("MUFFIN"));
  EXPECT_NE(AreaNameHash("\x8E"), AreaNameHash("\x84"));  // only A to Z are folded
  EXPECT_EQ(0u, AreaNameHash(""));
}

TEST(ApplyAreaList, SelectsMaximusAreasByName) {
  OpenSets(3);
  // Must follow OpenSets, which replaces Config and with it the BBS type.
  Config.BbsType = kMaximus300;
  // A name's position plus one is its area number. Areas 2 and 3 share a hash, and the search
  // stops at the first match, so only area 2 is excluded below.
  AreaNameTable = {AreaNameHash("Files"), AreaNameHash("New Uploads"), AreaNameHash("New Uploads")};
  EXPECT_EQ(0, Apply("@new UPLOADS", false, kListAreas, 450));
  EXPECT_EQ((std::vector<uint32_t>{1, 3}), Members(Config.ListAreaSet));
  EXPECT_EQ(0, Apply("@No such area", false, kListAreas, 450));
  EXPECT_EQ(0, Apply("@", false, kListAreas, 450));
  EXPECT_EQ((std::vector<uint32_t>{1, 3}), Members(Config.ListAreaSet));
  AreaNameTable.clear();
  EXPECT_EQ(0, Apply("@Files", false, kListAreas, 450));
  EXPECT_TRUE(Config.ListAreaSet.Test(1));
}

TEST(ApplyGroupList, EditsGroupsOneTo1040Only) {
  OpenSets(1);
  ASSERT_EQ(0, ApplyGroups("0 5 1040-2000 12-10", false, kPacketGroups, 452));
  // Only groups 5 and 1040 are cleared: 0 is skipped, 1040-2000 is cut to 1040, and 12-10 is
  // empty.
  EXPECT_EQ(kGroupCount - 2, Config.PacketGroupSet.count());
  EXPECT_FALSE(Config.PacketGroupSet.test(4));
  EXPECT_FALSE(Config.PacketGroupSet.test(1039));
  EXPECT_TRUE(Config.ListGroupSet.all());
  ASSERT_EQ(0, ApplyGroups("1-1040", false, kListGroups | kFilesIdxGroups | kFreqGroups |
                                                kPacketGroups, 452));
  ASSERT_EQ(0, ApplyGroups("2", true, kFreqGroups, 453));
  EXPECT_TRUE(Config.ListGroupSet.none());
  EXPECT_EQ(1u, Config.FreqGroupSet.count());
  EXPECT_TRUE(Config.FreqGroupSet.test(1));
  EXPECT_EQ(453, ApplyGroups("3 x", true, kFreqGroups, 453));
  // Group 3, at bit 2, was applied before "x" ended the run.
  EXPECT_TRUE(Config.FreqGroupSet.test(2));
  EXPECT_EQ(452, ApplyGroups("1  2", false, kFreqGroups, 452));
}

struct ClassifyCase {
  const char* Title;
  uint8_t BbsType;
  bool UseGroups;
  AreaGroups Groups;
  uint32_t Area;
  // The cases fill these by position, and Packet comes before Freq here, unlike in the mask enums.
  bool Lists, FilesIdx, Packet, Freq, Skip, CdRom;
};

TEST(ClassifyArea, CombinesGroupAndAreaSets) {
  // Prepared sets: group 5 is out of the announcement, group 6 out of the
  // lists and FILES.IDX; area 2 is out of lists, FILES.IDX and announcement,
  // area 3 out of the lists and a CD-ROM area, area 4 out of file requests.
  auto prepare = [] {
    OpenSets(8);
    // Group sets count from zero, so bit 4 is group 5; the area sets below take the area number
    // itself.
    Config.PacketGroupSet.reset(4);
    Config.ListGroupSet.reset(5);
    Config.FilesIdxGroupSet.reset(5);
    Config.ListAreaSet.Set(2, false);
    Config.FilesIdxAreaSet.Set(2, false);
    Config.PacketAreaSet.Set(2, false);
    Config.ListAreaSet.Set(3, false);
    Config.CdRomAreaSet.Set(3, true);
    Config.FreqAreaSet.Set(4, false);
  };
  const AreaGroups g5{false, {5, 0, 0, 0}};
  const AreaGroups g6{false, {6, 0, 0, 0}};
  // SkipArea is expected once lists, FILES.IDX and announcement are all excluded, even if file
  // requests remain, as for area 2. With group 6 and area 4, the group removes lists and FILES.IDX
  // and the area removes file requests, but the announcement remains, so the area is not skipped.
  const ClassifyCase cases[] = {
      {"group 5 only, out of the announcement", kProBoard200, true, g5, 1,
       false, false, true, false, false, false},
      {"without USEGROUPS groups do not count", kProBoard200, false, g5, 1,
       false, false, false, false, false, false},
      {"a second group that is in the set keeps it in", kProBoard200, true, {false, {5, 7, 0, 0}}, 1,
       false, false, false, false, false, false},
      {"all groups", kProBoard200, true, {true, {5, 0, 0, 0}}, 1,
       false, false, false, false, false, false},
      {"no group at all is in no set", kProBoard200, true, {}, 1,
       true, true, true, true, true, false},
      {"a group beyond 1040 has no bit", kProBoard200, true, {false, {2000, 0, 0, 0}}, 1,
       true, true, true, true, true, false},
      {"RemoteAccess does not test FILES.IDX groups", kRemoteAccess250, true, g6, 1,
       true, false, false, false, false, false},
      {"RemoteAccess 2.00 alternative group", kRemoteAccess200, true, {false, {0, 0, 0, 5}}, 1,
       false, false, true, false, false, false},
      {"other BBS types have no groups", kQuickBbs280, true, g5, 1,
       false, false, false, false, false, false},
      {"group and area exclusions add up", kProBoard200, true, g6, 4,
       true, true, false, true, false, false},
      {"out of three outputs: skipped, still in file requests", kProBoard130, false, {}, 2,
       true, true, true, false, true, false},
      {"a CD-ROM area out of the lists keeps its mark", kProBoard130, false, {}, 3,
       true, false, false, false, false, true},
      {"an area beyond the sets is included and not on CD-ROM", kFlSearchCtl, false, {}, 5000,
       false, false, false, false, false, false},
  };
  for (const ClassifyCase& c : cases) {
    SCOPED_TRACE(c.Title);
    // Has to run before GroupsOff is set, since it replaces the whole Config.
    prepare();
    Config.GroupsOff = !c.UseGroups;
    AreaFlags flags;
    flags.IsCdRom = true;  // left over from the area before
    flags.SkipArea = true;
    ClassifyArea(c.Area, c.Groups, c.BbsType, flags);
    EXPECT_EQ(c.Lists, flags.ExcludedFromLists);
    EXPECT_EQ(c.FilesIdx, flags.ExcludedFromFilesIdx);
    EXPECT_EQ(c.Packet, flags.ExcludedFromPacket);
    EXPECT_EQ(c.Freq, flags.ExcludedFromFreq);
    EXPECT_EQ(c.Skip, flags.SkipArea);
    EXPECT_EQ(c.CdRom, flags.IsCdRom);
  }
}

}  // namespace
}  // namespace tarvel
