// reports_e2e_test.cpp -- The real binary writing the overview and top-downloads reports in all four forms.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "bbs_tree.h"
#include "test_support.h"

namespace tarvel {
namespace {

namespace fs = std::filesystem;
using testing::Chars;
using testing::FlSearchBbs;
using testing::Lines;
using testing::PadL;
using testing::PadR;
using testing::operator+;
/// An AVATAR repeat: code 25, the character, the count.
std::string Rep(char c, int n) { return std::string{char(25), c, char(n)}; }

// Kept as a std::string, not a character, so that it can start a concatenation such as `kBar +
// count`. The RIP tables and the report lines below use it too, so it has to be defined before the
// constants built from it.
const std::string kBar = "\xB3";

// The colours the reports use and their sequences.
enum Colour { kNone, kYellow, kCyan, kWhite, kGrey };
// Indexed by Colour, so the order must stay that of the enum. The kNone entry is empty, which lets
// the form-feed line go out without any sequence.
const char* const kAnsi[] = {"", "\x1B[1;33;40m", "\x1B[1;36;40m", "\x1B[1;37;40m", "\x1B[0;37;40m"};
// Same order as kAnsi. The third byte is the colour number itself: 0x0E, 0x0B, 0x0F and 0x07 are
// the 14, 11, 15 and 7 that the reference colour tables further down use.
const char* const kAvatar[] = {"", "\x16\x01\x0E", "\x16\x01\x0B", "\x16\x01\x0F", "\x16\x01\x07"};

/// A piece of a report line: its colour code, its text and, where the text
/// holds runs of four or more, its AVATAR-packed form.
struct Piece {
  Colour colour;
  std::string text;
  // Left empty, it means the AVATAR form equals `text`. A piece whose text has a run of four or
  // more must therefore spell out the packed form by hand.
  std::string packed = {};
};
using Line = std::vector<Piece>;

// Only three forms are built from pieces. The RIP form depends on pixel positions and is compared
// with the written-out tables below.
struct Forms {
  std::string ans, asc, avt;
};

// Builds the whole files, not single lines: each piece adds its colour sequence and then its text,
// and each line ends in CR LF, the last one included. A Line without pieces gives a bare CR LF.
Forms Render(const std::vector<Line>& lines) {
  Forms f;
  for (const Line& line : lines) {
    for (const Piece& p : line) {
      f.ans += kAnsi[p.colour] + p.text;
      f.asc += p.text;
      // The test fails if a hand-packed piece differs from what the program packs, so the packing
      // is checked independently of any packing code here.
      f.avt += kAvatar[p.colour] + (p.packed.empty() ? p.text : p.packed);
    }
    f.ans += "\r\n";
    f.asc += "\r\n";
    f.avt += "\r\n";
  }
  return f;
}

// The blank title lines still carry a yellow sequence, so in the ANSI form they are
// "\x1B[1;33;40m\r\n" and not just CR LF. The date comes from the clock the test tree runs at.
std::vector<Line> Title() {
  return {{{kNone, "\x0C"}},
          {{kYellow, " --- Filearea Overview Report"}},
          {{kYellow, ""}},
          {{kYellow, " Created : 20-Mar-95"}},
          {{kYellow, ""}}};
}

const std::string kFooterText = "This list was created by Tarvel/2 (C) The Tarvel developers";
// The first line has no pieces and so no colour sequence, unlike the blank lines in Title().
// Dropping the distinction would break the ANSI and AVATAR comparisons.
const std::vector<Line> kFooter = {{}, {{kYellow, kFooterText}}};

// Makes a horizontal rule with a junction between columns but none at either end. Widths 45, 14,
// 15 give 1 + 45 + 1 + 14 + 1 + 15 = 77 characters, or 12 bytes packed. Each width must be 4 to
// 127: shorter runs are not packed, and the packed count is written as one char.
Piece Rule(const std::vector<int>& widths, char junction) {
  Piece p{kCyan, " ", " "};
  for (size_t i = 0; i < widths.size(); ++i) {
    if (i > 0) p.text += junction, p.packed += junction;
    p.text += Chars(size_t(widths[i]), '\xC4');
    p.packed += Rep('\xC4', widths[i]);
  }
  return p;
}
// A piece of its own because the separator has its own colour, so each cell after it has to set
// its colour again.
Piece Bar() { return {kCyan, kBar}; }

// Coordinates are pixels in two base-36 digits, with cells 8 by 8. In the second line the box
// 00,08 to 6G,0G ends at 6 * 36 + 16 = 232 = 29 * 8, the 29 characters of the title. Blank report
// lines have no entry but still use up a row, which is why the next box starts at 0O (24) and not
// at 0G (16).
const std::string kOverviewRip[] = {
    "!|E|1K|w0010271610",
    "!|S0100|B00086G0G|c0E|@0008 --- Filearea Overview Report",
    "!|S0100|B000O4G0W|c0E|@000O Created : 20-Mar-95",
    "!|S0100|B0014H41C|c0B|@0014 " + Chars(45, '\xC4') + "\xC2" + Chars(14, '\xC4') + "\xC2" + Chars(15, '\xC4'),
    "!|S0100|B001CA81K|c0F|@001C FileArea Name" + Chars(32) + "|S0100|BA81CAG1K|c0B|@A81C" + kBar +
        "|S0100|BAG1CDK1K|c0F|@AG1C  Size (kB)   |S0100|BDK1CDS1K|c0B|@DK1C" + kBar +
        "|S0100|BDS1CH41K|c0F|@DS1C  # of Files   ",
    "!|S0100|B001KH41S|c0B|@001K " + Chars(45, '\xC4') + "\xC5" + Chars(14, '\xC4') + "\xC5" + Chars(15, '\xC4'),
    "!|S0100|B001SA820|c07|@001S Utilities" + Chars(36) + "|S0100|BA81SAG20|c0B|@A81S" + kBar +
        "|S0100|BAG1SDK20|c07|@AG1S" + Chars(10) + "2   |S0100|BDK1SDS20|c0B|@DK1S" + kBar +
        "|S0100|BDS1SGO20|c07|@DS1S" + Chars(9) + "2   ",
    // The "|" is escaped and takes one cell, as every other character.
    "!|S0100|B0020A828|c07|@0020 Games \\| fun" + Chars(34) + "|S0100|BA820AG28|c0B|@A820" + kBar +
        "|S0100|BAG20DK28|c07|@AG20" + Chars(10) + "0   |S0100|BDK20DS28|c0B|@DK20" + kBar +
        "|S0100|BDS20GO28|c07|@DS20" + Chars(9) + "1   ",
    "!|S0100|B0028H42G|c0B|@0028 " + Chars(45, '\xC4') + "\xC5" + Chars(14, '\xC4') + "\xC5" + Chars(15, '\xC4'),
    "!|S0100|B002GA82O|c0F|@002G  Total:" + Chars(38) + "|S0100|BA82GAG2O|c0B|@A82G" + kBar +
        "|S0100|BAG2GDK2O|c07|@AG2G" + Chars(9) + "0 MB |S0100|BDK2GDS2O|c0B|@DK2G" + kBar +
        "|S0100|BDS2GGO2O|c07|@DS2G" + Chars(9) + "3   ",
    "!|S0100|B002WD434|c0E|@002W" + kFooterText,
};

/// A top-downloads row on RIP row `r` (`top` and `bottom` its pixel rows).
std::string TopRowRip(const std::string& top, const std::string& bottom, const std::string& rank,
                      const std::string& name, const std::string& count, const std::string& description) {
  // The first two characters of `description` are the right edge of the last box and the rest is
  // its text. "74 Big" ends at 7 * 36 + 4 = 256, four cells after 68 (224), which fits " Big". The
  // bar and the count share one box because no colour change lies between them.
  return "!|S0100|B00" + top + "14" + bottom + "|c0F|@00" + top + rank + "|S0100|B14" + top + "1C" + bottom +
         "|c0B|@14" + top + kBar + "|S0100|B1C" + top + "4G" + bottom + "|c07|@1C" + top + name +
         "|S0100|B4G" + top + "60" + bottom + "|c0B|@4G" + top + kBar + count + "|S0100|B60" + top + "68" +
         bottom + "|c0B|@60" + top + kBar + "|S0100|B68" + top + description.substr(0, 2) + bottom + "|c07|@68" +
         top + description.substr(2);
}

// The right edge GW is 16 * 36 + 32 = 608 pixels, or 76 cells: 1 + 4 + 1 + 14 + 1 + 6 + 1 + 48. A
// change to a column width moves all boxes to its right.
const std::string kTopRip[] = {
    "!|E|1K|w0010271610",
    "!|S0100|B00086G0G|c0E|@0008 --- Filearea Overview Report",
    "!|S0100|B000O4G0W|c0E|@000O Created : 20-Mar-95",
    "!|S0100|B0014GW1C|c0B|@0014 " + Chars(4, '\xC4') + "\xC2" + Chars(14, '\xC4') + "\xC2" + Chars(6, '\xC4') + "\xC2" +
        Chars(48, '\xC4'),
    "!|S0100|B001C141K|c0F|@001C   # |S0100|B141C1C1K|c0B|@141C" + kBar +
        "|S0100|B1C1C4G1K|c0F|@1C1C File Name    |S0100|B4G1C4O1K|c0B|@4G1C" + kBar +
        "|S0100|B4O1C601K|c0F|@4O1C #DL  |S0100|B601C681K|c0B|@601C" + kBar + "|S0100|B681CGW1K|c0F|@681C Description" +
        Chars(36),
    "!|S0100|B001KGW1S|c0B|@001K " + Chars(4, '\xC4') + "\xC5" + Chars(14, '\xC4') + "\xC5" + Chars(6, '\xC4') + "\xC5" +
        Chars(48, '\xC4'),
    TopRowRip("1S", "20", "   1 ", " C.ZIP        ", "65535 ", "74 Big"),
    TopRowRip("20", "28", "   2 ", " G.ZIP        ", "  300 ", "7C Game"),
    TopRowRip("28", "2G", "   3 ", " A.ZIP        ", "   12 ", "7C Tool"),
    TopRowRip("2G", "2O", "   4 ", " B.ZIP        ", "    7 ", "7C Gone"),
    "!|S0100|B002OGW2W|c0B|@002O " + Chars(4, '\xC4') + "\xC1" + Chars(14, '\xC4') + "\xC1" + Chars(6, '\xC4') + "\xC1" +
        Chars(48, '\xC4'),
    "!|S0100|B0034D43C|c0E|@0034" + kFooterText,
};

// Takes a pointer range so that both tables, which differ in length, can be passed with std::begin
// and std::end. The last line gets its CR LF as well.
std::string RipFile(const std::string* begin, const std::string* end) {
  std::string out;
  for (const std::string* line = begin; line != end; ++line) out += *line + "\r\n";
  return out;
}

// Sets up two areas whose sizes and counters are chosen so that one run exercises rounding, a
// listed but absent file and the escaping of "|". Each test gets a tree of its own, and a test
// only adds its report lines through RunWith.
class ReportsRun : public ::testing::Test {
 protected:
  ReportsRun() {
    root.MakeDir("BBS");
    root.MakeDir("OUT");
    root.Write("BBS/FLSEARCH.CTL", testing::CrLf({"C:\\FILES\\UTILS 10 Utilities", "C:\\FILES\\GAMES 10 Games | fun"}));
    // 1536 + 1023 = 2559 bytes make 2 kB when rounded down, and the 1023 bytes of the other area
    // make 0 kB. The total of 3582 bytes shows as 0 MB.
    AddFile("FILES/UTILS/A.ZIP", 1536);
    AddFile("FILES/UTILS/C.ZIP", 1023);
    AddFile("FILES/GAMES/G.ZIP", 1023);
    // B.ZIP is listed but not created. The overview therefore counts two files here, while the
    // top-downloads report still ranks it.
    root.Write("FILES/UTILS/FILES.BBS",
               testing::CrLf({"A.ZIP        [12] Tool", "B.ZIP        [7] Gone", "C.ZIP        [65535] Big"}));
    root.Write("FILES/GAMES/FILES.BBS", testing::CrLf({"G.ZIP        [300] Game"}));
  }

  void AddFile(const std::string& path, size_t size) { root.File(path, size, 1995, 3, 1); }

  // Puts the two lines that lead to the area list in front, so the tests state just the report
  // settings. The tree is kept between calls, so a second run in one test sees what the first
  // left.
  testing::RunResult RunWith(const Lines& config) {
    root.Config(Lines{"BBS FLSEARCH.CTL", "BBSPATH C:\\BBS\\"} + config);
    return root.Run();
  }

  std::string Read(const std::string& path) { return root.Read(path); }

  testing::BbsTree root;  // runs at its clock, 20 March 1995, noon
};

// Compares whole files byte by byte, so colour sequences, padding and line ends are all part of
// what is fixed here.
TEST_F(ReportsRun, BothReportsInAllFourForms) {
  // A leftover report shows that the run replaces an existing file and does not append to it.
  root.Write("OUT/OVERVIEW.ANS", "the report of an earlier run");
  // One report name has an extension and the other has none; both must end up as base name plus
  // .ANS, .ASC, .AVT and .RIP. TOPFILES is 5 while only four files have counters, so the fifth
  // position must print nothing.
  testing::RunResult run = RunWith({"ALLFILE C:\\OUT\\ALLFILES", "AREAOVERVIEW C:\\OUT\\OVERVIEW.TXT",
                                    "TOPDOWNLOAD C:\\OUT\\TOP", "TOPFILES 5", "BEGDWNLDCOUNTER [",
                                    "ENDDWNLDCOUNTER ]", "STRIPDWNLDCOUNTER"});
  // Stops the test here, with the program's output, because the file comparisons below mean
  // nothing after a failed run.
  ASSERT_EQ(0, run.Status) << run.Output;

  // Each run of four or more blanks is given twice, plain and packed. The three blanks after a
  // number stay as they are in both, being too short to pack.
  const std::vector<Line> overview =
      Title() +
      std::vector<Line>{
          {Rule({45, 14, 15}, '\xC2')},
          {{kWhite, " FileArea Name" + Chars(32), " FileArea Name" + Rep(' ', 32)}, Bar(), {kWhite, "  Size (kB)   "},
           Bar(), {kWhite, "  # of Files   "}},
          {Rule({45, 14, 15}, '\xC5')},
          {{kGrey, " Utilities" + Chars(36), " Utilities" + Rep(' ', 36)}, Bar(),
           {kGrey, Chars(10) + "2   ", Rep(' ', 10) + "2   "}, Bar(), {kGrey, Chars(9) + "2   ", Rep(' ', 9) + "2   "}},
          {{kGrey, " Games | fun" + Chars(34), " Games | fun" + Rep(' ', 34)}, Bar(),
           {kGrey, Chars(10) + "0   ", Rep(' ', 10) + "0   "}, Bar(), {kGrey, Chars(9) + "1   ", Rep(' ', 9) + "1   "}},
          {Rule({45, 14, 15}, '\xC5')},
          {{kWhite, "  Total:" + Chars(38), "  Total:" + Rep(' ', 38)}, Bar(),
           {kGrey, Chars(9) + "0 MB ", Rep(' ', 9) + "0 MB "}, Bar(), {kGrey, Chars(9) + "3   ", Rep(' ', 9) + "3   "}},
      } +
      kFooter;
  const Forms o = Render(overview);
  EXPECT_EQ(o.ans, Read("OUT/OVERVIEW.ANS"));
  EXPECT_EQ(o.asc, Read("OUT/OVERVIEW.ASC"));
  EXPECT_EQ(o.avt, Read("OUT/OVERVIEW.AVT"));
  EXPECT_EQ(RipFile(std::begin(kOverviewRip), std::end(kOverviewRip)), Read("OUT/OVERVIEW.RIP"));

  // The empty grey piece stands for a colour change with no text before the count, so two
  // sequences follow each other. `name` may have at most 9 characters, since 13 - 9 = 4 is the
  // shortest run that is packed. `packed_count` is needed only where the count itself holds such a
  // run.
  auto row = [](const std::string& rank, const std::string& name, const std::string& count,
                const std::string& description, const std::string& packed_count = "") {
    return Line{{kWhite, rank},
                Bar(),
                {kGrey, " " + name + Chars(13 - name.size()), " " + name + Rep(' ', int(13 - name.size()))},
                {kGrey, ""},
                {kCyan, kBar + count, packed_count.empty() ? "" : kBar + packed_count},
                Bar(),
                {kGrey, " " + description}};
  };
  // Rows are ordered by counter, 65535, 300, 12, 7, and not by their order in the lists.
  const std::vector<Line> top =
      Title() +
      std::vector<Line>{
          {Rule({4, 14, 6, 48}, '\xC2')},
          {{kWhite, "   # "}, Bar(), {kWhite, " File Name    ", " File Name" + Rep(' ', 4)}, Bar(), {kWhite, " #DL  "}, Bar(),
           {kWhite, " Description" + Chars(36), " Description" + Rep(' ', 36)}},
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

  // The .TXT name from the configuration only lends its base name, so no such file may appear. The
  // names ending in "$" must be gone as well once the run has finished.
  for (const char* name : {"OVERVIEW.TXT", "OVERVIEW.AN$", "OVERVIEW.AS$", "OVERVIEW.AV$", "OVERVIEW.RI$",
                           "TOP.AN$", "TOP.AS$", "TOP.AV$", "TOP.RI$"}) {
    EXPECT_FALSE(testing::PathExists(root / ("OUT/" + std::string(name)))) << name;
  }
}

// Both reports share the scheme of the message but have their own codes. The missing directory
// NOWHERE makes the creation fail.
TEST_F(ReportsRun, ReportThatCannotBeCreatedEndsTheRun) {
  struct Case {
    std::string line;
    // The status holds just the low byte of the exit code: 620 & 0xFF = 108 and 621 & 0xFF = 109.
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
    // The file list asked for in the same run must not appear either. Both cases use one tree, so
    // the second pass would also notice a list left by the first.
    EXPECT_FALSE(testing::PathExists(root / "OUT/ALLFILES.LST"));
  }
}

// ---------------------------------------------------------------------------
// The reports again, checked against a reference rendering of each line
// (colour codes in the text) into the four forms.
namespace reference_forms {

// ---------------------------------------------------------------------------
// A reference rendering of one report line into its four forms.

struct Code {
  // Counted after the codes before it have been taken out, so it is an index into the plain text
  // and two codes in a row have the same position.
  size_t Pos;  // 0-based position in the text without codes
  // The foreground goes from 0 to 31, where 16 and up means blinking. The background must be 0 to
  // 7, as it indexes an eight-entry table.
  int Fg, Bg;
};

// Marks a colour change inside a line as five characters: a NUL and two right-aligned numbers of
// two characters, so Colour(7, 0) is NUL, " 7", " 0". Render relies on that fixed length. In this
// namespace the name hides the enum Colour, just as Forms and Render hide the ones above.
std::string Colour(int fg, int bg) {
  return std::string(1, '\0') + PadL(std::to_string(fg), 2) + PadL(std::to_string(bg), 2);
}

// The tables are needed because the colour numbers have blue as their lowest bit and ANSI has red.
// For 14 on 0, f is 14, which is bright ("1;"), and 14 % 8 = 6 gives "33", so the result is
// ESC[1;33;40m.
std::string AnsiSeq(int fg, int bg) {
  static const char* kBase[8] = {"30", "34", "32", "36", "31", "35", "33", "37"};
  static const char* kBack[8] = {"40m", "44m", "42m", "46m", "41m", "45m", "43m", "47m"};
  const int f = fg % 16;
  std::string part = f >= 8 ? "1;" : "0;";
  // Adding 16 to a colour asks for blinking. The base colour was already taken modulo 16, so it is
  // not affected.
  if (fg >= 16) part += "5;";
  return "\x1b[" + part + kBase[f % 8] + ";" + kBack[bg];
}

// Packs both colours into one attribute byte: foreground in the low four bits, background times
// 16, and 128 for blinking. 14 on 0 gives 0x0E.
std::string AvatarSeq(int fg, int bg) {
  return std::string{'\x16', '\x01', static_cast<char>((fg % 16) + 16 * bg + (fg >= 16 ? 128 : 0))};
}

// Replaces runs of equal characters by the repeat code, the character and the count. A run stops
// at 255 because the count is one byte, so 300 blanks become a run of 255 and one of 45.
std::string AvatarPackText(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size();) {
    size_t j = i;
    while (j < s.size() && s[j] == s[i] && j - i < 255) ++j;
    const size_t run = j - i;
    // The packed form takes three bytes, so four characters are the first run that gets shorter.
    // Runs of one to three are copied as they are.
    if (run >= 4) {
      out += '\x19';
      out += s[i];
      out += static_cast<char>(run);
    } else {
      out.append(run, s[i]);
    }
    i = j;
  }
  return out;
}

// Writes a number as two base-36 digits: 232 gives "6G", as 232 = 6 * 36 + 16. The value must lie
// between 0 and 1295, or the digit index leaves the table.
std::string Mega(int v) {
  static const char* kDigits = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  return std::string{kDigits[v / 36], kDigits[v % 36]};
}

struct Forms {
  std::string Ans, Asc, Avt, Rip;  // Rip empty: no RIP line
};

// Takes the text by value because it strips the codes from it. `row` counts from 1 and matters
// only to the RIP form, where it sets the vertical position and, for row 1, the opening commands.
Forms Render(std::string text, int row) {
  std::vector<Code> codes;
  // Finds the first remaining code, notes it and erases its five characters, so the position of
  // the next one is already free of earlier codes. A NUL must be followed by its two numbers, or
  // the conversion throws.
  for (size_t p; (p = text.find('\0')) != std::string::npos;) {
    auto num = [&](size_t at) { return std::stoi(text.substr(at, 2)); };
    codes.push_back({p, num(p + 1), num(p + 3)});
    text.erase(p, 5);
  }
  Forms f;
  f.Asc = text;
  f.Ans = text;
  f.Avt = text;
  // Goes from the last code to the first, so an insertion does not move the positions still to be
  // used. Codes at the same position also keep their order, since the earlier one is put in front
  // of the later.
  for (size_t i = codes.size(); i-- > 0;) {
    f.Ans.insert(codes[i].Pos, AnsiSeq(codes[i].Fg, codes[i].Bg));
    f.Avt.insert(codes[i].Pos, AvatarSeq(codes[i].Fg, codes[i].Bg));
  }
  // Packing comes after the colour sequences are in place, so a colour change in the middle of a
  // run splits it, and each part has to reach four characters by itself.
  f.Avt = AvatarPackText(f.Avt);
  // The opening commands go out with the first row even when it has no visible text, as with the
  // form-feed line of the reports.
  std::string rip = row == 1 ? "!|E|1K|w0010271610" : "!";
  std::string kept;
  // Holds for each position how many characters before it are dropped from the RIP form. The extra
  // entry is for a code that stands at the very end of the text.
  std::vector<size_t> shift(text.size() + 1, 0);
  size_t removed = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    shift[i] = removed;
    const unsigned char c = text[i];
    // These control characters take up no cell in the RIP form, while the other three forms keep
    // them.
    if ((c >= 1 && c <= 5) || c == 12) {
      ++removed;
    } else {
      kept += text[i];
    }
  }
  shift[text.size()] = removed;
  // Moves the codes to the text without the dropped characters. In "a\x04b" a code before "b" goes
  // from position 2 to 1.
  for (auto& c : codes) c.Pos -= shift[c.Pos];
  for (size_t i = 0; i < codes.size(); ++i) {
    const size_t p = codes[i].Pos;
    // A code with nothing after it draws no box.
    if (p >= kept.size()) continue;
    const size_t end = i + 1 < codes.size() ? codes[i + 1].Pos : kept.size();
    // Of two codes at one position the first has no text to colour. This happens in each
    // top-downloads row, where one code directly follows another before the count.
    if (end <= p) continue;
    // "|", "!" and "\\" are escaped with a backslash; each still takes one cell.
    std::string seg;
    for (char c : kept.substr(p, end - p)) seg += c == '|' || c == '!' || c == '\\' ? std::string("\\") + c : std::string(1, c);
    // The width comes from the positions, not from `seg`, so an added backslash does not widen the
    // box. For " world" at position 5 the box runs from 40 ("14") to 40 + 6 * 8 = 88 ("2G").
    const int x = static_cast<int>(p) * 8, n = static_cast<int>(end - p);
    rip += "|S01" + Mega(codes[i].Bg) + "|B" + Mega(x) + Mega(8 * (row - 1)) + Mega(x + 8 * n) + Mega(8 * row) + "|c" +
           Mega(codes[i].Fg) + "|@" + Mega(x) + Mega(8 * (row - 1)) + seg;
  }
  // A lone "!" means that nothing was drawn, so the line is left out of the RIP file altogether.
  if (rip.size() > 1) f.Rip = rip;
  return f;
}

/// The four files a report set should hold for these lines.
std::map<std::string, std::string> Expected(const Lines& lines) {
  std::map<std::string, std::string> files;
  int row = 0;
  for (const auto& line : lines) {
    // The row advances for blank lines too, although they add nothing to the RIP file. The boxes
    // below them keep their true height that way.
    const Forms f = Render(line, ++row);
    files[".ANS"] += f.Ans + "\r\n";
    files[".ASC"] += f.Asc + "\r\n";
    files[".AVT"] += f.Avt + "\r\n";
    if (!f.Rip.empty()) files[".RIP"] += f.Rip + "\r\n";
  }
  return files;
}

// `base` is the path without extension. A mismatch in one form does not stop the check, so a
// failure shows which of the four files differ.
void ExpectReport(const std::string& base, const Lines& lines) {
  for (const auto& [ext, bytes] : Expected(lines)) EXPECT_EQ(testing::ReadFileBytes(base + ext), bytes) << base + ext;
}

// The rendering itself, on the line of the description of the four forms.
TEST(AcceptanceReportRendering, WorkedExampleOfTheFourForms) {
  // Ties the reference renderer to strings written out by hand. Without such an anchor, an error
  // in Render would surface only as a puzzling failure in the report tests.
  const Forms f = Render(Colour(14, 0) + "Hello" + Colour(7, 0) + " world", 2);
  EXPECT_EQ(f.Ans, "\x1b[1;33;40mHello\x1b[0;37;40m world");
  EXPECT_EQ(f.Asc, "Hello world");
  EXPECT_EQ(f.Avt, "\x16\x01\x0EHello\x16\x01\x07 world");
  EXPECT_EQ(f.Rip, "!|S0100|B0008140G|c0E|@0008Hello|S0100|B14082G0G|c07|@1408 world");
}

// ---------------------------------------------------------------------------
// Report lines as the reports are made of them.

std::string OverviewColour(int k) {
  // `k` counts from 1 to 6: title and footer, rules and bars, headings, then the three cells of a
  // row. The cells look alike, but each has its own entry.
  static const int kFg[6] = {14, 11, 15, 7, 7, 7};
  return Colour(kFg[k - 1], 0);
}
std::string TopColour(int k) {
  // `k` counts from 1 to 7. Entries 4 to 7 belong to a row: rank, name, the code with no text
  // before the count, and description.
  static const int kFg[7] = {14, 11, 15, 15, 7, 7, 7};
  return Colour(kFg[k - 1], 0);
}
std::string OverviewRule(char junction) {
  return " " + Chars(45, '\xC4') + junction + Chars(14, '\xC4') + junction + Chars(15, '\xC4');
}
std::string TopRule(char junction) {
  return " " + Chars(4, '\xC4') + junction + Chars(14, '\xC4') + junction + Chars(6, '\xC4') + junction + Chars(48, '\xC4');
}

// Takes the colour function of the report, since the two tables have different lengths. The first
// line has no colour code, so in the RIP form it yields just the opening commands.
Lines Head(std::string (*c)(int)) {
  return {"\x0C", c(1) + " --- Filearea Overview Report", c(1), c(1) + " Created : 20-Mar-95", c(1)};
}

Lines OverviewHead() {
  Lines l = Head(OverviewColour);
  l.push_back(OverviewColour(2) + OverviewRule('\xC2'));
  l.push_back(OverviewColour(3) + PadR(" FileArea Name", 46) + OverviewColour(2) + kBar + OverviewColour(3) + "  Size (kB)   " + OverviewColour(2) + kBar + OverviewColour(3) +
              "  # of Files   ");
  l.push_back(OverviewColour(2) + OverviewRule('\xC5'));
  return l;
}

// Widths are 46, 14 and 13. The last cell is two characters shorter than its 15-wide heading,
// which shows in the RIP form as a box ending before that of the heading. A name must be passed in
// as the report shows it, already cut to 40 characters.
std::string OverviewRow(const std::string& name, const std::string& kb, const std::string& files) {
  return OverviewColour(4) + " " + PadR(name, 45) + OverviewColour(2) + kBar + OverviewColour(5) + PadL(kb, 11) + "   " + OverviewColour(2) + kBar + OverviewColour(6) + PadL(files, 10) +
         "   ";
}

// The megabyte cell keeps the width of 14: ten for the number and four for " MB ". The blank line
// before the footer carries no colour code, unlike the blank lines of the head.
Lines OverviewEnd(const std::string& mb, const std::string& files, const std::string& copyright) {
  return {OverviewColour(2) + OverviewRule('\xC5'),
          OverviewColour(3) + " " + PadR(" Total:", 45) + OverviewColour(2) + kBar + OverviewColour(5) + PadL(mb, 10) + " MB " + OverviewColour(2) + kBar + OverviewColour(6) +
              PadL(files, 10) + "   ",
          "", OverviewColour(1) + "This list was created by Tarvel/2" + copyright};
}

Lines TopHead() {
  Lines l = Head(TopColour);
  l.push_back(TopColour(2) + TopRule('\xC2'));
  l.push_back(TopColour(3) + "   # " + TopColour(2) + kBar + TopColour(3) + " File Name    " + TopColour(2) + kBar + TopColour(3) + " #DL  " + TopColour(2) + kBar + TopColour(3) +
              PadR(" Description", 48));
  l.push_back(TopColour(2) + TopRule('\xC5'));
  return l;
}

// Code 6 is followed at once by code 2, so it colours nothing. The ANSI and AVATAR forms still
// contain its sequence, and the RIP form skips it. The caller passes the description already cut
// to 48 characters.
std::string TopRow(int rank, const std::string& name, int count, const std::string& desc) {
  return TopColour(4) + PadL(std::to_string(rank), 4) + " " + TopColour(2) + kBar + TopColour(5) + " " + PadR(name, 13) + TopColour(6) + TopColour(2) + kBar +
         PadL(std::to_string(count), 5) + " " + TopColour(2) + kBar + TopColour(7) + " " + desc;
}

// The closing rule has its own junction character, unlike the overview, whose last rule repeats
// the one below the heading.
Lines TopEnd(const std::string& copyright) {
  return {TopColour(2) + TopRule('\xC1'), "", TopColour(1) + "This list was created by Tarvel/2" + copyright};
}

// ---------------------------------------------------------------------------
// The file-area overview report.

TEST(AcceptanceOverviewReport, RowsAndTotalInAllFourForms) {
  FlSearchBbs b;
  // 1536 + 1023 bytes: 2 kB shown (rounded down); 100 bytes: 0 kB. A missing
  // file adds nothing; a "|" in a name is doubled in the RIP form only.
  b.Area("A1", "First Area", {"ONE.ZIP      one", "TWO.ZIP      two", "GONE.ZIP     not there"});
  b.File("A1/ONE.ZIP", 1536);
  b.File("A1/TWO.ZIP", 1023);
  b.Area("A2", "Second | Area", {"THREE.ZIP    three"});
  b.File("A2/THREE.ZIP", 100);
  // An area whose directory does not exist and one without a list get no row.
  b.Area("NODIR", "No Directory", {});
  // The directory goes away after the area has been announced, so the area line stays while its
  // target is missing.
  fs::remove_all(b.root / "NODIR");
  b.root.MakeDir("NOLIST");
  b.area_lines.push_back("C:\\NOLIST 10 No List");
  // A name of more than 40 characters is cut to 40 and padded to 45.
  b.Area("A3", "A name that runs on well past forty characters", {"FOUR.ZIP     four"});
  b.File("A3/FOUR.ZIP", 1536);
  // A CD-ROM area counts the sizes its list gives.
  b.Area("CD", "Cd area", {"CDFILE.ZIP   2,097,152 03-05-95 cd file", "CDTWO.ZIP    1,024 03-05-95 two"});
  // The CD-ROM area is number 6 because the two areas that get no row keep their numbers: A1, A2,
  // NODIR, NOLIST, A3, CD.
  const auto r = b.Run({"AREAOVERVIEW c:\\out\\overview.txt", "INCLCDROM 6"});
  ASSERT_EQ(r.Status, 0) << r.Output;
  EXPECT_FALSE(testing::PathExists(b.Out("OVERVIEW.TXT")));
  const std::string c = b.Copyright("OVERVIEW");
  // The CD row is (2,097,152 + 1,024) / 1024 = 2049 kB. All sizes together are 2,102,371 bytes,
  // just over 2 MB, and the six files leave out the missing one.
  ExpectReport(b.Out("OVERVIEW"), OverviewHead() +
                                      Lines{OverviewRow("First Area", "2", "2"), OverviewRow("Second | Area", "0", "1"),
                                            OverviewRow("A name that runs on well past forty char", "1", "1"),
                                            OverviewRow("Cd area", "2049", "2")} +
                                      OverviewEnd("2", "6", c));
  // Two lines written out by hand, as anchors for the reference rendering.
  const std::string rip = testing::ReadFileBytes(b.Out("OVERVIEW.RIP"));
  const std::string rip_head = "!|E|1K|w0010271610\r\n!|S0100|B00086G0G|c0E|@0008 --- Filearea Overview Report\r\n";
  EXPECT_EQ(rip.substr(0, rip_head.size()), rip_head);
  const std::string avt = testing::ReadFileBytes(b.Out("OVERVIEW.AVT"));
  // The counts 0x2D, 0x0E and 0x0F are the column widths 45, 14 and 15.
  EXPECT_NE(avt.find(std::string("\x16\x01\x0B \x19\xC4\x2D\xC2\x19\xC4\x0E\xC2\x19\xC4\x0F\r\n")), std::string::npos);
}

// Pins down that the two units round differently: kilobytes are cut off, megabytes go to the
// nearest with halves up. One byte below 1.5 MB gives 1535 kB and 1 MB.
TEST(AcceptanceOverviewReport, TotalRowShowsRoundedMegabytes) {
  struct Case {
    uintmax_t Bytes;
    std::string Kb, Mb;
  };
  const Case cases[] = {
      {1572864, "1536", "2"},  // 1.5 MB
      {1048575, "1023", "1"},
      {2621440, "2560", "3"},  // 2.5 MB rounds up, too
      {1048576 * 3 / 2 - 1, "1535", "1"},
  };
  for (const auto& k : cases) {
    FlSearchBbs b;
    b.Area("A1", "Big", {"BIG.ZIP      big"});
    b.File("A1/BIG.ZIP", k.Bytes);
    const auto r = b.Run({"AREAOVERVIEW C:\\OUT\\OV"});
    ASSERT_EQ(r.Status, 0) << r.Output;
    // Only the plain form is compared, as the numbers are the point here and the other tests cover
    // the colours.
    EXPECT_EQ(testing::ReadFileBytes(b.Out("OV.ASC")),
              Expected(OverviewHead() + Lines{OverviewRow("Big", k.Kb, "1")} + OverviewEnd(k.Mb, "1", b.Copyright("OV")))
                  .at(".ASC"))
        << k.Bytes;
  }
}

TEST(AcceptanceOverviewReport, RunWithoutAreasAndOldFilesEmptied) {
  FlSearchBbs b;
  b.area_lines.push_back("C:\\NOWHERE 10 Nowhere");
  // The old files are longer than the new reports, so a report written over them without emptying
  // them first would leave a tail of "o".
  for (const char* ext : {".ANS", ".ASC", ".AVT", ".RIP"}) b.root.Write(std::string("OUT/OV") + ext, Chars(5000, 'o'));
  const auto r = b.Run({"AREAOVERVIEW C:\\OUT\\OV"});
  ASSERT_EQ(r.Status, 0) << r.Output;
  // With no area to show, the report still has its head and a total row of zeros.
  ExpectReport(b.Out("OV"), OverviewHead() + OverviewEnd("0", "0", b.Copyright("OV")));
}

TEST(AcceptanceOverviewReport, AreaOutOfTheListsStillGetsItsRow) {
  FlSearchBbs b;
  b.Area("A1", "Listed", {"ONE.ZIP      one"});
  b.File("A1/ONE.ZIP", 4096);
  b.Area("A2", "Only announced", {"TWO.ZIP      two"});
  b.File("A2/TWO.ZIP", 2048);
  b.Area("A3", "Skipped", {"SKIP.ZIP     three"});
  b.File("A3/SKIP.ZIP", 2048);
  b.Area("A4", "Empty list", {});
  // The two settings act differently: area 2 leaves the file list but keeps its overview row,
  // while area 3 loses the row too. An existing area with an empty list gets a row of zeros. The
  // two counted files have 4096 + 2048 bytes, which rounds to 0 MB.
  const auto r = b.Run({"AREAOVERVIEW C:\\OUT\\OV", "ALLFILE C:\\OUT\\ALLFILES", "EXCLAREA 2", "EXCL 3"});
  ASSERT_EQ(r.Status, 0) << r.Output;
  const std::string all = testing::ReadFileBytes(b.Out("ALLFILES.LST"));
  EXPECT_NE(all.find("ONE.ZIP"), std::string::npos);
  EXPECT_EQ(all.find("TWO.ZIP"), std::string::npos);
  ExpectReport(b.Out("OV"), OverviewHead() + Lines{OverviewRow("Listed", "4", "1"), OverviewRow("Only announced", "2", "1"),
                                      OverviewRow("Empty list", "0", "0")} +
                                OverviewEnd("0", "2", b.Copyright("OV")));
}

TEST(AcceptanceOverviewReport, FilesThatCannotBeCreatedEndTheRun) {
  struct Case {
    std::string Line, Message;
    int Status;
  };
  const Case cases[] = {
      {"AREAOVERVIEW C:\\NOPE\\OV.TXT", "Can't create C:\\NOPE\\OV.* (#3)", 620 & 255},
      {"TOPDOWNLOAD C:\\NOPE\\TOP", "Can't create C:\\NOPE\\TOP.* (#3)", 621 & 255},
  };
  for (const auto& k : cases) {
    FlSearchBbs b;
    b.Area("A1", "Area", {"ONE.ZIP      one"});
    b.File("A1/ONE.ZIP", 10);
    // An earlier list is in place, so the test can tell an untouched file from one that was
    // emptied or rewritten before the failure.
    b.root.Write("OUT/ALLFILES.LST", "old list");
    const auto r = b.Run({"ALLFILE C:\\OUT\\ALLFILES", k.Line});
    EXPECT_EQ(r.Status, k.Status) << r.Output;
    EXPECT_NE(r.Output.find(k.Message), std::string::npos) << r.Output;
    // Adding 512 restores the full code from the low byte: 108 + 512 = 620. The output names the
    // full code, while the status carries only the byte.
    EXPECT_NE(r.Output.find("Exit code " + std::to_string(k.Status + 512)), std::string::npos) << r.Output;
    // The old list stays, and no working list is left, even when the
    // top-downloads failure comes after the areas.
    EXPECT_EQ(testing::ReadFileBytes(b.Out("ALLFILES.LST")), "old list");
    EXPECT_FALSE(testing::PathExists(b.Out("ALLFILES.A$$")));
  }
}

// ---------------------------------------------------------------------------
// The top-downloads report.

TEST(AcceptanceTopDownloads, RankedTableInAllFourForms) {
  FlSearchBbs b;
  // Counts 5, 9, 5, 7, 6 into a table of 4: 9, 7, 6 and the first 5. A
  // missing file is offered too, also when missing files are left out of
  // the lists.
  b.Area("A1", "Area one",
         {"FIRST5.ZIP   [5] first five", "NINE.ZIP     [9] nine | pipes", "SECOND5.ZIP  [5] second five",
          "SEVEN.ZIP    [  7]   seven"});
  // SEVEN.ZIP is not created, and neither is SIX.ZIP in the second area, yet both must be ranked.
  for (const char* f : {"FIRST5.ZIP", "NINE.ZIP", "SECOND5.ZIP"}) b.File(std::string("A1/") + f, 10);
  // An area left out of the lists still offers its files.
  b.Area("A2", "Area two", {"SIX.ZIP      [6] six"});
  const auto r = b.Run({"TOPDOWNLOAD C:\\OUT\\TOP.LST", "TOPFILES 4", "BEGDWNLDCOUNTER [", "ENDDWNLDCOUNTER ]",
                        "STRIPDWNLDCOUNTER", "ALLFILE C:\\OUT\\ALLFILES", "KILLMISS", "EXCLAREA 2"});
  ASSERT_EQ(r.Status, 0) << r.Output;
  EXPECT_FALSE(testing::PathExists(b.Out("TOP.LST")));
  // FIRST5 and SECOND5 tie at 5 with one position left, and the one offered first gets it. The
  // seven row also shows that blanks inside the markers and after them do not reach the table.
  ExpectReport(b.Out("TOP"), TopHead() +
                                 Lines{TopRow(1, "NINE.ZIP    ", 9, "nine | pipes"), TopRow(2, "SEVEN.ZIP   ", 7, "seven"),
                                       TopRow(3, "SIX.ZIP     ", 6, "six"), TopRow(4, "FIRST5.ZIP  ", 5, "first five")} +
                                 TopEnd(b.Copyright("TOP")));
}

TEST(AcceptanceTopDownloads, CountsDescriptionsAndEmptyPositions) {
  FlSearchBbs b;
  const std::string long_desc = "A description that is rather longer than forty-eight characters";
  // Ten positions, six offers that enter: the rest print nothing. 65535
  // fills its column; counts are 32 bits, so 70000 and 65536 rank above it
  // and push their rows one column right; control characters are dropped
  // from the RIP form only; runs of equal characters are packed in the
  // AVATAR form from four on.
  b.Area("A1", "Area one",
         {"MAX.ZIP      [65535] " + long_desc, "WRAP.ZIP     [70000] wraps", "ZERO.ZIP     [65536] zero",
          "CTRL.ZIP     [3] xxxx\x04\x04\x04 yyy|\x01z\x0C!", "NONE.ZIP     no counter"});
  b.Area("A2", "Area two", {"LAST.ZIP     [2] last"});
  // A CD-ROM area offers its entries as well; names come in their shown case.
  b.Area("CD", "Cd area", {"CDFILE.ZIP   2,097,152 03-05-95 [6] cd file"});
  // FILENAMECASE 2 makes MAX.ZIP appear as Max.Zip. NONE.ZIP has no counter and so makes no offer,
  // which leaves six rows for ten positions.
  const auto r = b.Run({"TOPDOWNLOAD C:\\OUT\\TOP", "TOPFILES 10", "BEGDWNLDCOUNTER [", "ENDDWNLDCOUNTER ]",
                        "ADDDWNLDCOUNTER", "ALLFILE C:\\OUT\\ALLFILES", "FILENAMECASE 2", "INCLCDROM 3"});
  ASSERT_EQ(r.Status, 0) << r.Output;
  // The longest description is cut at 48 characters, the width of its column. The control
  // characters stay in the expected text because Render removes them for the RIP form alone.
  ExpectReport(b.Out("TOP"), TopHead() +
                                 Lines{TopRow(1, "Wrap.Zip", 70000, "wraps"), TopRow(2, "Zero.Zip", 65536, "zero"),
                                       TopRow(3, "Max.Zip", 65535, long_desc.substr(0, 48)),
                                       TopRow(4, "Cdfile.Zip", 6, "cd file"),
                                       TopRow(5, "Ctrl.Zip", 3, "xxxx\x04\x04\x04 yyy|\x01z\x0C!"),
                                       TopRow(6, "Last.Zip", 2, "last")} +
                                 TopEnd(b.Copyright("TOP")));
}

TEST(AcceptanceTopDownloads, WithoutOffersOnlyHeadRuleAndFooter) {
  // Each case lacks one thing the ranking needs, although the list does hold a counter. The run
  // must still succeed and write all four files.
  const Lines cases[] = {
      {"BEGDWNLDCOUNTER [", "ENDDWNLDCOUNTER ]", "STRIPDWNLDCOUNTER"},                // no TOPFILES: no table
      {"TOPFILES 0", "BEGDWNLDCOUNTER [", "ENDDWNLDCOUNTER ]", "STRIPDWNLDCOUNTER"},  // likewise
      {"TOPFILES 5", "BEGDWNLDCOUNTER [", "STRIPDWNLDCOUNTER"},                      // one marker only
      {"TOPFILES 5", "BEGDWNLDCOUNTER [", "ENDDWNLDCOUNTER ]"},                      // neither ADD nor STRIP
  };
  for (const auto& config : cases) {
    FlSearchBbs b;
    b.Area("A1", "Area one", {"NINE.ZIP     [9] nine"});
    b.File("A1/NINE.ZIP", 10);
    const auto r = b.Run(Lines{"TOPDOWNLOAD C:\\OUT\\TOP"} + config);
    ASSERT_EQ(r.Status, 0) << r.Output;
    ExpectReport(b.Out("TOP"), TopHead() + TopEnd(b.Copyright("TOP")));
  }
}

TEST(AcceptanceTopDownloads, NoReportWithoutItsName) {
  FlSearchBbs b;
  b.Area("A1", "Area one", {"NINE.ZIP     [9] nine"});
  b.File("A1/NINE.ZIP", 10);
  const auto r = b.Run({"TOPFILES 5", "BEGDWNLDCOUNTER [", "ENDDWNLDCOUNTER ]", "STRIPDWNLDCOUNTER"});
  ASSERT_EQ(r.Status, 0) << r.Output;
  // Ranking settings alone must not create a file. The configuration asks for no other output, so
  // the directory has to stay empty.
  EXPECT_TRUE(fs::is_empty(b.root / "OUT"));
}

}  // namespace reference_forms

}  // namespace
}  // namespace tarvel
