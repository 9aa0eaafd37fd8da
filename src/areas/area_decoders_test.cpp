// area_decoders_test.cpp -- Tests of decoding one area definition of every package.
#include "areas/area_decoders.h"

#include <gtest/gtest.h>

#include "areas/area_test_writers.h"
#include "util/config_record.h"

namespace tarvel {
namespace {

using namespace tarvel::testing;

// Checks the area decoders by building record bytes with the test writers, decoding them and
// comparing the result with hand-written values. Tables of cases cover the fixed-size records, the
// Maximus files and the text lines. Further tests patch length bytes or cut records short, to pin
// down where a text or number must stop. Expected holds the fields that ExpectArea compares;
// fields left out of a case stay empty, zero or false and are compared as such.
struct Expected {
  std::string Name, Path, ListPath;
  uint16_t Level = 0;
  bool AllGroups = false;
  std::array<uint16_t, 4> Groups{};
};

// Leaves out AreaNumber, DiskPath and DiskListPath, so a change to those goes unnoticed here.
// EXPECT rather than ASSERT lets one run report every field that differs.
void ExpectArea(const Expected& want, const AreaRecord& got) {
  EXPECT_EQ(want.Name, got.Name);
  EXPECT_EQ(want.Path, got.Path);
  EXPECT_EQ(want.ListPath, got.ListPath);
  EXPECT_EQ(want.Level, got.AccessLevel);
  EXPECT_EQ(want.AllGroups, got.Groups.AllGroups);
  EXPECT_EQ(want.Groups, got.Groups.Groups);
}

// In takes the list before the directory, while Want takes Path before ListPath, so the two texts
// swap places between the rows of a case. Decoding adds the closing "\" to a directory that lacks
// one but leaves an empty Path empty.
TEST(DecodeFixedAreaRecord, ProBoardFieldsAndGroups) {
  struct Case {
    uint8_t Type;
    ProBoardArea In;
    Expected Want;
  } cases[] = {
      {kProBoard200,
       {"Utilities", "C:\\PB\\LISTS\\UTILS.BBS", "C:\\PB\\FILES\\UTILS", 10, {5, 0, 7, 0}, 0},
       {"Utilities", "C:\\PB\\FILES\\UTILS\\", "C:\\PB\\LISTS\\UTILS.BBS", 10, false, {5, 0, 7, 0}}},
      // Letter case is kept, a trailing "\" is not doubled, groups of 1.30 are not read.
      {kProBoard130,
       {"Mixed Case", "", "d:\\Up\\", 32000, {5, 6, 7, 8}, 1},
       {"Mixed Case", "d:\\Up\\", "", 32000, false, {}}},
      {kProBoard200, {"All groups", "", "", 0, {}, 1}, {"All groups", "", "", 0, true, {}}},
      {kProBoard200, {}, {}},  // an all-zero record
      // Texts without their NUL end with their field; the level stays apart.
      {kProBoard200,
       {std::string(80, 'N'), std::string(80, 'L'), std::string(80, 'P'), 1, {}, 0},
       {std::string(80, 'N'), std::string(80, 'P') + "\\", std::string(80, 'L'), 1, false, {}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.In.Name);
    std::string record = ProBoardRecord(c.In);
    // The decoder works with offsets, so a record of the wrong size would make the field
    // comparisons meaningless; ASSERT ends the test instead.
    ASSERT_EQ(kFileCfgProRecordSize, record.size());
    AreaRecord area;
    DecodeFixedAreaRecord(c.Type, record, area);
    ExpectArea(c.Want, area);
  }
}

// RemoteAccess 2.x rows give the level, the primary group, the attribute byte and the three
// alternative groups. Thus 1040 and {0, 2000, 3} decode to {1040, 0, 2000, 3}, with the zero
// keeping its place. Attribute 0x03 has bit 0 set and means all groups; 0x02 does not. A list of
// blanks comes through unchanged, because ApplyListRule replaces it later.
TEST(DecodeFixedAreaRecord, LengthPrefixedPackages) {
  struct Case {
    uint8_t Type;
    std::string Record;
    Expected Want;
  } cases[] = {
      {kQuickBbs280, QuickBbsRecord({"QBBS area", "C:\\QBBS\\FILES", "C:\\QBBS\\LIST.BBS", 20}),
       {"QBBS area", "C:\\QBBS\\FILES\\", "C:\\QBBS\\LIST.BBS", 20}},
      {kQuickBbs276, QuickBbsRecord({"No list", "c:\\qbbs\\", "", 5}), {"No list", "c:\\qbbs\\", "", 5}},
      {kSuperBbs100, SuperBbsRecord({"Super", "E:\\SBBS\\DL", "   ", 0xFFFF}),
       {"Super", "E:\\SBBS\\DL\\", "   ", 0xFFFF}},
      {kSuperBbs100, SuperBbsRecord({std::string(60, 'n'), std::string(79, 'p'), "L.BBS", 1}),
       {std::string(60, 'n'), std::string(79, 'p') + "\\", "L.BBS", 1}},
      {kRemoteAccess111, RemoteAccess1Record({"RA one", "F:\\RA\\ONE", 100}), {"RA one", "F:\\RA\\ONE\\", "", 100}},
      {kRemoteAccess200,
       RemoteAccess2Record({"RA two", "F:\\RA\\TWO\\", 50, 1040, 0, {0, 2000, 3}}),
       {"RA two", "F:\\RA\\TWO\\", "", 50, false, {1040, 0, 2000, 3}}},
      {kRemoteAccess250, RemoteAccess2Record({"All", "X:\\", 1, 4, 0x03, {}}),
       {"All", "X:\\", "", 1, true, {4, 0, 0, 0}}},
      {kRemoteAccess200, RemoteAccess2Record({"Bit 1 only", "", 1, 4, 0x02, {}}),
       {"Bit 1 only", "", "", 1, false, {4, 0, 0, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Want.Name);
    // OpenFixedRecordFile divides the file by this same size, so the writers must agree with it.
    ASSERT_EQ(FixedRecordSize(c.Type), c.Record.size());
    AreaRecord area;
    DecodeFixedAreaRecord(c.Type, c.Record, area);
    ExpectArea(c.Want, area);
  }
}

TEST(DecodeFixedAreaRecord, LengthByteBeyondItsFieldIsCutToTheField) {
  struct Case {
    uint8_t Type;
    std::string Record;
    // NameAt and PathAt are the offsets of the length bytes; the text starts one byte later. For
    // QuickBBS, 0 + 1 + 66 puts the path's length byte at 67, directly behind the name.
    size_t NameAt, NameCapacity, PathAt, PathCapacity;
  } cases[] = {
      {kQuickBbs276, QuickBbsRecord({std::string(66, 'n'), std::string(66, 'p'), "L", 1}), 0, 66, 67, 66},
      {kSuperBbs100, SuperBbsRecord({std::string(60, 'n'), std::string(79, 'p'), "L", 1}), 0, 60, 61, 79},
      {kRemoteAccess111, RemoteAccess1Record({std::string(30, 'n'), std::string(40, 'p'), 1}), 0, 30, 32, 40},
      {kRemoteAccess200, RemoteAccess2Record({std::string(40, 'n'), std::string(40, 'p'), 1}), 4, 40, 46, 40},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(int(c.Type));
    // 255 is more than any capacity in the table. The writer has filled both fields completely, so
    // reading even one byte too many or too few changes the text.
    c.Record[c.NameAt] = char(0xFF);
    c.Record[c.PathAt] = char(0xFF);
    AreaRecord area;
    DecodeFixedAreaRecord(c.Type, c.Record, area);
    EXPECT_EQ(std::string(c.NameCapacity, 'n'), area.Name);
    EXPECT_EQ(std::string(c.PathCapacity, 'p') + "\\", area.Path);
  }
}

// The list fields of QuickBBS and SuperBBS hold every text that fits before
// the next field read (the level at 204) or the record's end, and no more.
TEST(DecodeFixedAreaRecord, ListFieldRunsUpToTheNextFieldRead) {
  struct Case {
    uint8_t Type;
    size_t ListAt, Room;  // offset of the length byte, bytes up to the next field
    uint8_t LengthByte;
    // For QuickBBS, 134 + 1 + 69 = 204, the offset of the level, so a length of 69 just fits and
    // 255 must be cut to 69.
    size_t WantLength;
  } cases[] = {
      {kQuickBbs276, 134, 69, 69, 69},
      {kQuickBbs280, 134, 69, 0xFF, 69},
      {kSuperBbs100, 155, 97, 97, 97},
      {kSuperBbs100, 155, 97, 0xFF, 97},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.Type));
    std::string record = c.Type == kSuperBbs100 ? SuperBbsRecord({"Area", "C:\\DL", "", 7})
                                                : QuickBbsRecord({"Area", "C:\\DL", "", 7});
    record[c.ListAt] = char(c.LengthByte);
    // Writes exactly Room bytes, so that the level of 7 checked below survives. The changing
    // letters make a shifted read show up, which a run of one letter would hide.
    for (size_t i = 0; i < c.Room; ++i) record[c.ListAt + 1 + i] = char('a' + i % 26);
    AreaRecord area;
    DecodeFixedAreaRecord(c.Type, record, area);
    EXPECT_EQ(record.substr(c.ListAt + 1, c.WantLength), area.ListPath);
    EXPECT_EQ(7, area.AccessLevel);
  }
}

TEST(DecodeFixedAreaRecord, ShortRecordsReadAsZeroBeyondTheirEnd) {
  std::string pro = ProBoardRecord({"Cut off", "LIST", "C:\\DIR", 9, {1, 2, 3, 4}, 1});
  // The cuts follow the layout of three 80-byte texts: 80 + 4 = 84 just completes "LIST", and 241
  // takes in only the first byte of the level at 240. That byte is enough for 9, as the missing
  // high byte reads as zero. The all-groups byte is set in the full record but lies beyond all of
  // these cuts, so it reads as false.
  for (size_t length : {size_t(0), size_t(3), size_t(84), size_t(241), size_t(255)}) {
    SCOPED_TRACE(length);
    AreaRecord area;
    DecodeFixedAreaRecord(kProBoard200, std::string_view(pro).substr(0, length), area);
    EXPECT_EQ(length >= 7 ? "Cut off" : std::string(pro.substr(0, length).c_str()), area.Name);
    EXPECT_EQ(length >= 84 ? "LIST" : "", area.ListPath);
    EXPECT_EQ(length >= 241 ? "C:\\DIR\\" : "", area.Path);
    EXPECT_EQ(length >= 241 ? 9 : 0, area.AccessLevel);  // the low byte alone at 241
    EXPECT_EQ(length >= 255 ? 2 : 0, area.Groups.Groups[1]);
    EXPECT_FALSE(area.Groups.AllGroups);
  }
  std::string ra = RemoteAccess2Record({"RA", "C:\\RA", 7, 1, 1, {2, 3, 4}});
  AreaRecord area;
  // The path's length byte is at 46, so a cut at 50 leaves the bytes at 47 to 49, which are "C:\".
  DecodeFixedAreaRecord(kRemoteAccess250, std::string_view(ra).substr(0, 50), area);
  EXPECT_EQ("RA", area.Name);
  EXPECT_EQ("C:\\", area.Path);  // the path's length byte says 5, three bytes remain
  EXPECT_EQ(0, area.AccessLevel);
}

TEST(DecodeAreaDatRecord, FieldsAndUpperCasePath) {
  MaximusArea in{"UTILS", "c:\\max\\file\\utils", "c:\\max\\lists\\Utils.Bbs", "Utilities for everyone", 30};
  std::string record = AreaDatRecord(in, 1248);
  AreaRecord area;
  // Passes no more of the 1248-byte record than ReadAreaDatArea would read. Name comes from the
  // description, not from the short name, which serves the area-name hashes.
  DecodeAreaDatRecord(std::string_view(record).substr(0, kAreaDatReadSize), area);
  ExpectArea({"Utilities for everyone", "C:\\MAX\\FILE\\UTILS\\", "c:\\max\\lists\\Utils.Bbs", 30}, area);
  EXPECT_EQ(1248, AreaDatRecordLength(record));
  EXPECT_EQ("UTILS", AreaDatShortName(record));

  // A record cut at 760 bytes holds no level; a text without its NUL ends
  // with the record.
  std::string short_record = AreaDatRecord({"S", "", "", std::string(80, 'd'), 5}, 800);
  // The description starts at 718, so 760 - 718 = 42 of its 80 letters remain.
  short_record.resize(760);
  // Reuses the area filled above on purpose: its old path and level of 30 must not survive the
  // second decoding.
  DecodeAreaDatRecord(short_record, area);
  EXPECT_EQ(std::string(42, 'd'), area.Name);
  EXPECT_EQ(0, area.AccessLevel);
  EXPECT_EQ("", area.Path);
}

TEST(DecodeFAreaHeap, TextsOnlyFromInsideTheHeap) {
  // The explicit length is needed because the heap begins with a NUL, at which a plain C string
  // would end. The texts start at 1, 15 and 29; offset 6 points into the middle of the first and
  // yields its tail, "Uncheck/". A "/" does not count as the closing separator, so "\" is still
  // added.
  std::string heap("\0File\\Uncheck/\0Files for all\0Edge", 34);
  struct Case {
    uint16_t PathOffset, ListOffset, NameOffset;
    Expected Want;
  } cases[] = {
      {1, 0, 15, {"Files for all", "FILE\\UNCHECK/\\", ""}},
      {0, 0, 0, {"", "", ""}},
      {6, 15, 29, {"Edge", "UNCHECK/\\", "Files for all"}},  // the last text has no NUL
      {34, 40000, 65535, {"", "", ""}},                      // offsets outside the heap
  };
  for (const Case& c : cases) {
    FAreaHeader h;
    h.HeapLen = uint16_t(heap.size());
    h.PathOffset = c.PathOffset;
    h.ListPathOffset = c.ListOffset;
    h.NameOffset = c.NameOffset;
    AreaRecord area;
    DecodeFAreaHeap(h, heap, area);
    ExpectArea(c.Want, area);
  }
}

TEST(DecodeFAreaHeader, FieldsAtTheirOffsets) {
  // The values all differ, so swapped fields would be noticed. ReadFAreaArea would look for this
  // record's heap at 80 + 8 * 2 = 96 bytes from its start, and for the next record at 96 + 300 =
  // 396.
  FAreaHeader h = DecodeFAreaHeader(FAreaFixedPart({80, 2, 300, 11, 22, 33}));
  EXPECT_EQ(80, h.HeaderLen);
  EXPECT_EQ(2, h.OverrideCount);
  EXPECT_EQ(300, h.HeapLen);
  EXPECT_EQ(11, h.PathOffset);
  EXPECT_EQ(22, h.ListPathOffset);
  EXPECT_EQ(33, h.NameOffset);
  EXPECT_EQ(64, DecodeFAreaHeader("\x40").HeaderLen);  // the low byte alone
  EXPECT_EQ(0, DecodeFAreaHeader("").HeapLen);
  // The stored hash is returned as it stands, not worked out from the name: AreaNameHash("NAME")
  // would give 0x74835.
  EXPECT_EQ(0x7654321u, FAreaIdxNameHash(FAreaIdxRecord("NAME", 0x7654321u)));
}

// The first space ends the directory, and a line without one is all name. The level needs a space
// behind it, otherwise the number becomes the name; a word that is no number gives level 0. Only
// 16 bits are kept, so 70000 becomes 70000 - 65536 = 4464. Blanks around the name go, those inside
// it stay.
TEST(DecodeFlSearchLine, DirectoryLevelAndName) {
  struct Case {
    std::string Line;
    Expected Want;
  } cases[] = {
      {"c:\\bbs\\files\\games 12 Games for  the PC", {"Games for  the PC", "C:\\BBS\\FILES\\GAMES\\", "C:\\BBS\\FILES\\GAMES\\FILES.BBS", 12}},
      {"D:\\UP\\   7   Uploads  ", {"Uploads", "D:\\UP\\", "D:\\UP\\FILES.BBS", 7}},
      {"NoSpaceAtAll", {"NoSpaceAtAll", "", "FILES.BBS", 0}},
      {"C:\\X abc Name", {"Name", "C:\\X\\", "C:\\X\\FILES.BBS", 0}},
      {"C:\\X 12", {"12", "C:\\X\\", "C:\\X\\FILES.BBS", 0}},  // no space after the level
      {"C:\\X 70000 Wrapped", {"Wrapped", "C:\\X\\", "C:\\X\\FILES.BBS", 70000 & 0xFFFF}},
      {"", {"", "", "FILES.BBS", 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Line);
    AreaRecord area;
    DecodeFlSearchLine(c.Line, area);
    ExpectArea(c.Want, area);
  }
}

// The lists show the directory in upper case; the look-ups keep the line's
// own spelling, so "games" and "Games" stay two folders.
TEST(DecodeFlSearchLine, KeepsTheSpellingForLookUps) {
  struct Case {
    std::string Line, DiskPath, DiskListPath;
  } cases[] = {
      {"c:\\bbs\\files\\games 12 Games", "c:\\bbs\\files\\games\\", "c:\\bbs\\files\\games\\FILES.BBS"},
      {"C:\\BBS\\Games 12 Games", "C:\\BBS\\Games\\", "C:\\BBS\\Games\\FILES.BBS"},
      {"C:\\BBS\\GAMES 12 Games", "", ""},  // already as shown: nothing to keep
  };
  for (const Case& c : cases) {
    AreaRecord area;
    DecodeFlSearchLine(c.Line, area);
    EXPECT_EQ(c.DiskPath, area.DiskPath) << c.Line;
    EXPECT_EQ(c.DiskListPath, area.DiskListPath) << c.Line;
    // An empty DiskPath means that Path already has the line's spelling, so DiskPathOf must fall
    // back to Path.
    EXPECT_EQ(c.DiskPath.empty() ? area.Path : c.DiskPath, DiskPathOf(area)) << c.Line;
  }
}

}  // namespace
}  // namespace tarvel
