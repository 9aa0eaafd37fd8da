// acceptance_reports_archive_test.cpp -- The real binary's overview and top-downloads reports in all four forms, and the packing of its lists by archivers.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "test_support.h"

namespace tarvel {
namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

std::string S(size_t n, char c = ' ') { return std::string(n, c); }
// Pads on the right and never cuts, so text already n characters or longer comes back unchanged.
// Callers that expect a cut, such as the 40-character area name, pass the text cut already.
std::string PadR(std::string s, size_t n) { return s.size() < n ? s + S(n - s.size()) : s; }
std::string PadL(const std::string& s, size_t n) { return s.size() < n ? S(n - s.size()) + s : s; }

// Every run happens on Monday, 20 March 1995, at noon (timestamp 2F6D6E40).
constexpr const char* kNow = "1995-03-20 12:00:00";
// The timestamp is kNow in seconds since 1970, taken as UTC and written in hexadecimal: 795700800
// is 2F6D6E40. A change to kNow must therefore change this name too, or the packing tests expect
// the wrong response file.
constexpr const char* kResponse = "2F6D6E40.TVL";

// ---------------------------------------------------------------------------
// A reference rendering of one report line into its four forms.

struct Code {
  size_t Pos;  // 0-based position in the text without codes
  int Fg, Bg;
};

// Builds the five-byte colour marker that Render takes out again: a NUL, then foreground and
// background in two cells each. Colour(14, 0) gives NUL, "14", " 0". Both values must stay below
// 100, because Render reads exactly two characters for each.
std::string Colour(int fg, int bg) {
  return std::string(1, '\0') + PadL(std::to_string(fg), 2) + PadL(std::to_string(bg), 2);
}

// The tables turn the order of the PC text colours into the ANSI order, in which blue and red, for
// example, change places. Foreground 14 is bright (14 >= 8) with base 14 % 8 = 6, so with
// background 0 the result is ESC "[1;33;40m". The background indexes an eight-entry table and must
// be 0 to 7.
std::string AnsiSeq(int fg, int bg) {
  static const char* kBase[8] = {"30", "34", "32", "36", "31", "35", "33", "37"};
  static const char* kBack[8] = {"40m", "44m", "42m", "46m", "41m", "45m", "43m", "47m"};
  const int f = fg % 16;
  std::string part = f >= 8 ? "1;" : "0;";
  // Foregrounds from 16 up stand for the same sixteen colours, blinking.
  if (fg >= 16) part += "5;";
  return "\x1b[" + part + kBase[f % 8] + ";" + kBack[bg];
}

// The third byte is a PC text attribute: foreground in the low four bits, background from bit 4,
// blinking in bit 7. Colour 14 on 0 gives 0x0E. A background above 7 would spill into the blink
// bit.
std::string AvatarSeq(int fg, int bg) {
  return std::string{'\x16', '\x01', static_cast<char>((fg % 16) + 16 * bg + (fg >= 16 ? 128 : 0))};
}

// Run-length packing: four or more equal bytes become 0x19, the byte and the count, so 45 times
// 0xC4 turns into 19 C4 2D. The count has to fit in one byte, which is why a run stops at 255; 300
// equal bytes come out as two packed runs of 255 and 45.
std::string AvatarPackText(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size();) {
    size_t j = i;
    while (j < s.size() && s[j] == s[i] && j - i < 255) ++j;
    const size_t run = j - i;
    // A packed run takes three bytes, so runs of up to three gain nothing and are copied as they
    // are.
    if (run >= 4) {
      out += '\x19';
      out += s[i];
      out += static_cast<char>(run);
    } else {
      out.append(run, s[i]);
    }
    // Goes on at the first byte not yet covered. The run is at least one byte long, so the loop
    // moves forward each time.
    i = j;
  }
  return out;
}

// Writes a number as two base-36 digits, the form RIP commands take. 40 is 1 * 36 + 4, hence "14";
// 88 is 2 * 36 + 16, hence "2G". The value must lie between 0 and 1295, or the first digit is read
// from beyond the table.
std::string Mega(int v) {
  static const char* kDigits = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  return std::string{kDigits[v / 36], kDigits[v % 36]};
}

// One report line in its four forms, without line ends; Expected adds those.
struct Forms {
  std::string Ans, Asc, Avt, Rip;  // Rip empty: no RIP line
};

// Takes the colour markers out of the text first, then builds each form from the plain text and
// the list of codes. The row, counted from 1, matters to the RIP form alone, which places its text
// by coordinates.
Forms Render(std::string text, int row) {
  std::vector<Code> codes;
  // Each marker is erased before the next one is looked for, so the position stored is already one
  // in the text without codes. A NUL that does not begin a marker would be misread here, so report
  // text must not contain one.
  for (size_t p; (p = text.find('\0')) != std::string::npos;) {
    // std::stoi skips leading blanks, which lets it read the space-padded one-digit values.
    auto num = [&](size_t at) { return std::stoi(text.substr(at, 2)); };
    codes.push_back({p, num(p + 1), num(p + 3)});
    text.erase(p, 5);
  }
  Forms f;
  f.Asc = text;
  f.Ans = text;
  f.Avt = text;
  // Working from the last code to the first keeps the earlier positions valid while the text
  // grows. It also keeps two codes at the same position in their original order, as TopRow needs
  // for its two adjoining colours.
  for (size_t i = codes.size(); i-- > 0;) {
    f.Ans.insert(codes[i].Pos, AnsiSeq(codes[i].Fg, codes[i].Bg));
    f.Avt.insert(codes[i].Pos, AvatarSeq(codes[i].Fg, codes[i].Bg));
  }
  // Packing follows the insertion of the colour codes, so a run is broken wherever a colour
  // changes: two blanks on either side of a code are not packed as four.
  f.Avt = AvatarPackText(f.Avt);
  // The first row carries the set-up commands for the whole file. They make it longer than a bare
  // "!", so row 1 gets its RIP line even when it holds nothing to draw, as with the form feed that
  // starts each report.
  std::string rip = row == 1 ? "!|E|1K|w0010271610" : "!";
  std::string kept;
  // shift[i] is the number of characters dropped before position i. There is one entry more than
  // there are characters, because a colour code may stand at the very end of the text.
  std::vector<size_t> shift(text.size() + 1, 0);
  size_t removed = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    shift[i] = removed;
    const unsigned char c = text[i];
    // These control characters are left out of the RIP form and take no cell there, while the
    // other three forms keep them.
    if ((c >= 1 && c <= 5) || c == 12) {
      ++removed;
    } else {
      kept += text[i];
    }
  }
  shift[text.size()] = removed;
  // Moves each code left by the characters dropped before it. With "ab", three dropped bytes and
  // then a code at position 5, the code ends up at position 2.
  for (auto& c : codes) c.Pos -= shift[c.Pos];
  for (size_t i = 0; i < codes.size(); ++i) {
    const size_t p = codes[i].Pos;
    // A code with no text after it draws nothing, so a line made of a lone colour marker adds no
    // RIP command.
    if (p >= kept.size()) continue;
    // A segment lasts until the next code or the end of the line. When two codes share a position
    // the first segment is empty and is skipped, and the second code colours the text.
    const size_t end = i + 1 < codes.size() ? codes[i + 1].Pos : kept.size();
    if (end <= p) continue;
    // "|", "!" and "\\" are escaped with a backslash; each still takes one cell.
    std::string seg;
    for (char c : kept.substr(p, end - p)) seg += c == '|' || c == '!' || c == '\\' ? std::string("\\") + c : std::string(1, c);
    // A cell is 8 by 8 units. "Hello" at position 0 in row 2 spans x 0 to 40 and y 8 to 16, which
    // makes the box "0008140G". The count n comes from the unescaped text, so added backslashes do
    // not widen the box.
    const int x = static_cast<int>(p) * 8, n = static_cast<int>(end - p);
    rip += "|S01" + Mega(codes[i].Bg) + "|B" + Mega(x) + Mega(8 * (row - 1)) + Mega(x + 8 * n) + Mega(8 * row) + "|c" +
           Mega(codes[i].Fg) + "|@" + Mega(x) + Mega(8 * (row - 1)) + seg;
  }
  // A bare "!" means nothing was drawn, and Rip stays empty.
  if (rip.size() > 1) f.Rip = rip;
  return f;
}

/// The four files a report set should hold for these lines.
std::map<std::string, std::string> Expected(const Lines& lines) {
  std::map<std::string, std::string> files;
  int row = 0;
  for (const auto& line : lines) {
    // The row is counted for lines without a RIP form as well. Otherwise everything below a blank
    // line would be drawn one row too high.
    const Forms f = Render(line, ++row);
    files[".ANS"] += f.Ans + "\r\n";
    files[".ASC"] += f.Asc + "\r\n";
    files[".AVT"] += f.Avt + "\r\n";
    if (!f.Rip.empty()) files[".RIP"] += f.Rip + "\r\n";
  }
  return files;
}

// The base is the path without extension. Each file is compared byte for byte, line ends included,
// and a mismatch names the file concerned.
void ExpectReport(const std::string& base, const Lines& lines) {
  for (const auto& [ext, bytes] : Expected(lines)) EXPECT_EQ(testing::ReadFileBytes(base + ext), bytes) << base + ext;
}

// The rendering itself, on the line of the description of the four forms.
TEST(AcceptanceReportRendering, WorkedExampleOfTheFourForms) {
  // Row 2 puts the text between y 8 and 16. "Hello" covers x 0 to 40 and " world" x 40 to 88,
  // which gives the two boxes expected below. The double "l" is too short a run for AVATAR
  // packing.
  const Forms f = Render(Colour(14, 0) + "Hello" + Colour(7, 0) + " world", 2);
  EXPECT_EQ(f.Ans, "\x1b[1;33;40mHello\x1b[0;37;40m world");
  EXPECT_EQ(f.Asc, "Hello world");
  EXPECT_EQ(f.Avt, "\x16\x01\x0EHello\x16\x01\x07 world");
  EXPECT_EQ(f.Rip, "!|S0100|B0008140G|c0E|@0008Hello|S0100|B14082G0G|c07|@1408 world");
}

// ---------------------------------------------------------------------------
// Report lines as the reports are made of them.

const std::string kBar = "\xB3";
// Colours of the overview report, numbered from 1 to 6; the table is indexed with k - 1, so 0 is
// not allowed.
std::string O(int k) {
  static const int kFg[6] = {14, 11, 15, 7, 7, 7};
  return Colour(kFg[k - 1], 0);
}
// The same for the top-downloads report, with seven colours. The signature has to match that of O,
// because Head takes either function.
std::string T(int k) {
  static const int kFg[7] = {14, 11, 15, 15, 7, 7, 7};
  return Colour(kFg[k - 1], 0);
}
// The widths must agree with the cells of OverviewRow and OverviewEnd: the first cell is a blank
// plus 45, the second 14. The junction character tells the rules apart: top edge or crossing.
std::string OverviewRule(char junction) {
  return " " + S(45, '\xC4') + junction + S(14, '\xC4') + junction + S(15, '\xC4');
}
// The cells are 5, 14 and 6 wide up to the bars, matching TopRow: rank 4 plus a blank, a blank
// plus name 13, count 5 plus a blank.
std::string TopRule(char junction) {
  return " " + S(4, '\xC4') + junction + S(14, '\xC4') + junction + S(6, '\xC4') + junction + S(48, '\xC4');
}

// Both reports open with the same five lines, title included, so the colour function is passed in.
// The date follows kNow. The lines that hold a colour code alone have no RIP line but still count
// as rows.
Lines Head(std::string (*c)(int)) {
  return {"\x0C", c(1) + " --- Filearea Overview Report", c(1), c(1) + " Created : 20-Mar-95", c(1)};
}

// With the five lines of Head this makes eight, so the first area stands in row 9, which fixes its
// RIP coordinates.
Lines OverviewHead() {
  Lines l = Head(O);
  l.push_back(O(2) + OverviewRule('\xC2'));
  l.push_back(O(3) + PadR(" FileArea Name", 46) + O(2) + kBar + O(3) + "  Size (kB)   " + O(2) + kBar + O(3) +
              "  # of Files   ");
  l.push_back(O(2) + OverviewRule('\xC5'));
  return l;
}

// Expects the name cut to 40 characters at most; the padding to 45 then keeps the bars in line.
std::string OverviewRow(const std::string& name, const std::string& kb, const std::string& files) {
  return O(4) + " " + PadR(name, 45) + O(2) + kBar + O(5) + PadL(kb, 11) + "   " + O(2) + kBar + O(6) + PadL(files, 10) +
         "   ";
}

Lines OverviewEnd(const std::string& mb, const std::string& files, const std::string& copyright) {
  return {O(2) + OverviewRule('\xC5'),
          O(3) + " " + PadR(" Total:", 45) + O(2) + kBar + O(5) + PadL(mb, 10) + " MB " + O(2) + kBar + O(6) +
              PadL(files, 10) + "   ",
          "", O(1) + "This list was created by Tarvel/2" + copyright};
}

Lines TopHead() {
  Lines l = Head(T);
  l.push_back(T(2) + TopRule('\xC2'));
  l.push_back(T(3) + "   # " + T(2) + kBar + T(3) + " File Name    " + T(2) + kBar + T(3) + " #DL  " + T(2) + kBar + T(3) +
              PadR(" Description", 48));
  l.push_back(T(2) + TopRule('\xC5'));
  return l;
}

// Colours 6 and 2 follow each other with no text between them. The ANSI and AVATAR forms show both
// codes, while the RIP form draws nothing for the first. The description is not padded, so the
// line ends with its last character.
std::string TopRow(int rank, const std::string& name, int count, const std::string& desc) {
  return T(4) + PadL(std::to_string(rank), 4) + " " + T(2) + kBar + T(5) + " " + PadR(name, 13) + T(6) + T(2) + kBar +
         PadL(std::to_string(count), 5) + " " + T(2) + kBar + T(7) + " " + desc;
}

// The table closes with a bottom junction, because no total row follows as it does in the
// overview.
Lines TopEnd(const std::string& copyright) {
  return {T(2) + TopRule('\xC1'), "", T(1) + "This list was created by Tarvel/2" + copyright};
}

// Takes the left side by value, so whole reports can be chained from temporaries. A braced list
// cannot be an operand, which is why callers write Lines{...} on the left of a plus or between two
// of them.
Lines operator+(Lines a, const Lines& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// ---------------------------------------------------------------------------
// A small BBS: a text area list (FLSEARCH.CTL) on drive C, outputs in C:\OUT.

struct Bbs {
  // This directory plays drive C: Run maps the drive to it, so C:\OUT\X is OUT/X in here.
  testing::ScratchDir root;
  // The order of these lines gives the areas their numbers, counted from 1, to which EXCLAREA,
  // EXCL and INCLCDROM refer. An area that gets no report row still uses up a number.
  Lines area_lines;

  Bbs() {
    root.MakeDir("BBS");
    root.MakeDir("OUT");
  }

  // Writes the area's file list at once, but its FLSEARCH.CTL line reaches the disk only in Run.
  // The files named in the list are not created; a test calls File for those that should exist.
  void Area(const std::string& dir, const std::string& name, const Lines& files_bbs) {
    area_lines.push_back("C:\\" + dir + " 10 " + name);
    root.Write(dir + "/FILES.BBS", testing::CrLf(files_bbs));
  }

  /// A file of the given size (sparse, so that megabytes cost nothing).
  void File(const std::string& path, uintmax_t size) {
    root.Write(path, "");
    fs::resize_file(root / path, size);
    // The time is set last, because creating and resizing the file would change it again.
    testing::SetFileTime(root / path, 1995, 1, 2);
  }

  testing::RunResult Run(const Lines& config, std::map<std::string, std::string> env = {}) {
    root.Write("BBS/FLSEARCH.CTL", testing::CrLf(area_lines));
    root.Write("TARVEL.CTL", testing::CrLf(Lines{"BBS FLSEARCH.CTL", "BBSPATH C:\\BBS\\"} + config));
    // Clock, drive and state directory are assigned after the caller's entries and replace any of
    // the same name, so no run depends on the real time or reaches outside the scratch directory.
    env["TARVEL_NOW"] = kNow;
    env["TARVEL_DRIVE_C"] = root.Path().string();
    env["TARVEL_STATE_DIR"] = root.Path().string();
    return testing::RunTarvelBinary(root.Path(), {}, env);
  }

  std::string Out(const std::string& name) const { return root / ("OUT/" + name); }

  /// The text that follows "Tarvel/2" in a report's footer (the ASCII form's last line).
  std::string Copyright(const std::string& base) const {
    // Only the ASCII form can be searched directly, as the others have colour codes or commands in
    // their lines. Because the text found is expected in all four forms, it must be the same in
    // each.
    const std::string asc = testing::ReadFileBytes(Out(base + ".ASC"));
    const std::string marker = "This list was created by Tarvel/2";
    const size_t at = asc.rfind(marker);
    // Returning a text that no report contains makes the comparison fail with a readable
    // difference instead of an exception from substr.
    if (at == std::string::npos || asc.size() < 2) return "<no footer>";
    // The 2 stands for the final CR LF. In a file of 100 bytes with the 33-byte marker at 60, the
    // text is 100 - 2 - 60 - 33 = 5 characters long.
    return asc.substr(at + marker.size(), asc.size() - 2 - at - marker.size());
  }
};

// ---------------------------------------------------------------------------
// The file-area overview report.

TEST(AcceptanceOverviewReport, RowsAndTotalInAllFourForms) {
  Bbs b;
  // 1536 + 1023 bytes: 2 kB shown (rounded down); 100 bytes: 0 kB. A missing
  // file adds nothing; a "|" in a name is doubled in the RIP form only.
  b.Area("A1", "First Area", {"ONE.ZIP      one", "TWO.ZIP      two", "GONE.ZIP     not there"});
  b.File("A1/ONE.ZIP", 1536);
  // The sum is divided, not each file: 2559 / 1024 gives 2, whereas rounding file by file would
  // give 1 + 0.
  b.File("A1/TWO.ZIP", 1023);
  b.Area("A2", "Second | Area", {"THREE.ZIP    three"});
  b.File("A2/THREE.ZIP", 100);
  // An area whose directory does not exist and one without a list get no row.
  b.Area("NODIR", "No Directory", {});
  // Area has just created the directory for its list, so it is removed again; only the line in the
  // area list stays.
  fs::remove_all(b.root / "NODIR");
  b.root.MakeDir("NOLIST");
  b.area_lines.push_back("C:\\NOLIST 10 No List");
  // A name of more than 40 characters is cut to 40 and padded to 45.
  b.Area("A3", "A name that runs on well past forty characters", {"FOUR.ZIP     four"});
  b.File("A3/FOUR.ZIP", 1536);
  // A CD-ROM area counts the sizes its list gives.
  b.Area("CD", "Cd area", {"CDFILE.ZIP   2,097,152 03-05-95 cd file", "CDTWO.ZIP    1,024 03-05-95 two"});
  // The path is given in lower case and with an extension, yet the reports are expected as
  // OVERVIEW plus the four extensions. The CD area is number 6, since the two areas without a row
  // count too.
  const auto r = b.Run({"AREAOVERVIEW c:\\out\\overview.txt", "INCLCDROM 6"});
  ASSERT_EQ(r.Status, 0) << r.Output;
  EXPECT_FALSE(testing::PathExists(b.Out("OVERVIEW.TXT")));
  const std::string c = b.Copyright("OVERVIEW");
  // The CD files exist in the list alone: 2,097,152 + 1,024 bytes are 2049 kB. All areas together
  // have 6 files and 2,102,371 bytes, just over 2 MB.
  ExpectReport(b.Out("OVERVIEW"), OverviewHead() +
                                      Lines{OverviewRow("First Area", "2", "2"), OverviewRow("Second | Area", "0", "1"),
                                            OverviewRow("A name that runs on well past forty char", "1", "1"),
                                            OverviewRow("Cd area", "2049", "2")} +
                                      OverviewEnd("2", "6", c));
  // Two lines written out by hand, as anchors for the reference rendering.
  const std::string rip = testing::ReadFileBytes(b.Out("OVERVIEW.RIP"));
  // The first line is the form feed, which leaves only the set-up commands. The title in row 2 has
  // 29 characters: 29 * 8 = 232 = 6 * 36 + 16, hence the right edge "6G".
  const std::string rip_head = "!|E|1K|w0010271610\r\n!|S0100|B00086G0G|c0E|@0008 --- Filearea Overview Report\r\n";
  EXPECT_EQ(rip.substr(0, rip_head.size()), rip_head);
  const std::string avt = testing::ReadFileBytes(b.Out("OVERVIEW.AVT"));
  // The rule's three stretches of 45, 14 and 15 equal characters appear packed as 2D, 0E and 0F;
  // the single blank and the junctions stay plain.
  EXPECT_NE(avt.find(std::string("\x16\x01\x0B \x19\xC4\x2D\xC2\x19\xC4\x0E\xC2\x19\xC4\x0F\r\n")), std::string::npos);
}

// Kilobytes are rounded down while megabytes are rounded to the nearest, halves upwards, from the
// byte count. So 1048575 bytes show as 1023 kB but 1 MB, and one byte less than 1.5 MB still shows
// as 1.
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
    Bbs b;
    b.Area("A1", "Big", {"BIG.ZIP      big"});
    b.File("A1/BIG.ZIP", k.Bytes);
    const auto r = b.Run({"AREAOVERVIEW C:\\OUT\\OV"});
    ASSERT_EQ(r.Status, 0) << r.Output;
    EXPECT_EQ(testing::ReadFileBytes(b.Out("OV.ASC")),
              Expected(OverviewHead() + Lines{OverviewRow("Big", k.Kb, "1")} + OverviewEnd(k.Mb, "1", b.Copyright("OV")))
                  .at(".ASC"))
        << k.Bytes;
  }
}

TEST(AcceptanceOverviewReport, RunWithoutAreasAndOldFilesEmptied) {
  Bbs b;
  b.area_lines.push_back("C:\\NOWHERE 10 Nowhere");
  // The old files are longer than the twelve-line report that replaces them, so writing over them
  // without emptying them first would leave a tail of "o" and fail the comparison.
  for (const char* ext : {".ANS", ".ASC", ".AVT", ".RIP"}) b.root.Write(std::string("OUT/OV") + ext, S(5000, 'o'));
  const auto r = b.Run({"AREAOVERVIEW C:\\OUT\\OV"});
  ASSERT_EQ(r.Status, 0) << r.Output;
  ExpectReport(b.Out("OV"), OverviewHead() + OverviewEnd("0", "0", b.Copyright("OV")));
}

TEST(AcceptanceOverviewReport, AreaOutOfTheListsStillGetsItsRow) {
  Bbs b;
  b.Area("A1", "Listed", {"ONE.ZIP      one"});
  b.File("A1/ONE.ZIP", 4096);
  b.Area("A2", "Only announced", {"TWO.ZIP      two"});
  b.File("A2/TWO.ZIP", 2048);
  b.Area("A3", "Skipped", {"SKIP.ZIP     three"});
  b.File("A3/SKIP.ZIP", 2048);
  b.Area("A4", "Empty list", {});
  // EXCLAREA keeps area 2 out of the lists but not out of the overview; EXCL removes area 3 from
  // both. An existing but empty file list still earns its area a row of zeros, unlike an area with
  // no list at all.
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
    // A process status keeps only the low eight bits, so exit code 620 arrives as 108 and 621 as
    // 109.
    std::string Line, Message;
    int Status;
  };
  const Case cases[] = {
      {"AREAOVERVIEW C:\\NOPE\\OV.TXT", "Can't create C:\\NOPE\\OV.* (#3)", 620 & 255},
      {"TOPDOWNLOAD C:\\NOPE\\TOP", "Can't create C:\\NOPE\\TOP.* (#3)", 621 & 255},
  };
  for (const auto& k : cases) {
    Bbs b;
    b.Area("A1", "Area", {"ONE.ZIP      one"});
    b.File("A1/ONE.ZIP", 10);
    b.root.Write("OUT/ALLFILES.LST", "old list");
    const auto r = b.Run({"ALLFILE C:\\OUT\\ALLFILES", k.Line});
    EXPECT_EQ(r.Status, k.Status) << r.Output;
    EXPECT_NE(r.Output.find(k.Message), std::string::npos) << r.Output;
    // Adding 512 restores the full code that the program prints: 108 + 512 = 620.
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
  Bbs b;
  // Counts 5, 9, 5, 7, 6 into a table of 4: 9, 7, 6 and the first 5. A
  // missing file is offered too, also when missing files are left out of
  // the lists.
  b.Area("A1", "Area one",
         {"FIRST5.ZIP   [5] first five", "NINE.ZIP     [9] nine | pipes", "SECOND5.ZIP  [5] second five",
          "SEVEN.ZIP    [  7]   seven"});
  // SEVEN.ZIP and SIX.ZIP are left uncreated on purpose: both must be ranked although KILLMISS is
  // set.
  for (const char* f : {"FIRST5.ZIP", "NINE.ZIP", "SECOND5.ZIP"}) b.File(std::string("A1/") + f, 10);
  // An area left out of the lists still offers its files.
  b.Area("A2", "Area two", {"SIX.ZIP      [6] six"});
  const auto r = b.Run({"TOPDOWNLOAD C:\\OUT\\TOP.LST", "TOPFILES 4", "BEGDWNLDCOUNTER [", "ENDDWNLDCOUNTER ]",
                        "STRIPDWNLDCOUNTER", "ALLFILE C:\\OUT\\ALLFILES", "KILLMISS", "EXCLAREA 2"});
  ASSERT_EQ(r.Status, 0) << r.Output;
  EXPECT_FALSE(testing::PathExists(b.Out("TOP.LST")));
  // Of the two files with count 5 the one offered first keeps the last place; an equal count does
  // not push it out. The blanks inside and after the counter of SEVEN.ZIP do not reach its row.
  ExpectReport(b.Out("TOP"), TopHead() +
                                 Lines{TopRow(1, "NINE.ZIP    ", 9, "nine | pipes"), TopRow(2, "SEVEN.ZIP   ", 7, "seven"),
                                       TopRow(3, "SIX.ZIP     ", 6, "six"), TopRow(4, "FIRST5.ZIP  ", 5, "first five")} +
                                 TopEnd(b.Copyright("TOP")));
}

TEST(AcceptanceTopDownloads, CountsDescriptionsAndEmptyPositions) {
  Bbs b;
  // The table shows its first 48 characters, the width of the description column.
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
  // The CD area is the third one. In 16 bits 70000 would wrap to 4464 and 65536 to 0, so the ranks
  // expected below also prove that counts are kept wider than that.
  const auto r = b.Run({"TOPDOWNLOAD C:\\OUT\\TOP", "TOPFILES 10", "BEGDWNLDCOUNTER [", "ENDDWNLDCOUNTER ]",
                        "ADDDWNLDCOUNTER", "ALLFILE C:\\OUT\\ALLFILES", "FILENAMECASE 2", "INCLCDROM 3"});
  ASSERT_EQ(r.Status, 0) << r.Output;
  // In row 5 the RIP form loses five control characters and draws "xxxx yyy|z!" in 11 cells, with
  // the bar and the exclamation mark escaped. The AVATAR form packs the four x but not the three
  // 0x04 bytes.
  ExpectReport(b.Out("TOP"), TopHead() +
                                 Lines{TopRow(1, "Wrap.Zip", 70000, "wraps"), TopRow(2, "Zero.Zip", 65536, "zero"),
                                       TopRow(3, "Max.Zip", 65535, long_desc.substr(0, 48)),
                                       TopRow(4, "Cdfile.Zip", 6, "cd file"),
                                       TopRow(5, "Ctrl.Zip", 3, "xxxx\x04\x04\x04 yyy|\x01z\x0C!"),
                                       TopRow(6, "Last.Zip", 2, "last")} +
                                 TopEnd(b.Copyright("TOP")));
}

// A file is offered only with TOPFILES above 0, both counter markers and either ADDDWNLDCOUNTER or
// STRIPDWNLDCOUNTER. Each case lacks one of these; the report is still written, with an empty
// table.
TEST(AcceptanceTopDownloads, WithoutOffersOnlyHeadRuleAndFooter) {
  const Lines cases[] = {
      {"BEGDWNLDCOUNTER [", "ENDDWNLDCOUNTER ]", "STRIPDWNLDCOUNTER"},                // no TOPFILES: no table
      {"TOPFILES 0", "BEGDWNLDCOUNTER [", "ENDDWNLDCOUNTER ]", "STRIPDWNLDCOUNTER"},  // likewise
      {"TOPFILES 5", "BEGDWNLDCOUNTER [", "STRIPDWNLDCOUNTER"},                      // one marker only
      {"TOPFILES 5", "BEGDWNLDCOUNTER [", "ENDDWNLDCOUNTER ]"},                      // neither ADD nor STRIP
  };
  for (const auto& config : cases) {
    Bbs b;
    b.Area("A1", "Area one", {"NINE.ZIP     [9] nine"});
    b.File("A1/NINE.ZIP", 10);
    const auto r = b.Run(Lines{"TOPDOWNLOAD C:\\OUT\\TOP"} + config);
    ASSERT_EQ(r.Status, 0) << r.Output;
    ExpectReport(b.Out("TOP"), TopHead() + TopEnd(b.Copyright("TOP")));
  }
}

TEST(AcceptanceTopDownloads, NoReportWithoutItsName) {
  Bbs b;
  b.Area("A1", "Area one", {"NINE.ZIP     [9] nine"});
  b.File("A1/NINE.ZIP", 10);
  const auto r = b.Run({"TOPFILES 5", "BEGDWNLDCOUNTER [", "ENDDWNLDCOUNTER ]", "STRIPDWNLDCOUNTER"});
  ASSERT_EQ(r.Status, 0) << r.Output;
  // Without TOPDOWNLOAD the counter settings alone create no file, and no other output is
  // configured here.
  EXPECT_TRUE(fs::is_empty(b.root / "OUT"));
}

// ---------------------------------------------------------------------------
// Packing the lists: fake archivers on PATH record their arguments and
// working directory and make the archive file (unless FAKE_NOTHING is set).
// A response file for a host archiver has LF line ends, each shown as ">".

constexpr const char* kFakeArchiver = R"SH(#!/bin/sh
n=$(basename "$0")
{ printf '%s|%s' "$n" "$(pwd -P)"; for a in "$@"; do printf '|%s' "$a"; done; printf '\n'; } >> "$FAKELOG"
for a in "$@"; do case "$a" in @*|!*) f="${a#?}"; if [ -f "$f" ]; then
  printf 'RESP:' >> "$FAKELOG"; tr '\r\n' '<>' < "$f" >> "$FAKELOG"; printf '\n' >> "$FAKELOG"; fi;; esac; done
[ -n "$FAKE_NOTHING" ] && exit 0
case $(echo "$n" | tr A-Z a-z) in
  arj) if [ "$3" = -JE ]; then echo "$n" >> "$4.EXE"; else echo "$n" >> "$3.ARJ"; fi;;
  pkzip) echo "$n $2" >> "$1.ZIP";;
  zip2exe|mksarc) echo "$n" >> "${1%.*}.EXE";;
  lha) if [ "$1" = S ]; then echo "$n" >> "${2%.*}.EXE"; else echo "$n" >> "$2.LZH"; fi;;
  rar) if [ "$1" = S ]; then echo "$n" >> "${2%.*}.EXE"; else echo "$n" >> "$2.RAR"; fi;;
  arc) echo "$n" >> "$2.ARC";;
  zoo) echo "$n" >> "$2.ZOO";;
  uc) echo "$3" >> "$2.UC2";;
esac
exit ${FAKE_RC:-0}
)SH";

// Records the command text but does not run it, so no archive appears in tests that use it,
// although it reports success.
constexpr const char* kFakeComspec = R"SH(#!/bin/sh
{ printf 'COMSPEC|%s' "$(pwd -P)"; for a in "$@"; do printf '|%s' "$a"; done; printf '\n'; } >> "$FAKELOG"
exit 0
)SH";

struct PackBbs : Bbs {
  // Initialised after the Bbs base, so the scratch directory already exists.
  std::string bin = root / "BIN";

  PackBbs() {
    Area("A1", "Area one", {"ONE.ZIP      one"});
    File("A1/ONE.ZIP", 10);
    for (const char* name : {"arj", "pkzip", "ZIP2EXE", "lha", "arc", "mksarc", "ZOO", "uc", "rar"})
      Program("BIN/" + std::string(name));
    root.Write("BIN/comspec", kFakeComspec);
    // Without the execute permission the script could not be started, and the tests would see a
    // start error instead of a call.
    fs::permissions(root / "BIN/comspec", fs::perms::owner_all, fs::perm_options::add);
  }

  void Program(const std::string& relative) {
    root.Write(relative, kFakeArchiver);
    fs::permissions(root / relative, fs::perms::owner_all, fs::perm_options::add);
  }

  testing::RunResult Pack(const Lines& config, std::map<std::string, std::string> env = {}) {
    // emplace leaves an entry of the caller alone, so a test can supply its own PATH or COMSPEC.
    // The system directories are needed because the fake scripts call basename and tr. With
    // COMSPEC empty the archivers are started directly.
    env.emplace("PATH", bin + ":/usr/bin:/bin");
    env.emplace("COMSPEC", "");
    env["FAKELOG"] = root / "calls.log";
    return Run(config, env);
  }

  /// The calls made, with the scratch root shown as ROOT.
  std::string Calls() const {
    std::string log = testing::ReadFileBytes(root / "calls.log");
    // The scripts log their working directory with links resolved, while arguments may hold the
    // path as given, so both spellings are replaced. The resolved one goes first: if it contains
    // the other, as /private/tmp/x contains /tmp/x, the reverse order would leave "/privateROOT".
    for (const std::string& from : {fs::canonical(root.Path()).string(), root.Path().string()})
      for (size_t at; (at = log.find(from)) != std::string::npos;) log.replace(at, from.size(), "ROOT");
    return log;
  }

  std::string Files(const std::string& dir = "OUT") const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(root / dir)) names.push_back(e.path().filename().string());
    // A directory is read in no defined order, so the names are sorted. Each one is followed by a
    // blank, the last included, and the expected strings end accordingly.
    std::sort(names.begin(), names.end());
    std::string all;
    for (const auto& n : names) all += n + " ";
    return all;
  }
};

TEST(AcceptanceListPacking, EachArchiverWithAndWithoutSelfExtraction) {
  struct Case {
    std::string Pack;
    bool Sfx;
    std::string Calls, Files;
  };
  const std::string resp = std::string("RESP:ALLFILES.LST>\n");
  const std::string b = "ROOT/OUT/ALLFILES";
  // ARJ takes its response file after "!" and the others after "@". ARJ makes the self-extracting
  // file in one call, ZIP, LHA, ARC and RAR need a second, and ZOO and UC2 ignore ALLSFX. The fake
  // scripts delete nothing, so an intermediate archive missing from Files was removed by the
  // program under test.
  const Case cases[] = {
      {"ARJ", false, "arj|ROOT/OUT|A|-Y|" + b + "|!" + kResponse + "\n" + resp, "ALLFILES.ARJ ALLFILES.LST "},
      {"ARJ", true, "arj|ROOT/OUT|A|-Y|-JE|" + b + "|!" + kResponse + "\n" + resp, "ALLFILES.EXE ALLFILES.LST "},
      {"ZIP", false, "pkzip|ROOT/OUT|" + b + "|@" + kResponse + "\n" + resp, "ALLFILES.LST ALLFILES.ZIP "},
      {"ZIP", true, "pkzip|ROOT/OUT|" + b + "|@" + kResponse + "\n" + resp + "ZIP2EXE|ROOT/OUT|" + b + ".ZIP\n",
       "ALLFILES.EXE ALLFILES.LST "},
      {"LHA", false, "lha|ROOT/OUT|A|" + b + "|@" + kResponse + "\n" + resp, "ALLFILES.LST ALLFILES.LZH "},
      {"LHA", true,
       "lha|ROOT/OUT|A|" + b + "|@" + kResponse + "\n" + resp + "lha|ROOT/OUT|S|" + b + ".LZH|@" + kResponse + "\n" + resp,
       "ALLFILES.EXE ALLFILES.LST "},
      {"ARC", false, "arc|ROOT/OUT|A|" + b + "|@" + kResponse + "\n" + resp, "ALLFILES.ARC ALLFILES.LST "},
      {"ARC", true, "arc|ROOT/OUT|A|" + b + "|@" + kResponse + "\n" + resp + "mksarc|ROOT/OUT|" + b + ".ARC\n",
       "ALLFILES.EXE ALLFILES.LST "},
      {"ZOO", true, "ZOO|ROOT/OUT|a|" + b + "|@" + kResponse + "\n" + resp, "ALLFILES.LST ALLFILES.ZOO "},
      {"UC2", true, "uc|ROOT/OUT|A|" + b + "|ALLFILES.LST\n", "ALLFILES.LST ALLFILES.UC2 "},
      {"RAR", false, "rar|ROOT/OUT|A|" + b + "|@" + kResponse + "\n" + resp, "ALLFILES.LST ALLFILES.RAR "},
      {"RAR", true,
       "rar|ROOT/OUT|A|" + b + "|@" + kResponse + "\n" + resp + "rar|ROOT/OUT|S|" + b + ".RAR|@" + kResponse + "\n" + resp,
       "ALLFILES.EXE ALLFILES.LST "},
  };
  for (const auto& k : cases) {
    // A fresh directory for each case keeps the calls and archives of the last one out of the
    // comparison.
    PackBbs t;
    Lines ctl = {"ALLFILE C:\\OUT\\ALLFILES", "ALLPACK " + k.Pack};
    if (k.Sfx) ctl.push_back("ALLSFX");
    const auto r = t.Pack(ctl);
    ASSERT_EQ(r.Status, 0) << r.Output;
    EXPECT_EQ(t.Calls(), k.Calls) << k.Pack << k.Sfx;
    // The response file is gone, the list keeps its final name.
    EXPECT_EQ(t.Files(), k.Files) << k.Pack << k.Sfx;
  }
}

TEST(AcceptanceListPacking, CommandProcessorGetsSlashCAndTheCommandText) {
  PackBbs t;
  t.root.Write("EXTRA.TXT", "extra");
  // The second list has three things to pack, the list and two added files, and UC2 therefore
  // needs three commands.
  const auto r = t.Pack({"ALLFILE C:\\OUT\\ALLFILES", "ALLPACK ZIP", "ALLSFX", "NEWFILE C:\\OUT\\NEWFILES.TXT",
                         "NEWPACK UC2", "ADDNEWFILE C:\\BBS\\FLSEARCH.CTL", "ADDNEWFILE EXTRA.TXT"},
                        {{"COMSPEC", t.bin + "/comspec"}});
  ASSERT_EQ(r.Status, 0) << r.Output;
  const std::string cs = "COMSPEC|ROOT/OUT|/C|ROOT/BIN/";
  // The command processor gets "/C" and one argument with the whole command. Paths in it keep
  // their drive letters instead of becoming host paths, and the ZIP2EXE command ends in a blank
  // because nothing follows the archive name.
  EXPECT_EQ(t.Calls(), cs + "pkzip C:\\OUT\\ALLFILES @" + kResponse + "\n" +  //
                           cs + "ZIP2EXE C:\\OUT\\ALLFILES.ZIP \n" +          //
                           cs + "uc A C:\\OUT\\NEWFILES NEWFILES.LST\n" +     //
                           cs + "uc A C:\\OUT\\NEWFILES C:\\BBS\\FLSEARCH.CTL\n" + cs + "uc A C:\\OUT\\NEWFILES EXTRA.TXT\n");
  EXPECT_EQ(t.Files(), "ALLFILES.LST NEWFILES.LST ");
}

TEST(AcceptanceListPacking, CommandProcessorGetsTheNameFoundInTheListDirectory) {
  PackBbs t;
  t.Program("OUT/ARJ.EXE");
  t.Program("OUT/LHARC.EXE");
  // COMPALLFILE takes no environment references.
  const auto r = t.Pack({"ALLFILE C:\\OUT\\ALLFILES", "ALLPACK ARJ", "COMPALLFILE C:\\OUT\\$[HOME]X",
                         "NEWFILE C:\\OUT\\NEW", "NEWPACK LHA", "NEWSFX"},
                        {{"COMSPEC", t.bin + "/comspec"}});
  ASSERT_EQ(r.Status, 0) << r.Output;
  const std::string cs = "COMSPEC|ROOT/OUT|/C|";
  // A program found in the list's directory is called by its bare name, one found on PATH by its
  // full path. The first LHA step does not take LHARC.EXE, but the self-extracting step does.
  EXPECT_EQ(t.Calls(), cs + "ARJ.EXE A -Y C:\\OUT\\$[HOME]X !" + kResponse + "\n" +  //
                           cs + "ROOT/BIN/lha A C:\\OUT\\NEW @" + kResponse + "\n" +    //
                           cs + "LHARC.EXE S C:\\OUT\\NEW.LZH @" + kResponse + "\n");
}

TEST(AcceptanceListPacking, ResponseFileHoldsTheListThenTheAddedFiles) {
  PackBbs t;
  t.root.Write("A.TXT", "a");
  t.root.Write("BBS/B.TXT", "b");
  const auto r = t.Pack({"ALLFILE C:\\OUT\\ALLFILES", "ALLPACK ZIP", "COMPALLFILE C:\\BBS\\PACKED.ZIP",
                         "ADDALLFILE C:\\A.TXT", "ADDALLFILE C:\\BBS\\B.TXT"},
                        {{"COMSPEC", ""}});
  ASSERT_EQ(r.Status, 0) << r.Output;
  // The archiver runs in the list's directory; the archive goes where
  // COMPALLFILE names it, without the extension given there.
  EXPECT_EQ(t.Calls(), "pkzip|ROOT/OUT|ROOT/BBS/PACKED|@" + std::string(kResponse) +
                           "\nRESP:ALLFILES.LST>ROOT/A.TXT>ROOT/BBS/B.TXT>\n");
  EXPECT_TRUE(testing::PathExists(t.root / "BBS/PACKED.ZIP"));
  EXPECT_EQ(t.Files(), "ALLFILES.LST ");
}

TEST(AcceptanceListPacking, ArchiveNameWithoutDirectoryLivesBesideTheList) {
  PackBbs t;
  // The fake archiver appends to the archive, so the old content would still show if the file were
  // not deleted before packing.
  t.root.Write("OUT/PACKED.ZIP", "old\n");
  // This one lies in the directory the program is started from and must stay untouched: a bare
  // archive name belongs to the list's directory.
  t.root.Write("PACKED.ZIP", "not ours\n");
  const auto r = t.Pack({"ALLFILE C:\\OUT\\ALLFILES", "ALLPACK ZIP", "COMPALLFILE PACKED"});
  ASSERT_EQ(r.Status, 0) << r.Output;
  EXPECT_EQ(t.Calls(), "pkzip|ROOT/OUT|PACKED|@" + std::string(kResponse) + "\nRESP:ALLFILES.LST>\n");
  EXPECT_EQ(testing::ReadFileBytes(t.Out("PACKED.ZIP")), "pkzip @" + std::string(kResponse) + "\n");
  EXPECT_EQ(testing::ReadFileBytes(t.root / "PACKED.ZIP"), "not ours\n");
}

TEST(AcceptanceListPacking, UcRunsOnceForEveryResponseLine) {
  PackBbs t;
  t.root.Write("A.TXT", "a");
  t.root.Write("B.TXT", "b");
  const auto r = t.Pack({"ALLFILE C:\\OUT\\ALLFILES", "ALLPACK UC2", "ADDALLFILE C:\\A.TXT", "ADDALLFILE C:\\B.TXT", "KILLALL"});
  ASSERT_EQ(r.Status, 0) << r.Output;
  const std::string uc = "uc|ROOT/OUT|A|ROOT/OUT/ALLFILES|";
  // UC gets no response file; each line that one would have held becomes a call of its own, the
  // list first. KILLALL removes the list after all three have succeeded.
  EXPECT_EQ(t.Calls(), uc + "ALLFILES.LST\n" + uc + "ROOT/A.TXT\n" + uc + "ROOT/B.TXT\n");
  EXPECT_EQ(t.Files(), "ALLFILES.UC2 ");
}

TEST(AcceptanceListPacking, KillSettingsAndListsWithoutArchiver) {
  struct Case {
    Lines Config;
    std::string Calls, Files;
  };
  const std::string zip_all = "pkzip|ROOT/OUT|ROOT/OUT/ALLFILES|@" + std::string(kResponse) + "\nRESP:ALLFILES.LST>\n";
  const std::string zip_new = "pkzip|ROOT/OUT|ROOT/OUT/NEWFILES|@" + std::string(kResponse) + "\nRESP:NEWFILES.LST>\n";
  const Case cases[] = {
      // No archiver: the lists take their final names, nothing runs, KILL has no effect.
      {{"KILLALL", "KILLNEW"}, "", "ALLFILES.LST NEWFILES.LST "},
      {{"ALLPACK ZIP", "KILLALL"}, zip_all, "ALLFILES.ZIP NEWFILES.LST "},
      {{"NEWPACK ZIP", "KILLNEW", "KILLALL"}, zip_new, "ALLFILES.LST NEWFILES.ZIP "},
      {{"ALLPACK ZIP", "NEWPACK ZIP", "KILLNEW"}, zip_all + zip_new, "ALLFILES.LST ALLFILES.ZIP NEWFILES.ZIP "},
  };
  for (const auto& k : cases) {
    PackBbs t;
    t.root.Write("OUT/ALLFILES.LST", "old list");
    const auto r = t.Pack(Lines{"ALLFILE C:\\OUT\\ALLFILES", "NEWFILE C:\\OUT\\NEWFILES"} + k.Config);
    ASSERT_EQ(r.Status, 0) << r.Output;
    // The log exists only if an archiver ran, so a missing file counts as no calls.
    EXPECT_EQ(testing::PathExists(t.root / "calls.log") ? t.Calls() : "", k.Calls) << k.Config.back();
    EXPECT_EQ(t.Files(), k.Files) << k.Config.back();
    if (testing::PathExists(t.Out("ALLFILES.LST"))) {
      // The old list begins with "o" and a new one with 0xD5, so one byte tells whether it was
      // replaced.
      EXPECT_EQ(testing::ReadFileBytes(t.Out("ALLFILES.LST")).substr(0, 1), "\xD5");
    }
  }
}

TEST(AcceptanceListPacking, ListIsKeptWhenThePackFails) {
  // A run without packing supplies the list to compare with. The fixed clock makes it byte for
  // byte the same as the lists of the failing runs.
  PackBbs reference;
  ASSERT_EQ(reference.Pack({"ALLFILE C:\\OUT\\ALLFILES"}).Status, 0);
  const std::string list = testing::ReadFileBytes(reference.Out("ALLFILES.LST"));
  struct Case {
    std::map<std::string, std::string> Env;
    std::string Warning;  // after "Warning : C:\OUT\ALLFILES.LST is not packed: "
  };
  const Case cases[] = {
      // No archiver to be found: the PATH holds an empty folder only.
      {{{"PATH", "EMPTY"}}, "ARJ.EXE was not found (Debian package arj)"},
      {{{"FAKE_RC", "1"}}, "ARJ.EXE ended with exit code 1"},
      {{{"FAKE_NOTHING", "1"}}, "ARJ.EXE made no archive C:\\OUT\\ALLFILES.ARJ"},
      {{{"COMSPEC", "/nonexistent"}}, "ARJ.EXE could not be started (error 2)"},
  };
  for (const auto& k : cases) {
    PackBbs t;
    t.root.MakeDir("EMPTY");
    // A failed pack must leave last night's archive as it was. The case with FAKE_RC is the
    // strictest, because there the fake archiver does write an archive before it reports failure.
    t.root.Write("OUT/ALLFILES.ARJ", "last night\n");
    std::map<std::string, std::string> env = k.Env;
    // The table cannot know the scratch path, so its PATH entry only marks the case and is
    // replaced here.
    if (env.count("PATH")) env["PATH"] = t.root / "EMPTY";
    const auto r = t.Pack({"ALLFILE C:\\OUT\\ALLFILES", "ALLPACK ARJ", "KILLALL"}, env);
    ASSERT_EQ(r.Status, 0) << r.Output;
    EXPECT_EQ(testing::ReadFileBytes(t.Out("ALLFILES.LST")), list) << k.Warning;
    EXPECT_EQ(testing::ReadFileBytes(t.Out("ALLFILES.ARJ")), "last night\n") << k.Warning;
    EXPECT_EQ(t.Files(), "ALLFILES.ARJ ALLFILES.LST ") << k.Warning;
    const std::string line = "Warning : C:\\OUT\\ALLFILES.LST is not packed: " + k.Warning + "\n";
    EXPECT_NE(r.Output.find(line), std::string::npos) << r.Output;
    // One line on the screen's log and its copy on standard error.
    EXPECT_EQ(r.Output.find("Warning", r.Output.find(line) + line.size() + 1), std::string::npos) << r.Output;
  }
}

TEST(AcceptanceListPacking, FailedSelfExtractingStepKeepsTheArchive) {
  for (const std::string pack : {"ZIP", "ARC"}) {
    PackBbs t;
    const std::string sfx = pack == "ZIP" ? "ZIP2EXE.EXE" : "MKSARC.EXE";
    // Placed beside the list, this failing program is found before the working one on PATH. The
    // first step still succeeds, so the plain archive exists when the second fails; it must stay,
    // and KILLALL must not remove the list.
    t.root.Write("OUT/" + sfx, "#!/bin/sh\nexit 2\n");
    fs::permissions(t.root / ("OUT/" + sfx), fs::perms::owner_all, fs::perm_options::add);
    const auto r = t.Pack({"ALLFILE C:\\OUT\\ALLFILES", "ALLPACK " + pack, "ALLSFX", "KILLALL"});
    ASSERT_EQ(r.Status, 0) << r.Output;
    EXPECT_TRUE(testing::PathExists(t.Out("ALLFILES." + pack))) << t.Files();
    EXPECT_TRUE(testing::PathExists(t.Out("ALLFILES.LST"))) << t.Files();
    EXPECT_FALSE(testing::PathExists(t.Out("ALLFILES.EXE"))) << t.Files();
  }
}

TEST(AcceptanceListPacking, OldArchiveGoesFirstAndSharedBaseKeepsTheLastPack) {
  PackBbs t;
  t.root.Write("OUT/PACK.ZIP", "old archive\n");
  t.root.Write("OUT/PACK.ARJ", "other archiver\n");
  const auto r = t.Pack({"ALLFILE C:\\OUT\\ALLFILES", "NEWFILE C:\\OUT\\NEWFILES", "ALLPACK ZIP", "NEWPACK ZIP",
                         "COMPALLFILE C:\\OUT\\PACK.XYZ", "COMPNEWFILE C:\\OUT\\PACK", "KILLALL"});
  ASSERT_EQ(r.Status, 0) << r.Output;
  // Each step deletes the archive of its own base before packing: the
  // newfiles pack replaces the allfiles pack.
  EXPECT_EQ(testing::ReadFileBytes(t.Out("PACK.ZIP")), "pkzip @" + std::string(kResponse) + "\n");
  EXPECT_EQ(testing::ReadFileBytes(t.Out("PACK.ARJ")), "other archiver\n");
  EXPECT_EQ(t.Calls(), "pkzip|ROOT/OUT|ROOT/OUT/PACK|@" + std::string(kResponse) + "\nRESP:ALLFILES.LST>\n" +
                           "pkzip|ROOT/OUT|ROOT/OUT/PACK|@" + kResponse + "\nRESP:NEWFILES.LST>\n");
  // PACK.ARJ shares the base but not the extension of the archiver in use and stays. The extension
  // .XYZ in COMPALLFILE is dropped.
  EXPECT_EQ(t.Files(), "NEWFILES.LST PACK.ARJ PACK.ZIP ");
}

TEST(AcceptanceListPacking, ProgramInTheListDirectoryComesFirst) {
  struct Case {
    std::string Program, Pack;
    bool Sfx;
    std::string Calls;
  };
  const std::string resp = "\nRESP:ALLFILES.LST>\n";
  const std::string b = "ROOT/OUT/ALLFILES";
  // Each case leaves the usual fakes on PATH, so the logged name shows which of the two programs
  // was chosen.
  const Case cases[] = {
      {"ARJ.EXE", "ARJ", false, "ARJ.EXE|ROOT/OUT|A|-Y|" + b + "|!" + kResponse + resp},
      // ARJ.EXE* matches ARJ.EXE.BAK, whose extension is not a program's.
      {"ARJ.EXE.BAK", "ARJ", false, "arj|ROOT/OUT|A|-Y|" + b + "|!" + kResponse + resp},
      // The self-extracting step names LHA without extension: LHA* finds LHARC.EXE.
      {"LHARC.EXE", "LHA", true,
       "lha|ROOT/OUT|A|" + b + "|@" + kResponse + resp + "LHARC.EXE|ROOT/OUT|S|" + b + ".LZH|@" + kResponse + resp},
  };
  for (const auto& k : cases) {
    PackBbs t;
    t.Program("OUT/" + k.Program);
    Lines ctl = {"ALLFILE C:\\OUT\\ALLFILES", "ALLPACK " + k.Pack};
    if (k.Sfx) ctl.push_back("ALLSFX");
    const auto r = t.Pack(ctl);
    ASSERT_EQ(r.Status, 0) << r.Output;
    EXPECT_EQ(t.Calls(), k.Calls) << k.Program;
  }
}

TEST(AcceptanceListPacking, NamesReachTheArchiverUnchangedByTheShell) {
  PackBbs t;
  // A shell would stop at the quote, split at the semicolon and run the two embedded commands. The
  // log must show the name whole, both as an argument and inside the response file.
  const auto r = t.Pack({"ALLFILE C:\\OUT\\A'B;X$(ID)`ID`", "ALLPACK ZIP"});
  ASSERT_EQ(r.Status, 0) << r.Output;
  EXPECT_EQ(t.Calls(), "pkzip|ROOT/OUT|ROOT/OUT/A'B;X$(ID)`ID`|@" + std::string(kResponse) +
                           "\nRESP:A'B;X$(ID)`ID`.LST>\n");
  EXPECT_EQ(t.Files(), "A'B;X$(ID)`ID`.LST A'B;X$(ID)`ID`.ZIP ");
}

TEST(AcceptanceListPacking, ListInTheRootOfADrive) {
  PackBbs t;
  // The program starts in a directory of its own, so the test cannot use Pack, which starts it in
  // the root. For that reason it writes both control files and sets the full environment itself.
  t.root.MakeDir("RUN");
  t.root.Write("RUN/TARVEL.CTL", testing::CrLf({"BBS FLSEARCH.CTL", "BBSPATH C:\\BBS\\", "ALLFILE C:\\ALL.LST", "ALLPACK ZIP"}));
  t.root.Write("BBS/FLSEARCH.CTL", testing::CrLf(t.area_lines));
  const auto r = testing::RunTarvelBinary(t.root / "RUN", {},
                                          {{"TARVEL_NOW", kNow},
                                           {"TARVEL_DRIVE_C", t.root.Path().string()},
                                           {"TARVEL_STATE_DIR", t.root.Path().string()},
                                           {"PATH", t.bin + ":/usr/bin:/bin"},
                                           {"COMSPEC", ""},
                                           {"FAKELOG", t.root / "calls.log"}});
  ASSERT_EQ(r.Status, 0) << r.Output;
  // The archiver runs where the list and the response file are.
  EXPECT_EQ(t.Calls(), "pkzip|ROOT|ROOT/ALL|@" + std::string(kResponse) + "\nRESP:ALL.LST>\n");
  EXPECT_TRUE(testing::PathExists(t.root / "ALL.ZIP"));
  // Nothing but the control file may be left in the starting directory; list, response file and
  // archive belong in the root.
  EXPECT_EQ(t.Files("RUN"), "TARVEL.CTL ");
}

}  // namespace
}  // namespace tarvel
