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

// ---------------------------------------------------------------------------
// RemoteAccess file databases built record by record, listed and announced.
namespace field_by_field {

namespace fs = std::filesystem;

using testing::AreaFrame;
using testing::Cont;
using testing::Database;
using testing::DbRecord;
using testing::Entry;
using testing::FileBaseTree;
using testing::Hex8;
using testing::List;
using testing::MakeDatabase;
using testing::Missing;
using testing::PackedDate;

// ---------------------------------------------------------------------------

// The records of a file database: present, new, missing, passed over,
// comment records, empty texts and texts beyond the text file.
TEST(AcceptanceFileDatabase, RecordsBecomeListEntries) {
  const std::vector<DbRecord> recs = {
      {"UTILS.ZIP", 123456, PackedDate(1995, 3, 5), 0, 0, "Tools for all\r\nSecond line\r\n"},
      {"HIDDEN.ZIP", 999, PackedDate(1995, 3, 19), 0, 0x02, "Never shown"},
      {"DELETED.ZIP", 999, PackedDate(1995, 3, 19), 0, 0x01, "Never shown either"},
      {"NEW.ZIP", 50, PackedDate(1995, 3, 18), 0, 0, "Fresh\r\n\r\nAfter the gap"},
      {"GONE.ZIP", 777, PackedDate(1995, 3, 19), 0, 0x20, "Gone away\r\ngone more"},
      {"", 0, 0, 0, 0, "-- A comment --\r\n  indented comment"},
      {"EMPTY.ZIP", 7, PackedDate(1995, 1, 2), 0, 0, ""},
      {"FUTURE.ZIP", 9, PackedDate(1995, 4, 1), 0, 0, "Tomorrow's file", 100000},
      {"lower.zip", 11, PackedDate(2005, 7, 8, 23, 59, 58), 0, 0, "Lower case name"},
  };
  const std::string utils = Entry("UTILS.ZIP", 123456, "05-Mar-1995", false, "Tools for all");
  const Lines fresh = {Entry("NEW.ZIP", 50, "18-Mar-1995", true, "Fresh"), Cont(""), Cont("After the gap")};
  const Lines missing = {Missing("GONE.ZIP", "Gone away"), Cont("gone more")};
  const Lines comment = {"-- A comment --", "  indented comment"};
  const std::string empty = Entry("EMPTY.ZIP", 7, "02-Jan-1995", false, "");
  const std::string future = Entry("FUTURE.ZIP", 9, "01-Apr-1995", true, "");
  const std::string lower = Entry("LOWER.ZIP", 11, "08-Jul-2005", true, "Lower case name");
  const Lines new_entries = fresh + Lines{future, lower};
  struct Case {
    Lines config;
    Lines all;
  };
  const Case cases[] = {
      {{}, Lines{utils, Cont("Second line")} + fresh + missing + comment + Lines{empty, future, lower}},
      {{"KILLMISS"}, Lines{utils, Cont("Second line")} + fresh + comment + Lines{empty, future, lower}},
      {{"KILLTEXT"}, Lines{utils, Cont("Second line")} + fresh + missing + Lines{empty, future, lower}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.config.empty() ? "plain" : c.config[0]);
    FileBaseTree t;
    t.Area(1, "Database Area", 20, MakeDatabase(recs));
    const auto r = t.Run(c.config);
    EXPECT_RUN_OK(r);
    // The present files count: 123456 + 50 + 7 + 9 + 11 bytes in 5 files.
    EXPECT_EQ(t.All(), List(true, LayoutA("Database Area") + c.all + Totals("5 Files, 0.1 MegaBytes") + Lines{""},
                            "5 Files, 0.1 MegaBytes"));
    EXPECT_EQ(t.New(), List(false, LayoutA("Database Area") + new_entries + Totals("3 Files, 0.0 MegaBytes") + Lines{""},
                            "3 Files, 0.0 MegaBytes"));
  }
}

// Descriptions are cut at the wrap width (46 with WRAP 79 and FILEDATE 0),
// at the last blank that fits or, without one, after 46 characters; comment
// texts are cut at WRAP characters without looking for blanks.
TEST(AcceptanceFileDatabase, DescriptionsAndCommentsWrap) {
  std::string word;
  for (int i = 0; i < 300; ++i) word += char('A' + i % 26);
  Lines word_lines;
  for (size_t at = 0; at < word.size(); at += 46) word_lines.push_back(word.substr(at, 46));
  const std::string comment79 = Chars(40, 'c') + " " + Chars(38, 'd');
  const std::string comment100 = Chars(100, 'e');
  struct Case {
    const char* what;
    DbRecord rec;
    Lines all;
  };
  const std::string p = PadR("W.ZIP", 12) + PadL("5", 8) + " 05-Mar-1995  ";
  const Case cases[] = {
      {"long word", {"W.ZIP", 5, PackedDate(1995, 3, 5), 0, 0, word},
       Lines{p + word_lines[0]} + Lines{Cont(word_lines[1]), Cont(word_lines[2]), Cont(word_lines[3]),
                                        Cont(word_lines[4]), Cont(word_lines[5]), Cont(word_lines[6])}},
      {"cut at the last blank", {"W.ZIP", 5, PackedDate(1995, 3, 5), 0, 0, Chars(40, 'x') + " " + Chars(10, 'y') + " z"},
       {p + Chars(40, 'x') + " ", Cont(Chars(10, 'y') + " z")}},
      {"blank at the wrap width", {"W.ZIP", 5, PackedDate(1995, 3, 5), 0, 0, Chars(45, 'x') + " tail"},
       {p + Chars(45, 'x') + " ", Cont("tail")}},
      {"one blank first", {"W.ZIP", 5, PackedDate(1995, 3, 5), 0, 0, " " + Chars(60, 'q')},
       {p + " ", Cont(Chars(46, 'q')), Cont(Chars(14, 'q'))}},
      {"lines and wraps", {"W.ZIP", 5, PackedDate(1995, 3, 5), 0, 0, "short\r\n" + Chars(50, 'k') + "\r\n\r\nend\r\n"},
       {p + "short", Cont(Chars(46, 'k')), Cont("kkkk"), Cont(""), Cont("end")}},
      {"only blanks after the last line", {"W.ZIP", 5, PackedDate(1995, 3, 5), 0, 0, "one\r\n   "},
       {p + "one"}},
      {"comment of WRAP characters", {"", 0, 0, 0, 0, comment79}, {comment79}},
      {"long comment", {"", 0, 0, 0, 0, comment100 + "\r\nnext"}, {Chars(79, 'e'), Chars(21, 'e'), "next"}},
      {"empty comment", {"", 0, 0, 0, 0, ""}, {""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FileBaseTree t;
    t.Area(1, "Wrap", 1, MakeDatabase({c.rec}));
    const auto r = t.Run({});
    EXPECT_RUN_OK(r);
    const std::string totals = c.rec.name.empty() ? "0 Files, 0.0 MegaBytes" : "1 Files, 0.0 MegaBytes";
    EXPECT_EQ(t.All(), List(true, LayoutA("Wrap") + c.all + Totals(totals) + Lines{""}, totals));
  }
}

// With ADDDWNLDCOUNTER and both markers the record's download count opens
// the first description line; a description that starts with a BOXCHAR
// character keeps its later lines under the first one. The top-downloads
// table gets the first line without the counter field.
TEST(AcceptanceFileDatabase, DownloadCountersBoxesAndTopDownloads) {
  const std::vector<DbRecord> recs = {
      {"SEVEN.ZIP", 10, PackedDate(1995, 3, 1), 7, 0, "Seven downloads\r\nsecond line"},
      {"BOXED.ZIP", 20, PackedDate(1995, 3, 1), 1234, 0, "#box top\r\n#box bottom " + Chars(40, 'w') + " x"},
      {"NONE.ZIP", 30, PackedDate(1995, 3, 1), 0, 0, ""},
      {"GONE.ZIP", 0, PackedDate(1995, 3, 1), 9, 0x20, "gone but offered"},
  };
  struct Case {
    Lines config;
    Lines all;
  };
  const std::string date = "01-Mar-1995  ";
  const auto prefix = [&](const char* name, long size) { return PadR(name, 12) + PadL(std::to_string(size), 8) + " " + date; };
  const Case cases[] = {
      {{"LENGTHDWNLDCOUNTER 2"},
       {prefix("SEVEN.ZIP", 10) + "[07] Seven downloads", Cont("second line"), prefix("BOXED.ZIP", 20) + "[1234] #box top",
        Cont(Chars(5) + "#box bottom "), Cont(Chars(5) + Chars(40, 'w') + " "), Cont(Chars(5) + "x"), prefix("NONE.ZIP", 30) + "[00] ",
        Missing("GONE.ZIP", "[09] gone but offered")}},
      {{"LENGTHDWNLDCOUNTER 3", "FILLSPACEDWNLDCOUNTER"},
       {prefix("SEVEN.ZIP", 10) + "[  7] Seven downloads", Cont("second line"),
        // The indent's own blanks are the last blanks that fit once 40 w follow it.
        prefix("BOXED.ZIP", 20) + "[1234] #box top", Cont(Chars(6) + "#box bottom "), Cont(Chars(6)), Cont(Chars(6)), Cont(Chars(6)),
        Cont(Chars(6) + Chars(40, 'w') + " x"), prefix("NONE.ZIP", 30) + "[  0] ", Missing("GONE.ZIP", "[  9] gone but offered")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.config.back());
    FileBaseTree t;
    t.Area(1, "Counted", 1, MakeDatabase(recs));
    const auto r = t.Run(c.config + Lines{"ADDDWNLDCOUNTER", "BEGDWNLDCOUNTER [", "ENDDWNLDCOUNTER ]", "BOXCHAR #",
                                          "TOPFILES 3", "TOPDOWNLOAD C:\\OUT\\TOP"});
    EXPECT_RUN_OK(r);
    EXPECT_EQ(t.All(), List(true, LayoutA("Counted") + c.all + Totals("3 Files, 0.0 MegaBytes") + Lines{""},
                            "3 Files, 0.0 MegaBytes"));
    const std::string top = t.Read("OUT/TOP.ASC");
    const auto row = [](int rank, const char* name, int count, const std::string& desc) {
      return PadL(std::to_string(rank), 4) + " \xB3 " + PadR(name, 13) + "\xB3" + PadL(std::to_string(count), 5) +
             " \xB3 " + desc + "\r\n";
    };
    const std::string rows = row(1, "BOXED.ZIP", 1234, "#box top") + row(2, "GONE.ZIP", 9, "gone but offered") +
                             row(3, "SEVEN.ZIP", 7, "Seven downloads");
    EXPECT_NE(top.find(rows), std::string::npos) << top;
  }
}

// ---------------------------------------------------------------------------
// The announcement packet of a file-database area.

constexpr uint32_t kNowStamp = (9209u * 86400u) + 12u * 3600u;  // 9209 days after 1 January 1970
constexpr testing::FidoAddress kFrom{2, 280, 100, 0};
constexpr testing::FidoAddress kTo{2, 280, 1, 0};
const testing::Announcement kAnnouncement{kFrom,     kTo,
                                          "FILES",   "All",
                                          "Tarvel",  "New files",
                                          "Tarvel, the BEST Allfile/Newfile generator!",
                                          "Quillmark Development!",
                                          kNowStamp, "20 Mar 95  12:00:00"};

std::string PacketHeader() { return testing::PacketHeader(kFrom, kTo, 1995, 3, 20, 12, 0, 0); }

// Each message gets its own serial, counting on from the run's timestamp.
std::string MessageHeader(int part) {
  return testing::MessageHeader(kAnnouncement, part, kNowStamp + uint32_t(part - 1));
}
const std::string kOrigin = " * Origin: Tarvel, the BEST Allfile/Newfile generator! (2:280/100)\r";
const std::string kDashes = Chars(66, '-') + "\r";

std::string SplitText(int next_part) {
  return "[Continued in next message]\r--- Tarvel/2 2.00b8\r" + kOrigin + std::string(1, '\0') +
         MessageHeader(next_part) + "\r[Continued from previous message]\r";
}

std::string PacketOf(const FileBaseTree& t) {
  std::string found;
  for (const std::string& name : t.Names("PKT"))
    if (name.size() > 4 && name.substr(name.size() - 4) == ".PKT") found = t.Read("PKT/" + name);
  return found;
}

// Files dated at or after the announce-since moment (now - 14 days) are
// announced with every description line, empty ones included; missing and
// older files are not. A split in a file-database area uses the tear line
// "--- Tarvel/2 2.00b8".
TEST(AcceptanceFileDatabase, NewFilesAreAnnouncedInThePacket) {
  const std::vector<DbRecord> recs = {
      {"EDGE.ZIP", 1000, PackedDate(1995, 3, 6, 12, 0, 0), 0, 0, "Exactly at the edge"},
      {"EARLY.ZIP", 2000, PackedDate(1995, 3, 6, 11, 59, 58), 0, 0, "Two seconds too early"},
      {"GONE.ZIP", 3000, PackedDate(1995, 3, 19), 0, 0x20, "Missing, never announced"},
      {"", 0, 0, 0, 0, "A comment is not announced"},
      {"HIDDEN.ZIP", 4000, PackedDate(1995, 3, 19), 0, 0x02, "Passed over"},
      {"MANY.ZIP", 50, PackedDate(1995, 3, 19), 0, 0, "First line\r\n\r\nthird " + Chars(50, 'm')},
  };
  const auto edge = [](const std::string& field) {
    return " " + PadR("EDGE.ZIP", 12) + PadL("1000", 8) + " " + field + "Exactly at the edge\r";
  };
  const auto many = [](const std::string& field) {
    return " " + PadR("MANY.ZIP", 12) + PadL("50", 8) + " " + field + "First line\r" + Chars(22) + "\r" + Chars(22) +
           "third \r" + Chars(22) + Chars(46, 'm') + "\r" + Chars(22) + "mmmm\r";
  };
  const std::string opening =
      "\rToday, Monday    20-03-1995, Quillmark Development! received the following files :\r\r";
  const std::string heading = "Database Area\r" + kDashes;
  const std::string footer = kDashes + PadL("1050", 21) + " Bytes in 2 File(s)\r\r";
  const std::string end = " Totals of 1050 Bytes in 2 File(s)\r--- Tarvel/2 2.00b8\r" + kOrigin + std::string(3, '\0');
  struct Case {
    Lines config;
    std::string text;  // empty: no packet is left
  };
  const Lines counters = {"ADDDWNLDCOUNTER", "BEGDWNLDCOUNTER [", "ENDDWNLDCOUNTER ]"};
  const Case cases[] = {
      {{"MAXMESSAGESIZE 16"}, MessageHeader(1) + opening + heading + edge("") + many("") + footer + end},
      {{"MAXMESSAGESIZE 0"},
       MessageHeader(1) + opening + SplitText(2) + heading + edge("") + SplitText(3) + many("") + footer + end},
      {counters, MessageHeader(1) + opening + heading + edge("[00] ") + many("[00] ") + footer + end},
      {{"EXCLPKT 1"}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.config[0]);
    FileBaseTree t;
    t.Area(1, "Database Area", 1, MakeDatabase(recs));
    const auto r = t.Run(Lines{"PKTPATH C:\\PKT", "AREATAG FILES", "FROMADDR 2:280/100", "TOADDR 2:280/1",
                               "FROMNAME Tarvel", "TONAME All", "SUBJECT New files"} +
                         c.config);
    EXPECT_RUN_OK(r);
    EXPECT_EQ(t.Names("PKT"), c.text.empty() ? Lines{} : Lines{Hex8(kNowStamp) + ".PKT"});
    if (!c.text.empty()) {
      EXPECT_EQ(PacketOf(t), PacketHeader() + c.text);
    }
  }
}

// Missing records go to the missing-file list with the download path and
// the 12-column name, also when KILLMISS keeps them out of the lists;
// FILENAMECASE applies to every name.
TEST(AcceptanceFileDatabase, MissingFileListAndNameCase) {
  const std::vector<DbRecord> recs = {
      {"UTILS.ZIP", 10, PackedDate(1995, 3, 1), 0, 0, "Tools"},
      {"GONE.ZIP", 10, PackedDate(1995, 3, 1), 0, 0x20, "Gone"},
  };
  struct Case {
    Lines config;
    std::string utils, gone;
    bool listed;
  };
  for (const Case& c : {Case{{"FILENAMECASE 2"}, "Utils.Zip", "Gone.Zip", true},
                        Case{{"FILENAMECASE 1", "KILLMISS"}, "utils.zip", "gone.zip", false}}) {
    SCOPED_TRACE(c.config[0]);
    FileBaseTree t;
    t.Area(1, "Database Area", 1, MakeDatabase(recs), "C:\\files\\a");
    EXPECT_RUN_OK(t.Run(c.config + Lines{"MISSINGFILE C:\\OUT\\MISSING.TXT"}));
    EXPECT_EQ(t.Read("OUT/MISSING.TXT"), "C:\\FILES\\A\\" + PadR(c.gone, 12) + " (Area #1 : Database Area)\r\n");
    const Lines entries = c.listed ? Lines{Entry(c.utils, 10, "01-Mar-1995", false, "Tools"), Missing(c.gone, "Gone")}
                                   : Lines{Entry(c.utils, 10, "01-Mar-1995", false, "Tools")};
    EXPECT_EQ(t.All(), List(true, LayoutA("Database Area") + entries + Totals("1 Files, 0.0 MegaBytes") + Lines{""},
                            "1 Files, 0.0 MegaBytes"));
  }
}
// block (here a CR LF pair straddles the boundary); a comment text is read
// up to 31999 bytes. Damaged records (a text position before the file, a
// name length above 12, a stray tail shorter than a record) are listed
// without harm.
TEST(AcceptanceFileDatabase, LongTextsAndDamagedRecords) {
  std::string big = "X";
  Lines big_lines;
  for (int i = 0; i < 1000; ++i) {
    big += Chars(38, char('a' + i % 26)) + "\r\n";  // the CR of line 800 is byte 31999
    big_lines.push_back(i == 0 ? "X" + Chars(38, 'a') : Cont(Chars(38, char('a' + i % 26))));
  }
  std::string comment;
  Lines comment_lines;
  for (int i = 0; i < 460; ++i) {
    comment += Chars(70, char('a' + i % 26)) + "\r\n";
    if (i < 444) comment_lines.push_back(Chars(70, char('a' + i % 26)));
  }
  comment_lines.push_back(Chars(31, 'c'));  // 444 lines of 72 bytes, then 31 of the 31999 bytes
  Database db = MakeDatabase({{"BIG.ZIP", 5, PackedDate(1995, 3, 1), 0, 0, big},
                              {"NEG.ZIP", 6, PackedDate(1995, 3, 1), 0, 0, "before the file", -5},
                              {"", 0, 0, 0, 0, comment},
                              {"ABCDEFGHIJKLMNOP", 7, PackedDate(1995, 3, 1), 0, 0, "long name"}});
  db.hdr[3 * 194] = char(200);  // the name's length byte
  db.hdr += Chars(100, 'Z');
  FileBaseTree t;
  t.Area(1, "Long", 12, db);
  EXPECT_RUN_OK(t.Run({}));
  const std::string prefix = " 01-Mar-1995  ";
  big_lines[0] = PadR("BIG.ZIP", 12) + PadL("5", 8) + prefix + big_lines[0];
  EXPECT_EQ(t.All(), List(true,
                          LayoutA("Long") + big_lines + Lines{PadR("NEG.ZIP", 12) + PadL("6", 8) + prefix} +
                              comment_lines + Lines{"ABCDEFGHIJKL" + PadL("7", 8) + prefix + "long name"} +
                              Totals("3 Files, 0.0 MegaBytes") + Lines{""},
                          "3 Files, 0.0 MegaBytes"));
}

// Area totals start afresh in every area: an area whose records are all
// passed over still gets its area header and a tail of 0 files; areas
// without both database files or without a directory stay out of the lists.
TEST(AcceptanceFileDatabase, AreasOfTheDatabase) {
  for (int type : {0, 3}) {
    SCOPED_TRACE("TYPEOFAREAHEADER " + std::to_string(type));
    FileBaseTree t;
    t.Area(1, "First", 1, MakeDatabase({{"ONE.ZIP", 4096, PackedDate(1995, 3, 19), 0, 0, "One"}}));
    t.Area(2, "Passed Over", 2, MakeDatabase({{"DEL.ZIP", 10, PackedDate(1995, 3, 19), 0, 0x01, "Deleted"}}));
    t.Area(3, "Empty Header", 3, Database{"", "text"});
    t.Area(4, "No Text", 4, MakeDatabase({{"X.ZIP", 1, PackedDate(1995, 3, 19), 0, 0, "x"}}));
    fs::remove(t.root / "FDB/TXT/FDB4.TXT");
    t.Area(5, "No Dir", 5, MakeDatabase({{"Y.ZIP", 1, PackedDate(1995, 3, 19), 0, 0, "y"}}), "C:\\FILES\\NONE");
    t.Area(6, "Last", 6, MakeDatabase({{"SIX.ZIP", 2048, PackedDate(1995, 1, 1), 0, 0, "Six"}}), "C:\\FILES\\B");
    const auto r = t.Run({"TYPEOFAREAHEADER " + std::to_string(type)});
    EXPECT_RUN_OK(r);
    EXPECT_NE(r.Output.find("    3 - " + PadR("Empty Header", 40) + "-- No List --"), std::string::npos) << r.Output;
    EXPECT_NE(r.Output.find("    4 - " + PadR("No Text", 40) + "-- No List --"), std::string::npos);
    EXPECT_NE(r.Output.find("    5 - " + PadR("No Dir", 40) + "-- No Path --"), std::string::npos);
    const Lines one = {Entry("ONE.ZIP", 4096, "19-Mar-1995", true, "One")};
    const Lines six = {Entry("SIX.ZIP", 2048, "01-Jan-1995", false, "Six")};
    EXPECT_EQ(t.All(), List(true,
                            AreaFrame(type, 1, "First", 1, one, 4096, 1) +
                                AreaFrame(type, 2, "Passed Over", 2, {}, 0, 0) +
                                AreaFrame(type, 6, "Last", 6, six, 2048, 1),
                            "2 Files, 0.0 MegaBytes"));
    EXPECT_EQ(t.New(), List(false, AreaFrame(type, 1, "First", 1, one, 4096, 1), "1 Files, 0.0 MegaBytes"));
  }
}

}  // namespace field_by_field

}  // namespace
}  // namespace tarvel
