// area_source_test.cpp -- Tests of opening each package's area files and walking their areas.
#include "areas/area_source.h"

#include <gtest/gtest.h>

#include <map>
#include <random>

#include "areas/area_decoders.h"
#include "areas/area_record.h"
#include "areas/area_test_writers.h"
#include "config/selection.h"
#include "driver/exit_procedure.h"
#include "fs/replacing_file.h"
#include "test_support.h"
#include "util/config_record.h"

namespace tarvel {
namespace {

using namespace tarvel::testing;

// Writes small area files for each BBS package into a scratch tree, opens them through the area
// source and compares what comes out: exit codes, area counts, names, paths, list paths, levels,
// groups and flags. The fixture sets the type and path in the global Config, opens the source,
// then walks it while MoreAreas() holds, reading every area into the same record and flags. This
// struct copies what later checks need before the next read overwrites it. Because Config and the
// open source are shared state, they are reset around each test and between table rows.
struct Seen {
  uint16_t Number = 0;
  std::string Name, Path, ListPath;
  uint16_t Level = 0;
  bool Skipped = false;
};

// Holds the record and flags that the source reads into, plus the scratch tree the files are
// written to. The tests share one source and one Config, so only one package can be open at a
// time; a test that tries several calls ResetAll between them.
class AreaSource : public ::testing::Test {
 protected:
  void SetUp() override { ResetAll(); }
  void TearDown() override { ResetAll(); }
  // Closes the source first, since an open one would make the next opening return at once and keep
  // the old file. Files already written, bbs_, os_error_ and the recorded failure text are left
  // alone, so a test looping over cases must renew those itself.
  void ResetAll() {
    ResetAreaSource();
    Config = ConfigRecord{};
    Derived = ConfigCompanions{};
    Exit = ExitState{};
    area_ = AreaRecord{};
    flags_ = AreaFlags{};
  }
  /// The area the source reads into, as the run's area state holds it.
  AreaRecord area_;
  // Like area_, keeps the values of the last area read, so after a complete walk a test can still
  // examine the final area here.
  AreaFlags flags_;
  /// Host path of a name in the scratch tree.
  std::string At(std::string_view relative) const { return dir_ / relative; }
  // The trailing slash matters: BBSPATH is a prefix to which file names are joined, which is why
  // the tests that set it by hand also end it with one.
  std::string Bbs() const { return At(bbs_) + "/"; }
  void WriteBbs(std::string_view name, std::string_view bytes) const {
    dir_.Write(bbs_ + "/" + std::string(name), bytes);
  }
  /// Opens the source of the type; returns the exit code it ended with (0 when none).
  int Open(uint8_t type) {
    // Type and path must both be set before the opening, because the source opens only once both
    // are known.
    Config.BbsType = type;
    Config.BBSPATH = Bbs();
    try {
      // As the configuration reader opens it: with the selection sets.
      OpenAreaSourceWithSelectionSets();
    } catch (const RunEnded& ended) {
      // Stored only when the run ends. A successful opening leaves the previous value in place, so
      // tests that look at it set it to 0 beforehand.
      os_error_ = ended.OsError;
      return ended.Code;
    }
    return 0;
  }
  // Walks from the current position to the end, so a second call without a reset finds nothing
  // more. Nameless areas are collected too, which keeps index n-1 equal to area n.
  std::vector<Seen> ReadAll() {
    std::vector<Seen> seen;
    while (MoreAreas()) {
      ReadNextArea(area_, flags_);
      seen.push_back({area_.AreaNumber, area_.Name, area_.Path, area_.ListPath, area_.AccessLevel, flags_.SkipArea});
    }
    return seen;
  }
  /// The areas with a name, as "number:name".
  static std::vector<std::string> Named(const std::vector<Seen>& seen) {
    // Each entry carries the area's own number, so a gap shows where a nameless area was passed:
    // "1:A" followed by "3:C" means area 2 was read but had no name.
    std::vector<std::string> named;
    for (const Seen& s : seen)
      if (!s.Name.empty()) named.push_back(std::to_string(s.Number) + ":" + s.Name);
    return named;
  }
  ScratchDir dir_;
  // Directory of the BBS below the scratch root. Table-driven tests change it per row, so that a
  // file left by an earlier row cannot satisfy a row that expects it to be missing.
  std::string bbs_ = "bbs";
  int os_error_ = 0;
};

// Joins equal records without a separator, as the fixed-size files hold them; adding one byte to
// the result gives a file whose size is no whole number of records.
std::string Repeat(const std::string& record, size_t count) {
  std::string out;
  for (size_t i = 0; i < count; ++i) out += record;
  return out;
}

// Each file has its own exit codes, one for being absent and, where the size is checked, one for a
// size that does not fit. The bad sizes sit right beside valid ones: 2701 is three 900-byte
// records and one byte, 233 is one short of a 234-byte record, 1681 is ten 168-byte records and
// one byte.
TEST_F(AreaSource, OpeningErrorsOfEveryPackage) {
  std::string pro = ProBoardRecord({"A", "", "C:\\", 0, {}, 0});
  std::string ra2 = RemoteAccess2Record({"A", "C:\\", 0});
  std::string ad = AreaDatRecord({"S", "", "", "A", 0}, 900);
  struct Case {
    const char* What;
    uint8_t Type;
    std::map<std::string, std::string> Files;
    int Code;
    // True where the file is absent: the run must then end with a system error number as well. A
    // size that does not fit is found by the program itself, so there the number has to stay 0.
    bool NotFound;
  } cases[] = {
      {"no FILECFG.PRO", kProBoard200, {}, 501, true},
      {"FILECFG.PRO + 1", kProBoard130, {{"FILECFG.PRO", pro + "x"}}, 502, false},
      {"no FLSEARCH.CTL", kFlSearchCtl, {}, 503, true},
      {"no AREA.DAT", kMaximus200, {}, 504, true},
      {"AREA.DAT 2701", kMaximus200, {{"AREA.DAT", Repeat(ad, 3) + "x"}}, 505, false},
      {"AREA.DAT length 0", kMaximus200, {{"AREA.DAT", AreaDatRecord({}, 0) + std::string(100, '\0')}}, 505, false},
      {"AREA.DAT shorter than its length", kMaximus200, {{"AREA.DAT", ad.substr(0, 899)}}, 505, false},
      {"AREA.DAT of 5 bytes", kMaximus200, {{"AREA.DAT", "ADAT\x10"}}, 505, false},
      {"no FILECFG.DAT", kQuickBbs276, {}, 506, true},
      {"FILECFG.DAT - 1", kQuickBbs280, {{"FILECFG.DAT", std::string(233, '\0')}}, 507, false},
      {"no FLSEARCH.BBS", kSuperBbs100, {}, 509, true},
      {"FLSEARCH.BBS + 1", kSuperBbs100, {{"FLSEARCH.BBS", std::string(254, '\0')}}, 510, false},
      {"no FILES.RA", kRemoteAccess111, {}, 511, true},
      {"no FILES.RA (2.50)", kRemoteAccess250, {{"FILES.RDX", std::string("\1\0", 2)}}, 511, true},
      {"FILES.RA 127", kRemoteAccess111, {{"FILES.RA", std::string(127, '\0')}}, 512, false},
      {"FILES.RA 1681", kRemoteAccess200, {{"FILES.RA", Repeat(ra2, 10) + "x"}}, 512, false},
      {"no FILES.RDX", kRemoteAccess250, {{"FILES.RA", ra2}}, 513, true},
      {"FILES.RDX 3", kRemoteAccess250, {{"FILES.RA", ra2}, {"FILES.RDX", std::string("\1\0\0", 3)}}, 514, false},
      {"no FAREA.DAT", kMaximus300, {{"FAREA.IDX", FAreaIdxRecord("A", 1)}}, 515, true},
      {"no FAREA.IDX", kMaximus300, {{"FAREA.DAT", FAreaDatHeader()}}, 516, true},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    ResetAll();
    bbs_ = "case" + std::to_string(++n);
    dir_.MakeDir(bbs_);
    for (const auto& [name, bytes] : c.Files) WriteBbs(name, bytes);
    // Cleared here because ResetAll does not do it; a number left from a "not found" row would
    // otherwise fail the next row that expects none.
    os_error_ = 0;
    EXPECT_EQ(c.Code, Open(c.Type));
    EXPECT_EQ(c.NotFound, os_error_ != 0);
    // A refused opening must not leave the source half open, or a later MoreAreas() would walk a
    // file that was rejected.
    EXPECT_FALSE(AreaSourceOpen());
  }
}

// An area file that opens but fails while being read ends the run with 100
// and its own error number, the log naming the file, whether the read comes
// while the source is opened or while its areas are walked: a damaged disk
// must not pass for a shorter area list.
TEST_F(AreaSource, ReadErrorInAnAreaFileEndsTheRun) {
  std::string pro = ProBoardRecord({"A", "", "C:\\", 0, {}, 0});
  std::string ra2 = RemoteAccess2Record({"A", "C:\\", 0});
  std::string ad = AreaDatRecord({"S", "", "", "A", 0}, 900);
  std::string rdx;
  AppendWord(rdx, 1);
  struct Case {
    uint8_t Type;
    std::map<std::string, std::string> Files;
    // The file whose reads fail. Packages with two files appear twice, once for each, so that both
    // the index and the data file are covered.
    std::string Failing;
  } cases[] = {
      {kProBoard200, {{"FILECFG.PRO", Repeat(pro, 3)}}, "FILECFG.PRO"},
      {kQuickBbs280, {{"FILECFG.DAT", std::string(234, '\0')}}, "FILECFG.DAT"},
      {kSuperBbs100, {{"FLSEARCH.BBS", std::string(253, '\0')}}, "FLSEARCH.BBS"},
      {kRemoteAccess200, {{"FILES.RA", ra2}}, "FILES.RA"},
      {kRemoteAccess250, {{"FILES.RA", ra2}, {"FILES.RDX", rdx}}, "FILES.RA"},
      {kRemoteAccess250, {{"FILES.RA", ra2}, {"FILES.RDX", rdx}}, "FILES.RDX"},
      {kMaximus200, {{"AREA.DAT", Repeat(ad, 2)}}, "AREA.DAT"},
      {kMaximus300, {{"FAREA.IDX", FAreaIdxRecord("A", 1)}, {"FAREA.DAT", FAreaDatHeader() + FAreaRecord("A", "C:\\A\\", "")}}, "FAREA.IDX"},
      {kMaximus300, {{"FAREA.IDX", FAreaIdxRecord("A", 1)}, {"FAREA.DAT", FAreaDatHeader() + FAreaRecord("A", "C:\\A\\", "")}}, "FAREA.DAT"},
      {kFlSearchCtl, {{"FLSEARCH.CTL", "C:\\A 10 Area A\r\n"}}, "FLSEARCH.CTL"},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Failing + " of type " + std::to_string(c.Type));
    ResetAll();
    // The failure text outlives ResetAll, so it is cleared to make sure the text compared below
    // comes from this row.
    ClearOutputFailure();
    bbs_ = "read" + std::to_string(++n);
    dir_.MakeDir(bbs_);
    for (const auto& [name, bytes] : c.Files) WriteBbs(name, bytes);
    // Set up only after the files are written, and gone at the end of the loop body, so just this
    // row's reading is affected.
    testing::ScopedReadFault fault(c.Failing, kErrReadFault);
    os_error_ = 0;
    int code = Open(c.Type);
    // Some packages read their file while opening, others only during the walk. If the opening
    // succeeded, the walk has to hit the error; either way the same three results are checked
    // afterwards.
    if (code == 0) {
      testing::EndedWith ended = testing::EndOf([this] { ReadAll(); });
      code = ended.Code;
      os_error_ = ended.OsError;
    }
    EXPECT_EQ(100, code);
    EXPECT_EQ(kErrReadFault, os_error_);
    EXPECT_EQ("Could not read " + At(bbs_ + "/" + c.Failing), OutputFailureText());
  }
  // Removes the last row's text so that it does not carry over into another test.
  ClearOutputFailure();
}

// Opening must size the area sets from the counted areas and give them their defaults. 17 areas
// need 17 bits, hence 3 bytes, and the 7 spare bits of the last byte are filled too, so each byte
// reads 0xFF.
TEST_F(AreaSource, OpeningCountsAreasAndCreatesTheSets) {
  WriteBbs("FILECFG.PRO", Repeat(ProBoardRecord({"A", "", "", 0, {}, 0}), 17));
  // Two of the group sets are emptied first, so that finding them full afterwards proves the
  // opening filled them.
  Config.ListGroupSet.reset();
  Config.PacketGroupSet.reset();
  ASSERT_EQ(0, Open(kProBoard200));
  EXPECT_TRUE(AreaSourceOpen());
  EXPECT_EQ(17u, Config.AreaCount);
  for (const BitSet* set : {&Config.ListAreaSet, &Config.FilesIdxAreaSet, &Config.FreqAreaSet, &Config.PacketAreaSet})
    EXPECT_EQ(std::vector<uint8_t>(3, 0xFF), set->Bytes);
  // The CD-ROM set starts with no area in it, unlike the selection sets: an area counts as CD-ROM
  // only once it has been named as one.
  EXPECT_EQ(std::vector<uint8_t>(3, 0x00), Config.CdRomAreaSet.Bytes);
  EXPECT_TRUE(Config.ListGroupSet.all() && Config.FilesIdxGroupSet.all() && Config.FreqGroupSet.all() &&
              Config.PacketGroupSet.all());

  // Once open, later BBS or BBSPATH lines do not reopen it.
  Config.BBSPATH = At("nowhere") + "/";
  // Both the type and the path now point at something that could not be opened. Getting all 17
  // ProBoard areas from the walk shows that the first file is still the one in use.
  Config.BbsType = kMaximus300;
  OpenAreaSource();
  EXPECT_EQ(17u, ReadAll().size());
}

// An empty file is valid and differs from a missing one: the source is open but counts 0 areas. A
// source that was not opened behaves the same towards the walk, as MoreAreas() is false in both
// cases.
TEST_F(AreaSource, EmptyFilesAndMissingBbsPathListNoArea) {
  for (uint8_t type : {kProBoard130, kMaximus200, kMaximus300}) {
    SCOPED_TRACE(int(type));
    ResetAll();
    WriteBbs("FILECFG.PRO", "");
    WriteBbs("AREA.DAT", "");
    WriteBbs("FAREA.IDX", "");
    // Maximus 3 data begins with a file header, so its "empty" file is not 0 bytes long; the
    // header alone must not count as an area.
    WriteBbs("FAREA.DAT", FAreaDatHeader());
    ASSERT_EQ(0, Open(type));
    EXPECT_TRUE(AreaSourceOpen());
    EXPECT_EQ(0u, Config.AreaCount);
    // With no area to cover, the set is not created at all, so code using the sets has to cope
    // with one that does not exist.
    EXPECT_FALSE(Config.ListAreaSet.Exists());
    EXPECT_FALSE(MoreAreas());
  }
  // A BBS line without BBSPATH opens nothing: the run lists no area.
  ResetAll();
  Config.BbsType = kProBoard200;
  OpenAreaSource();
  EXPECT_FALSE(AreaSourceOpen());
  EXPECT_FALSE(MoreAreas());
}

// Covers three rules in one walk: a blank name skips the area but still uses up its number, a long
// name is cut at 40 characters, and a directory gets a final backslash only if it lacks one.
TEST_F(AreaSource, ProBoardWalkNameRuleAndGroups) {
  dir_.MakeDir("Files/Utils");
  std::string records = ProBoardRecord({});  // area 1: all zero bytes
  // The path is in other letter case than the directory on disk and has no final backslash. The
  // walk adds the backslash but keeps the letters as written.
  records += ProBoardRecord({"Utilities", "C:\\PB\\UTILS.BBS", At("FILES/UTILS"), 10, {5, 0, 0, 0}, 0});
  records += ProBoardRecord({"     ", "", At("Files"), 0, {}, 0});                                 // blank name
  records += ProBoardRecord({std::string(45, 'L') + "tail", "", At("Files") + "\\", 2, {6, 0, 0, 0}, 0});
  // Belongs to the excluded group 5 like area 2, but has its all-groups mark set, which must win
  // over the exclusion.
  records += ProBoardRecord({"Everyone", "", "", 3, {5, 0, 0, 0}, 1});
  WriteBbs("FILECFG.PRO", records);
  ASSERT_EQ(0, Open(kProBoard200));
  Config.GroupsOff = false;
  // Group n is bit n-1. The change comes after the opening because opening sets all groups to
  // included and would undo it.
  Config.ListGroupSet.reset(5 - 1);  // EXCLGROUPLIST 5
  std::vector<Seen> seen;
  std::vector<bool> excluded;
  while (MoreAreas()) {
    ReadNextArea(area_, flags_);
    seen.push_back({area_.AreaNumber, area_.Name, area_.Path, area_.ListPath, area_.AccessLevel, flags_.SkipArea});
    // Areas 1 and 3 are excluded because they have no name, area 2 because of its group 5. Area 4
    // is in group 6, which is still included, and area 5 in all groups.
    excluded.push_back(flags_.ExcludedFromLists);
  }
  ASSERT_EQ(5u, seen.size());
  EXPECT_EQ((std::vector<std::string>{"2:Utilities", "4:" + std::string(40, 'L'), "5:Everyone"}), Named(seen));
  EXPECT_TRUE(seen[0].Skipped);
  EXPECT_TRUE(seen[2].Skipped);
  EXPECT_EQ(At("FILES/UTILS") + "\\", seen[1].Path);
  EXPECT_EQ("C:\\PB\\UTILS.BBS", seen[1].ListPath);
  EXPECT_EQ(10, seen[1].Level);
  EXPECT_EQ(At("Files") + "\\", seen[3].Path);
  EXPECT_EQ("", seen[3].ListPath);
  EXPECT_EQ((std::vector<bool>{true, true, true, false, false}), excluded);  // group 5 out, all-groups stays
}

// Three equal records give 1/3, 2/3 and 3/3 of the file. The second is 66.7 percent and must give
// 67, which tells rounding from cutting off.
TEST_F(AreaSource, AreaProgressIsTheRoundedShareOfTheFile) {
  WriteBbs("FILECFG.PRO", Repeat(ProBoardRecord({"A", "", "", 0, {}, 0}), 3));
  ASSERT_EQ(0, Open(kProBoard130));
  std::vector<int> progress;
  while (MoreAreas()) {
    ReadNextArea(area_, flags_);
    progress.push_back(AreaProgress());
  }
  EXPECT_EQ((std::vector<int>{33, 67, 100}), progress);
}

// The area's name comes from the description, while the name table hashes the short name. The
// third area shows the difference: with no description it is skipped, yet its short name still has
// its place in the table, so area n stays at index n-1.
TEST_F(AreaSource, Maximus2AreasListRuleAndNameTable) {
  dir_.Write("lists/own.bbs", "x");
  std::string records = AreaDatRecord({"FIRST", "c:\\max\\up", "", "Uploads", 20}, 900);
  records += AreaDatRecord({"second", "C:\\MAX\\DL\\", At("LISTS/OWN.BBS"), "Downloads", 30}, 900);
  records += AreaDatRecord({"Third", "d:\\x", At("lists/gone.bbs"), "", 40}, 900);
  WriteBbs("AREA.DAT", records);
  ASSERT_EQ(0, Open(kMaximus200));
  EXPECT_EQ(3u, Config.AreaCount);
  EXPECT_EQ((std::vector<uint32_t>{AreaNameHash("FIRST"), AreaNameHash("second"), AreaNameHash("Third")}),
            AreaNameTable);
  std::vector<Seen> seen = ReadAll();
  ASSERT_EQ(3u, seen.size());
  EXPECT_EQ("C:\\MAX\\UP\\", seen[0].Path);
  // No list was named for this area, so FILES.BBS in its directory is used.
  EXPECT_EQ("C:\\MAX\\UP\\FILES.BBS", seen[0].ListPath);
  EXPECT_EQ(20, seen[0].Level);
  EXPECT_EQ(At("LISTS/OWN.BBS"), seen[1].ListPath);  // exists (in other letter case): kept as written
  EXPECT_EQ("", seen[2].Name);
  EXPECT_TRUE(seen[2].Skipped);
  ReleaseAreaNameTable();
  EXPECT_TRUE(AreaNameTable.empty());

  // Records shorter than the 828 bytes read per area: only their own bytes count.
  ResetAll();
  bbs_ = "short";
  // Reading 828 bytes for an 800-byte record also takes in the first 28 bytes of the next one.
  // Those must not be taken for fields of the current area, and the next area must still begin at
  // byte 800.
  WriteBbs("AREA.DAT", AreaDatRecord({"A", "C:\\A", "", "Alpha", 7}, 800) +
                           AreaDatRecord({"B", "C:\\B", "", "Beta", 8}, 800));
  ASSERT_EQ(0, Open(kMaximus200));
  seen = ReadAll();
  EXPECT_EQ((std::vector<std::string>{"1:Alpha", "2:Beta"}), Named(seen));
  EXPECT_EQ(7, seen[0].Level);
  EXPECT_EQ(8, seen[1].Level);
}

// With a stated record length of 1, the 70000 bytes would make 70000 areas, more than a 16-bit
// area number can hold. Both the count and the walk have to stop at 65535 instead of wrapping
// round to 0.
TEST_F(AreaSource, AreaDatWithTinyRecordsStopsAtTheLastAreaNumber) {
  std::string file = AreaDatRecord({}, 0).substr(0, 6);  // a stated record length of 1
  // The record length is a 16-bit word at offset 4, low byte first, so these two bytes state 1.
  file[4] = 1;
  file[5] = 0;
  file.resize(70000, ' ');
  WriteBbs("AREA.DAT", file);
  ASSERT_EQ(0, Open(kMaximus200));
  EXPECT_EQ(65535u, Config.AreaCount);
  std::vector<Seen> seen = ReadAll();
  EXPECT_EQ(65535u, seen.size());
  EXPECT_TRUE(Named(seen).empty());
}

// The index and the data file disagree on purpose. FAREA.IDX gives the count and the hashes, while
// the walk follows FAREA.DAT, so 4 areas are counted and 7 are read. Every damaged record must be
// passed at its proper length, or the areas after it would be lost.
TEST_F(AreaSource, Maximus3HeapsOverridesAndDamage) {
  // The three bytes at the end are no complete index record and must not raise the count above 4.
  WriteBbs("FAREA.IDX", FAreaIdxRecord("ONE", 0x11) + FAreaIdxRecord("TWO", 0x7FFFFFFF) +
                            FAreaIdxRecord("THREE", 0x33) + FAreaIdxRecord("FOUR", 0x44) + "odd");
  std::string dat = FAreaDatHeader();
  dat += FAreaRecord("First area", "c:\\max\\one", "");
  // A header of 80 bytes and two overrides stand before the heap, so both lengths must be added up
  // to find the texts and the next record.
  dat += FAreaRecord("With overrides", "c:\\max\\two\\", "C:\\LISTS\\TWO.BBS", 80, 2);
  dat += FAreaRecord("", "c:\\max\\three", "");  // a description offset of 0
  FAreaFixed huge{64, 0, 40000, 1, 0, 1};         // a heap larger than the work buffer
  dat += FAreaFixedPart(huge) + std::string(40000, 'h');
  dat += FAreaRecord("After the big heap", "E:\\AFTER", "");
  FAreaFixed outside{64, 0, 4, 100, 200, 1};  // heap offsets beyond the heap
  // The name offset 1 lies inside the 4-byte heap and gives "ab". Offsets 100 and 200 lie outside
  // it and must give empty texts.
  dat += FAreaFixedPart(outside) + std::string("\0ab\0", 4);
  dat += FAreaRecord("Beyond the index", "F:\\", "");
  WriteBbs("FAREA.DAT", dat);
  ASSERT_EQ(0, Open(kMaximus300));
  EXPECT_EQ(4u, Config.AreaCount);
  EXPECT_EQ((std::vector<uint32_t>{0x11, 0x7FFFFFFF, 0x33, 0x44}), AreaNameTable);
  // Takes area 2 out of the lists. The sets use area numbers from 1, so the result shows at
  // listed[1].
  Config.ListAreaSet.Set(2, false);
  std::vector<Seen> seen;
  std::vector<bool> listed;
  while (MoreAreas()) {
    ReadNextArea(area_, flags_);
    seen.push_back({area_.AreaNumber, area_.Name, area_.Path, area_.ListPath, area_.AccessLevel, flags_.SkipArea});
    listed.push_back(!flags_.ExcludedFromLists);
  }
  EXPECT_EQ((std::vector<std::string>{"1:First area", "2:With overrides", "5:After the big heap", "6:ab",
                                      "7:Beyond the index"}),
            Named(seen));
  ASSERT_EQ(7u, seen.size());
  EXPECT_EQ("C:\\MAX\\ONE\\", seen[0].Path);
  EXPECT_EQ("C:\\MAX\\ONE\\FILES.BBS", seen[0].ListPath);  // no list named
  EXPECT_EQ("C:\\MAX\\TWO\\", seen[1].Path);
  EXPECT_EQ("C:\\MAX\\TWO\\FILES.BBS", seen[1].ListPath);  // named, but missing
  EXPECT_EQ("E:\\AFTER\\", seen[4].Path);
  EXPECT_EQ("", seen[5].Path);
  EXPECT_EQ(0, seen[6].Level);
  EXPECT_FALSE(listed[1]);
  EXPECT_TRUE(listed[6]);  // beyond the sets: included
  EXPECT_EQ(100, AreaProgress());
}

// The walk gets from one record to the next only by the lengths in the fixed part. If that part is
// cut short or states a header below 64 bytes, there is no trustworthy next position, so the walk
// ends there, even where an intact record follows.
TEST_F(AreaSource, Maximus3WalkEndsAtAFixedPartItCannotPass) {
  struct Case {
    const char* What;
    std::string Tail;
  } cases[] = {
      {"HeaderLen below 64", FAreaRecord("Never", "C:\\", "", 20) + FAreaRecord("Lost", "C:\\", "")},
      {"HeaderLen 0", std::string(FAreaFixedPart({0, 0, 0, 0, 0, 0}).substr(0, 20)) + std::string(44, '\0')},
      {"cut-off fixed part", FAreaRecord("Cut", "C:\\", "").substr(0, 30)},
      {"cut-off heap", FAreaRecord("Cut heap", "C:\\CUT", "").substr(0, 76)},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    ResetAll();
    bbs_ = "case" + std::to_string(++n);
    WriteBbs("FAREA.IDX", FAreaIdxRecord("ONE", 1));
    WriteBbs("FAREA.DAT", FAreaDatHeader() + FAreaRecord("Good", "C:\\GOOD", "") + c.Tail);
    ASSERT_EQ(0, Open(kMaximus300));
    std::vector<Seen> seen = ReadAll();
    std::vector<std::string> want{"1:Good"};
    // 76 bytes are the 64 of the fixed part and 12 of the heap. The name's first four characters
    // are the last bytes left, so the area is still reported, as "Cut ".
    if (n == 4) want.push_back("2:Cut ");  // the heap as far as the file holds it
    EXPECT_EQ(want, Named(seen));
    // Nameless areas do not show up in the comparison above, so the size is checked as well to
    // catch a walk that carries on with them.
    EXPECT_LE(seen.size(), 2u);
  }
}

// Area numbers follow FILES.RDX, whose entries are record numbers from 1 in FILES.RA. The entries
// 3, 0, 1, 9, 2 give five areas from three records: 0 and 9 point at no record and leave areas 2
// and 4 nameless, without moving the numbers after them.
TEST_F(AreaSource, RemoteAccess250FollowsTheIndex) {
  std::string ra = RemoteAccess2Record({"Record one", "C:\\ONE", 1});
  ra += RemoteAccess2Record({"Record two", "C:\\TWO", 2, 3, 1, {}});
  ra += RemoteAccess2Record({"Record three", "C:\\THREE", 3});
  WriteBbs("FILES.RA", ra);
  std::string rdx;
  for (uint16_t k : {3, 0, 1, 9, 2}) AppendWord(rdx, k);
  WriteBbs("FILES.RDX", rdx);
  ASSERT_EQ(0, Open(kRemoteAccess250));
  EXPECT_EQ(5u, Config.AreaCount);
  std::vector<Seen> seen = ReadAll();
  EXPECT_EQ((std::vector<std::string>{"1:Record three", "3:Record one", "5:Record two"}), Named(seen));
  ASSERT_EQ(5u, seen.size());
  EXPECT_EQ("C:\\THREE\\FILES.BBS", seen[0].ListPath);
  EXPECT_EQ(2, seen[4].Level);
  // area_ still holds area 5, the last one read, which is "Record two" with its group 3 and its
  // all-groups mark.
  EXPECT_TRUE(area_.Groups.AllGroups);
  EXPECT_EQ(3, area_.Groups.Groups[0]);
}

// A numbered list in FILESBBSPATH goes before the area's own FILES.BBS. For area 7 the names are
// tried as FILES.7, FILES.07, FILES.007, and the first that exists is taken; for area 123 a file
// FILES.12 matches as well. SuperBBS gets there only when its own list field is blank.
TEST_F(AreaSource, FilesNRuleForRemoteAccessAndSuperBbs) {
  struct Case {
    const char* What;
    uint8_t Type;
    uint16_t Area;
    std::vector<std::string> Alternates;  // names in FILESBBSPATH ("" = no FILESBBSPATH)
    std::string ListField;                // SuperBBS only
    std::string Want;                     // "alt/<name>" or the area's own FILES.BBS
  } cases[] = {
      {"plain number first", kRemoteAccess111, 7, {"FILES.7", "FILES.07"}, "", "alt/FILES.7"},
      {"two digits", kRemoteAccess200, 7, {"files.07", "FILES.007"}, "", "alt/FILES.07"},
      {"three digits", kRemoteAccess250, 7, {"FILES.007"}, "", "alt/FILES.007"},
      {"none there", kRemoteAccess111, 7, {"FILES.8"}, "", "own"},
      {"no FILESBBSPATH", kRemoteAccess111, 7, {""}, "", "own"},
      {"leading digits", kRemoteAccess111, 123, {"FILES.12"}, "", "alt/FILES.12"},
      {"SuperBBS blank field", kSuperBbs100, 7, {"FILES.07"}, "   ", "alt/FILES.07"},
      {"SuperBBS own field", kSuperBbs100, 7, {"FILES.07"}, "X:\\MY.BBS", "X:\\MY.BBS"},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    ResetAll();
    bbs_ = "case" + std::to_string(++n);
    std::string alt = bbs_ + "/alt";
    dir_.MakeDir(alt);
    for (const std::string& name : c.Alternates)
      if (!name.empty()) dir_.Write(alt + "/" + name, "list");
    std::string own = "C:\\AREA\\";
    std::string records, rdx;
    // An area's number is its place in the file, so reaching area 7 takes six records before it;
    // the last area of the walk is the one checked.
    for (uint16_t i = 1; i <= c.Area; ++i) {
      std::string name = "Area " + std::to_string(i);
      if (c.Type == kSuperBbs100) records += SuperBbsRecord({name, "C:\\AREA", c.ListField, 1});
      else if (c.Type == kRemoteAccess111) records += RemoteAccess1Record({name, "C:\\AREA", 1});
      else records += RemoteAccess2Record({name, "C:\\AREA", 1});
      // Writes an index that keeps the record order. RemoteAccess 2.50 needs it to open; the other
      // types here work without it.
      AppendWord(rdx, i);
    }
    WriteBbs(c.Type == kSuperBbs100 ? "FLSEARCH.BBS" : "FILES.RA", records);
    WriteBbs("FILES.RDX", rdx);
    ASSERT_EQ(0, Open(c.Type));
    if (c.Alternates.front() != "") Config.FILESBBSPATH = At(alt) + "/";
    std::vector<Seen> seen = ReadAll();
    ASSERT_EQ(c.Area, seen.size());
    // The alternate is expected in upper case as the rule builds it, even where the file on disk
    // is "files.07": the lookup ignores letter case, but the path is not taken from the directory.
    std::string want = c.Want == "own" ? own + "FILES.BBS"
                       : c.Want.starts_with("alt/") ? Config.FILESBBSPATH + c.Want.substr(4)
                                                    : c.Want;
    EXPECT_EQ(want, seen.back().ListPath);
  }
  // In file-database mode RemoteAccess areas have no FILES.BBS style list.
  ResetAll();
  bbs_ = "database";
  WriteBbs("FILES.RA", RemoteAccess2Record({"Db", "C:\\DB", 1}));
  ASSERT_EQ(0, Open(kRemoteAccess200));
  // Setting this after the opening is early enough, since the list path is decided as each area is
  // read.
  Config.FileDatabaseMode = true;
  EXPECT_EQ("", ReadAll().at(0).ListPath);
}

TEST_F(AreaSource, QuickBbsKeepsItsListField) {
  WriteBbs("FILECFG.DAT", QuickBbsRecord({"Q one", "C:\\Q1", "C:\\Q1\\LIST.TXT", 4}) +
                              QuickBbsRecord({"Q two", "C:\\Q2\\", "", 5}));
  ASSERT_EQ(0, Open(kQuickBbs276));
  std::vector<Seen> seen = ReadAll();
  ASSERT_EQ(2u, seen.size());
  EXPECT_EQ("C:\\Q1\\LIST.TXT", seen[0].ListPath);
  // An empty field stays empty here: QuickBBS areas do not fall back on FILES.BBS in their
  // directory.
  EXPECT_EQ("", seen[1].ListPath);
  EXPECT_EQ(5, seen[1].Level);
}

// The sets of a text list cover every area number, so lines far beyond the
// 2,000th are selected like the first.
TEST_F(AreaSource, FlSearchCtlSetsCoverEveryLine) {
  std::string text;
  for (int i = 1; i <= 2012; ++i) text += "c:\\files\\a" + std::to_string(i) + " " + std::to_string(i) + " Area " + std::to_string(i) + "\r\n";
  text += "\r\n";                                          // a blank line: a non-area
  // The first ten characters hold the directory, the level and two spaces, so cutting the line at
  // 255 leaves 245 of the 300 letters; the name limit then brings them down to 40.
  text += "D:\\LONG 1 " + std::string(300, 'n') + "\r\n";  // cut at 255 characters, then 40
  WriteBbs("FLSEARCH.CTL", text);
  ASSERT_EQ(0, Open(kFlSearchCtl));
  // Opening does not count the lines, so the count is the highest area number. 65535 bits take
  // 8192 bytes, the last with one bit to spare.
  EXPECT_EQ(65535u, Config.AreaCount);
  EXPECT_EQ(8192u, Config.ListAreaSet.Bytes.size());
  // Marks are set near the end of the list, with unmarked neighbours, so a set that stopped short
  // or was off by one area would show.
  Config.CdRomAreaSet.Set(2008, true);
  Config.CdRomAreaSet.Set(2012, true);
  Config.ListAreaSet.Set(2011, false);
  std::vector<Seen> seen;
  std::vector<bool> cdrom, excluded;
  while (MoreAreas()) {
    ReadNextArea(area_, flags_);
    seen.push_back({area_.AreaNumber, area_.Name, area_.Path, area_.ListPath, area_.AccessLevel, flags_.SkipArea});
    cdrom.push_back(flags_.IsCdRom);
    // Combines three exclusions: area 2011 needs just one of them to count as excluded, while area
    // 2012 must have none.
    excluded.push_back(flags_.ExcludedFromLists || flags_.ExcludedFromPacket || flags_.ExcludedFromFreq);
  }
  // 2012 areas, the blank line and the long line. The blank line takes number 2013 and is skipped,
  // so the long one is area 2014.
  ASSERT_EQ(2014u, seen.size());
  EXPECT_EQ("C:\\FILES\\A2012\\", seen[2011].Path);
  EXPECT_EQ("C:\\FILES\\A2012\\FILES.BBS", seen[2011].ListPath);
  EXPECT_EQ(2012, seen[2011].Level);
  EXPECT_EQ("Area 2012", seen[2011].Name);
  EXPECT_TRUE(cdrom[2007]);
  EXPECT_FALSE(cdrom[2008]);
  EXPECT_TRUE(cdrom[2011]);
  EXPECT_TRUE(excluded[2010]);
  EXPECT_FALSE(excluded[2011]);
  EXPECT_TRUE(seen[2012].Skipped);
  EXPECT_EQ(std::string(40, 'n'), seen[2013].Name);
  EXPECT_EQ(100, AreaProgress());
}

// The directory is checked before the list: a missing directory gives NoPath even though the list
// named beside it exists. A CD-ROM area is let off the directory check but still needs its list.
// In database mode the list is replaced by the area's header and text files, and an empty header
// counts as no list.
TEST_F(AreaSource, CheckAreaUsableInOrder) {
  dir_.MakeDir("Disk/Area");
  dir_.Write("Disk/Area/Files.Bbs", "x");
  dir_.Write("db/HDR/FDB1.HDR", "h");
  dir_.Write("db/TXT/FDB1.TXT", "t");
  // An empty header next to a filled text file, so that area 2 fails on the header's size alone.
  dir_.Write("db/HDR/FDB2.HDR", "");
  dir_.Write("db/TXT/FDB2.TXT", "t");
  std::string area = At("DISK/AREA") + "\\";
  struct Case {
    const char* What;
    std::string Path, ListPath;
    bool CdRom = false;
    bool Database = false;
    uint16_t Number = 1;
    AreaUsability Want;
  } cases[] = {
      {"no path", "", area + "FILES.BBS", false, false, 1, AreaUsability::NoPath},
      {"missing directory", At("gone") + "\\", area + "FILES.BBS", false, false, 1, AreaUsability::NoPath},
      {"CD-ROM, missing directory", At("gone") + "\\", area + "FILES.BBS", true, false, 1, AreaUsability::Usable},
      {"CD-ROM, no list", At("gone") + "\\", At("gone") + "\\FILES.BBS", true, false, 1, AreaUsability::NoList},
      {"missing list", area, area + "OTHER.BBS", false, false, 1, AreaUsability::NoList},
      {"directory that is a file", area + "FILES.BBS\\", area + "FILES.BBS\\FILES.BBS", false, false, 1,
       AreaUsability::NoPath},
      {"list in another directory", area, At("DISK") + "\\AREA\\FILES.BBS", false, false, 1, AreaUsability::Usable},
      {"missing directory below a missing one", At("gone/deeper") + "\\", At("gone/deeper") + "\\FILES.BBS", false,
       false, 1, AreaUsability::NoPath},
      {"empty list name", area, "", false, false, 1, AreaUsability::NoList},
      {"usable, other letter case", area, area + "FILES.BBS", false, false, 1, AreaUsability::Usable},
      {"database", area, "", false, true, 1, AreaUsability::Usable},
      {"database, empty header", area, "", false, true, 2, AreaUsability::NoList},
      {"database, no files", area, "", false, true, 3, AreaUsability::NoList},
  };
  WriteBbs("FILES.RA", RemoteAccess2Record({"A", "C:\\", 1}));
  ASSERT_EQ(0, Open(kRemoteAccess200));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    Config.FileDatabaseMode = c.Database;
    Config.FILESBBSPATH = At("db") + "/";
    // Each row fills the record by hand instead of reading an area, so the path, list and number
    // can be combined freely.
    area_.AreaNumber = c.Number;
    area_.Path = c.Path;
    area_.ListPath = c.ListPath;
    // Fresh flags for each row, because a row that is not usable sets marks which would still be
    // there for the next one.
    flags_ = AreaFlags{};
    flags_.IsCdRom = c.CdRom;
    EXPECT_EQ(c.Want, CheckAreaUsable(area_, flags_));
    EXPECT_EQ(c.Want != AreaUsability::Usable, flags_.SkipArea);
    // An area that is not usable must be kept out of file requests as well as skipped, and a
    // usable one must get neither mark.
    EXPECT_EQ(c.Want != AreaUsability::Usable, flags_.ExcludedFromFreq);
  }
}

// Damaged and hostile files: every package's file filled with arbitrary
// bytes (sized so that it passes the size checks) is walked to its end
// without reading outside a buffer (the sanitizer build checks that) and
// without a name, path or list beyond its capacity.
TEST_F(AreaSource, ArbitraryBytesAreWalkedSafely) {
  // A fixed seed makes every run use the same bytes, so a failure can be repeated; the trace gives
  // its round and type.
  std::mt19937 random(20240506);
  auto bytes = [&](size_t n) {
    std::string out(n, '\0');
    // At least a quarter of the bytes are zero, so that texts ending in a zero byte come in short
    // lengths as well as overlong ones.
    for (char& c : out) c = char(random() % 4 == 0 ? 0 : random() & 0xFF);
    return out;
  };
  auto pick = [&](std::initializer_list<uint32_t> values) { return *(values.begin() + random() % values.size()); };
  const uint8_t types[] = {kMaximus200, kMaximus300, kProBoard130, kProBoard200, kRemoteAccess111, kRemoteAccess200,
                           kRemoteAccess250, kSuperBbs100, kQuickBbs276, kQuickBbs280, kFlSearchCtl};
  int n = 0;
  for (int round = 0; round < 12; ++round) {
    for (uint8_t type : types) {
      SCOPED_TRACE(std::to_string(round) + "/" + std::to_string(type));
      ResetAll();
      bbs_ = "fuzz" + std::to_string(++n);
      dir_.MakeDir(bbs_);
      size_t records = 1 + random() % 6;
      if (type == kMaximus200) {
        uint16_t length = uint16_t(pick({1, 7, 20, 400, 799, 828, 900, 1248, 3000}));
        std::string file = bytes(size_t(length) * records);
        // The length word occupies bytes 4 and 5, so it is written only if the file reaches that
        // far. Records of length 1 give at most 6 bytes, and a file of 5 or fewer is refused with
        // 505.
        if (file.size() >= 6) {
          file[4] = char(length & 0xFF);
          file[5] = char(length >> 8);
        }
        WriteBbs("AREA.DAT", file);
      } else if (type == kMaximus300) {
        WriteBbs("FAREA.IDX", bytes(24 * (random() % 4)));
        std::string file = FAreaDatHeader();
        for (size_t i = 0; i < records; ++i) {
          FAreaFixed f;
          // 64 is the smallest header the walk accepts, so the values lie around it; it appears
          // twice to let more walks get beyond the first record.
          f.HeaderLen = uint16_t(pick({0, 20, 63, 64, 64, 80, uint32_t(random() & 0xFFFF)}));
          f.OverrideCount = uint16_t(pick({0, 0, 1, 3}));
          f.HeapLen = uint16_t(pick({0, 5, 300, 31999, 32000, 32001, uint32_t(random() & 0xFFFF)}));
          // Offsets run up to 9 past the stated heap length, so some fall inside the heap and some
          // just beyond its end.
          f.PathOffset = uint16_t(random() % (f.HeapLen + 10u));
          f.ListPathOffset = uint16_t(random() % (f.HeapLen + 10u));
          f.NameOffset = uint16_t(random() % (f.HeapLen + 10u));
          // The heap written is at most 2000 bytes even if 65535 are stated, so the stated length
          // can reach into later records or past the end of the file.
          std::string heap = bytes(std::min<size_t>(f.HeapLen, 2000));
          file += FAreaFixedPart(f) + bytes(8 * f.OverrideCount) + heap;
        }
        // Cuts up to 39 bytes off the end, leaving the last record incomplete in many rounds.
        WriteBbs("FAREA.DAT", file.substr(0, file.size() - random() % 40));
      } else if (type == kFlSearchCtl) {
        std::string text = bytes(random() % 3000);
        for (char& c : text)
          if (random() % 20 == 0) c = pick({' ', '\r', '\n'});
        WriteBbs("FLSEARCH.CTL", text);
      } else {
        // Whole records only, as any other size would be refused at opening and the decoding would
        // not be reached.
        size_t size = FixedRecordSize(type);
        std::string name = type == kProBoard130 || type == kProBoard200 ? "FILECFG.PRO"
                           : type == kQuickBbs276 || type == kQuickBbs280 ? "FILECFG.DAT"
                           : type == kSuperBbs100                          ? "FLSEARCH.BBS"
                                                                           : "FILES.RA";
        WriteBbs(name, bytes(size * records));
        WriteBbs("FILES.RDX", bytes(2 * (random() % 8)));
      }
      int code = Open(type);
      if (code != 0) {
        EXPECT_EQ(505, code);  // only a stated AREA.DAT length can be refused here
        continue;
      }
      Config.FILESBBSPATH = At(bbs_) + "/";
      size_t walked = 0;
      while (MoreAreas()) {
        ReadNextArea(area_, flags_);
        AreaProgress();
        ASSERT_LE(area_.Name.size(), kAreaNameCapacity);
        // One character more than the capacity is allowed for the backslash that the walk may
        // append to a full-length directory.
        ASSERT_LE(area_.Path.size(), kAreaPathCapacity + 1);
        // Area numbers end at 65535, so reaching 70000 means the walk no longer advances; stopping
        // here turns an endless loop into a failure.
        ASSERT_LT(++walked, 70000u);
      }
      EXPECT_LE(AreaProgress(), 100);
    }
  }
}

// ---- data written by the real packages ----------------------------------

struct RealCase {
  const char* File;
  uint8_t Type;
  uint32_t Areas;  // AreaCount
  // 0 stands for no exact number: the test then asks only for at least one area with a name.
  size_t Named;    // areas with a name
};

// A control character in a text suggests that a field was read from the wrong place. The bytes are
// compared unsigned because national letters lie above 0x7F and would count as negative in a
// signed char.
void ExpectPrintable(const Seen& s) {
  for (const std::string* text : {&s.Name, &s.Path, &s.ListPath})
    for (unsigned char c : *text) EXPECT_GE(c, 0x20) << *text;
}

TEST_F(AreaSource, ReadsRealPackageFiles) {
  std::string real = RealDataDir();
  if (real.empty()) GTEST_SKIP() << "no real BBS data";
  RealCase cases[] = {
      {"proboard/BBS/FILECFG.PRO", kProBoard200, 17, 16},
      {"proboard/release216/FILECFG.PRO", kProBoard130, 1, 1},
      {"proboard-convert-run/ra-import/FILECFG.PRO", kProBoard200, 200, 0},
      {"remoteaccess/proboard-src-convert/FILES.RA", kRemoteAccess200, 200, 0},
      {"proboard-convert-run/simul1-from-BBS/FILES.RA", kRemoteAccess111, 200, 0},
      {"proboard-convert-run/simul2-from-BBS/FILES.RA", kRemoteAccess200, 200, 0},
      {"maximus2/area.dat", kMaximus200, 6, 4},
  };
  for (const RealCase& c : cases) {
    SCOPED_TRACE(c.File);
    ResetAll();
    std::string path = real + "/" + c.File;
    Config.BbsType = c.Type;
    // Cuts after the last slash and keeps it: "x/maximus2/area.dat" gives "x/maximus2/".
    Config.BBSPATH = path.substr(0, path.rfind('/') + 1);
    // The shared files keep the names the packages gave them; the host
    // layer finds AREA.DAT as area.dat.
    ASSERT_NO_THROW(OpenAreaSourceWithSelectionSets());
    EXPECT_EQ(c.Areas, Config.AreaCount);
    std::vector<Seen> seen = ReadAll();
    // The walk must deliver as many areas as the opening counted, with nameless ones included.
    EXPECT_EQ(c.Areas, seen.size());
    size_t named = 0;
    for (const Seen& s : seen) {
      ExpectPrintable(s);
      if (!s.Name.empty()) ++named;
    }
    if (c.Named != 0) EXPECT_EQ(c.Named, named);
    else EXPECT_GT(named, 0u);
    EXPECT_EQ(100, AreaProgress());
  }
}

TEST_F(AreaSource, ReadsRealMaximus3Files) {
  std::string real = RealDataDir();
  if (real.empty()) GTEST_SKIP() << "no real BBS data";
  Config.BbsType = kMaximus300;
  Config.BBSPATH = real + "/maximus3/";
  ASSERT_NO_THROW(OpenAreaSourceWithSelectionSets());
  EXPECT_EQ(4u, Config.AreaCount);
  ASSERT_EQ(4u, AreaNameTable.size());
  std::vector<Seen> seen = ReadAll();
  ASSERT_EQ(4u, seen.size());
  for (const Seen& s : seen) {
    ExpectPrintable(s);
    EXPECT_FALSE(s.Name.empty());
    EXPECT_EQ('\\', s.Path.back());
    // Maximus 3 areas are read with level 0, in these files as in the made-up ones.
    EXPECT_EQ(0, s.Level);
  }
  EXPECT_EQ(100, AreaProgress());
}

}  // namespace
}  // namespace tarvel

namespace tarvel {
namespace {

// Single areas of the real files, decoded by hand from their bytes; the
// reader must give the same texts, levels and groups.
TEST_F(AreaSource, RealFilesGiveTheFieldsTheirBytesHold) {
  std::string real = RealDataDir();
  if (real.empty()) GTEST_SKIP() << "no real BBS data";
  struct Case {
    const char* File;
    uint8_t Type;
    // The area to compare, counted from 1 as the walk numbers them.
    uint16_t Number;
    std::string Name, Path, ListPath;
    uint16_t Level;
    std::array<uint16_t, 4> Groups;
    bool AllGroups;
  } cases[] = {
      {"proboard/BBS/FILECFG.PRO", kProBoard200, 2, "ARCHIVER", "J:\\PROBOARD\\FILES\\ARCHIVER\\",
       "J:\\PROBOARD\\FILES\\ARCHIVER\\FILES.BBS", 0, {}, false},
      {"proboard/release216/FILECFG.PRO", kProBoard130, 1, "Example File Area", "C:\\PB\\FILES\\EXAMPLE\\",
       "C:\\PB\\FILES\\EXAMPLE\\FILES.BBS", 10, {}, false},
      {"remoteaccess/proboard-src-convert/FILES.RA", kRemoteAccess200, 4, "Archivers / Compression Utilit",
       "E:\\BBS\\FILES\\ARCHIVER\\", "E:\\BBS\\FILES\\ARCHIVER\\FILES.BBS", 50, {1, 0, 0, 0}, false},
      {"remoteaccess/proboard-src-convert/FILES.RA", kRemoteAccess200, 6, "Door Games", "E:\\BBS\\FILES\\DOORGAME\\",
       "E:\\BBS\\FILES\\DOORGAME\\FILES.BBS", 50, {0, 1, 0, 0}, false},
      {"proboard-convert-run/simul1-from-BBS/FILES.RA", kRemoteAccess111, 3, "BBSUTIL",
       "J:\\PROBOARD\\FILES\\BBSUTIL\\", "J:\\PROBOARD\\FILES\\BBSUTIL\\FILES.BBS", 0, {}, false},
      // Maximus: directories in upper case, "\" appended to the "/" the Unix
      // port wrote; no list field, so FILES.BBS in the directory.
      {"maximus2/area.dat", kMaximus200, 1, "Unchecked uploads", "//MAX/FILE/UNCHECK/\\",
       "//MAX/FILE/UNCHECK/\\FILES.BBS", 10, {}, false},
      {"maximus3/farea.dat", kMaximus300, 2, "New Files", "FILE\\NEWUP\\/\\", "FILE\\NEWUP\\/\\FILES.BBS", 0, {},
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.File) + " area " + std::to_string(c.Number));
    ResetAll();
    std::string path = real + "/" + c.File;
    Config.BbsType = c.Type;
    Config.BBSPATH = path.substr(0, path.rfind('/') + 1);
    ASSERT_NO_THROW(OpenAreaSource());
    while (MoreAreas() && area_.AreaNumber < c.Number) ReadNextArea(area_, flags_);
    // Fails if the file ended before the wanted area; without it the comparisons below would look
    // at some earlier area.
    ASSERT_EQ(c.Number, area_.AreaNumber);
    EXPECT_EQ(c.Name, area_.Name);
    EXPECT_EQ(c.Path, area_.Path);
    EXPECT_EQ(c.ListPath, area_.ListPath);
    EXPECT_EQ(c.Level, area_.AccessLevel);
    EXPECT_EQ(c.Groups, area_.Groups.Groups);
    EXPECT_EQ(c.AllGroups, area_.Groups.AllGroups);
  }
  // The name table holds the hashes of the short names ("0".."3", "MUF",
  // "NET" in AREA.DAT) and the values FAREA.IDX stores.
  ResetAll();
  Config.BbsType = kMaximus200;
  Config.BBSPATH = real + "/maximus2/";
  ASSERT_NO_THROW(OpenAreaSource());
  // The values fit a hash that multiplies by 16 and adds each letter in lower case. For "MUF": m
  // is 0x6D, then 0x6D0 + 0x75 = 0x745, then 0x7450 + 0x66 = 0x74B6. A name of one character gives
  // its own code, so "0" is 0x30.
  EXPECT_EQ((std::vector<uint32_t>{0x30, 0x31, 0x32, 0x33, 0x74b6, 0x74c4}), AreaNameTable);
  ResetAll();
  Config.BbsType = kMaximus300;
  Config.BBSPATH = real + "/maximus3/";
  ASSERT_NO_THROW(OpenAreaSource());
  EXPECT_EQ((std::vector<uint32_t>{0x30, 0x31, 0x32, 0x33}), AreaNameTable);
}

}  // namespace
}  // namespace tarvel
