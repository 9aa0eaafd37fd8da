// fuzz_seeds.cpp -- Writes the starting corpus of every fuzz target, built from the test writers.
//
// Usage: tarvel_fuzz_seeds <corpus directory>. Each target gets a folder of
// the same name with a few well-formed inputs to mutate from.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "areas/area_test_writers.h"
#include "listing/file_database_test_writers.h"
#include "listing/header_block.h"
#include "util/bytes.h"
#include "util/config_record.h"

namespace {

using namespace tarvel;
using namespace tarvel::testing;

// One target's seed folder. It is passed by value with Count at 0, so numbering starts again at
// seed-1 for each target, and a second run over the same directory replaces the files of the same
// number while other files there stay.
struct Corpus {
  std::filesystem::path Dir;
  int Count = 0;
  // Count is raised before it is used in the name, so the order of the Add calls fixes which input
  // gets which number.
  void Add(const std::string& bytes) {
    std::filesystem::create_directories(Dir);
    std::ofstream(Dir / ("seed-" + std::to_string(++Count)), std::ios::binary) << bytes;
  }
};

// The count-and-character constructor matters for Byte(0): it gives a string holding one NUL,
// where a C string literal would end at the NUL and give an empty one.
std::string Byte(uint8_t b) { return std::string(1, char(b)); }
// The targets that use InputBytes read this back with Word(), low byte first.
std::string Word(uint16_t w) {
  std::string r;
  AppendWord(r, w);
  return r;
}
/// The header block a run puts on top of an area's list, lines joined by CR LF.
std::string HeaderBlock(uint8_t type, uint16_t area_number, const char* name) {
  std::string text;
  // The three zeros are the access level, the byte total and the file count. The last line gets
  // its CR LF too, so whatever is appended starts on a line of its own.
  for (const std::string& line : BuildHeaderBlockLines(type, area_number, name, 0, 0, 0)) text += line + "\r\n";
  return text;
}
std::string Long(uint32_t v) {
  std::string r;
  AppendLong(r, v);
  return r;
}

const ProBoardArea kPro{"Utilities", "C:\\PB\\LISTS\\UTILS.BBS", "C:\\PB\\FILES\\UTILS", 10, {1, 2, 0, 0}, 0};
const QuickBbsArea kQuick{"Games", "C:\\QBBS\\GAMES", "", 20};
const SuperBbsArea kSuper{"Text files", "C:\\SBBS\\TEXT\\", "C:\\SBBS\\TEXT.LST", 5};
const RemoteAccessArea kRa{"Uploads", "C:\\RA\\UP", 30, 4, 1, {5, 6, 0}};
const MaximusArea kMax{"UTILS", "c:\\max\\utils", "", "Utilities", 15};

void AreaRecords(Corpus c) {
  // The first byte picks the decoder: 0-7 the fixed records, 8 AREA.DAT,
  // 9 FAREA.DAT, 10 FAREA.IDX, 11 a FLSEARCH.CTL line.
  c.Add(Byte(0) + ProBoardRecord(kPro));
  c.Add(Byte(1) + ProBoardRecord(kPro));
  c.Add(Byte(2) + QuickBbsRecord(kQuick));
  c.Add(Byte(4) + SuperBbsRecord(kSuper));
  c.Add(Byte(5) + RemoteAccess1Record(kRa));
  c.Add(Byte(6) + RemoteAccess2Record(kRa));
  c.Add(Byte(8) + AreaDatRecord(kMax, 828));
  c.Add(Byte(9) + FAreaRecord("Utilities", "C:\\MAX\\UTILS", "C:\\MAX\\UTILS.BBS"));
  c.Add(Byte(10) + FAreaIdxRecord("UTILS", 0x12345678u));
  c.Add(Byte(11) + std::string("C:\\FILES\\UTILS 10 Utilities for DOS"));
}

void AreaSource(Corpus c) {
  // Package index: 0 AREA.DAT, 1 FAREA, 2-3 ProBoard, 4-6 RemoteAccess,
  // 7 SuperBBS, 8-9 QuickBBS, 10 FLSEARCH.CTL.
  c.Add(Byte(0) + AreaDatRecord(kMax, 828) + AreaDatRecord({"GAMES", "C:\\G", "", "Games", 0}, 828));
  std::string index = FAreaIdxRecord("UTILS", 1) + FAreaIdxRecord("GAMES", 2);
  std::string areas = FAreaDatHeader() + FAreaRecord("Utilities", "C:\\U", "") +
                      FAreaRecord("Games", "C:\\G", "C:\\G.BBS", 64, 2);
  // The word holds the length of the areas part, which marks where the index behind it begins. It
  // has 16 bits, so that part must stay below 65536 bytes.
  c.Add(Byte(1) + Word(uint16_t(areas.size())) + areas + index);
  // A blank record sits between two filled ones, so records after an unused slot are exercised as
  // well.
  c.Add(Byte(3) + ProBoardRecord(kPro) + ProBoardRecord({"", "", "", 0, {}, 0}) + ProBoardRecord(kPro));
  c.Add(Byte(4) + RemoteAccess1Record(kRa) + RemoteAccess1Record(kRa));
  // Four words make 8 bytes, so the length word in front of them below is 8 and the two area
  // records follow directly.
  std::string rdx = Word(2) + Word(0) + Word(1) + Word(9);
  c.Add(Byte(6) + Word(uint16_t(rdx.size())) + rdx + RemoteAccess2Record(kRa) + RemoteAccess2Record(kRa));
  c.Add(Byte(7) + SuperBbsRecord(kSuper) + SuperBbsRecord(kSuper));
  c.Add(Byte(9) + QuickBbsRecord(kQuick));
  c.Add(Byte(10) + std::string("C:\\F 10 Files\r\nC:\\G 20 Games\r\nNOSPACE\r\n"));
}

void EntryFormat(Corpus c) {
  // Switches: case, date form, wrap, description column, counter length,
  // flags, then the markers, a date, a size, the name and the description.
  std::string tail = Word(1995) + Byte(3) + Byte(5) + Long(123456) + "utils.zip" + Byte(0);
  // The description column fits the date form, as in DescriptionColumnFor: form 0 goes with 34
  // here, 9 with 32 and 4 with 31 in the next two seeds. The NUL at the end of the tail closes the
  // name, and what follows is the description.
  c.Add(Byte(0) + Byte(0) + Byte(79) + Byte(34) + Byte(2) + Byte(1 | 8 | 16) + "[]" + tail +
        "[12] A set of tools that wrap onto the next line because this description is long enough");
  // This seed sets flag 32 and has a third marker byte, the bar that its description also
  // contains.
  c.Add(Byte(2) + Byte(9) + Byte(40) + Byte(32) + Byte(4) + Byte(2 | 8 | 16 | 32) + "<>|" + tail + "< 7> |boxed");
  // Flag 64 comes with a length byte and a text instead of the bracket markers: 9 is the length of
  // MISSING!!.
  c.Add(Byte(1) + Byte(4) + Byte(20) + Byte(31) + Byte(0) + Byte(64) + Byte(9) + "MISSING!!" + tail + "plain");
}

void Templates(Corpus c) {
  // These 25 bytes must follow the order in which templates_fuzz reads them: notation, area number
  // 12, access level 100, 5 files, 2 new files, the area's size, then the run's totals. The target
  // scales the sizes, so 4000 becomes 4,096,000 bytes and 7 becomes 7,000,000.
  std::string numbers = Byte(2) + Word(12) + Word(100) + Long(5) + Long(2) + Long(4000) + Long(50) + Long(7);
  // Five NUL-ended pieces follow the numbers: macro, value, area name, path and list path. The
  // rest is the template line, which needs no NUL.
  c.Add(numbers + "@NAME" + Byte(0) + "Utilities" + Byte(0) + "Utilities" + Byte(0) + "C:\\U\\" + Byte(0) +
        "C:\\U\\FILES.BBS" + Byte(0) + "Area @NAME (#@AREANUM, level @SEC): @AREAFILE files, @AREASIZE MB");
  // The value and the list path are empty here but keep their NULs; without them the later pieces
  // would move up one place.
  c.Add(numbers + "@PATH" + Byte(0) + "" + Byte(0) + "Games" + Byte(0) + "C:\\G\\" + Byte(0) + "" + Byte(0) +
        "@(L30,.)NAME|@(R10)AREAFILE|@(C20,*)PATH|@TIME @DATE @TOTFILE @TOTSIZE @DESCPATH");
}

void AnnounceState(Corpus c) {
  // The 9 counts the eight hex digits and the CR. 2faf0800 is 800000000 in hex, the same number as
  // the first and third longs.
  std::string head = Long(800000000) + Long(0) + Long(800000000) + Byte(9) + "2faf0800\r" +
                     "C:\\TARVEL\\TARVEL.CTL" + Byte(0);
  std::string dashes(62, '-');
  c.Add(head + dashes + "\r\nAnnouncement File for Tarvel - PLEASE DON'T MODIFY THIS FILE!!\r\n" + dashes +
        "\r\n\r\nC:\\TARVEL\\TARVEL.CTL 05-03-1995 14:05:09\r\n  D:\\OTHER.CTL 01-01-1996 00:00:00\r\n");
  // This state has no dashed heading, a short date without a time, a bare LF, a bare CR and a
  // Ctrl-Z with text behind it. The space after 1A also ends the hex escape.
  c.Add(head + "C:\\TARVEL\\TARVEL.CTL 5-3-95\nC:\\TARVEL\\TARVEL.CTL\r\x1A junk");
}

void ConfigReader(Corpus c) {
  c.Add("; a setup file\r\nBBS PROBOARD200\r\nBBSPATH bbs\r\nALLFILE allfiles\r\nNEWFILE newfiles\r\n"
        "NEWDAYS 14\r\nFILEDATE 3\r\nWRAP 60\r\nINCLAREA 1-2\r\nEXCLGROUP 2\r\nUSEGROUPS\r\n"
        "FROMADDR 2:280/1.5\r\nTOADDR 2:280/2\r\nPKTPATH .\r\nTEMPPATH files\r\nALLHEAD head.asc\r\n"
        "LONGDESC |+\r\nBOXCHAR #\r\nBEGDWNLDCOUNTER [\r\nENDDWNLDCOUNTER ]\r\nADDDWNLDCOUNTER\r\n"
        "LENGTHDWNLDCOUNTER 3\r\nTOPFILES 10\r\nNOTATION K\r\nALLPACK ZIP\r\nMAXMESSAGESIZE $10\r\n"
        "BBSNAME  The Board \r\nORIGIN Somewhere\r\nAREATAG FILES\r\nMISSING <gone>\r\n");
  c.Add("BBS MAXIMUS200\r\nBBSPATH bbs\r\nEXCLAREA @GAMES\r\nINCLPKT @UTILS,2\r\nINCLCDROM 1\r\n");
  c.Add("BBS MAXIMUS300\r\nBBSPATH bbs\r\nEXCL @GAMES\r\nFILESBBSPATH files\r\n");
  c.Add("BBSPATH bbs\r\nBBS REMOTEACCESS250\r\nFILEBASEPATH files\r\nINCLGROUPPKT 1-3\r\n");
  c.Add("BBS FLSEARCH.CTL\r\nBBSPATH bbs\r\nEXCLFREQ 3\r\nINCLFILESIDXPB 1-2000\r\n");
  c.Add("BBS SUPERBBS100\r\nBBSPATH bbs\r\nADDALLFILE head.asc\r\nCOMPALLFILE all.zip\r\nFILESIDX %TEMP%\\x\r\n");
}

void FilesBbs(Corpus c) {
  // style, outputs, date form, name case, wrap, counter length, new days,
  // message size, top files, long-description char, box char, announce days.
  auto head = [](uint8_t style, uint8_t outputs) {
    return Byte(style) + Byte(outputs) + Byte(0) + Byte(0) + Byte(60) + Byte(3) + Byte(30) + Byte(1) + Byte(5) +
           Byte('|') + Byte('#') + Byte(10);
  };
  // UTILS.ZIP and GAME.ARJ exist in the directory files_bbs_fuzz builds and LOST.ZIP does not, so
  // found and missing entries both occur, each with a continuation line after UTILS.ZIP and
  // LOST.ZIP.
  std::string list =
      "A few tools\r\n"
      "UTILS.ZIP    [ 5] Tools for everyone, with a description long enough to need wrapping twice over here\r\n"
      "                  | second line of the tools\r\n"
      "GAME.ARJ     A game\r\n"
      " +not a continuation\r\n"
      "LOST.ZIP     Gone for good\r\n"
      "                  | continued but missing\r\n"
      "\r\n";
  c.Add(head(0, 32 | 64) + list);
  c.Add(head(32, 32 | 2) + list);
  // Bit 0 of the style byte makes files_bbs_fuzz choose the Maximus form; in the next seed, style
  // 2 marks the area as CD-ROM.
  c.Add(head(1, 32) + "utils.zip /b Tools\r\n- a comment\r\nreadme.txt /TB Read me\r\n  |more\r\n");
  c.Add(head(2, 32) + "UTILS.ZIP    1,234,567 03-05-95 Tools on disc\r\nGAME.ARJ 12 12-31-79 Old\r\nX\r\n");
  // Style 128 turns ADDHEADER on and outputs 6 gives type (6 >> 1) & 3 = 3, on a list that has no
  // block yet.
  c.Add(head(128, 6) + list);
  // A list that already carries its header block (ADDHEADER, block 1 to 3).
  for (uint8_t type = 1; type <= 3; ++type) c.Add(head(128, uint8_t(type << 1)) + HeaderBlock(type, 7, "Utilities") + list);
}

void FileDatabase(Corpus c) {
  // The list style as for FILES.BBS, then the header file's length, the
  // header records and the text file.
  const std::string style = Byte(0) + Byte(32) + Byte(0) + Byte(0) + Byte(60) + Byte(3) + Byte(30) + Byte(1) +
                            Byte(5) + Byte('|') + Byte('#') + Byte(10);
  DatabaseFiles db;
  // A record with an empty name is a comment; its text is listed as lines of its own.
  db.Add({"", 0, 0, 0, 0, 0}, "Uploads of this month\r\n\r\n");
  db.Add({"UTILS.ZIP", 123456, 0x1E652000, 7, 0, 0}, "Tools for everyone\r\n  second line of the tools");
  db.Add({"GONE.ARJ", 99, 0x1E650000, 0, 0x20, 0}, "Missing one");
  db.Add({"OLD.ZIP", 5, 0x10210000, 2, 0x01, 0}, "Deleted");
  // Four records of 194 bytes make the length word 776; the target cuts the header file there and
  // takes the rest as the text file.
  c.Add(style + Word(uint16_t(db.Header.size())) + db.Header + db.Text);
  DatabaseFiles damaged;
  // The text positions of these two records lie outside the text file: -20 is before its start and
  // 1000000 far past its end.
  damaged.AddAt({"BAD.ZIP", -1, 0xFFFFFFFF, 65535, 0, -20});
  damaged.AddAt({"LONG", 1, 0, 0, 0, 1000000, 200});
  damaged.Add({"CUT.ZIP", 1, 0x1E652000, 0, 0, 0}, "text without its end");
  // Drops the zero byte that closes the last text, so CUT.ZIP's description runs into the end of
  // the file.
  damaged.Text.pop_back();
  for (uint8_t type = 1; type <= 3; ++type) {
    DatabaseFiles with_block;
    with_block.Add({"", 0, 0, 0, 0, 0}, HeaderBlock(type, 1, "Uploads"));
    with_block.Add({"UTILS.ZIP", 123456, 0x1E652000, 7, 0, 0}, "Tools");
    // The first two style bytes are replaced to switch ADDHEADER on and set the type, and
    // substr(2) keeps the other ten. Area 1 and Uploads match what file_database_fuzz sets.
    c.Add(Byte(128) + Byte(uint8_t(type << 1)) + style.substr(2) + Word(uint16_t(with_block.Header.size())) +
          with_block.Header + with_block.Text);
  }
  // Bit 0 selects the RemoteAccess 2.50 form. The length is 50 short, 532 instead of 582 for three
  // records, so the header file ends 144 bytes into the third record and its last 50 bytes become
  // the start of the text file.
  c.Add(Byte(1 | 128) + style.substr(1) + Word(uint16_t(damaged.Header.size() - 50)) + damaged.Header + damaged.Text);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: tarvel_fuzz_seeds <corpus directory>\n");
    return 2;
  }
  std::filesystem::path root = argv[1];
  // The folder names must equal the target names, since each folder is the starting corpus of the
  // target it is named after.
  AreaRecords({root / "area_records_fuzz"});
  AreaSource({root / "area_source_fuzz"});
  EntryFormat({root / "entry_format_fuzz"});
  Templates({root / "templates_fuzz"});
  AnnounceState({root / "announce_state_fuzz"});
  ConfigReader({root / "config_reader_fuzz"});
  FilesBbs({root / "files_bbs_fuzz"});
  FileDatabase({root / "file_database_fuzz"});
  return 0;
}
