// report_writer_test.cpp -- Colour codes, the four display forms of a report line and the report file set.
#include "render/report_writer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "driver/exit_procedure.h"
#include "test_support.h"

namespace tarvel {
namespace {

using namespace std::string_literals;

// Colour codes written out, marker first.
const std::string kYellow = "\0" "14 0"s;
// The literal is split after \0 because a digit right behind it would be read as part of the octal
// escape: "\014" is one byte, not a marker and "14". The s suffix keeps the leading NUL, at which
// a plain C string would end.
const std::string kGrey = "\0" " 7 0"s;

TEST(MakeColourCode, MarkerAndTwoRightJustifiedFields) {
  EXPECT_EQ(kYellow, MakeColourCode(14, 0));
  EXPECT_EQ(kGrey, MakeColourCode(7, 0));
  // Both fields are two columns wide with nothing between them, so 31 fills its own and the blank
  // before the 7 is padding.
  EXPECT_EQ("\0" "31 7"s, MakeColourCode(31, 7));
  // A number above 99 takes a third column rather than losing a digit.
  EXPECT_EQ("\0" "100 7"s, MakeColourCode(100, 7));
  // Appending leaves the text already in the line alone. 5 becomes " 5" and 12 becomes "12", which
  // reads " 512" behind the marker.
  std::string line = "x";
  AppendColourCode(line, 5, 12);
  EXPECT_EQ("x\0" " 512"s, line);
}

// Bit 8 of the foreground chooses the leading 1 instead of 0, bit 16 adds the 5 for blinking, and
// the low three bits give the colour. ANSI numbers red and blue the other way round, so 1 maps to
// 34 and 4 to 31. Example: 20 is 16 + 4, which with background 2 gives 0;5;31;42.
TEST(AnsiColour, EveryKindOfForegroundAndBackground) {
  struct Case {
    uint8_t fg, bg;
    const char* expected;
  } cases[] = {
      {0, 0, "\x1B[0;30;40m"},   {1, 1, "\x1B[0;34;44m"},    {2, 2, "\x1B[0;32;42m"},
      {3, 3, "\x1B[0;36;46m"},   {4, 4, "\x1B[0;31;41m"},    {5, 5, "\x1B[0;35;45m"},
      {6, 6, "\x1B[0;33;43m"},   {7, 7, "\x1B[0;37;47m"},    {8, 0, "\x1B[1;30;40m"},
      {9, 0, "\x1B[1;34;40m"},   {10, 0, "\x1B[1;32;40m"},   {11, 0, "\x1B[1;36;40m"},
      {12, 0, "\x1B[1;31;40m"},  {13, 0, "\x1B[1;35;40m"},   {14, 0, "\x1B[1;33;40m"},
      {15, 0, "\x1B[1;37;40m"},  {16, 0, "\x1B[0;5;30;40m"}, {20, 2, "\x1B[0;5;31;42m"},
      {23, 0, "\x1B[0;5;37;40m"}, {24, 0, "\x1B[1;5;30;40m"}, {30, 0, "\x1B[1;5;33;40m"},
      {31, 4, "\x1B[1;5;37;41m"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.fg));
    EXPECT_EQ(c.expected, AnsiColour(c.fg, c.bg));
  }
}

// The attribute is the low four foreground bits, plus the background times 16, plus 128 for
// blinking. 7 on 1 gives 7 + 16 = 23, and 31 on 7 gives 15 + 112 + 128 = 255.
TEST(AvatarColour, AttributeByteWithBlinkBit) {
  struct Case {
    uint8_t fg, bg;
    char attribute;
  } cases[] = {{14, 0, 14}, {7, 1, 23}, {0, 7, 112}, {16, 0, char(128)}, {31, 7, char(255)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.fg));
    // The extra parentheses keep the preprocessor from splitting the macro argument at the commas
    // inside the braces.
    EXPECT_EQ((std::string{22, 1, c.attribute}), AvatarColour(c.fg, c.bg));
  }
}

// A packed run takes three bytes: \x19, the character and the count, so three equal characters
// stay as they are. The count is one byte, so 300 is split into 255 (\xFF) and 45 (\x2D).
TEST(AvatarPack, RunsOfFourAndMoreArePacked) {
  struct Case {
    std::string text, expected;
  } cases[] = {
      {"", ""},
      {"aaa", "aaa"},
      {"aaaa", "\x19" "a\x04"},
      {"abbbbbc", "a\x19" "b\x05" "c"},
      // The count byte of a packed run never joins the run behind it.
      {"xxxx\x04\x04\x04", "\x19x\x04\x04\x04\x04"},
      {std::string(300, 'x'), "\x19x\xFF\x19x\x2D"},
      {"\xC4\xC4\xC4\xC4\xC4  ", "\x19\xC4\x05  "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(c.expected, AvatarPack(c.text));
  }
}

// The result is value / 36 followed by value % 36, with A to Z for 10 to 35. 88 is 2 * 36 + 16,
// hence "2G"; negative values are held at 0.
TEST(MegaNum, TwoBaseThirtySixDigits) {
  struct Case {
    int32_t value;
    const char* expected;
  } cases[] = {{0, "00"}, {8, "08"}, {16, "0G"}, {40, "14"}, {88, "2G"}, {1295, "ZZ"},
               // Beyond two digits the value is held at the largest one.
               {1296, "ZZ"}, {100000, "ZZ"}, {-8, "00"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(c.expected, MegaNum(c.value));
  }
}

// The RIP boxes use cells of 8 by 8. Row 2 spans y 8 to 16 ("08" to "0G"); "Hello" covers x 0 to
// 40 ("00" to "14"), and the six characters of " world" go on from 40 to 88 ("2G"). The box takes
// the background as its fill, the text the foreground, and only text behind a colour code is
// drawn. In the last case the ANSI colour sequence takes 10 characters, so 245 of the 250 fit into
// 255.
TEST(RenderReportLine, FourFormsOfOneLine) {
  // These commands are expected on row 1 only, even when that row draws no text; any drawing on it
  // follows them in the same line.
  const std::string rip_start = "!|E|1K|w0010271610";
  struct Case {
    const char* what;
    std::string text;
    int32_t row;
    std::string ansi, ascii, avatar, rip;
  } cases[] = {
      {"two coloured pieces on the second line", kYellow + "Hello" + kGrey + " world", 2,
       "\x1B[1;33;40mHello\x1B[0;37;40m world", "Hello world", "\x16\x01\x0EHello\x16\x01\x07 world",
       "!|S0100|B0008140G|c0E|@0008Hello|S0100|B14082G0G|c07|@1408 world"},
      {"no colour code: nothing drawn", "plain    text", 3, "plain    text", "plain    text",
       "plain\x19 \x04text", ""},
      {"a form feed as the first line", "\x0C", 1, "\x0C", "\x0C", "\x0C", rip_start},
      {"the first line draws behind the start", kGrey + "ab", 1, "\x1B[0;37;40mab", "ab", "\x16\x01\x07" "ab",
       rip_start + "|S0100|B00000G08|c07|@0000ab"},
      {"adjacent codes: the first draws nothing", kYellow + kGrey + "ab", 2,
       "\x1B[1;33;40m\x1B[0;37;40mab", "ab", "\x16\x01\x0E\x16\x01\x07" "ab", "!|S0100|B00080G0G|c07|@0008ab"},
      {"a code at the end and text before the first code", "ab" + kYellow, 2, "ab\x1B[1;33;40m", "ab",
       "ab\x16\x01\x0E", ""},
      {"a pipe is escaped and takes one cell", "\0" " 7 1"s + "a|b", 3, "\x1B[0;37;44ma|b", "a|b",
       "\x16\x01\x17" "a|b", "!|S0101|B000G0O0O|c07|@000Ga\\|b"},
      {"pipe, exclamation mark and backslash escaped in every segment",
       kYellow + "Games! Fun | More\\Less" + kGrey + "!|\\", 2,
       "\x1B[1;33;40mGames! Fun | More\\Less\x1B[0;37;40m!|\\", "Games! Fun | More\\Less!|\\",
       "\x16\x01\x0EGames! Fun | More\\Less\x16\x01\x07!|\\",
       "!|S0100|B00084W0G|c0E|@0008Games\\! Fun \\| More\\\\Less|S0100|B4W085K0G|c07|@4W08\\!\\|\\\\"},
      {"control characters leave the RIP text, codes behind them move",
       "\x01x" + kYellow + "\x0Cyz", 2, "\x01x\x1B[1;33;40m\x0Cyz", "\x01x\x0Cyz",
       "\x01x\x16\x01\x0E\x0Cyz", "!|S0100|B08080O0G|c0E|@0808yz"},
      {"a steady colour after a blinking one resets first", "\0" "30 0"s + "a" + kGrey + "b", 2,
       "\x1B[1;5;33;40ma\x1B[0;37;40m\x1B[0;37;40mb", "ab", "\x16\x01\x8E" "a\x16\x01\x07" "b",
       "!|S0100|B0008080G|c0U|@0008a|S0100|B08080G0G|c07|@0808b"},
      {"unreadable fields count as 0, a cut code at the end too", "\0" "x9 3"s + "a" + "\0" "14"s, 2,
       "\x1B[0;30;46ma\x1B[1;33;40m", "a", "\x16\x01\x30" "a\x16\x01\x0E", "!|S0103|B0008080G|c00|@0008a"},
      {"rows past the last two-digit value are held there", kGrey + "x", 200, "\x1B[0;37;40mx", "x",
       "\x16\x01\x07x", "!|S0100|B00ZZ08ZZ|c07|@00ZZx"},
      {"sequences that grow the line past 255 are cut", kYellow + std::string(250, 'x'), 2,
       "\x1B[1;33;40m" + std::string(245, 'x'), std::string(250, 'x'), "\x16\x01\x0E\x19x\xFA",
       "!|S0100|B0008ZZ0G|c0E|@0008" + std::string(250, 'x')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh object per case, so that no form can pass on text left by the case before.
    ReportLineForms forms;
    RenderReportLine(c.text, c.row, forms);
    EXPECT_EQ(c.ansi, forms.Ansi);
    EXPECT_EQ(c.ascii, forms.Ascii);
    EXPECT_EQ(c.avatar, forms.Avatar);
    EXPECT_EQ(c.rip, forms.Rip);
  }
}

// Twelve codes of five bytes, each with one character, make a 72-byte line, so no length limit
// plays a part here.
TEST(RenderReportLine, EveryCodeOfALineIsHonoured) {
  std::string line;
  std::string ansi;
  // The colours stay below 16, so none blinks. A step from a blinking to a steady colour would add
  // a reset that the expected text, joined from plain AnsiColour results, does not have.
  for (int i = 0; i < 12; ++i) {
    line += MakeColourCode(uint8_t(i), 0) + "x";
    ansi += AnsiColour(uint8_t(i), 0) + "x";
  }
  ReportLineForms forms;
  RenderReportLine(line, 2, forms);
  EXPECT_EQ(ansi, forms.Ansi);
  EXPECT_EQ(std::string(12, 'x'), forms.Ascii);
}

// The longest forms a line can make: a code before every character, the
// colours alternating between blinking and steady, and every character one
// that RIPscrip escapes. Nothing of them is lost.
TEST(RenderReportLine, LongestFormsAreWhole) {
  std::string line, rip = "!";
  // Each round adds a five-byte code and one character, so 42 rounds make 252 bytes; a 43rd would
  // pass 255.
  for (int i = 0; i < 42; ++i) {
    const uint8_t foreground = i % 2 == 0 ? 30 : 7;
    line += MakeColourCode(foreground, 1) + "!";
    // Each character is one cell, so round i draws its box from x 8 * i to 8 * i + 8 on row 2, y 8
    // to 16. The backslash is the escape and takes no cell.
    rip += "|S01" + MegaNum(1) + "|B" + MegaNum(8 * i) + MegaNum(8) + MegaNum(8 * i + 8) + MegaNum(16) + "|c" +
           MegaNum(foreground) + "|@" + MegaNum(8 * i) + MegaNum(8) + "\\!";
  }
  // Guards the test's own input: a longer line would no longer test what a whole line can grow to.
  ASSERT_LE(line.size(), 255u);
  ReportLineForms forms;
  RenderReportLine(line, 2, forms);
  EXPECT_EQ(rip, forms.Rip);
  EXPECT_EQ(std::string(42, '!'), forms.Ascii);
  // The colour sequences alone take far more than 255 characters here, so the ANSI form must stop
  // exactly at the limit.
  EXPECT_EQ(255u, forms.Ansi.size());
  // Three bytes of colour and one character per round. The codes part the equal characters, so no
  // run is packed.
  EXPECT_EQ(42u * 4, forms.Avatar.size());
}

// The names are built from a base without extension, so Read reaches each form by its suffix.
// googletest makes a new fixture for each test, and with it a new scratch directory.
class ReportFilesTest : public ::testing::Test {
 protected:
  std::string Base() { return dir / "REPORT"; }
  std::string Read(const char* extension) { return testing::ReadFileBytes(Base() + extension); }
  testing::ScratchDir dir;
};

TEST_F(ReportFilesTest, LinesGoToFourFilesThatReplaceTheOlderReport) {
  dir.Write("REPORT.ANS", "an older report");
  dir.Write("REPORT.RIP", "an older report");
  ReportFiles files;
  ASSERT_EQ(0, OpenReportFiles(files, Base()));
  // The form feed takes row 1 and the empty line row 2, which puts "Hi" on row 3: its box runs
  // from y 16 ("0G") to 24 ("0O").
  WriteReportLine("\x0C", files);
  WriteReportLine("", files);
  WriteReportLine(kYellow + "Hi", files);
  // Until the set is complete the older report stays.
  EXPECT_EQ("an older report", Read(".ANS"));
  CloseReportFiles(files);

  EXPECT_EQ("\x0C\r\n\r\n\x1B[1;33;40mHi\r\n", Read(".ANS"));
  EXPECT_EQ("\x0C\r\n\r\nHi\r\n", Read(".ASC"));
  EXPECT_EQ("\x0C\r\n\r\n\x16\x01\x0EHi\r\n", Read(".AVT"));
  // The empty line draws nothing but still takes its row.
  EXPECT_EQ("!|E|1K|w0010271610\r\n!|S0100|B000G0G0O|c0E|@000GHi\r\n", Read(".RIP"));
  // The working names must be gone after the close, since the files were moved to their final
  // names rather than copied.
  for (const char* working : {".AN$", ".AS$", ".AV$", ".RI$"}) {
    EXPECT_FALSE(testing::PathExists(Base() + working)) << working;
  }
}

// A name in the way of a working file (a directory, a planted link) is
// passed over for the next free one; neither it nor a link's target is
// written, and the final names become regular files.
TEST_F(ReportFilesTest, TakenWorkingNamesAndLinkedFinalNamesAreNeverWrittenThrough) {
  // The obstacles cover both stages: a directory and a link where working files would be created,
  // and a link at a final name that publishing has to replace.
  dir.MakeDir("REPORT.AV$");
  dir.Write("victim.txt", "someone else's file");
  std::filesystem::create_symlink(dir / "victim.txt", Base() + ".AS$");
  std::filesystem::create_symlink(dir / "victim.txt", Base() + ".ANS");
  ReportFiles files;
  ASSERT_EQ(0, OpenReportFiles(files, Base()));
  WriteReportLine("Hi", files);
  CloseReportFiles(files);
  EXPECT_EQ("someone else's file", testing::ReadFileBytes(dir / "victim.txt"));
  EXPECT_TRUE(std::filesystem::is_directory(Base() + ".AV$"));
  for (const char* final_name : {".ANS", ".ASC", ".AVT", ".RIP"}) {
    // symlink_status looks at the name itself. Following the link would find the regular
    // victim.txt and pass even if the link were still in place.
    EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(Base() + final_name))) << final_name;
  }
  EXPECT_EQ("Hi\r\n", Read(".ASC"));
  // The ~1 name is the next one tried when .AV$ is taken; it too must have been renamed away.
  EXPECT_FALSE(testing::PathExists(Base() + "~1.AV$"));
}

// The parent directory does not exist, so the open has to report an error by its return value and
// create nothing.
TEST_F(ReportFilesTest, OpenFailureLeavesNothingBehind) {
  ReportFiles files;
  EXPECT_NE(0, OpenReportFiles(files, dir / "MISSING/REPORT"));
  EXPECT_TRUE(std::filesystem::is_empty(dir.Path()));
}

TEST_F(ReportFilesTest, FailedWriteEndsTheRunAndKeepsTheOlderReport) {
  dir.Write("REPORT.ASC", "an older report");
  ReportFiles files;
  ASSERT_EQ(0, OpenReportFiles(files, Base()));
  int code = 0;
  {
    // The line has 34 characters before its CR LF, more than the 16 bytes allowed. The inner block
    // ends the limit before the checks below run.
    testing::FileSizeLimit limit(16);
    WriteReportLine("a line that never reaches the disk", files);
    // WriteReportLine stands outside the try because the failure is expected to surface only when
    // the files are closed.
    try {
      CloseReportFiles(files);
    } catch (const RunEnded& ended) {
      code = ended.Code;
    }
  }
  // code stays 0 when nothing is thrown, so this also proves that the run was ended.
  EXPECT_EQ(101, code);
  EXPECT_EQ("an older report", Read(".ASC"));
  // There was no older .ANS, so finding one would mean that part of a failed set had been
  // published.
  EXPECT_FALSE(testing::PathExists(Base() + ".ANS"));
  for (const char* working : {".AN$", ".AS$", ".AV$", ".RI$"}) {
    EXPECT_FALSE(testing::PathExists(Base() + working)) << working;
  }
}

}  // namespace
}  // namespace tarvel
