// acceptance_database_headers_test.cpp -- The real binary on RemoteAccess file databases and on area header blocks.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "list_layouts.h"
#include "test_support.h"
#include "util/bytes.h"

namespace tarvel {
namespace {

namespace fs = std::filesystem;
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

// Every run happens on Monday, 20 March 1995, at noon.
constexpr const char* kNow = "1995-03-20 12:00:00";
constexpr uint32_t kNowStamp = (9209u * 86400u) + 12u * 3600u;  // 9209 days after 1 January 1970

std::string Hex8(uint32_t v) {
  static const char* digits = "0123456789ABCDEF";
  std::string out;
  for (int shift = 28; shift >= 0; shift -= 4) out += digits[(v >> shift) & 15];
  return out;
}

// ---------------------------------------------------------------------------
// Lists as the spectator sees them.

std::string Entry(const std::string& name, long size, const std::string& date, bool fresh, const std::string& desc) {
  return PadR(name, 12) + PadL(std::to_string(size), 8) + " " + date + (fresh ? "* " : "  ") + desc;
}
std::string Missing(const std::string& name, const std::string& desc) { return PadR(name, 12) + Mid("<MISSING>", 22) + desc; }
std::string Cont(const std::string& text) { return Chars(34) + text; }

/// A whole list: heading, the areas, the end with the built-in totals line.
std::string List(bool all, const Lines& body, const std::string& totals) {
  return testing::CrLf(Heading(all) + body + Totals(totals));
}

// ---------------------------------------------------------------------------
// The header blocks written into the areas' own file lists.

Lines Block(int type, int number, const std::string& name, int level, long bytes, int files) {
  if (type == 1)
    return {" \xDA" + Chars(76, '\xC4') + "\xBF",
            " \xB3 " + Shade(4, true) + " " + Mid(name, 40) + " " + Shade(4, false) + " \xB3",
            " \xC0" + Chars(76, '\xC4') + "\xD9"};
  if (type == 2)
    return {" \xD5" + Chars(18, '\xCD') + "\xD1" + Chars(37, '\xCD') + "\xD1" + Chars(19, '\xCD') + "\xB8",
            " \xB3" + Chars(4) + Shade(3, true) + "  \xB3" + Mid(name, 37) + "\xB3  " + Shade(3, false) + Chars(5) + "\xB3",
            " \xC6" + Chars(11, '\xCD') + "\xD1" + Chars(6, '\xCD') + "\xCF\xD1" + Chars(10, '\xCD') + "\xD1" + Chars(25, '\xCD') +
                "\xCF" + Chars(19, '\xCD') + "\xB5",
            " \xB3 File Name \xB3  Size \xB3  Date    \xB3  Description" + Chars(32) + "\xB3",
            " \xD4" + Chars(11, '\xCD') + "\xCF" + Chars(7, '\xCD') + "\xCF" + Chars(10, '\xCD') + "\xCF" + Chars(45, '\xCD') + "\xBE"};
  const std::string counts = std::to_string(bytes / 1024) + " KBytes in " + std::to_string(files) + " Files";
  return {" \xD5" + Chars(7, '\xCD') + "\xD1" + Chars(68, '\xCD') + "\xB8",
          " \xB3 #" + PadR(std::to_string(number), 5) + "\xB3" + Mid(name, 47) + "Access Level : " +
              PadR(std::to_string(level), 6) + "\xB3",
          " \xC3" + Chars(7, '\xC4') + "\xC1" + Chars(14, '\xC4') + "\xC2" + Chars(30, '\xC4') + "\xC2" + Chars(22, '\xC4') + "\xB4",
          " \xB3 " + Shade(5, true) + " \xB3" + Mid(counts, 30) + "\xB3 " + Shade(5, false) + " \xB3",
          " \xD4" + Chars(22, '\xCD') + "\xCF" + Chars(30, '\xCD') + "\xCF" + Chars(22, '\xCD') + "\xBE"};
}

// ---------------------------------------------------------------------------
// The RemoteAccess files, field by field.

uint32_t PackedDate(int y, int mo, int d, int h = 12, int mi = 0, int s = 0) {
  return (uint32_t((y - 1980) << 9 | mo << 5 | d) << 16) | uint32_t(h << 11 | mi << 5 | s / 2);
}

void PadTo(std::string& out, size_t at) { out.append(at - out.size(), '\0'); }

/// One 168-byte FILES.RA record of RemoteAccess 2.x.
std::string RaArea(const std::string& name, const std::string& path, uint16_t level) {
  std::string r;
  AppendLong(r, 0);
  AppendPascal(r, name, 41);  // offset 4
  AppendPascal(r, path, 64);  // offset 46
  AppendWord(r, 0);           // offset 111: primary group
  AppendByte(r, 0);           // offset 113: attributes
  PadTo(r, 128);
  AppendWord(r, level);
  PadTo(r, 168);
  return r;
}

struct Rec {
  std::string name;  // empty: a comment record
  int32_t size = 0;
  uint32_t date = 0;
  uint16_t count = 0;
  uint8_t attr = 0;
  std::string text;  // the record's text, a zero byte is added behind it
  int32_t pos = -1;  // text position; -1: where the text is stored
};

/// One 194-byte header record.
std::string HdrRecord(const Rec& r, int32_t pos) {
  std::string out;
  AppendPascal(out, r.name, 12);
  AppendLong(out, uint32_t(r.size));  // offset 13
  PadTo(out, 61);
  AppendLong(out, r.date);
  PadTo(out, 69);
  AppendWord(out, r.count);
  AppendByte(out, r.attr);  // offset 71
  PadTo(out, 170);
  AppendLong(out, uint32_t(pos));
  PadTo(out, 194);
  return out;
}

struct Database {
  std::string hdr, txt;
};
Database MakeDatabase(const std::vector<Rec>& recs, std::string txt = {}) {
  Database db{{}, std::move(txt)};
  for (const Rec& r : recs) {
    const int32_t at = int32_t(db.txt.size());
    db.txt += r.text + std::string(1, '\0');
    db.hdr += HdrRecord(r, r.pos == -1 ? at : r.pos);
  }
  return db;
}

/// A RemoteAccess 2.00 BBS in a scratch directory that is drive C:; the file
/// database lies in C:\FDB, the lists go to C:\OUT.
struct Tree {
  testing::ScratchDir root;
  std::string ra;

  Tree() {
    for (const char* d : {"BBS", "OUT", "PKT", "FDB/HDR", "FDB/TXT", "FILES/A", "FILES/B"}) root.MakeDir(d);
  }
  void Area(int number, const std::string& name, uint16_t level, const Database& db,
            const std::string& path = "C:\\FILES\\A") {
    ra += RaArea(name, path, level);
    root.Write("FDB/HDR/FDB" + std::to_string(number) + ".HDR", db.hdr);
    root.Write("FDB/TXT/FDB" + std::to_string(number) + ".TXT", db.txt);
  }
  void File(const std::string& path, size_t size, int y, int mo, int d) {
    root.Write(path, Chars(size, 'x'));
    testing::SetFileTime(root / path, y, mo, d);
  }
  bool database = true;
  testing::RunResult Run(const Lines& config, bool lists = true) {
    root.Write("BBS/FILES.RA", ra);
    Lines ctl = {"BBS REMOTEACCESS200", "BBSPATH C:\\BBS", "NEWDAYS 10"};
    if (database) ctl.push_back("FILEBASEPATH C:\\FDB");
    if (lists) ctl = ctl + Lines{"ALLFILE C:\\OUT\\ALLFILES", "NEWFILE C:\\OUT\\NEWFILES"};
    root.Write("TARVEL.CTL", testing::CrLf(ctl + config));
    return testing::RunTarvelBinary(root.Path(), {},
                                    {{"TARVEL_NOW", kNow},
                                     {"TARVEL_DRIVE_C", root.Path().string()},
                                     {"TARVEL_STATE_DIR", root.Path().string()}});
  }
  void Write(const std::string& rel, const std::string& bytes) const { root.Write(rel, bytes); }
  std::string Read(const std::string& rel) const { return testing::ReadFileBytes(root / rel); }
  std::string All() const { return Read("OUT/ALLFILES.LST"); }
  std::string New() const { return Read("OUT/NEWFILES.LST"); }
  std::vector<std::string> Names(const std::string& dir) const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(root / dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
};

#define EXPECT_RUN_OK(result) ASSERT_EQ((result).Status, 0) << (result).Output

// ---------------------------------------------------------------------------

// The records of a file database: present, new, missing, passed over,
// comment records, empty texts and texts beyond the text file.
TEST(AcceptanceFileDatabase, RecordsBecomeListEntries) {
  const std::vector<Rec> recs = {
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
    Tree t;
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
    Rec rec;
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
    Tree t;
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
  const std::vector<Rec> recs = {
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
    Tree t;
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

struct Address {
  uint16_t zone, net, node, point;
};
constexpr Address kFrom{2, 280, 100, 0};
constexpr Address kTo{2, 280, 1, 0};

std::string PacketHeader() {
  std::string h;
  for (uint16_t w : {kFrom.node, kTo.node, uint16_t(1995), uint16_t(2), uint16_t(20), uint16_t(12), uint16_t(0),
                     uint16_t(0), uint16_t(0), uint16_t(2), kFrom.net, kTo.net})
    AppendWord(h, w);
  AppendByte(h, 0);
  AppendByte(h, 1);
  h += Chars(8, '\0');
  for (uint16_t w : {kFrom.zone, kTo.zone, uint16_t(0)}) AppendWord(h, w);
  h += std::string("\x00\x01", 2);
  AppendByte(h, 0);
  AppendByte(h, 0);
  AppendWord(h, 1);
  for (uint16_t w : {kFrom.zone, kTo.zone, kFrom.point, kTo.point}) AppendWord(h, w);
  AppendLong(h, 1);
  return h;
}

std::string MessageHeader(int part) {
  std::string m;
  for (uint16_t w : {uint16_t(2), kFrom.node, kTo.node, kFrom.net, kTo.net, uint16_t(0), uint16_t(0)}) AppendWord(m, w);
  m += std::string("20 Mar 95  12:00:00") + '\0' + "All" + '\0' + "Tarvel" + '\0' + "New files (Part " +
       std::to_string(part) + ")" + '\0';
  // Each message gets its own serial, counting on from the run's timestamp.
  std::string serial = Hex8(kNowStamp + uint32_t(part - 1));
  for (char& ch : serial) ch = char(std::tolower(static_cast<unsigned char>(ch)));
  m += "AREA:FILES\r\x01MSGID: 2:280/100.0 " + serial + "\r\x01PID: Tarvel 2.00b8\r";
  return m;
}

const std::string kOrigin = " * Origin: Tarvel, the BEST Allfile/Newfile generator! (2:280/100)\r";
const std::string kDashes = Chars(66, '-') + "\r";

std::string SplitText(int next_part) {
  return "[Continued in next message]\r--- Tarvel/2 2.00b8\r" + kOrigin + std::string(1, '\0') +
         MessageHeader(next_part) + "\r[Continued from previous message]\r";
}

std::string PacketOf(const Tree& t) {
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
  const std::vector<Rec> recs = {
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
    Tree t;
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
  const std::vector<Rec> recs = {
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
    Tree t;
    t.Area(1, "Database Area", 1, MakeDatabase(recs), "C:\\files\\a");
    EXPECT_RUN_OK(t.Run(c.config + Lines{"MISSINGFILE C:\\OUT\\MISSING.TXT"}));
    EXPECT_EQ(t.Read("OUT/MISSING.TXT"), "C:\\FILES\\A\\" + PadR(c.gone, 12) + " (Area #1 : Database Area)\r\n");
    const Lines entries = c.listed ? Lines{Entry(c.utils, 10, "01-Mar-1995", false, "Tools"), Missing(c.gone, "Gone")}
                                   : Lines{Entry(c.utils, 10, "01-Mar-1995", false, "Tools")};
    EXPECT_EQ(t.All(), List(true, LayoutA("Database Area") + entries + Totals("1 Files, 0.0 MegaBytes") + Lines{""},
                            "1 Files, 0.0 MegaBytes"));
  }
}

// ---------------------------------------------------------------------------
// Header blocks.

// The list's own area header and tail for the configured TYPEOFAREAHEADER.
Lines AreaFrame(int type, int number, const std::string& name, int level, const Lines& entries, long bytes,
                int files) {
  const std::string kb = std::to_string(bytes / 1024);
  if (type == 2)
    return LayoutB(name) + entries +
           LayoutD(name + " contains " + kb + "kB in " + std::to_string(files) + " files") + Lines{""};
  if (type == 3)
    return LayoutC(number, name, level, kb + " KBytes in " + std::to_string(files) + " Files") + entries + Lines{""};
  return LayoutA(name) + entries + Totals(std::to_string(files) + " Files, 0.0 MegaBytes") + Lines{""};
}

/// The header and text files after a block was put in front of `db`.
Database WithBlock(const Database& db, const Lines& block) {
  Database out{{}, db.txt};
  for (const std::string& line : block) {
    out.hdr += HdrRecord(Rec{}, int32_t(out.txt.size()));
    out.txt += line + "\r";
  }
  out.hdr += HdrRecord(Rec{}, int32_t(out.txt.size())) + db.hdr;
  out.txt += std::string(1, '\0');
  return out;
}

const std::vector<Rec> kBlockRecs = {
    {"", 0, 0, 0, 0, "Welcome to the area"},
    {"UTILS.ZIP", 2048, PackedDate(1995, 3, 1), 0, 0, "Tools"},
    {"NEW.ZIP", 1500, PackedDate(1995, 3, 18), 0, 0, "Fresh"},
};

// The first run puts the block as comment records in front of the file
// database; the second run knows it by its first line, leaves it alone and
// lists the empty record behind it like any comment.
TEST(AcceptanceHeaderBlock, FileDatabaseGetsItsBlockOnce) {
  const std::string name = "Database Area";
  const Lines entries = {"Welcome to the area", Entry("UTILS.ZIP", 2048, "01-Mar-1995", false, "Tools"),
                         Entry("NEW.ZIP", 1500, "18-Mar-1995", true, "Fresh")};
  const Lines fresh = {entries[2]};
  for (int type : {1, 2, 3}) {
    for (bool killtext : {false, true}) {
      SCOPED_TRACE("TYPEOFAREAHEADER " + std::to_string(type) + (killtext ? " KILLTEXT" : ""));
      Tree t;
      t.ra = RaArea("", "", 0);  // area 1 has no name and is passed over
      const Database db = MakeDatabase(kBlockRecs);
      t.Area(2, name, 25, db);
      Lines config = {"ADDHEADER", "TYPEOFAREAHEADER " + std::to_string(type)};
      if (killtext) config.push_back("KILLTEXT");
      const Lines shown = killtext ? Lines{entries[1], entries[2]} : entries;
      const std::string all = List(true, AreaFrame(type, 2, name, 25, shown, 3548, 2), "2 Files, 0.0 MegaBytes");
      const std::string fresh_list =
          List(false, AreaFrame(type, 2, name, 25, fresh, 1500, 1), "1 Files, 0.0 MegaBytes");

      EXPECT_RUN_OK(t.Run(config));
      EXPECT_EQ(t.All(), all);
      EXPECT_EQ(t.New(), fresh_list);
      const Database with_block = WithBlock(db, Block(type, 2, name, 25, 3548, 2));
      EXPECT_EQ(t.Read("FDB/HDR/FDB2.HDR"), with_block.hdr);
      EXPECT_EQ(t.Read("FDB/TXT/FDB2.TXT"), with_block.txt);
      EXPECT_EQ(t.Names("FDB/HDR"), Lines{"FDB2.HDR"});
      EXPECT_EQ(t.Names("FDB/TXT"), Lines{"FDB2.TXT"});

      EXPECT_RUN_OK(t.Run(config));
      EXPECT_EQ(t.All(), List(true, AreaFrame(type, 2, name, 25, killtext ? shown : Lines{""} + shown, 3548, 2),
                              "2 Files, 0.0 MegaBytes"));
      EXPECT_EQ(t.New(), fresh_list);
      EXPECT_EQ(t.Read("FDB/HDR/FDB2.HDR"), with_block.hdr);
      EXPECT_EQ(t.Read("FDB/TXT/FDB2.TXT"), with_block.txt);
    }
  }
}

// Block 3 carries the area's figures: a later run rewrites its lines 2 and
// 4 in place with the new name, level, kilobytes and file count.
TEST(AcceptanceHeaderBlock, FileDatabaseBlockThreeIsRefreshed) {
  Tree t;
  const Database db = MakeDatabase(kBlockRecs);
  t.Area(1, "Old Name", 25, db);
  const Lines config = {"ADDHEADER", "TYPEOFAREAHEADER 3"};
  EXPECT_RUN_OK(t.Run(config));
  Database disk = WithBlock(db, Block(3, 1, "Old Name", 25, 3548, 2));
  ASSERT_EQ(t.Read("FDB/TXT/FDB1.TXT"), disk.txt);

  // A file arrives, the area is renamed and gets another level.
  const Rec added{"BIG.ZIP", 100000, PackedDate(1995, 3, 19), 0, 0, "Big one"};
  disk.hdr += HdrRecord(added, int32_t(disk.txt.size()));
  disk.txt += added.text + std::string(1, '\0');
  t.Write("FDB/HDR/FDB1.HDR", disk.hdr);
  t.Write("FDB/TXT/FDB1.TXT", disk.txt);
  t.ra = RaArea("A New Name", "C:\\FILES\\A", 31000);
  EXPECT_RUN_OK(t.Run(config));

  const Lines old_block = Block(3, 1, "Old Name", 25, 3548, 2);
  const Lines new_block = Block(3, 1, "A New Name", 31000, 103548, 3);
  std::string expected = disk.txt;
  for (int line : {1, 3}) {
    const size_t at = expected.find(old_block[line] + "\r");
    ASSERT_NE(at, std::string::npos);
    expected.replace(at, old_block[line].size(), new_block[line]);
  }
  EXPECT_EQ(t.Read("FDB/TXT/FDB1.TXT"), expected);
  EXPECT_EQ(t.Read("FDB/HDR/FDB1.HDR"), disk.hdr);
  EXPECT_EQ(t.All(), List(true,
                          AreaFrame(3, 1, "A New Name", 31000,
                                    Lines{"", "Welcome to the area", Entry("UTILS.ZIP", 2048, "01-Mar-1995", false, "Tools"),
                                          Entry("NEW.ZIP", 1500, "18-Mar-1995", true, "Fresh"),
                                          Entry("BIG.ZIP", 100000, "19-Mar-1995", true, "Big one")},
                                    103548, 3),
                          "3 Files, 0.1 MegaBytes"));
}

/// A RemoteAccess area listed from C:\FILES\A\FILES.BBS with an old and a new file.
void FilesBbsArea(Tree& t, const std::string& name, uint16_t level, const Lines& files_bbs) {
  t.database = false;
  t.ra += RaArea(name, "C:\\FILES\\A", level);
  t.Write("FILES/A/FILES.BBS", testing::CrLf(files_bbs));
  t.File("FILES/A/UTILS.ZIP", 2048, 1995, 3, 1);
  t.File("FILES/A/NEW.ZIP", 1500, 1995, 3, 18);
}
const Lines kFilesBbs = {"UTILS.ZIP    Tools", "NEW.ZIP      Fresh"};
const Lines kFilesBbsEntries = {Entry("UTILS.ZIP", 2048, "01-Mar-1995", false, "Tools"),
                                Entry("NEW.ZIP", 1500, "18-Mar-1995", true, "Fresh")};

// In a FILES.BBS the block and one empty line go in front of the old lines;
// a second run skips the block and lists the empty line as text.
TEST(AcceptanceHeaderBlock, FilesBbsGetsItsBlockOnce) {
  const std::string name = "A Listed Area";
  for (int type : {1, 2, 3}) {
    SCOPED_TRACE("TYPEOFAREAHEADER " + std::to_string(type));
    Tree t;
    FilesBbsArea(t, name, 12, kFilesBbs);
    const Lines config = {"ADDHEADER", "TYPEOFAREAHEADER " + std::to_string(type)};
    const std::string fresh_list =
        List(false, AreaFrame(type, 1, name, 12, {kFilesBbsEntries[1]}, 1500, 1), "1 Files, 0.0 MegaBytes");

    EXPECT_RUN_OK(t.Run(config));
    EXPECT_EQ(t.All(), List(true, AreaFrame(type, 1, name, 12, kFilesBbsEntries, 3548, 2), "2 Files, 0.0 MegaBytes"));
    EXPECT_EQ(t.New(), fresh_list);
    const std::string with_block = testing::CrLf(Block(type, 1, name, 12, 3548, 2) + Lines{""} + kFilesBbs);
    EXPECT_EQ(t.Read("FILES/A/FILES.BBS"), with_block);
    EXPECT_EQ(t.Names("FILES/A"), (Lines{"FILES.BBS", "NEW.ZIP", "UTILS.ZIP"}));

    EXPECT_RUN_OK(t.Run(config));
    EXPECT_EQ(t.All(), List(true, AreaFrame(type, 1, name, 12, Lines{""} + kFilesBbsEntries, 3548, 2),
                            "2 Files, 0.0 MegaBytes"));
    EXPECT_EQ(t.New(), fresh_list);
    EXPECT_EQ(t.Read("FILES/A/FILES.BBS"), with_block);
    EXPECT_EQ(t.Names("FILES/A"), (Lines{"FILES.BBS", "NEW.ZIP", "UTILS.ZIP"}));
  }
}

// Block 3 in a FILES.BBS is rewritten in place: line 2 takes the new name
// and level, line 4 the new figures; the rest of the file stays.
TEST(AcceptanceHeaderBlock, FilesBbsBlockThreeIsRefreshed) {
  Tree t;
  FilesBbsArea(t, "Old Name", 12, kFilesBbs);
  const Lines config = {"ADDHEADER", "TYPEOFAREAHEADER 3"};
  EXPECT_RUN_OK(t.Run(config));
  const Lines later = Lines{""} + kFilesBbs + Lines{"BIG.ZIP      Big one"};
  t.Write("FILES/A/FILES.BBS", testing::CrLf(Block(3, 1, "Old Name", 12, 3548, 2) + later));
  t.File("FILES/A/BIG.ZIP", 100000, 1995, 3, 19);
  t.ra = RaArea("A New Name", "C:\\FILES\\A", 31000);

  EXPECT_RUN_OK(t.Run(config));
  EXPECT_EQ(t.Read("FILES/A/FILES.BBS"), testing::CrLf(Block(3, 1, "A New Name", 31000, 103548, 3) + later));
  EXPECT_EQ(t.All(), List(true,
                          AreaFrame(3, 1, "A New Name", 31000,
                                    Lines{""} + kFilesBbsEntries +
                                        Lines{Entry("BIG.ZIP", 100000, "19-Mar-1995", true, "Big one")},
                                    103548, 3),
                          "3 Files, 0.1 MegaBytes"));
}

// A block of another type is not recognised: switching TYPEOFAREAHEADER
// stacks the new block above the old one, whose lines are listed as text.
// A 40-character name keeps its middle 37 characters in block 2.
TEST(AcceptanceHeaderBlock, AnotherTypeStacksANewBlock) {
  const std::string name = "Forty Characters Make This Area Name Lng";
  ASSERT_EQ(name.size(), 40u);
  const Lines block2 = Block(2, 1, name, 12, 3548, 2);
  EXPECT_NE(block2[1].find("\xB3" + name.substr(1, 37) + "\xB3"), std::string::npos);
  {
    SCOPED_TRACE("FILES.BBS");
    Tree t;
    FilesBbsArea(t, name, 12, kFilesBbs);
    EXPECT_RUN_OK(t.Run({"ADDHEADER", "TYPEOFAREAHEADER 2"}));
    EXPECT_RUN_OK(t.Run({"ADDHEADER", "TYPEOFAREAHEADER 3"}));
    EXPECT_EQ(t.Read("FILES/A/FILES.BBS"),
              testing::CrLf(Block(3, 1, name, 12, 3548, 2) + Lines{""} + block2 + Lines{""} + kFilesBbs));
    EXPECT_EQ(t.All(), List(true, AreaFrame(3, 1, name, 12, block2 + Lines{""} + kFilesBbsEntries, 3548, 2),
                            "2 Files, 0.0 MegaBytes"));
  }
  {
    SCOPED_TRACE("file database");
    Tree t;
    const Database db = MakeDatabase(kBlockRecs);
    t.Area(1, name, 12, db);
    EXPECT_RUN_OK(t.Run({"ADDHEADER", "TYPEOFAREAHEADER 2"}));
    EXPECT_RUN_OK(t.Run({"ADDHEADER", "TYPEOFAREAHEADER 3"}));
    const Database both = WithBlock(WithBlock(db, block2), Block(3, 1, name, 12, 3548, 2));
    EXPECT_EQ(t.Read("FDB/HDR/FDB1.HDR"), both.hdr);
    EXPECT_EQ(t.Read("FDB/TXT/FDB1.TXT"), both.txt);
  }
}

// Without ADDHEADER, or with a type outside 1 to 3, a block already in the
// list is text like any other and nothing is written into the area's files.
TEST(AcceptanceHeaderBlock, NoBlockWithoutAddHeaderOrType) {
  const Lines block3 = Block(3, 1, "Plain", 12, 3548, 2);
  const Lines files_bbs = block3 + Lines{""} + kFilesBbs;
  struct Case {
    Lines config;
    int type;
  };
  for (const Case& c : {Case{{"TYPEOFAREAHEADER 3"}, 3}, Case{{"ADDHEADER"}, 0},
                        Case{{"ADDHEADER", "TYPEOFAREAHEADER 4"}, 4}}) {
    SCOPED_TRACE(c.config.back());
    Tree t;
    FilesBbsArea(t, "Plain", 12, files_bbs);
    EXPECT_RUN_OK(t.Run(c.config));
    EXPECT_EQ(t.Read("FILES/A/FILES.BBS"), testing::CrLf(files_bbs));
    if (c.type != 4) {
      EXPECT_EQ(t.All(), List(true, AreaFrame(c.type, 1, "Plain", 12, block3 + Lines{""} + kFilesBbsEntries, 3548, 2),
                              "2 Files, 0.0 MegaBytes"));
    }

    Tree d;
    const Database db = MakeDatabase(kBlockRecs);
    d.Area(1, "Plain", 12, db);
    EXPECT_RUN_OK(d.Run(c.config));
    EXPECT_EQ(d.Read("FDB/HDR/FDB1.HDR"), db.hdr);
    EXPECT_EQ(d.Read("FDB/TXT/FDB1.TXT"), db.txt);
  }
}

// A description longer than one 32000-byte block goes on with the next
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
  Tree t;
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
    Tree t;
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

// A block whose first line is right but whose other lines are not is not
// overwritten by the refresh: the area's list keeps every byte.
TEST(AcceptanceHeaderBlock, DamagedBlockThreeIsLeftAlone) {
  Tree t;
  const Lines files_bbs = Lines{Block(3, 1, "Damaged", 12, 3548, 2)[0]} + kFilesBbs + Lines{"A", "B", "C"};
  FilesBbsArea(t, "Damaged", 12, files_bbs);
  EXPECT_RUN_OK(t.Run({"ADDHEADER", "TYPEOFAREAHEADER 3"}));
  EXPECT_EQ(t.Read("FILES/A/FILES.BBS"), testing::CrLf(files_bbs));

  // In a file database only comment records are skipped: the file records
  // behind the lone first line are listed, and their texts are kept.
  Tree d;
  const Database db = MakeDatabase({Rec{"", 0, 0, 0, 0, Block(3, 1, "Damaged", 12, 3548, 2)[0]}, kBlockRecs[1],
                                    kBlockRecs[2]});
  d.Area(1, "Damaged", 12, db);
  EXPECT_RUN_OK(d.Run({"ADDHEADER", "TYPEOFAREAHEADER 3"}));
  EXPECT_EQ(d.Read("FDB/HDR/FDB1.HDR"), db.hdr);
  EXPECT_EQ(d.Read("FDB/TXT/FDB1.TXT"), db.txt);
  EXPECT_EQ(d.All(), List(true,
                          AreaFrame(3, 1, "Damaged", 12,
                                    {Entry("UTILS.ZIP", 2048, "01-Mar-1995", false, "Tools"),
                                     Entry("NEW.ZIP", 1500, "18-Mar-1995", true, "Fresh")},
                                    3548, 2),
                          "2 Files, 0.0 MegaBytes"));
}

// The block in a file database is recognised whether or not its comment
// lines are listed: a run with the newfiles list only adds no second block.
TEST(AcceptanceHeaderBlock, NewfilesOnlyRunKnowsTheBlock) {
  Tree t;
  const Database db = MakeDatabase(kBlockRecs);
  t.Area(1, "Only New", 12, db);
  const Lines config = {"ADDHEADER", "TYPEOFAREAHEADER 1", "NEWFILE C:\\OUT\\NEWFILES"};
  EXPECT_RUN_OK(t.Run(config, false));
  const Database with_block = WithBlock(db, Block(1, 1, "Only New", 12, 3548, 2));
  EXPECT_EQ(t.Read("FDB/HDR/FDB1.HDR"), with_block.hdr);
  EXPECT_RUN_OK(t.Run(config, false));
  EXPECT_EQ(t.Read("FDB/HDR/FDB1.HDR"), with_block.hdr);
  EXPECT_EQ(t.Read("FDB/TXT/FDB1.TXT"), with_block.txt);
  EXPECT_FALSE(testing::PathExists(t.root / "OUT/ALLFILES.LST"));
}

}  // namespace
}  // namespace tarvel
