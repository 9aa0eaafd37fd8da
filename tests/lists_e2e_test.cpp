// lists_e2e_test.cpp -- The real binary's allfiles and newfiles lists, byte for byte, from FILES.BBS areas on small BBS trees.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "areas/area_test_writers.h"
#include "bbs_tree.h"
#include "list_layouts.h"
#include "test_support.h"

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
using testing::Cont;
using testing::Entry;
using testing::kNow;
using testing::List;
using testing::Missing;
using testing::Shade;
using testing::Totals;
using testing::operator+;

/// An area part followed by the list end, for a list with one area.
Lines AreaAndEnd(const Lines& header, const Lines& entries, const Lines& tail, const std::string& end) {
  // The single empty string closes the area, and Totals adds the empty line in front of the list's
  // last line. With Totals as the tail too, the bytes after the entries are therefore: empty, area
  // totals, empty, empty, list totals. A list without any area must not go through here, because
  // it lacks the closing line.
  return header + entries + tail + Lines{""} + Totals(end);
}

/// A BBS tree: drive C: is the scratch directory, the areas come from a
/// FLSEARCH.CTL (or another area file), the lists go to C:\OUT; every run
/// happens at the tree's clock, Monday, 20 March 1995, noon.
struct ListsTree {
  // The expected headings carry 20 March 1995 at noon, but the clock is not set here, so these
  // tests depend on the moment BbsTree starts with. Both directories have to exist before a run:
  // BBS holds the area file and OUT receives the lists.
  ListsTree() {
    root.MakeDir("BBS");
    root.MakeDir("OUT");
  }

  /// Writes TARVEL.CTL and runs; the configuration names the BBS and the
  /// lists, then adds the given lines.
  testing::RunResult RunWith(const Lines& config, bool with_new_list = true) {
    // The common lines come first and the test's own lines are appended, so a test can override a
    // setting by repeating its keyword. NewDaysZeroAndAnEmptyList does this: its NEWDAYS 0 follows
    // the NEWDAYS 10 written here, and the later line decides.
    Lines ctl = {"BBS " + bbs, "BBSPATH C:\\BBS\\", "ALLFILE C:\\OUT\\ALLFILES"};
    // Leaving NEWFILE out is how a test asks for no newfiles list at all.
    // AreaHeadersAndTailsOfEveryType checks that none appears in that case.
    if (with_new_list) ctl.push_back("NEWFILE C:\\OUT\\NEWFILES");
    ctl.push_back("NEWDAYS 10");
    // The configuration is written anew for each run, so settings of one run do not leak into the
    // next one on the same tree. The files of the tree and the lists of the previous run do stay,
    // which is what the loops over several configurations build on.
    root.Config(ctl + config);
    return root.Run();
  }

  std::string Read(const std::string& path) { return root.Read(path); }
  // The configuration names the list without an extension. The program adds .LST, so the readers
  // have to ask for the full name.
  std::string AllList() { return Read("OUT/ALLFILES.LST"); }
  std::string NewList() { return Read("OUT/NEWFILES.LST"); }

  testing::BbsTree root;  // the announcement state stays in the tree
  // Must be changed before RunWith, which copies it into the BBS line. With MAXIMUS200 the areas
  // are taken from BBS/AREA.DAT, and the test has to write that file itself.
  std::string bbs = "FLSEARCH.CTL";
};

// Deriving from the tree as well lets a test body use root, bbs and RunWith directly. GoogleTest
// constructs a new fixture object for each test, so tests do not see each other's files, while
// several runs inside one test share a tree.
class ListsRun : public ::testing::Test, public ListsTree {};

// Covers the main path of a fixed-column list in one run: a text line, a new, an old and a missing
// file, wrapped descriptions and both continuation markers. GONE.ZIP is listed but not counted, so
// the sum is 123456 + 2000 + 5000 = 130456 bytes, or 0.1 MegaBytes, in 3 files.
TEST_F(ListsRun, FixedColumnAreaWithNewOldMissingAndLongEntries) {
  root.Write("BBS/FLSEARCH.CTL", testing::CrLf({"C:\\FILES\\UTILS 10 Utilities"}));
  root.File("FILES/UTILS/UTILS.ZIP", 123456, 1995, 3, 15);
  root.File("FILES/UTILS/OLD.ZIP", 2000, 1994, 1, 1);
  root.File("FILES/UTILS/LONG.ZIP", 5000, 1995, 3, 19, 8, 30);
  // A name takes columns 1 to 12 and its description starts in column 14. A line that begins with
  // a blank is text, unless its first other character is a continuation marker. The marker may
  // follow any of the indents used here, or stand in column one as on the last line.
  root.Write("FILES/UTILS/FILES.BBS",
              testing::CrLf({" --- Utilities of the month ---",
                             "UTILS.ZIP    Great tools for everyone",
                             "OLD.ZIP      An old file",
                             "GONE.ZIP     This one is gone",
                             "             +continued for gone",
                             "LONG.ZIP     A long description that certainly needs more than one line "
                             "to be shown in the list of all files",
                             " +Second part of the long text, which is also long enough to need a wrap here",
                             " +",
                             "|Pipe marker at column one"}));
  // LONGDESC takes a set of markers, here both + and |. MISSINGFILE asks for a separate report of
  // entries whose file is not on disk.
  testing::RunResult run = RunWith({"LONGDESC +|", "MISSINGFILE C:\\OUT\\MISSING.TXT"});
  ASSERT_EQ(0, run.Status) << run.Output;

  const std::string utils = "UTILS.ZIP     123456 15-Mar-1995* Great tools for everyone";
  // The description starts after 34 characters: 12 for the name, 8 for the size, a blank, 11 for
  // the date, and 2 for the mark. Lines break after a blank, which stays at the end of the line,
  // so "A long description that certainly needs more " takes 45 characters and ends in column 79.
  // Each continuation is wrapped by itself: "Second part" does not fill up the line holding
  // "files". A marker with nothing behind it still gives a line of 34 blanks.
  const Lines long_entry = {
      "LONG.ZIP        5000 19-Mar-1995* A long description that certainly needs more ",
      Chars(34) + "than one line to be shown in the list of all ",
      Chars(34) + "files",
      Chars(34) + "Second part of the long text, which is also ",
      Chars(34) + "long enough to need a wrap here",
      Chars(34),
      Chars(34) + "Pipe marker at column one"};
  const Lines all_entries = Lines{" --- Utilities of the month ---", utils,
                                  "OLD.ZIP         2000 01-Jan-1994  An old file",
                                  "GONE.ZIP    " + Chars(6) + "<MISSING>" + Chars(7) + "This one is gone",
                                  Chars(34) + "continued for gone"} +
                            long_entry;
  // The blanks around the name are given as numbers, so this expectation does not lean on the
  // centring done by Mid: 15 + 9 + 15 = 39.
  EXPECT_EQ(testing::CrLf(Heading(true) + AreaAndEnd(LayoutA("Utilities", 15, 15), all_entries,
                                                      Totals("3 Files, 0.1 MegaBytes"),
                                                      "3 Files, 0.1 MegaBytes")),
            AllList());
  // The newfiles list drops the text line, the old file and the missing file together with its
  // continuation, but keeps all continuation lines of a new entry. Its totals count new files
  // alone: 123456 + 5000 = 128456 bytes in 2 files.
  EXPECT_EQ(testing::CrLf(Heading(false) + AreaAndEnd(LayoutA("Utilities", 15, 15),
                                                       Lines{utils} + long_entry,
                                                       Totals("2 Files, 0.1 MegaBytes"),
                                                       "2 Files, 0.1 MegaBytes")),
            NewList());
  // The report gives the full DOS path and the area's number and name. The missing entry's
  // continuation line does not show up in it.
  EXPECT_EQ(testing::CrLf({"C:\\FILES\\UTILS\\GONE.ZIP     (Area #1 : Utilities)"}),
            Read("OUT/MISSING.TXT"));
  EXPECT_NE(std::string::npos, run.Output.find("(100%)")) << run.Output;
  // The list is written under a temporary name during the run. Once the run has succeeded, that
  // name must be gone and only the .LST file may remain.
  EXPECT_FALSE(testing::PathExists(root / "OUT/ALLFILES.A$$"));
}

// In a Maximus area the name ends at the first blank instead of filling 12 columns, and a line
// starting with a dash is a comment that is copied as it stands. A found file is listed in the
// spelling it has on disk (Utils.Zip), whereas a missing one has only its FILES.BBS name, shown in
// upper case.
TEST_F(ListsRun, MaximusListTakesNamesAsStoredAndDropsFlags) {
  testing::MaximusArea area;
  area.ShortName = "MAX";
  area.Path = "C:\\FILES\\MAX";
  area.Name = "Maximus files";
  area.Level = 20;
  // The record length passed here goes together with the MAXIMUS200 setting below, so change the
  // two as a pair.
  root.Write("BBS/AREA.DAT", testing::AreaDatRecord(area, 828));
  root.File("FILES/MAX/Utils.Zip", 10, 1995, 1, 1);
  root.File("FILES/MAX/README.TXT", 20, 1995, 1, 1);
  root.File("FILES/MAX/ZIPPED.ZIP", 30, 1995, 1, 1);
  // Flags such as /b and /t between the name and the description are dropped, whether there is one
  // or several and in either letter case.
  root.Write("FILES/MAX/FILES.BBS", testing::CrLf({"-This is a Maximus comment",
                                                    "utils.zip /b Great tools",
                                                    "readme.txt   Read me first",
                                                    "nope.zip Not there",
                                                    "zipped.zip /B /t Both flags",
                                                    "-- dashes"}));
  bbs = "MAXIMUS200";
  testing::RunResult run = RunWith({});
  ASSERT_EQ(0, run.Status) << run.Output;
  const Lines entries = {"-This is a Maximus comment",
                         "Utils.Zip         10 01-Jan-1995  Great tools",
                         "README.TXT        20 01-Jan-1995  Read me first",
                         "NOPE.ZIP    " + Chars(6) + "<MISSING>" + Chars(7) + "Not there",
                         "ZIPPED.ZIP        30 01-Jan-1995  Both flags",
                         "-- dashes"};
  EXPECT_EQ(testing::CrLf(Heading(true) + AreaAndEnd(LayoutA("Maximus files", 13, 13), entries,
                                                      Totals("3 Files, 0.0 MegaBytes"),
                                                      "3 Files, 0.0 MegaBytes")),
            AllList());
  // No new file: the newfiles list has only its heading and its end.
  EXPECT_EQ(testing::CrLf(Heading(false) + Totals("0 Files, 0.0 MegaBytes")), NewList());
}

TEST_F(ListsRun, CdRomAreaReadsSizeAndDateFromTheLine) {
  root.Write("BBS/FLSEARCH.CTL", testing::CrLf({"C:\\CDROM 10 Disc one"}));
  root.Write("CDROM/FILES.BBS", testing::CrLf({"UTILS.ZIP    1,234,567 03-05-95 Tools",
                                                "NEWER.ZIP    2000 03-18-95 Recent stuff",
                                                "DISC2.ZIP    300 12-31-04   Year two thousand four"}));
  testing::RunResult run = RunWith({"INCLCDROM 1"});
  ASSERT_EQ(0, run.Status) << run.Output;
  // Nothing of it is on disk, yet every entry counts as found; a two-digit
  // year below 80 is 20xx (so the last one lies in the future and is new).
  const std::string utils = "UTILS.ZIP    1234567 05-Mar-1995  Tools";
  // Commas in a size are dropped, so the three entries add up to 1234567 + 2000 + 300 = 1236867
  // bytes, shown as 1.2 MegaBytes. The two new ones have 2300 bytes, which rounds to 0.0.
  const std::string newer = "NEWER.ZIP       2000 18-Mar-1995* Recent stuff";
  const std::string disc2 = "DISC2.ZIP        300 31-Dec-2004* Year two thousand four";
  EXPECT_EQ(testing::CrLf(Heading(true) + AreaAndEnd(LayoutA("Disc one", 15, 16), {utils, newer, disc2},
                                                      Totals("3 Files, 1.2 MegaBytes"),
                                                      "3 Files, 1.2 MegaBytes")),
            AllList());
  EXPECT_EQ(testing::CrLf(Heading(false) + AreaAndEnd(LayoutA("Disc one", 15, 16), {newer, disc2},
                                                       Totals("2 Files, 0.0 MegaBytes"),
                                                       "2 Files, 0.0 MegaBytes")),
            NewList());
}

// Combines the two readings of a line: the Maximus rule ends the name at its blank, so the size
// may follow directly, and the CD-ROM rule then takes size and date. Flags after the date are
// dropped as well. NOTATION B makes the sum exact: 1234567 + 2000 = 1236567.
TEST_F(ListsRun, MaximusCdRomLineEndsTheNameAtItsBlank) {
  testing::MaximusArea area;
  area.ShortName = "CD";
  area.Path = "C:\\CDROM";
  area.Name = "Maximus disc";
  root.Write("BBS/AREA.DAT", testing::AreaDatRecord(area, 828));
  root.MakeDir("CDROM");
  root.Write("CDROM/FILES.BBS", testing::CrLf({"utils.zip 1,234,567 03-05-95 Tools",
                                                "PADDED.ZIP   2000 03-18-95 /b Padded name"}));
  bbs = "MAXIMUS200";
  testing::RunResult run = RunWith({"INCLCDROM 1", "NOTATION B"}, false);
  ASSERT_EQ(0, run.Status) << run.Output;
  const Lines entries = {"UTILS.ZIP    1234567 05-Mar-1995  Tools",
                         "PADDED.ZIP      2000 18-Mar-1995  Padded name"};
  EXPECT_EQ(testing::CrLf(Heading(true) + AreaAndEnd(LayoutA("Maximus disc", 13, 14), entries,
                                                      Totals("2 Files, 1236567 Bytes"),
                                                      "2 Files, 1236567 Bytes")),
            AllList());
}

/// One area of one 1536-byte file, listed with NOTATION K.
class OneFileArea : public ListsRun {
 protected:
  // Runs before each test of the fixture, so a test may replace ONE.ZIP, as NotationOfTheTotals
  // does. The size of 1536 bytes is one and a half kilobytes, which tells apart outputs with a
  // decimal (1.5) from those that drop the fraction (1).
  void SetUp() override {
    ListsRun::SetUp();
    root.Write("BBS/FLSEARCH.CTL", testing::CrLf({"C:\\FILES\\UTILS 10 Utilities"}));
    root.File("FILES/UTILS/ONE.ZIP", 1536, 1995, 1, 1);
    root.Write("FILES/UTILS/FILES.BBS", testing::CrLf({"ONE.ZIP      The only file"}));
  }
  const std::string entry_ = "ONE.ZIP         1536 01-Jan-1995  The only file";
};

// Runs one small area through the configurations that choose what stands above and below the
// entries. Only header and tail differ between the cases; the entry and the list end stay the
// same, so a mismatch points at the area frame.
TEST_F(OneFileArea, AreaHeadersAndTailsOfEveryType) {
  // Exercises the macro forms. L pads on the left, R on the right and C on both sides up to the
  // given width, with blanks unless a fill character follows the comma: @(C15,-)NAME turns the 9
  // characters of Utilities into ---Utilities---. Macro names work in either case, and NAME
  // without its @ is plain text.
  root.Write("TPL/AREAHDR.TPL", testing::CrLf({"Area @AREANUM: @NAME (level @sec)",
                                                "[@(C15,-)NAME][@(L5)AREAFILE][@(R6,*)areasize][@(L3)TOTFILE]",
                                                "NAME and UtilitiesLESS stay"}));
  // The two sizes are printed differently: @AREASIZE is a whole number with the fraction dropped
  // and @TOTSIZE has one decimal, so 1536 bytes give 1 and 1.5 under NOTATION K.
  root.Write("TPL/AREATAIL.TPL", testing::CrLf({"@AREAFILE file(s), @AREASIZE KB, run total @TOTSIZE KB"}));
  // Per-area files are found by the area number in their name: HDR1.ASC and TAI1.ASC belong to
  // area 1.
  root.Write("HDRS/HDR1.ASC", testing::CrLf({"Per-area header of @NAME"}));
  root.Write("TAILS/TAI1.ASC", testing::CrLf({"Per-area tail: @AREAFILE"}));
  const Lines layout_a = LayoutA("Utilities", 15, 15);
  const Lines totals = Totals("1 Files, 1.5 kiloBytes");
  // Written out character by character instead of through LayoutB, which also checks the helper's
  // arithmetic. The name field has 38 columns: 14 blanks, the 9 characters of Utilities and 15
  // blanks, the odd blank going to the right.
  const Lines layout_b = {
      "\xD5" + Chars(18, '\xCD') + "\xD1" + Chars(38, '\xCD') + "\xD1" + Chars(19, '\xCD') + "\xB8",
      "\xB3" + Chars(4) + Chars(3, '\xB0') + Chars(3, '\xB1') + Chars(3, '\xB2') + Chars(3, '\xDB') + "  \xB3" + Chars(14) +
          "Utilities" + Chars(15) + "\xB3  " + Chars(3, '\xDB') + Chars(3, '\xB2') + Chars(3, '\xB1') + Chars(3, '\xB0') +
          Chars(5) + "\xB3",
      "\xC6" + Chars(11, '\xCD') + "\xD1" + Chars(6, '\xCD') + "\xCF\xD1" + Chars(10, '\xCD') + "\xD1" +
          Chars(26, '\xCD') + "\xCF" + Chars(19, '\xCD') + "\xB5",
      "\xB3 File Name \xB3  Size \xB3  Date    \xB3  Description" + Chars(33) + "\xB3",
      "\xD4" + Chars(11, '\xCD') + "\xCF" + Chars(7, '\xCD') + "\xCF" + Chars(10, '\xCD') + "\xCF" + Chars(46, '\xCD') +
          "\xBE",
      ""};
  const Lines layout_d = {"", "\xD5" + Chars(77, '\xCD') + "\xB8",
                          "\xB3" + Chars(22) + "Utilities contains 1kB in 1 files" + Chars(22) + "\xB3",
                          "\xD4" + Chars(77, '\xCD') + "\xBE"};
  // This layout shows the area's size and file count in its header, above the entries they
  // describe, so it has no tail. The 48-column name field splits as 19 + 9 + 20, and the 31-column
  // field of the counts as 6 + 19 + 6.
  const Lines layout_c = {
      "\xD5" + Chars(7, '\xCD') + "\xD1" + Chars(69, '\xCD') + "\xB8",
      "\xB3 #1    \xB3" + Chars(19) + "Utilities" + Chars(20) + "Access Level : 10    \xB3",
      "\xC3" + Chars(7, '\xC4') + "\xC1" + Chars(14, '\xC4') + "\xC2" + Chars(31, '\xC4') + "\xC2" + Chars(22, '\xC4') +
          "\xB4",
      "\xB3 " + Chars(5, '\xB0') + Chars(5, '\xB1') + Chars(5, '\xB2') + Chars(5, '\xDB') + " \xB3" + Chars(6) +
          "1 KBytes in 1 Files" + Chars(6) + "\xB3 " + Chars(5, '\xDB') + Chars(5, '\xB2') + Chars(5, '\xB1') +
          Chars(5, '\xB0') + " \xB3",
      "\xD4" + Chars(22, '\xCD') + "\xCF" + Chars(31, '\xCD') + "\xCF" + Chars(22, '\xCD') + "\xBE", ""};
  const Lines templates = {"ALLAREA C:\\TPL\\AREAHDR.TPL", "ALLAREATAIL C:\\TPL\\AREATAIL.TPL"};
  // The cases pin down which setting wins. With type 1 the default layout appears although the
  // switches and templates are given too. Types 2 and 3 bring their own frames, and type 4 has
  // neither header nor tail. In the last case the per-area files replace the general templates,
  // which are configured as well.
  struct Case {
    Lines config;
    Lines header, tail;
  } cases[] = {
      {{}, layout_a, totals},
      {{"EXCLDEFAULTAREAHDR", "NOAREATOTALS"}, {}, {}},
      {Lines{"TYPEOFAREAHEADER 1", "EXCLDEFAULTAREAHDR", "NOAREATOTALS"} + templates, layout_a, totals},
      {{"TYPEOFAREAHEADER 2"}, layout_b, layout_d},
      {{"TYPEOFAREAHEADER 3"}, layout_c, {}},
      {{"TYPEOFAREAHEADER 4"}, {}, {}},
      {templates,
       {"Area 1: Utilities (level 10)", "[---Utilities---][    1][1*****][  1]", "NAME and UtilitiesLESS stay"},
       {"1 file(s), 1 KB, run total 1.5 KB"}},
      {templates + Lines{"ALLAREAHDRPATH C:\\HDRS\\", "ALLAREATAILPATH C:\\TAILS\\"},
       {"Per-area header of Utilities"},
       {"Per-area tail: 1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::CrLf(c.config));
    testing::RunResult run = RunWith(Lines{"NOTATION K"} + c.config, false);
    ASSERT_EQ(0, run.Status) << run.Output;
    EXPECT_EQ(testing::CrLf(Heading(true) + AreaAndEnd(c.header, {entry_}, c.tail, "1 Files, 1.5 kiloBytes")),
              AllList());
    // RunWith was told to leave NEWFILE out, so a newfiles list would mean that the program
    // creates one unasked.
    EXPECT_FALSE(testing::PathExists(root / "OUT/NEWFILES.LST"));
  }
}

TEST_F(OneFileArea, NotationOfTheTotals) {
  // Replaces the file made by SetUp. Writing it gives it a fresh modification time, so the date
  // has to be set again afterwards or the listed date would be that of the test run.
  root.Write("FILES/UTILS/ONE.ZIP", std::string(123456, 'x'));
  testing::SetFileTime(root / "FILES/UTILS/ONE.ZIP", 1995, 1, 1);
  // The same 123456 bytes in three units: 123456 / 1024 = 120.56, shown as 120.6, and 123456 /
  // 1048576 = 0.118, shown as 0.1. The spelled-out Kilo is accepted like the single letter.
  struct Case {
    const char* notation;
    const char* totals;
  } cases[] = {
      {"NOTATION B", "1 Files, 123456 Bytes"},
      {"NOTATION Kilo", "1 Files, 120.6 kiloBytes"},
      {"NOTATION M", "1 Files, 0.1 MegaBytes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.notation);
    ASSERT_EQ(0, RunWith({c.notation}, false).Status);
    EXPECT_EQ(testing::CrLf(Heading(true) +
                            AreaAndEnd(LayoutA("Utilities", 15, 15),
                                       {"ONE.ZIP       123456 01-Jan-1995  The only file"},
                                       Totals(c.totals), c.totals)),
              AllList());
  }
}

// KILLMISS removes a missing entry together with its continuation lines. KILLTEXT removes text
// lines and empty lines, but not the continuation of a missing entry that is still listed. All
// four combinations run on the same tree.
TEST_F(ListsRun, KillMissAndKillText) {
  root.Write("BBS/FLSEARCH.CTL", testing::CrLf({"C:\\FILES\\UTILS 10 Utilities"}));
  root.File("FILES/UTILS/ONE.ZIP", 100, 1995, 1, 1);
  root.Write("FILES/UTILS/FILES.BBS", testing::CrLf({" A text line", "ONE.ZIP      Found one",
                                                      "GONE.ZIP     Missing one", " +more about gone",
                                                      "", "ONE.ZIP      Listed twice"}));
  const std::string text = " A text line";
  const std::string one = "ONE.ZIP          100 01-Jan-1995  Found one";
  const std::string gone = "GONE.ZIP    " + Chars(6) + "<MISSING>" + Chars(7) + "Missing one";
  const std::string more = Chars(34) + "more about gone";
  const std::string twice = "ONE.ZIP          100 01-Jan-1995  Listed twice";
  struct Case {
    Lines config;
    Lines entries;
  } cases[] = {
      {{}, {text, one, gone, more, "", twice}},
      {{"KILLMISS"}, {text, one, "", twice}},
      {{"KILLTEXT"}, {one, gone, more, twice}},
      {{"KILLTEXT", "KILLMISS"}, {one, twice}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::CrLf(c.config));
    ASSERT_EQ(0, RunWith(Lines{"LONGDESC +", "NOTATION B"} + c.config, false).Status);
    // The missing file never counts; the one listed twice counts twice.
    EXPECT_EQ(testing::CrLf(Heading(true) + AreaAndEnd(LayoutA("Utilities", 15, 15), c.entries,
                                                        Totals("2 Files, 200 Bytes"), "2 Files, 200 Bytes")),
              AllList());
  }
}

// The counter is the number between the two marker characters at the start of a description.
// Adding rewrites it to the configured length or inserts a zero counter where there is none;
// stripping takes it out. Missing files are treated like found ones.
TEST_F(ListsRun, DownloadCounterAddedStrippedAndBoxed) {
  root.Write("BBS/FLSEARCH.CTL", testing::CrLf({"C:\\FILES\\UTILS 10 Utilities"}));
  root.File("FILES/UTILS/ONE.ZIP", 100, 1995, 1, 1);
  root.File("FILES/UTILS/TWO.ZIP", 100, 1995, 1, 1);
  root.File("FILES/UTILS/BOX.ZIP", 100, 1995, 1, 1);
  root.Write("FILES/UTILS/FILES.BBS",
              testing::CrLf({"ONE.ZIP      [ 12] Great tools", "TWO.ZIP      No counter here",
                             "BOX.ZIP      [7] \xDA\xC4\xC4 boxed top", " +\xB3 boxed side",
                             "GONE.ZIP     [1234] Gone but counted"}));
  const std::string one = "ONE.ZIP          100 01-Jan-1995  ";
  const std::string two = "TWO.ZIP          100 01-Jan-1995  ";
  const std::string box = "BOX.ZIP          100 01-Jan-1995  ";
  const std::string gone = "GONE.ZIP    " + Chars(6) + "<MISSING>" + Chars(7);
  // The length is a minimum: 12 becomes 012, while 1234 keeps all its digits. BOXCHAR holds the
  // characters that mark a description as boxed when it starts with one of them.
  const Lines counters = {"BEGDWNLDCOUNTER [", "ENDDWNLDCOUNTER ]", "LENGTHDWNLDCOUNTER 3", "BOXCHAR \xDA\xB3",
                          "LONGDESC +"};
  const Lines stripped = {one + "Great tools", two + "No counter here", box + "\xDA\xC4\xC4 boxed top",
                          Chars(34) + "\xB3 boxed side", gone + "Gone but counted"};
  // When a counter stands before a boxed description, its continuation lines move right by the
  // counter's width, or the frame would no longer line up. Here that is 6: two markers, three
  // digits and a blank. Stripped counters take no room, so the extra indent disappears with them.
  struct Case {
    Lines config;
    Lines entries;
  } cases[] = {
      {{"ADDDWNLDCOUNTER"},
       {one + "[012] Great tools", two + "[000] No counter here", box + "[007] \xDA\xC4\xC4 boxed top",
        Chars(34) + Chars(6) + "\xB3 boxed side", gone + "[1234] Gone but counted"}},
      {{"ADDDWNLDCOUNTER", "FILLSPACEDWNLDCOUNTER"},
       {one + "[ 12] Great tools", two + "[  0] No counter here", box + "[  7] \xDA\xC4\xC4 boxed top",
        Chars(34) + Chars(6) + "\xB3 boxed side", gone + "[1234] Gone but counted"}},
      {{"STRIPDWNLDCOUNTER"}, stripped},
      {{"ADDDWNLDCOUNTER", "STRIPDWNLDCOUNTER"}, stripped},  // stripping wins
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::CrLf(c.config));
    ASSERT_EQ(0, RunWith(Lines{"NOTATION B"} + counters + c.config, false).Status);
    EXPECT_EQ(testing::CrLf(Heading(true) + AreaAndEnd(LayoutA("Utilities", 15, 15), c.entries,
                                                        Totals("3 Files, 300 Bytes"), "3 Files, 300 Bytes")),
              AllList());
  }
}

// An area whose file list cannot be read must not stop the run or inherit counts from the area
// before it. Layout C makes this visible, since its header prints each area's own numbers: 2
// KBytes in 1 file for the first, zeros for the second.
TEST_F(ListsRun, UnreadableListGivesAnAreaOfItsOwnZeroTotals) {
  root.Write("BBS/FLSEARCH.CTL",
             testing::CrLf({"C:\\FILES\\FULL 10 Full area", "C:\\FILES\\LOCKED 10 Locked area"}));
  root.File("FILES/FULL/ONE.ZIP", 2048, 1995, 1, 1);
  root.Write("FILES/FULL/FILES.BBS", testing::CrLf({"ONE.ZIP      The file"}));
  root.File("FILES/LOCKED/TWO.ZIP", 4096, 1995, 1, 1);
  // It exists, so the area is listed, but it cannot be opened as a file.
  root.MakeDir("FILES/LOCKED/FILES.BBS");
  testing::RunResult run = RunWith({"TYPEOFAREAHEADER 3"}, false);
  ASSERT_EQ(0, run.Status) << run.Output;
  const std::string all = AllList();
  // The byte \xB3 and the six blanks on both sides tie the match to the full 31-column field of
  // the header, so a number elsewhere in the list cannot satisfy it.
  EXPECT_NE(std::string::npos, all.find("\xB3" + Chars(6) + "2 KBytes in 1 Files" + Chars(6) + "\xB3")) << all;
  EXPECT_NE(std::string::npos, all.find("\xB3" + Chars(6) + "0 KBytes in 0 Files" + Chars(6) + "\xB3")) << all;
  EXPECT_EQ(std::string::npos, all.find("TWO.ZIP"));
  // The locked area ends with its header's empty line and the area's closing
  // one (no area tail: no line was read), then the list end.
  const std::string end = "\xBE\r\n\r\n\r\n\r\n1 Files, 0.0 MegaBytes\r\n";
  // The last occurrence has to start exactly the length of this text before the end, which means
  // that nothing follows it in the list.
  EXPECT_EQ(all.size() - end.size(), all.rfind(end)) << all;
}

// In a fixed-column area the listed name is the one from FILES.BBS with FILENAMECASE applied, not
// the name on disk. A leading dash has no special meaning here: it is part of a name, and that
// file is missing.
TEST_F(ListsRun, NameCaseLeadingBlanksAndFixedColumns) {
  root.Write("BBS/FLSEARCH.CTL", testing::CrLf({"C:\\FILES\\UTILS 10 Utilities"}));
  root.File("FILES/UTILS/UTILS.ZIP", 100, 1995, 1, 1);
  root.File("FILES/UTILS/README.TXT", 200, 1995, 1, 1);
  // Three entries name UTILS.ZIP, and the wildcard finds README.TXT, whose size and date it shows
  // under the pattern itself. This gives 4 files and 3 * 100 + 200 = 500 bytes. The X stands in
  // column 13, which belongs neither to the name nor to the description.
  root.Write("FILES/UTILS/FILES.BBS",
             testing::CrLf({"utils.zip       three blanks", "UTILS.ZIP", "UTILS.ZIP   Xcolumn 13 is skipped",
                            "read*.txt    Wildcard", "-utils.zip   A dash starts an entry here"}));
  struct Case {
    Lines config;
    std::string name, pattern, dash, blanks;
  } cases[] = {
      {{}, "UTILS.ZIP   ", "READ*.TXT   ", "-UTILS.ZIP  ", "   "},
      {{"FILENAMECASE 1"}, "utils.zip   ", "read*.txt   ", "-utils.zip  ", "   "},
      {{"FILENAMECASE 2", "STRIPLEADING"}, "Utils.Zip   ", "Read*.Txt   ", "-Utils.Zip  ", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::CrLf(c.config));
    ASSERT_EQ(0, RunWith(Lines{"NOTATION B"} + c.config, false).Status);
    const std::string columns = "     100 01-Jan-1995  ";
    const Lines entries = {c.name + columns + c.blanks + "three blanks", c.name + columns,
                           c.name + columns + "column 13 is skipped",
                           c.pattern + "     200 01-Jan-1995  Wildcard",
                           c.dash + Chars(6) + "<MISSING>" + Chars(7) + "A dash starts an entry here"};
    EXPECT_EQ(testing::CrLf(Heading(true) + AreaAndEnd(LayoutA("Utilities", 15, 15), entries,
                                                        Totals("4 Files, 500 Bytes"), "4 Files, 500 Bytes")),
              AllList());
  }
}

// EXCLAREA hides an area from the lists without keeping it from being processed. So the area
// totals say 1 file and 100 bytes while both list ends say 2 files and 300 bytes, and the
// announcement still carries the hidden area's new file.
TEST_F(ListsRun, AreaLeftOutOfTheListsIsStillAnnouncedAndCounted) {
  root.Write("BBS/FLSEARCH.CTL",
             testing::CrLf({"C:\\FILES\\LISTED 10 Listed area", "C:\\FILES\\HIDDEN 10 Hidden area"}));
  root.MakeDir("PKT");
  root.File("FILES/LISTED/ONE.ZIP", 100, 1995, 3, 19);
  root.Write("FILES/LISTED/FILES.BBS", testing::CrLf({"ONE.ZIP      Listed file"}));
  root.File("FILES/HIDDEN/TWO.ZIP", 200, 1995, 3, 19);
  root.Write("FILES/HIDDEN/FILES.BBS", testing::CrLf({"TWO.ZIP      Hidden file", " +more", " A text line"}));
  testing::RunResult run = RunWith({"EXCLAREA 2", "LONGDESC +", "NOTATION B", "PKTPATH C:\\PKT\\",
                                    "FROMADDR 2:280/1", "TOADDR 2:280/2", "AREATAG FILES"});
  ASSERT_EQ(0, run.Status) << run.Output;
  // Nothing of the hidden area reaches a list, yet its file counts in the
  // run totals that end both lists.
  const Lines listed = {"ONE.ZIP          100 19-Mar-1995* Listed file"};
  for (bool all : {true, false}) {
    SCOPED_TRACE(all);
    EXPECT_EQ(testing::CrLf(Heading(all) + AreaAndEnd(LayoutA("Listed area", 14, 14), listed,
                                                       Totals("1 Files, 100 Bytes"), "2 Files, 300 Bytes")),
              all ? AllList() : NewList());
  }
  // The packet's file name is not fixed by the configuration, so it is looked up by its extension.
  // If none was written, the text stays empty and the check below fails.
  std::string packet;
  for (const auto& entry : fs::directory_iterator(root.Path() / "PKT")) {
    if (entry.path().extension() == ".PKT") packet = testing::ReadFileBytes(entry.path());
  }
  // Announced lines are a blank, the name in 12 columns, the size right-aligned in 8, a blank and
  // the description; hence the continuation indent of 1 + 12 + 8 + 1 = 22. Lines end in a bare
  // carriage return. The dashes right after "more" show that the area's text line is not
  // announced.
  EXPECT_NE(std::string::npos, packet.find("Hidden area\r" + Chars(66, '-') + "\r TWO.ZIP" + Chars(10) + "200 Hidden file\r" +
                                           Chars(22) + "more\r" + Chars(66, '-') + "\r"))
      << packet;
}

TEST_F(ListsRun, NewDaysZeroAndAnEmptyList) {
  root.Write("BBS/FLSEARCH.CTL",
             testing::CrLf({"C:\\FILES\\DAYS 10 Day old", "C:\\FILES\\EMPTY 10 Empty area"}));
  // The clock says 20 March 1995, 12:00:00; dates on disk have 2-second steps.
  root.File("FILES/DAYS/INSIDE.ZIP", 10, 1995, 3, 19, 12, 0, 2);
  // Exactly 24 hours old is no longer new with NEWDAYS 0, whereas two seconds younger still is. A
  // date in the future counts as new.
  root.File("FILES/DAYS/OUTSIDE.ZIP", 20, 1995, 3, 19, 12, 0, 0);
  root.File("FILES/DAYS/FUTURE.ZIP", 30, 1995, 3, 22);
  root.Write("FILES/DAYS/FILES.BBS",
             testing::CrLf({"INSIDE.ZIP   86398 s old", "OUTSIDE.ZIP  86400 s old", "FUTURE.ZIP   Dated ahead"}));
  // The list exists but holds no line. Such an area keeps its header in the allfiles list and is
  // absent from the newfiles list, and the other area's totals still make up the list end.
  root.Write("FILES/EMPTY/FILES.BBS", "");
  ASSERT_EQ(0, RunWith({"NEWDAYS 0", "NOTATION B"}).Status);
  const std::string inside = "INSIDE.ZIP        10 19-Mar-1995* 86398 s old";
  const std::string future = "FUTURE.ZIP        30 22-Mar-1995* Dated ahead";
  // The empty list gets its area header and the closing empty line, no tail.
  EXPECT_EQ(testing::CrLf(Heading(true) + LayoutA("Day old", 16, 16) +
                          Lines{inside, "OUTSIDE.ZIP       20 19-Mar-1995  86400 s old", future} +
                          Totals("3 Files, 60 Bytes") + Lines{""} + LayoutA("Empty area", 14, 15) + Lines{""} +
                          Totals("3 Files, 60 Bytes")),
            AllList());
  EXPECT_EQ(testing::CrLf(Heading(false) + AreaAndEnd(LayoutA("Day old", 16, 16), {inside, future},
                                                       Totals("2 Files, 40 Bytes"), "2 Files, 40 Bytes")),
            NewList());
}

/// A tree of one area whose files are dated around the announce-since
/// moment; each run gets its own tree, since the announcement state of a
/// configuration moves that moment on.
std::string AnnouncementPacket(const std::string& message_size) {
  // A local tree, so that the state written by one call is gone before the next begins. Otherwise
  // the second call would start from a later moment and find nothing to announce.
  ListsTree tree;
  tree.root.Write("BBS/FLSEARCH.CTL", testing::CrLf({"C:\\FILES\\UTILS 10 Utilities"}));
  tree.root.MakeDir("PKT");
  // DEFAULTNEWDAYS 14: files dated from 6 March 1995, 12:00:00 on are announced.
  tree.root.File("FILES/UTILS/EXACT.ZIP", 100, 1995, 3, 6, 12, 0, 0);
  // Two seconds before the moment, the smallest step of a DOS file time, and already too early.
  // EXACT.ZIP lies on the moment itself and is included.
  tree.root.File("FILES/UTILS/EARLY.ZIP", 200, 1995, 3, 6, 11, 59, 58);
  tree.root.File("FILES/UTILS/LATER.ZIP", 300, 1995, 3, 19);
  tree.root.Write("FILES/UTILS/FILES.BBS",
                  testing::CrLf({"EXACT.ZIP    Exactly on time", " +continued", "EARLY.ZIP    Two seconds early",
                                 " +not announced", "LATER.ZIP    Later on"}));
  // message_size is a complete configuration line, such as MAXMESSAGESIZE 0, and not just the
  // number.
  testing::RunResult run = tree.RunWith({"LONGDESC +", "PKTPATH C:\\PKT\\", "FROMADDR 2:280/1", "TOADDR 2:280/2",
                                     "AREATAG FILES", "DEFAULTNEWDAYS 14", message_size},
                                    false);
  // GoogleTest's ASSERT macros return from the function without a value, so they cannot be used in
  // one that returns a string. A failed run is recorded here, and the caller then fails on the
  // text it misses.
  EXPECT_EQ(0, run.Status) << run.Output;
  std::string packet;
  for (const auto& entry : fs::directory_iterator(tree.root.Path() / "PKT")) {
    if (entry.path().extension() == ".PKT") packet = testing::ReadFileBytes(entry.path());
  }
  return packet;
}

// Checks the exact text of an announcement twice, first in one message and then split as often as
// possible. EARLY.ZIP and its continuation must not appear, and the footer counts announced files
// only: 100 + 300 = 400 bytes in 2 files.
TEST(ListsAnnouncement, EntriesFromTheSinceMomentOn) {
  const std::string dashes = Chars(66, '-') + "\r";
  const std::string exact = " EXACT.ZIP        100 Exactly on time\r" + Chars(22) + "continued\r";
  const std::string later = " LATER.ZIP        300 Later on\r";
  // The 18 blanks put the sum under the sizes: like them, it ends in column 21 (a blank, 12 for
  // the name, 8 for the size).
  const std::string footer = dashes + Chars(18) + "400 Bytes in 2 File(s)\r\r";
  const std::string split = "[Continued in next message]\r--- Tarvel 2.00b8\r";

  std::string packet = AnnouncementPacket("MAXMESSAGESIZE 16");
  EXPECT_NE(std::string::npos, packet.find("Utilities\r" + dashes + exact + later + footer)) << packet;
  EXPECT_EQ(std::string::npos, packet.find("EARLY.ZIP"));
  EXPECT_EQ(std::string::npos, packet.find(split));

  // With MAXMESSAGESIZE 0 every announced entry opens a new message, the
  // first one included, and an entry keeps its continuation lines.
  packet = AnnouncementPacket("MAXMESSAGESIZE 0");
  // From here on the positions are found one after the other, each search starting at the previous
  // hit, so the test proves the order and not just the presence of the parts: split, heading,
  // first entry with its continuation, split, second entry, footer.
  const size_t heading = packet.find("Utilities\r" + dashes);
  ASSERT_NE(std::string::npos, heading) << packet;
  // Searching backwards from the heading shows that a split text lies before it: the message was
  // already ended once before the first entry.
  EXPECT_NE(std::string::npos, packet.rfind(split, heading)) << packet;
  const size_t first = packet.find(exact, heading);
  ASSERT_NE(std::string::npos, first) << packet;
  const size_t second_split = packet.find(split, first);
  ASSERT_NE(std::string::npos, second_split) << packet;
  const size_t second = packet.find(later, second_split);
  ASSERT_NE(std::string::npos, second) << packet;
  // The footer has to follow the second entry at once, so no further split may come between them.
  EXPECT_EQ(0, packet.compare(second + later.size(), footer.size(), footer)) << packet;
}



/// A BBS tree in a scratch directory that is drive C:; the areas come from
/// an FLSEARCH.CTL, the lists go to C:\OUT.
struct Tree {
  testing::BbsTree root;
  // The lines of FLSEARCH.CTL gathered by Area. Their order gives the area numbers, starting at 1,
  // which settings such as INCLCDROM and files such as HDR2.ASC refer to.
  Lines area_lines;
  std::string bbs = "FLSEARCH.CTL";

  // Sets the clock explicitly, since the dates and the age limits in the expected lists depend on
  // it.
  Tree() {
    root.Now = kNow;
    root.MakeDir("BBS");
    root.MakeDir("OUT");
  }

  /// One area: its FLSEARCH.CTL line and its FILES.BBS.
  void Area(const std::string& dir, int level, const std::string& name, const Lines& files_bbs) {
    // Here dir goes into a DOS path and below into a path of the scratch tree, so it should be a
    // single directory name without a separator. FLSEARCH.CTL itself is written later, by Run.
    area_lines.push_back("C:\\" + dir + " " + std::to_string(level) + " " + name);
    root.Write(dir + "/FILES.BBS", testing::CrLf(files_bbs));
  }

  void File(const std::string& path, size_t size, int y, int mo, int d, int h = 12, int mi = 0, int s = 0) {
    root.File(path, size, y, mo, d, h, mi, s);
  }

  testing::RunResult Run(const Lines& config, bool new_list = true) {
    // With another BBS type the test writes the area file itself, and area_lines is not used. Area
    // must be called before Run, because the file is produced from the lines gathered up to this
    // point.
    if (bbs == "FLSEARCH.CTL") root.Write("BBS/FLSEARCH.CTL", testing::CrLf(area_lines));
    Lines ctl = {"BBS " + bbs, "BBSPATH C:\\BBS\\", "ALLFILE C:\\OUT\\ALLFILES"};
    if (new_list) ctl.push_back("NEWFILE C:\\OUT\\NEWFILES");
    ctl.push_back("NEWDAYS 10");
    // As in ListsTree, the test's lines come last and can override the common ones, for example
    // with another NEWDAYS. Each call replaces the whole configuration, so a second run starts
    // without the settings of the first.
    root.Config(ctl + config);
    return root.Run();
  }

  std::string All() const { return root.Read("OUT/ALLFILES.LST"); }
  std::string New() const { return root.Read("OUT/NEWFILES.LST"); }
};


// ---------------------------------------------------------------------------

TEST(AcceptanceLists, FileDateFormsSetTheDescriptionColumn) {
  // The description column follows from the width of the date: 12 for the name, 8 for the size, a
  // blank, the date and 2 for the mark make 23 plus the date's length. An 11-character date thus
  // gives 34, and an 8-character one 31.
  struct Case {
    int form;
    const char* old_date;
    const char* new_date;
    size_t column;
  };
  const Case cases[] = {
      {0, "05-Mar-1995", "08-Jul-2005", 34}, {1, "05-03-1995", "08-07-2005", 33}, {2, "03-05-1995", "07-08-2005", 33},
      {3, "05-Mar-95", "08-Jul-05", 32},     {4, "05-03-95", "08-07-05", 31},     {5, "03-05-95", "07-08-05", 31},
      {6, "05/Mar/1995", "08/Jul/2005", 34}, {7, "05/03/1995", "08/07/2005", 33}, {8, "03/05/1995", "07/08/2005", 33},
      {9, "05/Mar/95", "08/Jul/05", 32},     {10, "05/03/95", "08/07/05", 31},    {11, "03/05/95", "07/08/05", 31},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("FILEDATE " + std::to_string(c.form));
    Tree t;
    t.Area("AREA1", 5, "Dates", {"UTILS.ZIP    Tools", "  |more tools", "NEXT.ZIP     Next", "BIG.ZIP      Big",
                                 " |big more"});
    t.File("AREA1/UTILS.ZIP", 123456, 1995, 3, 5);
    t.File("AREA1/NEXT.ZIP", 10, 2005, 7, 8);  // in the future: new, two-digit year 05
    t.root.Write("AREA1/BIG.ZIP", "");
    // Sets the length without writing the bytes. It changes the modification time, so the date
    // must be set afterwards.
    fs::resize_file(t.root / "AREA1/BIG.ZIP", 123456789);  // nine digits push the date right
    testing::SetFileTime(t.root / "AREA1/BIG.ZIP", 1995, 3, 5);
    const auto r = t.Run({"FILEDATE " + std::to_string(c.form), "LONGDESC |"});
    EXPECT_RUN_OK(r);
    // The nine digits overflow the 8-column size field and shift the rest of that line by one, but
    // its continuation keeps the column of the date form. The sum of 123580255 bytes is 117.86,
    // shown as 117.9 MegaBytes.
    EXPECT_EQ(t.All(), List(true,
                            LayoutA("Dates") +
                                Lines{Entry("UTILS.ZIP", 123456, c.old_date, false, "Tools"),
                                      Cont("more tools", c.column), Entry("NEXT.ZIP", 10, c.new_date, true, "Next"),
                                      Entry("BIG.ZIP", 123456789, c.old_date, false, "Big"),
                                      Cont("big more", c.column)} +
                                Totals("3 Files, 117.9 MegaBytes") + Lines{""},
                            "3 Files, 117.9 MegaBytes"));
    EXPECT_EQ(t.New(), List(false,
                            LayoutA("Dates") + Lines{Entry("NEXT.ZIP", 10, c.new_date, true, "Next")} +
                                Totals("1 Files, 0.0 MegaBytes") + Lines{""},
                            "1 Files, 0.0 MegaBytes"));
  }
}

TEST(AcceptanceLists, NewMarkFollowsTheNewdaysBoundary) {
  struct Case {
    int newdays;
    int edge_day;  // March: the edge file is dated edge_day 12:00:02, the old one edge_day 12:00:00
    const char* edge_date;
  };
  // Age counts in whole days, and a file is new while that number is at most NEWDAYS. From 9 March
  // 12:00:02 to the clock it is 10 days, 23:59:58, so 10 whole days and still new with NEWDAYS 10;
  // two seconds earlier it is 11 days and old. NEWDAYS 0 moves the same edge to 19 March.
  for (const Case& c : {Case{10, 9, "09-Mar-1995"}, Case{0, 19, "19-Mar-1995"}}) {
    SCOPED_TRACE("NEWDAYS " + std::to_string(c.newdays));
    Tree t;
    t.Area("A", 1, "Edge", {"EDGE.ZIP     Just new", "OLD.ZIP      Just old", "FUTURE.ZIP   Tomorrow"});
    t.File("A/EDGE.ZIP", 100, 1995, 3, c.edge_day, 12, 0, 2);
    t.File("A/OLD.ZIP", 200, 1995, 3, c.edge_day, 12, 0, 0);
    t.File("A/FUTURE.ZIP", 300, 1995, 3, 21);
    const auto r = t.Run({"NEWDAYS " + std::to_string(c.newdays)});
    EXPECT_RUN_OK(r);
    const Lines all_entries = {Entry("EDGE.ZIP", 100, c.edge_date, true, "Just new"),
                               Entry("OLD.ZIP", 200, c.edge_date, false, "Just old"),
                               Entry("FUTURE.ZIP", 300, "21-Mar-1995", true, "Tomorrow")};
    EXPECT_EQ(t.All(), List(true, LayoutA("Edge") + all_entries + Totals("3 Files, 0.0 MegaBytes") + Lines{""},
                            "3 Files, 0.0 MegaBytes"));
    EXPECT_EQ(t.New(), List(false,
                            LayoutA("Edge") + Lines{all_entries[0], all_entries[2]} +
                                Totals("2 Files, 0.0 MegaBytes") + Lines{""},
                            "2 Files, 0.0 MegaBytes"));
  }
}

TEST(AcceptanceLists, MissingFilesAreMarkedOrLeftOutWithKillmiss) {
  const Lines files_bbs = {"HERE.ZIP     Here", "GONE.ZIP     Gone away", " |gone more", "NEW.ZIP      Fresh",
                           " |fresh more"};
  struct Case {
    Lines config;
    Lines entries;
  };
  const std::string here = Entry("HERE.ZIP", 100, "01-Mar-1995", false, "Here");
  const Lines fresh = {Entry("NEW.ZIP", 50, "18-Mar-1995", true, "Fresh"), Cont("fresh more")};
  // The text for a missing file fills the place of size, date and mark: 8 + 1 + 11 + 2 = 22
  // columns, in which it is centred. A text from the configuration is shown in upper case.
  // KILLMISS also takes the continuation line away.
  const Case cases[] = {
      {{"LONGDESC |"}, Lines{here, Missing("GONE.ZIP", "Gone away"), Cont("gone more")} + fresh},
      {{"LONGDESC |", "MISSING --gone--"}, Lines{here, Missing("GONE.ZIP", "Gone away", "--GONE--"), Cont("gone more")} + fresh},
      {{"LONGDESC |", "KILLMISS"}, Lines{here} + fresh},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.config.back());
    Tree t;
    t.Area("A", 1, "Missing", files_bbs);
    t.File("A/HERE.ZIP", 100, 1995, 3, 1);
    t.File("A/NEW.ZIP", 50, 1995, 3, 18);
    const auto r = t.Run(c.config);
    EXPECT_RUN_OK(r);
    // A missing file is never counted and never new.
    EXPECT_EQ(t.All(), List(true, LayoutA("Missing") + c.entries + Totals("2 Files, 0.0 MegaBytes") + Lines{""},
                            "2 Files, 0.0 MegaBytes"));
    EXPECT_EQ(t.New(), List(false, LayoutA("Missing") + fresh + Totals("1 Files, 0.0 MegaBytes") + Lines{""},
                            "1 Files, 0.0 MegaBytes"));
  }
}

// Puts the awkward lines next to each other: a continuation before any entry, one after a text
// line, a marker alone, an empty line, a line of blanks, and a comment that is read as a name. The
// same input runs with markers, with KILLTEXT, and without LONGDESC.
TEST(AcceptanceLists, TextLinesCommentsAndContinuations) {
  const Lines files_bbs = {" |orphan continuation", "NEW.ZIP      New one", " |new more", "+plus marker",
                           " plain text", "  | after text, blank kept", "", "OLD.ZIP      Old one", "|", "  ",
                           "-- A comment"};
  const std::string new_line = Entry("NEW.ZIP", 10, "18-Mar-1995", true, "New one");
  const std::string old_line = Entry("OLD.ZIP", 20, "01-Mar-1995", false, "Old one");
  struct Case {
    Lines config;
    Lines all;
    Lines fresh;
  };
  // In the newfiles list a continuation belongs to the entry before it, so the orphan is left out.
  // The text line ends the new entry, and that holds under KILLTEXT too: "after text" stays out
  // although the text line itself is not written. "+plus marker" and "-- A comment" have exactly
  // 12 characters, so as names they leave no description.
  const Case cases[] = {
      {{"LONGDESC |+"},
       {Cont("orphan continuation"), new_line, Cont("new more"), Cont("plus marker"), " plain text",
        Cont(" after text, blank kept"), "", old_line, Cont(""), "  ", Missing("-- A COMMENT", "")},
       {new_line, Cont("new more"), Cont("plus marker")}},
      {{"LONGDESC |+", "KILLTEXT"},
       {Cont("orphan continuation"), new_line, Cont("new more"), Cont("plus marker"), Cont(" after text, blank kept"),
        old_line, Cont(""), Missing("-- A COMMENT", "")},
       {new_line, Cont("new more"), Cont("plus marker")}},
      // Without LONGDESC every line that starts with a blank is text; "+plus" and "|" name files.
      {{},
       {" |orphan continuation", new_line, " |new more", Missing("+PLUS MARKER", ""), " plain text",
        "  | after text, blank kept", "", old_line, Missing("|", ""), "  ", Missing("-- A COMMENT", "")},
       {new_line}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::CrLf(c.config));
    Tree t;
    t.Area("A", 1, "Text", files_bbs);
    t.File("A/NEW.ZIP", 10, 1995, 3, 18);
    t.File("A/OLD.ZIP", 20, 1995, 3, 1);
    const auto r = t.Run(c.config);
    EXPECT_RUN_OK(r);
    EXPECT_EQ(t.All(), List(true, LayoutA("Text") + c.all + Totals("2 Files, 0.0 MegaBytes") + Lines{""},
                            "2 Files, 0.0 MegaBytes"));
    EXPECT_EQ(t.New(), List(false, LayoutA("Text") + c.fresh + Totals("1 Files, 0.0 MegaBytes") + Lines{""},
                            "1 Files, 0.0 MegaBytes"));
  }
}

TEST(AcceptanceLists, DescriptionsWrapIntoSixLines) {
  Tree t;
  // WRAP 44 with the description in column 35: description lines of at most 11 characters.
  t.Area("W", 1, "Wrap",
         {"A.ZIP        aaaaaaaaa bbbbbbbbb ccccccccc ddddddddd eeeeeeeee fffffffff ggggggggg",
          "B.ZIP        abcdefghijklmnop", "C.ZIP        abcde fghij", PadR("D.ZIP", 13) + " abcdefghijkl",
          "E.ZIP        abcdefghij          ", "F.ZIP        Cont", " |xxxxxxxxx yyyyyyyyy",
          "G.ZIP        " + Chars(300, 'z'), "H.ZIP        after the long one"});
  // The files are one byte each and old, so every entry line has the same fixed columns and only
  // the descriptions matter.
  for (const char* name : {"A", "B", "C", "D", "E", "F", "G", "H"}) t.File(std::string("W/") + name + ".ZIP", 1, 1995, 3, 1);
  const auto r = t.Run({"WRAP 44", "LONGDESC |"});
  EXPECT_RUN_OK(r);
  const std::string d = "01-Mar-1995";
  // A line is cut behind the last blank that fits, and the cut repeats until the sixth line, which
  // is not cut any more. For G.ZIP the 255 characters of the list line leave 255 - 34 = 221 for
  // the description. H.ZIP proves that the skipped rest of the long line is not taken for a line
  // of its own.
  const Lines entries = {
      Entry("A.ZIP", 1, d, false, "aaaaaaaaa "), Cont("bbbbbbbbb "), Cont("ccccccccc "), Cont("ddddddddd "),
      Cont("eeeeeeeee "), Cont("fffffffff ggggggggg"),  // the sixth line takes the whole rest
      Entry("B.ZIP", 1, d, false, "abcdefghijklmnop"),  // no blank: not cut
      Entry("C.ZIP", 1, d, false, "abcde "), Cont("fghij"),  // exactly the width: cut at its blank
      Entry("D.ZIP", 1, d, false, " "), Cont("abcdefghijkl"),  // only blank is the first character
      Entry("E.ZIP", 1, d, false, "abcdefghij "),              // the blank rest is not written
      Entry("F.ZIP", 1, d, false, "Cont"), Cont("xxxxxxxxx "), Cont("yyyyyyyyy"),
      // The FILES.BBS line is cut after 255 characters (its rest is skipped), the list line too.
      Entry("G.ZIP", 1, d, false, Chars(255 - 34, 'z')),
      Entry("H.ZIP", 1, d, false, "after the "), Cont("long one")};
  EXPECT_EQ(t.All(), List(true, LayoutA("Wrap") + entries + Totals("8 Files, 0.0 MegaBytes") + Lines{""},
                          "8 Files, 0.0 MegaBytes"));
}

TEST(AcceptanceLists, DownloadCounterIsReadStrippedAndAdded) {
  struct Case {
    Lines config;
    std::vector<std::pair<std::string, std::string>> descs;  // in FILES.BBS, in the list
  };
  const Lines markers = {"BEGDWNLDCOUNTER [", "ENDDWNLDCOUNTER ]"};
  // What counts as a counter: a number between the markers, with blanks allowed before the opening
  // marker and before the digits. Letters and an eight-digit number are not one, so stripping
  // leaves them alone and adding puts [00] in front of the latter. Without LENGTHDWNLDCOUNTER two
  // digits are the minimum width.
  const Case cases[] = {
      {markers + Lines{"STRIPDWNLDCOUNTER"},
       {{"[ 12] Great", "Great"}, {"[12345678] X", "[12345678] X"}, {"[ab] X", "[ab] X"}, {"No counter", "No counter"},
        {"  [3]   Spaced", "Spaced"}}},
      {markers + Lines{"ADDDWNLDCOUNTER"},
       {{"[ 12] Great", "[12] Great"}, {"Plain", "[00] Plain"}, {"[1234] Many", "[1234] Many"},
        {"[12345678] X", "[00] [12345678] X"}}},
      {markers + Lines{"ADDDWNLDCOUNTER", "LENGTHDWNLDCOUNTER 3"}, {{"[7] Seven", "[007] Seven"}}},
      {markers + Lines{"ADDDWNLDCOUNTER", "LENGTHDWNLDCOUNTER 3", "FILLSPACEDWNLDCOUNTER"},
       {{"[7] Seven", "[  7] Seven"}}},
      {markers + Lines{"ADDDWNLDCOUNTER", "STRIPDWNLDCOUNTER"}, {{"[ 12] Great", "Great"}}},  // stripping wins
      {{"BEGDWNLDCOUNTER [", "ADDDWNLDCOUNTER"}, {{"[ 12] Great", "[ 12] Great"}}},        // one marker: no ADD
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::CrLf(c.config));
    Tree t;
    Lines files_bbs, entries;
    // Makes one file per description, F0.ZIP, F1.ZIP and so on, and builds the input line and the
    // expected entry side by side, so a new case needs only its pair of descriptions.
    for (size_t i = 0; i < c.descs.size(); ++i) {
      const std::string name = "F" + std::to_string(i) + ".ZIP";
      files_bbs.push_back(PadR(name, 13) + c.descs[i].first);
      entries.push_back(Entry(name, 1, "01-Mar-1995", false, c.descs[i].second));
      t.File("D/" + name, 1, 1995, 3, 1);
    }
    t.Area("D", 1, "Counter", files_bbs);
    const auto r = t.Run(c.config);
    EXPECT_RUN_OK(r);
    const std::string totals = std::to_string(c.descs.size()) + " Files, 0.0 MegaBytes";
    EXPECT_EQ(t.All(), List(true, LayoutA("Counter") + entries + Totals(totals) + Lines{""}, totals));
  }
}

// The inserted counter "[00] " is 5 wide, and a boxed description carries that indent through its
// wrapped lines and its continuation. PLAIN.ZIP has the same words without the box character, and
// there both start in the usual column.
TEST(AcceptanceLists, BoxedDescriptionsKeepTheirIndent) {
  Tree t;
  const std::string box = "\xB3 aaaa bbbb cccc dddd eeee ffff gggg hhhh iiii jjjj";
  t.Area("X", 1, "Boxes", {"BOX.ZIP      " + box, " |\xB3 Mid \xB3", "PLAIN.ZIP    " + box.substr(2), " |Mid"});
  t.File("X/BOX.ZIP", 1, 1995, 3, 1);
  t.File("X/PLAIN.ZIP", 1, 1995, 3, 1);
  const auto r = t.Run({"BEGDWNLDCOUNTER [", "ENDDWNLDCOUNTER ]", "ADDDWNLDCOUNTER", "BOXCHAR \xB3", "LONGDESC |"});
  EXPECT_RUN_OK(r);
  // The counter takes part in the wrapping. For the box, 5 + 2 + 7 * 5 = 42 characters fit on the
  // first line and a further word would make 47; without the box character 5 + 8 * 5 = 45 fit, so
  // one word more stays on it.
  const Lines entries = {
      Entry("BOX.ZIP", 1, "01-Mar-1995", false, "[00] \xB3 aaaa bbbb cccc dddd eeee ffff gggg "),
      Cont(Chars(5) + "hhhh iiii jjjj"), Cont(Chars(5) + "\xB3 Mid \xB3"),
      Entry("PLAIN.ZIP", 1, "01-Mar-1995", false, "[00] aaaa bbbb cccc dddd eeee ffff gggg hhhh "),
      Cont("iiii jjjj"), Cont("Mid")};
  EXPECT_EQ(t.All(), List(true, LayoutA("Boxes") + entries + Totals("2 Files, 0.0 MegaBytes") + Lines{""},
                          "2 Files, 0.0 MegaBytes"));
}

TEST(AcceptanceLists, FileNameCaseAndStripLeading) {
  struct Case {
    Lines config;
    Lines names;  // found, missing, name alone, description from column 14
    const char* desc;
  };
  const Lines upper = {"MY-FI_2.ZIP", "GONE.ZIP", "UTILS.ZIP", "OTHER.ZIP"};
  // FILENAMECASE 0 is the same as the default. Form 2 starts a capital after each character that
  // is not a letter, so my-Fi_2.zip becomes My-Fi_2.Zip. STRIPLEADING removes the blanks that
  // stand before a description.
  const Case cases[] = {
      {{}, upper, "   Tools"},
      {{"FILENAMECASE 0"}, upper, "   Tools"},
      {{"FILENAMECASE 1"}, {"my-fi_2.zip", "gone.zip", "utils.zip", "other.zip"}, "   Tools"},
      {{"FILENAMECASE 2", "STRIPLEADING"}, {"My-Fi_2.Zip", "Gone.Zip", "Utils.Zip", "Other.Zip"}, "Tools"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::CrLf(c.config));
    Tree t;
    t.Area("N", 1, "Names",
           {PadR("my-Fi_2.zip", 13) + "   Tools", PadR("gOnE.zip", 13) + "x", "UTILS.ZIP",
            PadR("OTHER.ZIP", 12) + "XSkipped column"});  // column 13 is always skipped
    // The files are stored in other cases than FILES.BBS uses, so finding them has to ignore case.
    // The list then shows the FILES.BBS name in the chosen form and not the stored one.
    t.File("N/MY-FI_2.ZIP", 7, 1995, 3, 1);
    t.File("N/utils.zip", 8, 1995, 3, 1);
    t.File("N/Other.Zip", 9, 1995, 3, 1);
    const auto r = t.Run(c.config);
    EXPECT_RUN_OK(r);
    const Lines entries = {Entry(c.names[0], 7, "01-Mar-1995", false, c.desc), Missing(c.names[1], "x"),
                           Entry(c.names[2], 8, "01-Mar-1995", false, ""),
                           Entry(c.names[3], 9, "01-Mar-1995", false, "Skipped column")};
    EXPECT_EQ(t.All(), List(true, LayoutA("Names") + entries + Totals("3 Files, 0.0 MegaBytes") + Lines{""},
                            "3 Files, 0.0 MegaBytes"));
  }
}

// Two areas hold the same line, but only area 1 is set up as a CD-ROM area. In area 2 the size and
// the date remain part of the description, and the file is missing. The size may be padded with
// blanks and the date written with slashes.
TEST(AcceptanceLists, CdRomAreaTakesSizeAndDateFromTheLine) {
  Tree t;
  t.Area("CD", 3, "Disc", {"UTILS.ZIP    1,234,567 03-05-95 Tools", PadR("NEW.ZIP", 12) + "      42 03/18/95   Fresh",
                           " plain text"});
  t.Area("HD", 3, "Disk", {"UTILS.ZIP    1,234,567 03-05-95 Tools"});
  const auto r = t.Run({"INCLCDROM 1"});
  EXPECT_RUN_OK(r);
  const Lines cd = {Entry("UTILS.ZIP", 1234567, "05-Mar-1995", false, "Tools"),
                    Entry("NEW.ZIP", 42, "18-Mar-1995", true, "Fresh"), " plain text"};
  const Lines hd = {Missing("UTILS.ZIP", "1,234,567 03-05-95 Tools")};  // area 2 is no CD-ROM area
  EXPECT_EQ(t.All(), List(true,
                          LayoutA("Disc") + cd + Totals("2 Files, 1.2 MegaBytes") + Lines{""} + LayoutA("Disk") + hd +
                              Totals("0 Files, 0.0 MegaBytes") + Lines{""},
                          "2 Files, 1.2 MegaBytes"));
  EXPECT_EQ(t.New(), List(false, LayoutA("Disc") + Lines{cd[1]} + Totals("1 Files, 0.0 MegaBytes") + Lines{""},
                          "1 Files, 0.0 MegaBytes"));
}

TEST(AcceptanceLists, CdRomMonthZeroAndUnreadableSize) {
  // A month of 00 is not rejected: the named form prints three blanks in its place and the numeric
  // form prints 00. A size that is not a number becomes 0, and the entry is listed all the same.
  for (const auto& [form, zero, march] : {std::tuple{"0", "05-   -1995", "05-Mar-1995"},
                                          std::tuple{"1", "05-00-1995", "05-03-1995"}}) {
    SCOPED_TRACE(std::string("FILEDATE ") + form);
    Tree t;
    t.Area("CD", 1, "Disc", {"A.ZIP        12 00-05-95 Zero month", "B.ZIP        abc 03-05-95 Bad size"});
    const auto r = t.Run({"INCLCDROM 1", std::string("FILEDATE ") + form});
    EXPECT_RUN_OK(r);
    const std::string entries = testing::CrLf({PadR("A.ZIP", 12) + "      12 " + zero + "  Zero month",
                                               PadR("B.ZIP", 12) + "       0 " + march + "  Bad size"});
    EXPECT_NE(t.All().find(entries), std::string::npos) << t.All();
  }
}

/// One AREA.DAT record of 828 bytes, field by field.
std::string MaximusRecord(const std::string& short_name, const std::string& path, const std::string& list,
                          const std::string& name, int level) {
  // The record starts as zero bytes, and each text is put over as many bytes as it has, so the
  // length and the later offsets do not move and a text shorter than its field is followed by
  // zeros. The caller has to keep a text within its field.
  std::string rec(828, '\0');
  // The record length is stored low byte first: 828 is 0x033C, so the bytes are 3C and 03. The
  // level further down is stored in the same way.
  rec[4] = static_cast<char>(828 & 0xFF);
  rec[5] = static_cast<char>(828 >> 8);
  rec.replace(8, short_name.size(), short_name);
  rec.replace(398, path.size(), path);
  rec.replace(638, list.size(), list);
  rec.replace(718, name.size(), name);
  rec[798] = static_cast<char>(level & 0xFF);
  rec[799] = static_cast<char>(level >> 8);
  return rec;
}

// A name may stand alone on its line, and the blanks and flags before a description are removed.
// Found names keep their spelling on disk, and lines with a leading dash are comments here, unlike
// in a fixed-column area.
TEST(AcceptanceLists, MaximusListsNameUpToTheFirstBlank) {
  Tree t;
  t.bbs = "MAXIMUS200";
  // The path is in lower case while the directory is made as MAX/UTIL, so the run also depends on
  // DOS paths being resolved without regard to case.
  t.root.Write("BBS/AREA.DAT", MaximusRecord("UTIL", "C:\\max\\util", "", "Maximus Utils", 10));
  t.root.Write("MAX/UTIL/FILES.BBS",
               testing::CrLf({"utils.zip /b Great tools", "-- A comment", "alone.zip", "multi.zip /b /t Multi",
                              "gone.zip   /t Gone", " plain text", "-x"}));
  t.File("MAX/UTIL/Utils.Zip", 11, 1995, 3, 1);
  t.File("MAX/UTIL/ALONE.ZIP", 12, 1995, 3, 18);
  t.File("MAX/UTIL/Multi.zip", 13, 1995, 3, 1);
  const auto r = t.Run({});
  EXPECT_RUN_OK(r);
  const Lines entries = {Entry("Utils.Zip", 11, "01-Mar-1995", false, "Great tools"), "-- A comment",
                         Entry("ALONE.ZIP", 12, "18-Mar-1995", true, ""),
                         Entry("Multi.zip", 13, "01-Mar-1995", false, "Multi"), Missing("GONE.ZIP", "Gone"),
                         " plain text", "-x"};
  EXPECT_EQ(t.All(), List(true, LayoutA("Maximus Utils") + entries + Totals("3 Files, 0.0 MegaBytes") + Lines{""},
                          "3 Files, 0.0 MegaBytes"));
  // KILLTEXT drops the comments and the text line.
  const auto r2 = t.Run({"KILLTEXT"});
  EXPECT_RUN_OK(r2);
  EXPECT_EQ(t.All(), List(true,
                          LayoutA("Maximus Utils") + Lines{entries[0], entries[2], entries[3], entries[4]} +
                              Totals("3 Files, 0.0 MegaBytes") + Lines{""},
                          "3 Files, 0.0 MegaBytes"));
}

TEST(AcceptanceLists, AreaHeaderTypesChooseTheBuiltInLayouts) {
  // The length is chosen to pass some limits and not others: layout A shows 39 characters of a
  // name and B shows 38, while C has 48 columns and the tail D has 77, so both show it whole.
  const std::string name = "ABCDEFGHIJKLMNOPQRSTUVWXYZ abcdefghijklm";  // 40: cut in A and B only
  struct Case {
    int type;
    Lines all_head, all_tail, new_head, new_tail;
  };
  const Lines all_totals = Totals("2 Files, 3584 Bytes");
  const Lines new_totals = Totals("1 Files, 1536 Bytes");
  // The kilobytes in the frames drop their fraction: 3584 / 1024 = 3.5 gives 3, and 1536 / 1024 =
  // 1.5 gives 1. In the newfiles list the frame counts the new files alone.
  const Case cases[] = {
      {1, LayoutA(name), all_totals, LayoutA(name), new_totals},
      {2, LayoutB(name), LayoutD(name + " contains 3kB in 2 files"), LayoutB(name),
       LayoutD(name + " contains 1kB in 1 files")},
      {3, LayoutC(1, name, 7, "3 KBytes in 2 Files"), {}, LayoutC(1, name, 7, "1 KBytes in 1 Files"), {}},
      {4, {}, {}, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("TYPEOFAREAHEADER " + std::to_string(c.type));
    Tree t;
    t.Area("H", 7, name, {"A.ZIP        New", "B.ZIP        Old"});
    t.File("H/A.ZIP", 1536, 1995, 3, 18);
    t.File("H/B.ZIP", 2048, 1995, 3, 1);
    t.root.Write("ALLAREA.TPL", testing::CrLf({"template @NAME"}));
    t.root.Write("ALLATAIL.TPL", testing::CrLf({"tail @AREAFILE"}));
    // Templates and the switches of type 0 have no say in the other types.
    const auto r = t.Run({"TYPEOFAREAHEADER " + std::to_string(c.type), "ALLAREA C:\\ALLAREA.TPL",
                          "ALLAREATAIL C:\\ALLATAIL.TPL", "NOAREATOTALS", "EXCLDEFAULTAREAHDR", "NOTATION B"});
    EXPECT_RUN_OK(r);
    const Lines a = {Entry("A.ZIP", 1536, "18-Mar-1995", true, "New")};
    const Lines b = {Entry("B.ZIP", 2048, "01-Mar-1995", false, "Old")};
    // Layouts C and D count in kilobytes whatever NOTATION says.
    EXPECT_EQ(t.All(), List(true, c.all_head + a + b + c.all_tail + Lines{""}, "2 Files, 3584 Bytes"));
    EXPECT_EQ(t.New(), List(false, c.new_head + a + c.new_tail + Lines{""}, "1 Files, 1536 Bytes"));
  }
}

// Shows the order in which type 0 looks for a header or tail: the area's own file first, then the
// general template, then the built-in form unless a switch turns it off. The allfiles and the
// newfiles list have separate settings for this.
TEST(AcceptanceLists, TypeZeroUsesTemplatesPerAreaFilesOrTheDefaults) {
  struct Case {
    const char* label;
    Lines config;
    Lines all1_head, all1_tail, all2_head, all2_tail, new_head, new_tail;
  };
  const Lines files1 = {Entry("ONE.ZIP", 10, "18-Mar-1995", true, "One")};
  const Lines files2 = {Entry("TWO.ZIP", 20, "01-Mar-1995", false, "Two")};
  // In the templates case area 1 has no file of its own in PER and falls back to the template,
  // while area 2 finds HDR2.ASC and TAI2.ASC. In the last case area 1 has neither, so
  // EXCLDEFAULTAREAHDR leaves it without a header, but its tail is still the built-in totals.
  const Case cases[] = {
      {"defaults", {}, LayoutA("First"), Totals("1 Files, 0.0 MegaBytes"), LayoutA("Second"),
       Totals("1 Files, 0.0 MegaBytes"), LayoutA("First"), Totals("1 Files, 0.0 MegaBytes")},
      {"switches", {"EXCLDEFAULTAREAHDR", "NOAREATOTALS"}, {}, {}, {}, {}, {}, {}},
      {"templates",
       {"ALLAREA C:\\T\\ALLAREA.TPL", "ALLAREATAIL C:\\T\\ALLTAIL.TPL", "NEWAREA C:\\T\\NEWAREA.TPL",
        "NEWAREATAIL C:\\T\\NEWTAIL.TPL", "ALLAREAHDRPATH C:\\PER\\", "ALLAREATAILPATH C:\\PER\\",
        "NEWAREAHDRPATH C:\\T\\"},
       {"== First ==", ""}, {"-- 1 of 1 --"}, {"Own header 2 Second"}, {"Own tail 2"},
       {"new First 1"}, {"newtail 1 1"}},
      {"per-area file only",
       {"ALLAREAHDRPATH C:\\PER\\", "NEWAREATAILPATH C:\\PER\\", "EXCLDEFAULTAREAHDR"},
       {}, Totals("1 Files, 0.0 MegaBytes"), {"Own header 2 Second"}, Totals("1 Files, 0.0 MegaBytes"),
       {}, Totals("1 Files, 0.0 MegaBytes")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Tree t;
    t.Area("A1", 1, "First", {"ONE.ZIP      One"});
    t.Area("A2", 2, "Second", {"TWO.ZIP      Two"});
    t.File("A1/ONE.ZIP", 10, 1995, 3, 18);
    t.File("A2/TWO.ZIP", 20, 1995, 3, 1);
    // The empty second line is part of the template and must reach the list. In the tail, @TOTFILE
    // is the count up to that point of the run, so after area 1 it is 1 and not 2.
    t.root.Write("T/ALLAREA.TPL", testing::CrLf({"== @NAME ==", ""}));
    t.root.Write("T/ALLTAIL.TPL", testing::CrLf({"-- @AREAFILE of @TOTFILE --"}));
    t.root.Write("T/NEWAREA.TPL", testing::CrLf({"new @NAME @AREANEWFILE"}));
    t.root.Write("T/NEWTAIL.TPL", testing::CrLf({"newtail @AREANEWFILE @TOTNEWFILE"}));
    t.root.Write("PER/HDR2.ASC", testing::CrLf({"Own header @AREANUM @NAME"}));
    t.root.Write("PER/TAI2.ASC", testing::CrLf({"Own tail @AREANUM"}));
    t.root.Write("T/HDR2.ASC", testing::CrLf({"never used: area 2 has no new file"}));
    const auto r = t.Run(c.config);
    EXPECT_RUN_OK(r);
    EXPECT_EQ(t.All(), List(true,
                            c.all1_head + files1 + c.all1_tail + Lines{""} + c.all2_head + files2 + c.all2_tail +
                                Lines{""},
                            "2 Files, 0.0 MegaBytes"));
    EXPECT_EQ(t.New(), List(false, c.new_head + files1 + c.new_tail + Lines{""}, "1 Files, 0.0 MegaBytes"));
  }
}

// Twelve files, three of them new, keep the counts for all and new files distinct in every macro,
// and give a two-digit value on which padding and cutting can be seen.
TEST(AcceptanceLists, MacrosInPlainAndFormattedForm) {
  Tree t;
  Lines files_bbs;
  for (int i = 1; i <= 12; ++i) {
    const std::string name = "F" + std::to_string(i) + ".ZIP";
    files_bbs.push_back(PadR(name, 13) + "File");
    t.File("MAC/" + name, 1024, 1995, 3, i <= 3 ? 18 : 1);
  }
  t.Area("MAC", 9, "ABC", files_bbs);
  // A value longer than its width is cut: L keeps the start (12 in one column is 1) and C keeps
  // the middle (ABC is B). The fill character is printed in upper case, blanks before the width
  // are accepted, and a width that is no number gives nothing.
  t.root.Write("AREA.TPL",
               testing::CrLf({"@NAME|@name|NAME|@AREAFILE|@AREANEWFILE|@TOTFILE|@TOTNEWFILE|@AREANUM|@SEC",
                              "[@(L5)AREAFILE][@(R5,*)AREAFILE][@(C7)NAME][@(L1)AREAFILE][@(R4,x)AREAFILE]"
                              "[@(l 3)areafile][@(LQ)NAME][@(C1)NAME]",
                              "@PATH @DESCPATH", "@DATE @TIME", Chars(150) + "@NAME", Chars(145) + "@NAME"}));
  t.root.Write("TAIL.TPL", testing::CrLf({"tail @AREASIZE @AREANEWSIZE @TOTSIZE @TOTNEWSIZE"}));
  t.root.Write("TOTAL.TPL", testing::CrLf({"total @TOTFILE @TOTNEWFILE @TOTSIZE @(R6,-)TOTNEWSIZE"}));
  t.root.Write("HEAD.TXT", testing::CrLf({"head @NAME stays"}));
  const auto r = t.Run({"ALLAREA C:\\AREA.TPL", "ALLAREATAIL C:\\TAIL.TPL", "ALLTOTALTAIL C:\\TOTAL.TPL",
                        "ALLHEAD C:\\HEAD.TXT", "NOTATION K"});
  EXPECT_RUN_OK(r);
  Lines entries;
  for (int i = 1; i <= 12; ++i)
    entries.push_back(Entry("F" + std::to_string(i) + ".ZIP", 1024, i <= 3 ? "18-Mar-1995" : "01-Mar-1995", i <= 3,
                            "File"));
  // Macros are replaced within the first 150 characters of a template line: behind 145 blanks
  // @NAME ends in column 150 and is replaced, behind 150 blanks it stays as text. The head file is
  // copied without replacing macros at all. The total template stands in place of the built-in
  // totals including their empty line, so only the area's closing line comes before it.
  const Lines expected = Heading(true) + Lines{"head @NAME stays"} +
                         Lines{"ABC|ABC|NAME|12|3|12|3|1|9",
                               "[   12][12***][  ABC  ][1][12XX][ 12][][B]",
                               "C:\\MAC\\ C:\\MAC\\FILES.BBS",
                               "Mon 20 Mar 95 12:00:00",
                               Chars(150) + "@NAME",
                               Chars(145) + "ABC"} +
                         entries + Lines{"tail 12 3 12.0 3.0", ""} + Lines{"total 12 3 12.0 3.0---"};
  EXPECT_EQ(t.All(), testing::CrLf(expected));
}

TEST(AcceptanceLists, NotationChoosesTheSizeUnit) {
  struct Case {
    const char* notation;
    const char* all_size;
    const char* new_size;
    const char* macros;
  };
  // Both files together have 1572864 + 1536 = 1574400 bytes, which is 1537.5 kilobytes or 1.5
  // megabytes. The area macros drop the fraction and the total macros print one decimal, even for
  // bytes. The macros without NEW count all files although the template belongs to the newfiles
  // list.
  const Case cases[] = {
      {"B", "1574400 Bytes", "1536 Bytes", "S 1574400 1536 1574400.0 1536.0"},
      {"K", "1537.5 kiloBytes", "1.5 kiloBytes", "S 1537 1 1537.5 1.5"},
      {"M", "1.5 MegaBytes", "0.0 MegaBytes", "S 1 0 1.5 0.0"},
      {"kilo", "1537.5 kiloBytes", "1.5 kiloBytes", "S 1537 1 1537.5 1.5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.notation);
    Tree t;
    t.Area("U", 1, "Units", {"A.ZIP        New", "B.ZIP        Old"});
    t.File("U/A.ZIP", 1536, 1995, 3, 18);
    t.File("U/B.ZIP", 1572864, 1995, 3, 1);
    t.root.Write("NT.TPL", testing::CrLf({"S @AREASIZE @AREANEWSIZE @TOTSIZE @TOTNEWSIZE"}));
    const auto r = t.Run({std::string("NOTATION ") + c.notation, "NEWAREATAIL C:\\NT.TPL"});
    EXPECT_RUN_OK(r);
    const Lines a = {Entry("A.ZIP", 1536, "18-Mar-1995", true, "New")};
    const Lines b = {Entry("B.ZIP", 1572864, "01-Mar-1995", false, "Old")};
    const std::string all_line = std::string("2 Files, ") + c.all_size;
    EXPECT_EQ(t.All(), List(true, LayoutA("Units") + a + b + Totals(all_line) + Lines{""}, all_line));
    EXPECT_EQ(t.New(), List(false, LayoutA("Units") + a + Lines{c.macros, ""}, std::string("1 Files, ") + c.new_size));
  }
}

// Checks what follows the last area and in which order: the totals or the template that replaces
// them, then an empty line and the list tail. Head and tail files are copied as they are, @TOTFILE
// included, while a total template has its macros replaced.
TEST(AcceptanceLists, ListEndsWithTotalTailsAndTails) {
  Tree t;
  t.Area("E", 1, "End", {"A.ZIP        New", "B.ZIP        Old"});
  t.File("E/A.ZIP", 10, 1995, 3, 18);
  t.File("E/B.ZIP", 20, 1995, 3, 1);
  t.root.Write("ALLHEAD.TXT", testing::CrLf({"all head @TOTFILE", ""}));
  t.root.Write("NEWHEAD.TXT", testing::CrLf({"new head"}));
  t.root.Write("ALLTAIL.TXT", testing::CrLf({"all tail @TOTFILE"}));
  t.root.Write("NEWTAIL.TXT", testing::CrLf({"new tail"}));
  t.root.Write("NEWTOT.TXT", testing::CrLf({"new total @TOTNEWFILE of @TOTFILE", "@TOTNEWSIZE MB"}));
  const std::string bbs_name = "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345678";  // the full 35 characters
  const auto r = t.Run({"BBSNAME " + bbs_name, "ALLHEAD C:\\ALLHEAD.TXT", "NEWHEAD C:\\NEWHEAD.TXT",
                        "ALLTAIL C:\\ALLTAIL.TXT", "NEWTAIL C:\\NEWTAIL.TXT", "NEWTOTALTAIL C:\\NEWTOT.TXT"});
  EXPECT_RUN_OK(r);
  const Lines a = {Entry("A.ZIP", 10, "18-Mar-1995", true, "New")};
  const Lines b = {Entry("B.ZIP", 20, "01-Mar-1995", false, "Old")};
  // Checks the helper's centring against a count by hand before it is used: 21 + 35 = 56
  // characters leave 21 blanks in the 77 columns, 10 before and 11 after.
  ASSERT_EQ(Heading(true, bbs_name)[1], "\xB3" + Chars(10) + "Allfiles listing for " + bbs_name + Chars(11) + "\xB3");
  EXPECT_EQ(t.All(), testing::CrLf(Heading(true, bbs_name) + Lines{"all head @TOTFILE", ""} + LayoutA("End") + a + b +
                                   Totals("2 Files, 0.0 MegaBytes") + Lines{""} + Totals("2 Files, 0.0 MegaBytes") +
                                   Lines{"", "all tail @TOTFILE"}));
  EXPECT_EQ(t.New(), testing::CrLf(Heading(false, bbs_name) + Lines{"new head"} + LayoutA("End") + a +
                                   Totals("1 Files, 0.0 MegaBytes") + Lines{""} +
                                   Lines{"new total 1 of 2", "0.0 MB", "", "new tail"}));

  // NOTOTALS keeps only the empty line before the list tail.
  const auto r2 = t.Run({"NOTOTALS", "ALLTAIL C:\\ALLTAIL.TXT"});
  EXPECT_RUN_OK(r2);
  EXPECT_EQ(t.All(), testing::CrLf(Heading(true) + LayoutA("End") + a + b + Totals("2 Files, 0.0 MegaBytes") +
                                   Lines{"", "", "", "all tail @TOTFILE"}));
  EXPECT_EQ(t.New(), testing::CrLf(Heading(false) + LayoutA("End") + a + Totals("1 Files, 0.0 MegaBytes") + Lines{"", ""}));
}

TEST(AcceptanceLists, ListNamesAndRunsWithoutAreas) {
  // No area at all: heading, header template and totals of 0.
  {
    Tree t;
    t.root.Write("HEAD.TXT", testing::CrLf({"head"}));
    const auto r = t.Run({"ALLHEAD C:\\HEAD.TXT"});
    EXPECT_RUN_OK(r);
    // Without an area the head file is followed directly by the totals, with no closing line of an
    // area in between.
    EXPECT_EQ(t.All(), testing::CrLf(Heading(true) + Lines{"head"} + Totals("0 Files, 0.0 MegaBytes")));
    EXPECT_EQ(t.New(), List(false, {}, "0 Files, 0.0 MegaBytes"));
  }
  // An empty FILES.BBS: area header and the closing empty line, no area tail.
  {
    Tree t;
    t.Area("Z", 1, "Empty", {});
    const auto r = t.Run({});
    EXPECT_RUN_OK(r);
    EXPECT_EQ(t.All(), List(true, LayoutA("Empty") + Lines{""}, "0 Files, 0.0 MegaBytes"));
    EXPECT_EQ(t.New(), List(false, {}, "0 Files, 0.0 MegaBytes"));
  }
  // The list name gets ".LST" in upper case; the temporary name is gone after the run;
  // with only NEWFILE no allfiles list appears.
  {
    Tree t;
    t.Area("Y", 1, "Named", {"A.ZIP        x"});
    t.File("Y/A.ZIP", 1, 1995, 3, 18);
    // Run would add an ALLFILE line, so the area file and the configuration are written by hand
    // here. The configured extension .txt is replaced as well.
    t.root.Write("BBS/FLSEARCH.CTL", testing::CrLf(t.area_lines));
    t.root.Config({"BBS FLSEARCH.CTL", "BBSPATH C:\\BBS\\", "NEWFILE c:\\out\\newfiles.txt"});
    const auto r = t.root.Run();
    EXPECT_RUN_OK(r);
    // Comparing the whole directory also rules out a leftover temporary file and an unwanted
    // allfiles list.
    EXPECT_EQ(t.root.Names("OUT"), std::vector<std::string>{"NEWFILES.LST"});
    EXPECT_EQ(t.New(), List(false,
                            LayoutA("Named") + Lines{Entry("A.ZIP", 1, "18-Mar-1995", true, "x")} +
                                Totals("1 Files, 0.0 MegaBytes") + Lines{""},
                            "1 Files, 0.0 MegaBytes"));
  }
}

// Follows the same entries into two outputs. The packet shows name, size and description without
// date or mark, and the allfiles list of the same run still has both, so preparing one form must
// not change the other.
TEST(AcceptanceLists, AnnouncementLinesDropTheDateAndTheNewMark) {
  Tree t;
  t.Area("P", 1, "Announced",
         {"UTILS.ZIP    Great tools", " |more lines", "OLD.ZIP      Old", "EDGE.ZIP     At the moment",
          "EARLY.ZIP    Just before"});
  t.File("P/UTILS.ZIP", 1536, 1995, 3, 15);
  t.File("P/OLD.ZIP", 1, 1995, 1, 15);
  // Announced from now - DEFAULTNEWDAYS (14) days on, that moment included.
  t.File("P/EDGE.ZIP", 2, 1995, 3, 6, 12, 0, 0);
  t.File("P/EARLY.ZIP", 3, 1995, 3, 6, 11, 59, 58);
  t.root.MakeDir("PKT");
  const auto r = t.Run({"LONGDESC |", "PKTPATH C:\\PKT\\", "FROMADDR 2:280/1", "TOADDR 2:280/2", "AREATAG FILES"});
  EXPECT_RUN_OK(r);
  std::string packet;
  // Joins all files of the packet directory, so the checks below hold wherever an entry ended up,
  // and the two absent names are absent from all of them.
  for (const auto& e : fs::directory_iterator(t.root / "PKT")) packet += testing::ReadFileBytes(e.path());
  // The carriage return in front ties the match to the start of a line, so the single blank before
  // the name is checked too.
  EXPECT_NE(packet.find("\r UTILS.ZIP       1536 Great tools\r" + Chars(22) + "more lines\r"), std::string::npos);
  EXPECT_NE(packet.find("\r EDGE.ZIP           2 At the moment\r"), std::string::npos);
  EXPECT_EQ(packet.find("OLD.ZIP"), std::string::npos);
  EXPECT_EQ(packet.find("EARLY.ZIP"), std::string::npos);
  EXPECT_NE(t.All().find(testing::CrLf({Entry("UTILS.ZIP", 1536, "15-Mar-1995", true, "Great tools"),
                                        Cont("more lines"), Entry("OLD.ZIP", 1, "15-Jan-1995", false, "Old")})),
            std::string::npos);
}

// A list must be replaced only after the whole run has worked. The eight keywords fail at
// different points, some of them after entries have been produced, and in each case both old lists
// have to stay as they were, including the one the template does not belong to.
TEST(AcceptanceLists, TemplateThatCannotBeOpenedKeepsTheOldList) {
  struct Case {
    const char* keyword;
    int code;
  };
  const Case cases[] = {{"ALLAREA", 610},     {"NEWAREA", 611},      {"ALLAREATAIL", 549}, {"NEWAREATAIL", 549},
                        {"ALLTOTALTAIL", 616}, {"NEWTOTALTAIL", 617}, {"ALLTAIL", 616},     {"NEWTAIL", 617}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keyword);
    Tree t;
    t.Area("A", 1, "Area", {"NEW.ZIP      x"});
    t.File("A/NEW.ZIP", 1, 1995, 3, 18);
    // Known contents under the final names, so that any overwriting, even by an empty or partial
    // list, shows up below.
    t.root.Write("OUT/ALLFILES.LST", "old all\r\n");
    t.root.Write("OUT/NEWFILES.LST", "old new\r\n");
    t.root.MakeDir("TEMPLATE.DIR");  // passes the existence check, cannot be read as a file
    const auto r = t.Run({std::string(c.keyword) + " C:\\TEMPLATE.DIR"});
    // The process status keeps just the low eight bits of an exit code: 610 arrives as 98 and 549
    // as 37. The full number is therefore looked for in the output.
    EXPECT_EQ(r.Status, c.code & 0xFF) << r.Output;
    EXPECT_NE(r.Output.find("Exit code " + std::to_string(c.code)), std::string::npos) << r.Output;
    EXPECT_EQ(t.All(), "old all\r\n");
    EXPECT_EQ(t.New(), "old new\r\n");
  }
}

}  // namespace
}  // namespace tarvel
