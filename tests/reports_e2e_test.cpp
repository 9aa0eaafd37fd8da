// reports_e2e_test.cpp -- The real binary writing the overview and top-downloads reports in all four forms.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "bbs_tree.h"
#include "test_support.h"

namespace tarvel {
namespace {

using Lines = std::vector<std::string>;

std::string S(size_t n, char c = ' ') { return std::string(n, c); }
/// An AVATAR repeat: code 25, the character, the count.
std::string Rep(char c, int n) { return std::string{char(25), c, char(n)}; }

const std::string kBar = "\xB3";

// The colours the reports use and their sequences.
enum Colour { kNone, kYellow, kCyan, kWhite, kGrey };
const char* const kAnsi[] = {"", "\x1B[1;33;40m", "\x1B[1;36;40m", "\x1B[1;37;40m", "\x1B[0;37;40m"};
const char* const kAvatar[] = {"", "\x16\x01\x0E", "\x16\x01\x0B", "\x16\x01\x0F", "\x16\x01\x07"};

/// A piece of a report line: its colour code, its text and, where the text
/// holds runs of four or more, its AVATAR-packed form.
struct Piece {
  Colour colour;
  std::string text;
  std::string packed = {};
};
using Line = std::vector<Piece>;

struct Forms {
  std::string ans, asc, avt;
};

Forms Render(const std::vector<Line>& lines) {
  Forms f;
  for (const Line& line : lines) {
    for (const Piece& p : line) {
      f.ans += kAnsi[p.colour] + p.text;
      f.asc += p.text;
      f.avt += kAvatar[p.colour] + (p.packed.empty() ? p.text : p.packed);
    }
    f.ans += "\r\n";
    f.asc += "\r\n";
    f.avt += "\r\n";
  }
  return f;
}

template <typename T>
std::vector<T> operator+(std::vector<T> a, const std::vector<T>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

std::vector<Line> Title() {
  return {{{kNone, "\x0C"}},
          {{kYellow, " --- Filearea Overview Report"}},
          {{kYellow, ""}},
          {{kYellow, " Created : 20-Mar-95"}},
          {{kYellow, ""}}};
}

const std::string kFooterText = "This list was created by Tarvel/2 (C) The Tarvel developers";
const std::vector<Line> kFooter = {{}, {{kYellow, kFooterText}}};

Piece Rule(const std::vector<int>& widths, char junction) {
  Piece p{kCyan, " ", " "};
  for (size_t i = 0; i < widths.size(); ++i) {
    if (i > 0) p.text += junction, p.packed += junction;
    p.text += S(size_t(widths[i]), '\xC4');
    p.packed += Rep('\xC4', widths[i]);
  }
  return p;
}
Piece Bar() { return {kCyan, kBar}; }

const std::string kOverviewRip[] = {
    "!|E|1K|w0010271610",
    "!|S0100|B00086G0G|c0E|@0008 --- Filearea Overview Report",
    "!|S0100|B000O4G0W|c0E|@000O Created : 20-Mar-95",
    "!|S0100|B0014H41C|c0B|@0014 " + S(45, '\xC4') + "\xC2" + S(14, '\xC4') + "\xC2" + S(15, '\xC4'),
    "!|S0100|B001CA81K|c0F|@001C FileArea Name" + S(32) + "|S0100|BA81CAG1K|c0B|@A81C" + kBar +
        "|S0100|BAG1CDK1K|c0F|@AG1C  Size (kB)   |S0100|BDK1CDS1K|c0B|@DK1C" + kBar +
        "|S0100|BDS1CH41K|c0F|@DS1C  # of Files   ",
    "!|S0100|B001KH41S|c0B|@001K " + S(45, '\xC4') + "\xC5" + S(14, '\xC4') + "\xC5" + S(15, '\xC4'),
    "!|S0100|B001SA820|c07|@001S Utilities" + S(36) + "|S0100|BA81SAG20|c0B|@A81S" + kBar +
        "|S0100|BAG1SDK20|c07|@AG1S" + S(10) + "2   |S0100|BDK1SDS20|c0B|@DK1S" + kBar +
        "|S0100|BDS1SGO20|c07|@DS1S" + S(9) + "2   ",
    // The "|" is escaped and takes one cell, as every other character.
    "!|S0100|B0020A828|c07|@0020 Games \\| fun" + S(34) + "|S0100|BA820AG28|c0B|@A820" + kBar +
        "|S0100|BAG20DK28|c07|@AG20" + S(10) + "0   |S0100|BDK20DS28|c0B|@DK20" + kBar +
        "|S0100|BDS20GO28|c07|@DS20" + S(9) + "1   ",
    "!|S0100|B0028H42G|c0B|@0028 " + S(45, '\xC4') + "\xC5" + S(14, '\xC4') + "\xC5" + S(15, '\xC4'),
    "!|S0100|B002GA82O|c0F|@002G  Total:" + S(38) + "|S0100|BA82GAG2O|c0B|@A82G" + kBar +
        "|S0100|BAG2GDK2O|c07|@AG2G" + S(9) + "0 MB |S0100|BDK2GDS2O|c0B|@DK2G" + kBar +
        "|S0100|BDS2GGO2O|c07|@DS2G" + S(9) + "3   ",
    "!|S0100|B002WD434|c0E|@002W" + kFooterText,
};

/// A top-downloads row on RIP row `r` (`top` and `bottom` its pixel rows).
std::string TopRowRip(const std::string& top, const std::string& bottom, const std::string& rank,
                      const std::string& name, const std::string& count, const std::string& description) {
  return "!|S0100|B00" + top + "14" + bottom + "|c0F|@00" + top + rank + "|S0100|B14" + top + "1C" + bottom +
         "|c0B|@14" + top + kBar + "|S0100|B1C" + top + "4G" + bottom + "|c07|@1C" + top + name +
         "|S0100|B4G" + top + "60" + bottom + "|c0B|@4G" + top + kBar + count + "|S0100|B60" + top + "68" +
         bottom + "|c0B|@60" + top + kBar + "|S0100|B68" + top + description.substr(0, 2) + bottom + "|c07|@68" +
         top + description.substr(2);
}

const std::string kTopRip[] = {
    "!|E|1K|w0010271610",
    "!|S0100|B00086G0G|c0E|@0008 --- Filearea Overview Report",
    "!|S0100|B000O4G0W|c0E|@000O Created : 20-Mar-95",
    "!|S0100|B0014GW1C|c0B|@0014 " + S(4, '\xC4') + "\xC2" + S(14, '\xC4') + "\xC2" + S(6, '\xC4') + "\xC2" +
        S(48, '\xC4'),
    "!|S0100|B001C141K|c0F|@001C   # |S0100|B141C1C1K|c0B|@141C" + kBar +
        "|S0100|B1C1C4G1K|c0F|@1C1C File Name    |S0100|B4G1C4O1K|c0B|@4G1C" + kBar +
        "|S0100|B4O1C601K|c0F|@4O1C #DL  |S0100|B601C681K|c0B|@601C" + kBar + "|S0100|B681CGW1K|c0F|@681C Description" +
        S(36),
    "!|S0100|B001KGW1S|c0B|@001K " + S(4, '\xC4') + "\xC5" + S(14, '\xC4') + "\xC5" + S(6, '\xC4') + "\xC5" +
        S(48, '\xC4'),
    TopRowRip("1S", "20", "   1 ", " C.ZIP        ", "65535 ", "74 Big"),
    TopRowRip("20", "28", "   2 ", " G.ZIP        ", "  300 ", "7C Game"),
    TopRowRip("28", "2G", "   3 ", " A.ZIP        ", "   12 ", "7C Tool"),
    TopRowRip("2G", "2O", "   4 ", " B.ZIP        ", "    7 ", "7C Gone"),
    "!|S0100|B002OGW2W|c0B|@002O " + S(4, '\xC4') + "\xC1" + S(14, '\xC4') + "\xC1" + S(6, '\xC4') + "\xC1" +
        S(48, '\xC4'),
    "!|S0100|B0034D43C|c0E|@0034" + kFooterText,
};

std::string RipFile(const std::string* begin, const std::string* end) {
  std::string out;
  for (const std::string* line = begin; line != end; ++line) out += *line + "\r\n";
  return out;
}

class ReportsRun : public ::testing::Test {
 protected:
  ReportsRun() {
    root.MakeDir("BBS");
    root.MakeDir("OUT");
    root.Write("BBS/FLSEARCH.CTL", testing::CrLf({"C:\\FILES\\UTILS 10 Utilities", "C:\\FILES\\GAMES 10 Games | fun"}));
    AddFile("FILES/UTILS/A.ZIP", 1536);
    AddFile("FILES/UTILS/C.ZIP", 1023);
    AddFile("FILES/GAMES/G.ZIP", 1023);
    root.Write("FILES/UTILS/FILES.BBS",
               testing::CrLf({"A.ZIP        [12] Tool", "B.ZIP        [7] Gone", "C.ZIP        [65535] Big"}));
    root.Write("FILES/GAMES/FILES.BBS", testing::CrLf({"G.ZIP        [300] Game"}));
  }

  void AddFile(const std::string& path, size_t size) { root.File(path, size, 1995, 3, 1); }

  testing::RunResult RunWith(const Lines& config) {
    root.Config(Lines{"BBS FLSEARCH.CTL", "BBSPATH C:\\BBS\\"} + config);
    return root.Run();
  }

  std::string Read(const std::string& path) { return root.Read(path); }

  testing::BbsTree root;  // runs at its clock, 20 March 1995, noon
};

TEST_F(ReportsRun, BothReportsInAllFourForms) {
  root.Write("OUT/OVERVIEW.ANS", "the report of an earlier run");
  testing::RunResult run = RunWith({"ALLFILE C:\\OUT\\ALLFILES", "AREAOVERVIEW C:\\OUT\\OVERVIEW.TXT",
                                    "TOPDOWNLOAD C:\\OUT\\TOP", "TOPFILES 5", "BEGDWNLDCOUNTER [",
                                    "ENDDWNLDCOUNTER ]", "STRIPDWNLDCOUNTER"});
  ASSERT_EQ(0, run.Status) << run.Output;

  const std::vector<Line> overview =
      Title() +
      std::vector<Line>{
          {Rule({45, 14, 15}, '\xC2')},
          {{kWhite, " FileArea Name" + S(32), " FileArea Name" + Rep(' ', 32)}, Bar(), {kWhite, "  Size (kB)   "},
           Bar(), {kWhite, "  # of Files   "}},
          {Rule({45, 14, 15}, '\xC5')},
          {{kGrey, " Utilities" + S(36), " Utilities" + Rep(' ', 36)}, Bar(),
           {kGrey, S(10) + "2   ", Rep(' ', 10) + "2   "}, Bar(), {kGrey, S(9) + "2   ", Rep(' ', 9) + "2   "}},
          {{kGrey, " Games | fun" + S(34), " Games | fun" + Rep(' ', 34)}, Bar(),
           {kGrey, S(10) + "0   ", Rep(' ', 10) + "0   "}, Bar(), {kGrey, S(9) + "1   ", Rep(' ', 9) + "1   "}},
          {Rule({45, 14, 15}, '\xC5')},
          {{kWhite, "  Total:" + S(38), "  Total:" + Rep(' ', 38)}, Bar(),
           {kGrey, S(9) + "0 MB ", Rep(' ', 9) + "0 MB "}, Bar(), {kGrey, S(9) + "3   ", Rep(' ', 9) + "3   "}},
      } +
      kFooter;
  const Forms o = Render(overview);
  EXPECT_EQ(o.ans, Read("OUT/OVERVIEW.ANS"));
  EXPECT_EQ(o.asc, Read("OUT/OVERVIEW.ASC"));
  EXPECT_EQ(o.avt, Read("OUT/OVERVIEW.AVT"));
  EXPECT_EQ(RipFile(std::begin(kOverviewRip), std::end(kOverviewRip)), Read("OUT/OVERVIEW.RIP"));

  auto row = [](const std::string& rank, const std::string& name, const std::string& count,
                const std::string& description, const std::string& packed_count = "") {
    return Line{{kWhite, rank},
                Bar(),
                {kGrey, " " + name + S(13 - name.size()), " " + name + Rep(' ', int(13 - name.size()))},
                {kGrey, ""},
                {kCyan, kBar + count, packed_count.empty() ? "" : kBar + packed_count},
                Bar(),
                {kGrey, " " + description}};
  };
  const std::vector<Line> top =
      Title() +
      std::vector<Line>{
          {Rule({4, 14, 6, 48}, '\xC2')},
          {{kWhite, "   # "}, Bar(), {kWhite, " File Name    ", " File Name" + Rep(' ', 4)}, Bar(), {kWhite, " #DL  "}, Bar(),
           {kWhite, " Description" + S(36), " Description" + Rep(' ', 36)}},
          {Rule({4, 14, 6, 48}, '\xC5')},
          row("   1 ", "C.ZIP", "65535 ", "Big"),
          row("   2 ", "G.ZIP", "  300 ", "Game"),
          row("   3 ", "A.ZIP", "   12 ", "Tool"),
          // The missing file's counter counts too.
          row("   4 ", "B.ZIP", "    7 ", "Gone", Rep(' ', 4) + "7 "),
          {Rule({4, 14, 6, 48}, '\xC1')},
      } +
      kFooter;
  const Forms t = Render(top);
  EXPECT_EQ(t.ans, Read("OUT/TOP.ANS"));
  EXPECT_EQ(t.asc, Read("OUT/TOP.ASC"));
  EXPECT_EQ(t.avt, Read("OUT/TOP.AVT"));
  EXPECT_EQ(RipFile(std::begin(kTopRip), std::end(kTopRip)), Read("OUT/TOP.RIP"));

  for (const char* name : {"OVERVIEW.TXT", "OVERVIEW.AN$", "OVERVIEW.AS$", "OVERVIEW.AV$", "OVERVIEW.RI$",
                           "TOP.AN$", "TOP.AS$", "TOP.AV$", "TOP.RI$"}) {
    EXPECT_FALSE(testing::PathExists(root / ("OUT/" + std::string(name)))) << name;
  }
}

TEST_F(ReportsRun, ReportThatCannotBeCreatedEndsTheRun) {
  struct Case {
    std::string line;
    int status;
    std::string message;
  } cases[] = {
      {"AREAOVERVIEW C:\\NOWHERE\\OV.TXT", 620 & 0xFF, "Error : Can't create C:\\NOWHERE\\OV.* (#3)"},
      {"TOPDOWNLOAD C:\\NOWHERE\\TOP", 621 & 0xFF, "Error : Can't create C:\\NOWHERE\\TOP.* (#3)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    testing::RunResult run = RunWith({"ALLFILE C:\\OUT\\ALLFILES", c.line});
    EXPECT_EQ(c.status, run.Status) << run.Output;
    EXPECT_NE(std::string::npos, run.Output.find(c.message)) << run.Output;
    EXPECT_FALSE(testing::PathExists(root / "OUT/ALLFILES.LST"));
  }
}

}  // namespace
}  // namespace tarvel
