// screen_test.cpp -- Tests of the framed screen, the plain log lines and the progress indicator.
#include "console/screen.h"

#include <gtest/gtest.h>

#include "test_support.h"

#include <string>
#include <vector>

namespace tarvel {
namespace {

// Exercises the framed screen, the plain log lines, warnings and the progress indicator through
// the public console calls. A test first picks a mode with SetupConsoleMode, usually handing over
// a string that collects the output, then draws or logs, and compares that string or the cells
// read back with ScreenRowText, ScreenAttributeAt and ProgressCells. The console state is shared
// by all calls, so the set-up must come first, and exact comparisons flush and clear the string
// before the call under test. Cells are read back as CP437 bytes, while the collected string holds
// what a terminal or log would receive.
ConsoleMode Plain(bool utf8 = false) {
  ConsoleMode mode;
  mode.Framed = false;
  mode.Utf8 = utf8;
  return mode;
}

// Utf8 keeps its default of true, so captured output holds UTF-8 sequences although ScreenRowText
// still returns single CP437 bytes.
ConsoleMode Framed(int rows = 25, bool colour = true) {
  ConsoleMode mode;
  mode.Framed = true;
  mode.Rows = rows;
  mode.Colour = colour;
  return mode;
}

/// Writes one area line the way the run driver and a lister do.
void AreaLine(int number, std::string_view name, const std::vector<std::string>& statuses) {
  LogText("Processing : ", kGreen);
  // Right-aligns the number in five places: 7 gets four spaces, 12345 none. Six digits would wrap
  // the unsigned count to a huge value and make std::string throw.
  LogText(std::string(5 - std::to_string(number).size(), ' ') + std::to_string(number) + " - ",
          kWhite);
  std::string padded(name);
  // Pads or cuts the name to 40 bytes, so the status mark lies 13 + 5 + 3 + 40 = 61 characters
  // into the line.
  padded.resize(40, ' ');
  // LogData rather than LogText, because a name may hold control bytes, as the CD-ROM case does.
  LogData(padded, kYellow);
  RememberLogPosition();
  for (const std::string& status : statuses) LogStatus(status, kLightGrey);
  LogNewLine();
}

TEST(DrawProgress, GrowsInWholeCellsAndNeverBack) {
  std::string out;
  SetupConsoleMode(Framed(), &out);
  // Declared after the captured string and therefore destroyed before it, while the string still
  // exists.
  tarvel::testing::ConsoleCaptureReset capture_reset_41;
  SetupProgressBox();
  struct Step {
    int Percent;
    int LastStep;
  };
  // An even percentage moves the indicator to half its value, 4 to step 2. The odd 3 leaves step 0
  // in place, and 49 after 50 must not take back step 25.
  const Step steps[] = {{0, 0}, {1, 0}, {3, 0}, {4, 2}, {50, 25}, {49, 25}, {100, 50}};
  for (const Step& step : steps) {
    DrawProgress(step.Percent);
    EXPECT_EQ(step.LastStep, ProgressLastStep()) << "at " << step.Percent << "%";
    std::string expected(51, '.');
    // The last step is itself a drawn cell, so step 0 means one '#' and step 50 fills all 51.
    for (int i = 0; i <= step.LastStep; ++i) expected[size_t(i)] = '#';
    EXPECT_EQ(expected, ProgressCells()) << "at " << step.Percent << "%";
    // Reached cells turn light grey on black; the rest keeps the box colour.
    EXPECT_EQ(0x07, ScreenAttributeAt(15 + step.LastStep, 24));
    // Cell 0 lies in column 15 and cell 50 in column 65; after the last step there is no undrawn
    // cell left to look at.
    if (step.LastStep < 50) {
      EXPECT_EQ(0x71, ScreenAttributeAt(16 + step.LastStep, 24));
    }
  }
}

TEST(DrawProgress, AtOnePercentDrawsNothingAtTwoTheFirstTwoCells) {
  // Plain mode draws no box but still tracks the cells, which must start out undrawn here whatever
  // an earlier test drew.
  SetupConsoleMode(Plain(), nullptr);
  DrawProgress(1);
  EXPECT_EQ(std::string(51, '.'), ProgressCells());
  DrawProgress(2);
  EXPECT_EQ("##" + std::string(49, '.'), ProgressCells());
}

TEST(SetupScreen, DrawsTitleBoxLogWindowAndProgressBox) {
  struct Layout {
    int Rows;
    const char* ScrollRegion;
  };
  // The scroll region runs from row 6, below the title box, to row R - 6: 19 of 25 rows, 44 of 50.
  for (Layout layout : {Layout{25, "\x1b[6;19r"}, Layout{50, "\x1b[6;44r"}}) {
    std::string out;
    SetupConsoleMode(Framed(layout.Rows), &out);
    tarvel::testing::ConsoleCaptureReset capture_reset_77;
    SetupScreen();
    SetupProgressBox();
    FlushConsole();
    int r = layout.Rows;
    EXPECT_NE(std::string::npos, out.find(layout.ScrollRegion)) << r;
    EXPECT_NE(std::string::npos, out.find("\x1b[?25l")) << r;
    EXPECT_EQ("\xD5" + std::string(78, '\xCD') + "\xB8", ScreenRowText(1));
    EXPECT_EQ("\xD4" + std::string(78, '\xCD') + "\xBE", ScreenRowText(4));
    std::string banner = "\xB3 Tarvel/2 2.00b8 - The ultimate Allfile/Newfile generator!";
    EXPECT_EQ(banner, ScreenRowText(2).substr(0, banner.size()));
    EXPECT_EQ(0x71, ScreenAttributeAt(40, 2));
    // The progress box is placed from the bottom up: its top edge is on row R - 4, which is 21 or
    // 46.
    EXPECT_EQ("\xD5" + std::string(78, '\xCD') + "\xB8", ScreenRowText(r - 4)) << r;
    EXPECT_EQ("\xB3 Totals    : 0 (0 New) Files", ScreenRowText(r - 3).substr(0, 29));
    EXPECT_EQ("0.0 (0.0 New) MB", ScreenRowText(r - 3).substr(49, 16));
    EXPECT_EQ("\xB3 Progress    0%  10%  20%", ScreenRowText(r - 2).substr(0, 26));
    EXPECT_EQ(0x70, ScreenAttributeAt(15, r - 2));
    // ScreenRowText is indexed from 0 but columns count from 1, so offset 14 is column 15, the 0%
    // mark. Marks stand five cells apart, and offset 64 below is the one for 100%.
    EXPECT_EQ("\xFE\xC4\xC4\xC4\xC4\xFE", ScreenRowText(r - 1).substr(14, 6));
    EXPECT_EQ("\xFE ", ScreenRowText(r - 1).substr(64, 2));
    EXPECT_EQ("\xB3", ScreenRowText(r - 1).substr(79));
  }
}

TEST(SetupScreen, ShowsCp437AsUtf8AndPcColoursAsSgr) {
  std::string out;
  SetupConsoleMode(Framed(), &out);
  tarvel::testing::ConsoleCaptureReset capture_reset_102;
  SetupScreen();
  // Blue on light grey, frame corner and double line in UTF-8.
  EXPECT_NE(std::string::npos, out.find("\x1b[0;34;47m\xE2\x95\x92\xE2\x95\x90"));
  LogText("Processing : ", kGreen);
  LogText("x", kYellow);
  LogNewLine();
  EXPECT_NE(std::string::npos, out.find("\x1b[0;32;40mProcessing : "));
  EXPECT_NE(std::string::npos, out.find("\x1b[0;93;40mx"));
  EXPECT_EQ(std::string::npos, out.find('\xCD'));  // no raw CP437 byte reaches the terminal
}

TEST(SetupScreen, WithoutColourKeepsTheFrameInReverseVideo) {
  std::string out;
  SetupConsoleMode(Framed(25, false), &out);
  tarvel::testing::ConsoleCaptureReset capture_reset_116;
  SetupScreen();
  SetupProgressBox();
  DrawProgress(10);
  LogText("Processing : ", kGreen);
  LogNewLine();
  RestoreConsole();
  EXPECT_NE(std::string::npos, out.find("\x1b[0;7m\xE2\x95\x92"));
  // These prefixes cover normal and bright foregrounds and the backgrounds. The bare ";4" would
  // also match a cursor move to column 4 or 40-49, so a layout change can trip this check.
  for (const char* colour : {"\x1b[0;3", "\x1b[0;9", ";4"}) {
    EXPECT_EQ(std::string::npos, out.find(colour)) << colour;
  }
}

TEST(LogWindow, ScrollsInsideItsRowsAndKeepsTheRememberedLine) {
  std::string out;
  SetupConsoleMode(Framed(), &out);
  tarvel::testing::ConsoleCaptureReset capture_reset_131;
  SetupScreen();
  for (int i = 1; i <= 13; ++i) AreaLine(i, "Area " + std::to_string(i), {"-- Skip --"});
  // Thirteen lines fill rows 6-18; the cursor waits on row 19, the last of the window.
  EXPECT_EQ("Processing :     1 - Area 1", ScreenRowText(6).substr(0, 27));
  EXPECT_EQ("Processing :    13 - Area 13", ScreenRowText(18).substr(0, 28));
  // The last status lacks its closing bracket on purpose of the check below: five characters
  // overwrite "( 50%)" and leave its ")" standing, which gives "(100%)".
  AreaLine(14, "Area 14", {"(  0%)", "( 50%)", "(100%"});
  EXPECT_EQ("Processing :     2 - Area 2", ScreenRowText(6).substr(0, 27));
  EXPECT_EQ("Processing :    14 - Area 14" + std::string(33, ' ') + "(100%)",
            ScreenRowText(18).substr(0, 67));
  EXPECT_EQ(std::string(80, ' '), ScreenRowText(19));
  EXPECT_EQ("\xD4", ScreenRowText(4).substr(0, 1));  // the title box does not scroll
}

TEST(LogWindow, PlainLinesCarryTheirStatusOnce) {
  std::string out;
  SetupConsoleMode(Plain(), &out);
  tarvel::testing::ConsoleCaptureReset capture_reset_147;
  AreaLine(1, "Utilities", {"(  0%)", "( 42%)", "(100%"});
  AreaLine(2, "CD-ROM \x1b[2J", {"-- No Path --"});
  AreaLine(12345, "Skipped", {"-- Skip --"});
  // None of the drawing calls from here to WriteAt may add a byte to plain output.
  SetupScreen();
  SetupProgressBox();
  DrawProgress(100);
  ShowTotals(1, 2, 3, 4);
  WriteAt(1, 1, 0x71, "drawn");
  RestoreConsole();
  std::string pad(31, ' ');
  // The escape byte becomes one '?', so the name keeps its width and the status its column.
  EXPECT_EQ("Processing :     1 - Utilities" + pad + "(100%)\n" +
                "Processing :     2 - CD-ROM ?[2J" + std::string(29, ' ') + "-- No Path --\n" +
                "Processing : 12345 - Skipped" + std::string(33, ' ') + "-- Skip --\n",
            out);
}

// Each status overwrites the one before it from the mark on: one of the same
// width replaces it, a longer one runs on, a shorter one leaves the rest.
TEST(LogWindow, PlainStatusesOverwriteFromTheMark) {
  struct Case {
    std::vector<std::string> Statuses;
    std::string Shown;
  } cases[] = {
      {{"(  1%)", "( 12%)", "(100%)"}, "(100%)"},
      {{"(  1%)", "-- Unreadable --", "( 99%)"}, "( 99%)eadable --"},
      {{"-- Skip --", "(  7%)"}, "(  7%)p --"},
      {{"( 5%)", "(  5%)", "( 50%)"}, "( 50%)"},
  };
  for (const Case& c : cases) {
    std::string out;
    SetupConsoleMode(Plain(), &out);
    tarvel::testing::ConsoleCaptureReset capture_reset;
    AreaLine(7, "Area", c.Statuses);
    RestoreConsole();
    EXPECT_EQ("Processing :     7 - Area" + std::string(36, ' ') + c.Shown + "\n", out) << c.Shown;
  }
}

// A status shows no control byte and no 127, whatever its length; CP437
// bytes above 127 are shown as they are.
TEST(LogWindow, PlainStatusesShowNoControlBytes) {
  struct Case {
    std::string Status;
    std::string Shown;
  } cases[] = {
      {"( 42%)", "( 42%)"},
      {"(\x7F%)", "(?%)"},
      {std::string("(\0%)", 4), "(?%)"},
      {"\x1F", "?"},
      {"\x80\xFF\xB0 ok", "\x80\xFF\xB0 ok"},
      {"12345678", "12345678"},
      {"ab\x01" "cd", "ab?cd"},
      {"\x01" "bcdefg", "?bcdefg"},
      {"abc", "abc"},
      {"1234567\x1B", "1234567?"},
      {"12345678\x01", "12345678?"},
      {"-- Unreadable #5 --\x7F", "-- Unreadable #5 --?"},
      {"\x20\x7E\x21", "\x20\x7E\x21"},
  };
  for (const Case& c : cases) {
    std::string out;
    // With Utf8 off, bytes above 127 come out untranslated and can be compared directly.
    SetupConsoleMode(Plain(), &out);
    tarvel::testing::ConsoleCaptureReset capture_reset;
    AreaLine(7, "Area", {c.Status});
    RestoreConsole();
    EXPECT_EQ("Processing :     7 - Area" + std::string(36, ' ') + c.Shown + "\n", out) << c.Shown;
  }
}

TEST(LogWarning, OneLineInTheLogAndOnTheErrorStreamEachCounted) {
  struct Case {
    const char* Name;
    ConsoleMode Mode;
    bool Quiet;
    std::string ExpectedLog;
  };
  // The area line has already ended, so the warning must follow it without an empty line between.
  const std::string area = "Processing :     1 - Utilities" + std::string(31, ' ') + "-- Unreadable #5 --\n";
  const std::string warning = "Warning : /bbs/FILES.BBS ?[2J cannot be read (#5)";
  const Case cases[] = {
      {"plain", Plain(), false, area + warning + "\nnext\n"},
      {"quiet", Plain(), true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    std::string out, err;
    ConsoleMode mode = c.Mode;
    mode.Quiet = c.Quiet;
    SetupConsoleMode(mode, &out, &err);
    tarvel::testing::ConsoleCaptureReset capture_reset;
    // The second pass also expects 0, although the first one counted a warning: the count must not
    // carry over between set-ups.
    EXPECT_EQ(0, WarningCount());
    AreaLine(1, "Utilities", {"-- Unreadable #5 --"});
    LogWarning("/bbs/FILES.BBS \x1b[2J cannot be read (#5)");
    LogText("next", kWhite);
    LogNewLine();
    RestoreConsole();
    EXPECT_EQ(c.ExpectedLog, out);
    // Quiet mode empties the log only; the error line, with its escape byte shown as '?', and the
    // count stay the same.
    EXPECT_EQ(warning + "\n", err);
    EXPECT_EQ(1, WarningCount());
    EXPECT_EQ(c.Quiet, QuietConsole());
  }
}

TEST(LogWarning, OnTheFramedScreenStandsOnALineOfItsOwn) {
  std::string out, err;
  SetupConsoleMode(Framed(), &out, &err);
  tarvel::testing::ConsoleCaptureReset capture_reset;
  SetupScreen();
  LogText("Processing : half a line", kGreen);
  // The log cursor stands in mid-line on row 6, so the warning has to break the line first and
  // starts on row 7.
  LogWarning("Drive D: is not mapped: set TARVEL_DRIVE_D to its directory");
  EXPECT_EQ("Processing : half a line", ScreenRowText(6).substr(0, 24));
  EXPECT_EQ("Warning : Drive D: is not mapped", ScreenRowText(7).substr(0, 32));
  EXPECT_EQ(MakeAttribute(kLightRed, kBlack), ScreenAttributeAt(1, 7));
  EXPECT_EQ("Warning : Drive D: is not mapped: set TARVEL_DRIVE_D to its directory\n", err);
}

TEST(LogWindow, PlainStatusAfterLineBreaksJoinsItsLine) {
  struct Case {
    const char* Name;
    bool MessageBetween;
    const char* Expected;
  };
  // Line breaks after the mark are held back until other text arrives. A status coming directly
  // still joins its line, and the two earlier breaks do not add to the two after it. Once
  // "warning" is written the marked line is gone, so "(done)" starts a line of its own.
  const Case cases[] = {
      {"status directly", false, "Reading setup file (T.CTL) ...(done)\n\nnext\n"},
      {"message between", true,
       "Reading setup file (T.CTL) ...\n\nwarning\n(done)\n\nnext\n"},
  };
  for (const Case& c : cases) {
    std::string out;
    SetupConsoleMode(Plain(), &out);
    tarvel::testing::ConsoleCaptureReset capture_reset_177;
    LogText("Reading setup file (T.CTL) ...");
    RememberLogPosition();
    LogNewLine();
    LogNewLine();
    if (c.MessageBetween) {
      LogText("warning");
      LogNewLine();
    }
    LogStatus("(done)", kLightGrey);
    LogNewLine();
    LogNewLine();
    LogText("next");
    // Ends the unfinished "next" line, which is where the last line break in the expected text
    // comes from.
    RestoreConsole();
    EXPECT_EQ(c.Expected, out) << c.Name;
  }
}

TEST(LogWindow, PlainLinesTranslateCp437OnlyForUtf8) {
  for (bool utf8 : {false, true}) {
    std::string out;
    SetupConsoleMode(Plain(utf8), &out);
    tarvel::testing::ConsoleCaptureReset capture_reset_198;
    LogText("\xFE Linux");
    LogNewLine();
    EXPECT_EQ(utf8 ? "\xE2\x96\xA0 Linux\n" : "\xFE Linux\n", out);
  }
}

TEST(HomeLogCursor, NextTextStartsAtTheTopOfTheLogWindow) {
  std::string out;
  SetupConsoleMode(Framed(), &out);
  tarvel::testing::ConsoleCaptureReset capture_reset_207;
  SetupScreen();
  for (int i = 1; i <= 20; ++i) AreaLine(i, "Area", {"-- Skip --"});
  FillRect(1, 5, 80, 20, 0x07, ' ');
  FlushConsole();
  // Drops everything drawn so far, so that the comparison sees just the bytes of HomeLogCursor,
  // which must arrive without a further flush.
  out.clear();
  HomeLogCursor();
  EXPECT_EQ("\x1b[6;1H", out);
  LogText("archiver output");
  EXPECT_EQ("archiver output", ScreenRowText(6).substr(0, 15));

  SetupConsoleMode(Plain(), &out);
  tarvel::testing::ConsoleCaptureReset capture_reset_218;
  // Cleared after the switch to plain mode, so only the partial line and the break that
  // HomeLogCursor adds are compared.
  out.clear();
  LogText("partial");
  HomeLogCursor();
  EXPECT_EQ("partial\n", out);
}

TEST(RestoreConsole, ResetsScrollRegionColoursAndCursor) {
  std::string out;
  SetupConsoleMode(Framed(50), &out);
  tarvel::testing::ConsoleCaptureReset capture_reset_227;
  SetupScreen();
  LogText("line");
  FlushConsole();
  out.clear();
  RestoreConsole();
  // Resetting the scroll region sends a terminal's cursor to the top-left corner, so the move must
  // come last. It goes to row 7, just below the text on row 6, where the shell can carry on.
  EXPECT_EQ("\x1b[r\x1b[0m\x1b[?25h\x1b[7;1H", out);
}

}  // namespace
}  // namespace tarvel
