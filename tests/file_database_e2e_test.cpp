// file_database_e2e_test.cpp -- The real binary listing RemoteAccess areas from the file database.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "announce/packet_test_reader.h"
#include "areas/area_test_writers.h"
#include "listing/file_database_test_writers.h"
#include "bbs_tree.h"
#include "list_layouts.h"
#include "test_support.h"
#include "util/bytes.h"
#include "util/datetime.h"

namespace tarvel {
namespace {

using testing::Heading;
using testing::LayoutA;
using testing::LayoutB;
using testing::LayoutC;
using testing::LayoutD;
using testing::Lines;
using testing::Mid;
using testing::PadL;
using testing::PadR;
using testing::Chars;
using testing::Shade;
using testing::Totals;
using testing::operator+;

uint32_t Packed(uint16_t year, uint16_t month, uint16_t day, uint16_t hour = 12) {
  return PackFileDate(DateTime{year, month, day, hour, 0, 0});
}

/// One area with its tail of totals, then the list end, for a list with one area.
Lines AreaAndEnd(const Lines& header, const Lines& entries, const std::string& totals) {
  return header + entries + Lines{"", totals, ""} + Lines{"", totals};
}

/// A RemoteAccess BBS on drive C: FILES.RA in C:\BBS, the file database
/// in C:\FDB, the area directories under C:\FILES, the lists in C:\OUT;
/// every run happens at the tree's clock, Monday, 20 March 1995, noon.
struct DatabaseTree {
  DatabaseTree() {
    for (const char* dir : {"BBS", "OUT", "PKT", "FDB/HDR", "FDB/TXT"}) root.MakeDir(dir);
  }

  void AddArea(const std::string& name, const std::string& dir) {
    testing::RemoteAccessArea area;
    area.Name = name;
    area.Path = "C:\\FILES\\" + dir;
    area.Level = 10;
    files_ra += testing::RemoteAccess2Record(area);
    root.MakeDir("FILES/" + dir);
  }

  void WriteDatabase(int area_number, const testing::DatabaseFiles& files) {
    const std::string n = std::to_string(area_number);
    root.Write("FDB/HDR/FDB" + n + ".HDR", files.Header);
    root.Write("FDB/TXT/FDB" + n + ".TXT", files.Text);
  }

  testing::RunResult RunWith(const Lines& config) {
    root.Write("BBS/FILES.RA", files_ra);
    Lines ctl = {"BBS " + bbs, "BBSPATH C:\\BBS\\", "FILEBASEPATH C:\\FDB\\", "ALLFILE C:\\OUT\\ALLFILES",
                 "NEWFILE C:\\OUT\\NEWFILES", "NEWDAYS 10"};
    root.Config(ctl + config);
    return root.Run();
  }

  std::string Read(const std::string& path) { return root.Read(path); }

  testing::BbsTree root;
  std::string files_ra;
  std::string bbs = "REMOTEACCESS200";
};

/// The records of the "Utilities" area: a comment, new and old files, a
/// missing one, two that are passed over, a long description in two
/// paragraphs, a text position beyond the text file and an empty comment.
testing::DatabaseFiles UtilitiesDatabase() {
  testing::DatabaseFiles db;
  db.Add({""}, " --- Utilities of the month ---\r\n");
  db.Add({"UTILS.ZIP", 123456, Packed(1995, 3, 15)}, "Great tools for everyone");
  db.Add({"old.zip", 2000, Packed(1994, 1, 1)}, "An old file\r\n");
  db.Add({"GONE.ZIP", 999, Packed(1995, 3, 19), 0, 0x20}, "This one is gone\r\nsecond line of gone\r\n");
  db.Add({"UNLISTED.ZIP", 50, Packed(1995, 3, 19), 0, 0x02}, "Shown nowhere");
  db.Add({"DELETED.ZIP", 60, Packed(1995, 3, 19), 0, 0x01}, "Shown nowhere either");
  db.Add({"LONG.ZIP", 5000, Packed(1995, 3, 19, 8)},
         "A long description that certainly needs more than one line to be shown in the list of "
         "all files\r\n\r\nSecond paragraph");
  db.AddAt({"EMPTY.ZIP", 10, Packed(1995, 1, 1), 0, 0, 1000000});
  db.Add({""}, "");
  return db;
}

const std::string kUtils = "UTILS.ZIP     123456 15-Mar-1995* Great tools for everyone";
const Lines kLong = {"LONG.ZIP        5000 19-Mar-1995* A long description that certainly needs more ",
                     Chars(34) + "than one line to be shown in the list of all ", Chars(34) + "files", Chars(34),
                     Chars(34) + "Second paragraph"};

class FileDatabaseRun : public ::testing::Test, public DatabaseTree {};

TEST_F(FileDatabaseRun, ListsNewOldAndMissingFilesAndSkipsAnEmptyHeaderFile) {
  for (bool kill_missing : {false, true}) {
    SCOPED_TRACE(kill_missing);
    files_ra.clear();
    AddArea("Utilities", "UTILS");
    AddArea("Empty area", "EMPTY");
    WriteDatabase(1, UtilitiesDatabase());
    root.Write("FDB/HDR/FDB2.HDR", "");
    root.Write("FDB/TXT/FDB2.TXT", std::string("text\0", 5));
    root.Write("OUT/MISSING.TXT", "");
    Lines config = {"MISSINGFILE C:\\OUT\\MISSING.TXT", "KILLMISSINGFILE"};
    if (kill_missing) config.push_back("KILLMISS");
    testing::RunResult run = RunWith(config);
    ASSERT_EQ(0, run.Status) << run.Output;

    Lines gone;
    if (!kill_missing) gone = {"GONE.ZIP    " + Chars(6) + "<MISSING>" + Chars(7) + "This one is gone", Chars(34) + "second line of gone"};
    const Lines all = Lines{" --- Utilities of the month ---", kUtils, "OLD.ZIP         2000 01-Jan-1994  An old file"} +
                      gone + kLong + Lines{"EMPTY.ZIP         10 01-Jan-1995  ", ""};
    EXPECT_EQ(testing::CrLf(Heading(true) + AreaAndEnd(LayoutA("Utilities", 15, 15), all, "4 Files, 0.1 MegaBytes")),
              Read("OUT/ALLFILES.LST"));
    EXPECT_EQ(testing::CrLf(Heading(false) + AreaAndEnd(LayoutA("Utilities", 15, 15), Lines{kUtils} + kLong,
                                                         "2 Files, 0.1 MegaBytes")),
              Read("OUT/NEWFILES.LST"));
    // The missing file is reported with KILLMISS too; it just is not listed.
    EXPECT_EQ(testing::CrLf({"C:\\FILES\\UTILS\\GONE.ZIP     (Area #1 : Utilities)"}), Read("OUT/MISSING.TXT"));
    EXPECT_NE(std::string::npos, run.Output.find("Empty area" + Chars(30) + "-- No List --")) << run.Output;
    EXPECT_NE(std::string::npos, run.Output.find("Utilities" + Chars(31) + "(100%")) << run.Output;
  }
}

TEST_F(FileDatabaseRun, RemoteAccess250AreasAreListedFromTheSameDatabase) {
  bbs = "REMOTEACCESS250";
  AddArea("First record", "ONE");
  AddArea("Second record", "TWO");
  // FILES.RDX shows record 2 first and then record 1: area 1 is "Second
  // record" and reads FDB1.
  std::string rdx;
  AppendWord(rdx, 2);
  AppendWord(rdx, 1);
  root.Write("BBS/FILES.RDX", rdx);
  testing::DatabaseFiles one, two;
  one.Add({"TWO.ZIP", 100, Packed(1995, 1, 2)}, "In the second record");
  two.Add({"ONE.ZIP", 200, Packed(1995, 1, 3)}, "In the first record");
  WriteDatabase(1, one);
  WriteDatabase(2, two);
  testing::RunResult run = RunWith({});
  ASSERT_EQ(0, run.Status) << run.Output;
  const Lines all = LayoutA("Second record", 13, 13) +
                    Lines{"TWO.ZIP          100 02-Jan-1995  In the second record", "", "1 Files, 0.0 MegaBytes", ""} +
                    LayoutA("First record", 13, 14) +
                    Lines{"ONE.ZIP          200 03-Jan-1995  In the first record", "", "1 Files, 0.0 MegaBytes", ""};
  EXPECT_EQ(testing::CrLf(Heading(true) + all + Lines{"", "2 Files, 0.0 MegaBytes"}), Read("OUT/ALLFILES.LST"));
}

// With ADDDWNLDCOUNTER the first line opens with the counter field; a text
// starting with a BOXCHAR character indents every further line under it.
// The counter field's own blank is a place to cut, words longer than the
// wrap width are cut into pieces of that width, a
// comment line longer than WRAP goes on in the next line, and a lone CR
// ends a comment line without eating the next character.
TEST_F(FileDatabaseRun, CounterFieldsBoxesAndWrapping) {
  AddArea("Tools", "TOOLS");
  testing::DatabaseFiles db;
  const std::string word = "abcdefghijklmnopqrstuvwxyz0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";  // 62 characters
  db.Add({""}, Chars(50, '=') + "\r" + Chars(4, '-') + "\rnext\r\n" + Chars(79, '#') + "\r\n" + Chars(82, '+'));
  db.Add({"BOX.ZIP", 1, Packed(1995, 1, 1), 7}, "\xB3 boxed first line\r\n\xB3 boxed second line\r\n");
  db.Add({"WORD.ZIP", 2, Packed(1995, 1, 1), 1234}, "Word " + word + word);
  WriteDatabase(1, db);
  testing::RunResult run = RunWith({"BEGDWNLDCOUNTER [", "ENDDWNLDCOUNTER ]", "ADDDWNLDCOUNTER", "BOXCHAR \xB3",
                                    "TOPDOWNLOAD C:\\OUT\\TOP", "TOPFILES 5"});
  ASSERT_EQ(0, run.Status) << run.Output;
  // The wrap width is 79 - 33 = 46; the counter field "[07] " is 5 wide.
  const std::string both = word + word;
  const Lines entries = {Chars(50, '='), Chars(4, '-'), "next", Chars(79, '#'), Chars(79, '+'), Chars(3, '+'),
                         "BOX.ZIP            1 01-Jan-1995  [07] \xB3 boxed first line",
                         Chars(34) + Chars(5) + "\xB3 boxed second line",
                         "WORD.ZIP           2 01-Jan-1995  [1234] Word ", Chars(34) + both.substr(0, 46),
                         Chars(34) + both.substr(46, 46), Chars(34) + both.substr(92)};
  EXPECT_EQ(testing::CrLf(Heading(true) + AreaAndEnd(LayoutA("Tools", 17, 17), entries, "2 Files, 0.0 MegaBytes")),
            Read("OUT/ALLFILES.LST"));
  // The top-downloads table gets the first line without the counter field.
  const std::string top = Read("OUT/TOP.ASC");
  EXPECT_NE(std::string::npos, top.find("\xB3 boxed first line")) << top;
  EXPECT_NE(std::string::npos, top.find("Word")) << top;
  EXPECT_EQ(std::string::npos, top.find("[07]")) << top;
  EXPECT_EQ(std::string::npos, top.find("[1234]")) << top;
}

// Every announced entry starts a new message with MAXMESSAGESIZE 0; the
// parts end with the file database's tear line.
TEST_F(FileDatabaseRun, AnnouncesNewFilesIntoThePacket) {
  AddArea("Utilities", "UTILS");
  WriteDatabase(1, UtilitiesDatabase());
  testing::RunResult run =
      RunWith({"PKTPATH C:\\PKT\\", "MAXMESSAGESIZE 0", "BBSNAME Test BBS", "AREATAG NEWFILES", "ORIGIN Test origin",
               "FROMADDR 2:280/100", "TOADDR 2:280/1", "DEFAULTNEWDAYS 7"});
  ASSERT_EQ(0, run.Status) << run.Output;
  std::vector<std::string> packets;
  for (const auto& e : std::filesystem::directory_iterator(root / "PKT")) packets.push_back(e.path().string());
  ASSERT_EQ(1u, packets.size());
  testing::ReadPacket packet = testing::ReadPacketBytes(testing::ReadFileBytes(packets[0]));
  ASSERT_EQ("", packet.Error);
  ASSERT_EQ(3u, packet.Messages.size());

  const std::string continued = "\r[Continued from previous message]\r";
  const std::string part_end = "[Continued in next message]\r--- Tarvel/2 2.00b8\r * Origin: Test origin (2:280/100)\r";
  const std::string dashes = Chars(66, '-') + "\r";
  auto after_continued = [&](const std::string& text) {
    const size_t at = text.find(continued);
    return at == std::string::npos ? text : text.substr(at + continued.size());
  };
  EXPECT_EQ("Utilities\r" + dashes + " UTILS.ZIP     123456 Great tools for everyone\r" + part_end,
            after_continued(packet.Messages[1].Text));
  const std::string long_entry = " LONG.ZIP        5000 A long description that certainly needs more \r" + Chars(22) +
                                 "than one line to be shown in the list of all \r" + Chars(22) + "files\r" + Chars(22) +
                                 "\r" + Chars(22) + "Second paragraph\r";
  const std::string last = after_continued(packet.Messages[2].Text);
  EXPECT_EQ(0u, last.find(long_entry + dashes + Chars(15) + "128456 Bytes in 2 File(s)\r\r")) << last;
  for (const testing::PacketMessage& m : packet.Messages) {
    EXPECT_EQ(std::string::npos, m.Text.find("--- Tarvel 2.00b8")) << m.Text;
    EXPECT_EQ(std::string::npos, m.Text.find("GONE.ZIP")) << m.Text;
    EXPECT_EQ(std::string::npos, m.Text.find("OLD.ZIP")) << m.Text;
  }
}

// A header file ending in part of a record, texts without their zero byte
// and text positions outside the text file: the run lists what can be
// trusted and never reads past a file.
TEST_F(FileDatabaseRun, DamagedDatabaseFilesAreListedAsFarAsTheyHold) {
  AddArea("Damaged", "DAMAGED");
  testing::DatabaseFiles db;
  db.AddAt({"NEGATIVE.ZIP", 1, Packed(1995, 1, 1), 0, 0, -40});
  db.AddAt({"NAMELEN.ZIP", 2, Packed(1995, 1, 1), 0, 0, 0, 40});
  db.Header += testing::DatabaseHeaderRecord({"HALF.ZIP", 3, Packed(1995, 1, 1)}).substr(0, 150);
  db.Text = "Runs to the end of the file";  // no zero byte
  WriteDatabase(1, db);
  testing::RunResult run = RunWith({});
  ASSERT_EQ(0, run.Status) << run.Output;
  const Lines entries = {"NEGATIVE.ZIP       1 01-Jan-1995  ",
                         std::string("NAMELEN.ZIP\0", 12) + "       2 01-Jan-1995  Runs to the end of the file"};
  EXPECT_EQ(testing::CrLf(Heading(true) + AreaAndEnd(LayoutA("Damaged", 16, 16), entries, "2 Files, 0.0 MegaBytes")),
            Read("OUT/ALLFILES.LST"));
}

}  // namespace
}  // namespace tarvel
