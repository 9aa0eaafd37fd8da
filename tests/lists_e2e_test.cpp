// lists_e2e_test.cpp -- The real binary writing whole allfiles and newfiles lists from FILES.BBS areas.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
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
using testing::S;
using testing::Shade;
using testing::Totals;
using testing::operator+;

/// An area part followed by the list end, for a list with one area.
Lines AreaAndEnd(const Lines& header, const Lines& entries, const Lines& tail, const std::string& end) {
  return header + entries + tail + Lines{""} + Totals(end);
}

/// A BBS tree: drive C: is the scratch directory, the areas come from a
/// FLSEARCH.CTL (or another area file), the lists go to C:\OUT; every run
/// happens at the tree's clock, Monday, 20 March 1995, noon.
struct ListsTree {
  ListsTree() {
    root.MakeDir("BBS");
    root.MakeDir("OUT");
  }

  /// Writes TARVEL.CTL and runs; the configuration names the BBS and the
  /// lists, then adds the given lines.
  testing::RunResult RunWith(const Lines& config, bool with_new_list = true) {
    Lines ctl = {"BBS " + bbs, "BBSPATH C:\\BBS\\", "ALLFILE C:\\OUT\\ALLFILES"};
    if (with_new_list) ctl.push_back("NEWFILE C:\\OUT\\NEWFILES");
    ctl.push_back("NEWDAYS 10");
    root.Config(ctl + config);
    return root.Run();
  }

  std::string Read(const std::string& path) { return root.Read(path); }
  std::string AllList() { return Read("OUT/ALLFILES.LST"); }
  std::string NewList() { return Read("OUT/NEWFILES.LST"); }

  testing::BbsTree root;  // the announcement state stays in the tree
  std::string bbs = "FLSEARCH.CTL";
};

class ListsRun : public ::testing::Test, public ListsTree {};

TEST_F(ListsRun, FixedColumnAreaWithNewOldMissingAndLongEntries) {
  root.Write("BBS/FLSEARCH.CTL", testing::CrLf({"C:\\FILES\\UTILS 10 Utilities"}));
  root.File("FILES/UTILS/UTILS.ZIP", 123456, 1995, 3, 15);
  root.File("FILES/UTILS/OLD.ZIP", 2000, 1994, 1, 1);
  root.File("FILES/UTILS/LONG.ZIP", 5000, 1995, 3, 19, 8, 30);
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
  testing::RunResult run = RunWith({"LONGDESC +|", "MISSINGFILE C:\\OUT\\MISSING.TXT"});
  ASSERT_EQ(0, run.Status) << run.Output;

  const std::string utils = "UTILS.ZIP     123456 15-Mar-1995* Great tools for everyone";
  const Lines long_entry = {
      "LONG.ZIP        5000 19-Mar-1995* A long description that certainly needs more ",
      S(34) + "than one line to be shown in the list of all ",
      S(34) + "files",
      S(34) + "Second part of the long text, which is also ",
      S(34) + "long enough to need a wrap here",
      S(34),
      S(34) + "Pipe marker at column one"};
  const Lines all_entries = Lines{" --- Utilities of the month ---", utils,
                                  "OLD.ZIP         2000 01-Jan-1994  An old file",
                                  "GONE.ZIP    " + S(6) + "<MISSING>" + S(7) + "This one is gone",
                                  S(34) + "continued for gone"} +
                            long_entry;
  EXPECT_EQ(testing::CrLf(Heading(true) + AreaAndEnd(LayoutA("Utilities", 15, 15), all_entries,
                                                      Totals("3 Files, 0.1 MegaBytes"),
                                                      "3 Files, 0.1 MegaBytes")),
            AllList());
  EXPECT_EQ(testing::CrLf(Heading(false) + AreaAndEnd(LayoutA("Utilities", 15, 15),
                                                       Lines{utils} + long_entry,
                                                       Totals("2 Files, 0.1 MegaBytes"),
                                                       "2 Files, 0.1 MegaBytes")),
            NewList());
  EXPECT_EQ(testing::CrLf({"C:\\FILES\\UTILS\\GONE.ZIP     (Area #1 : Utilities)"}),
            Read("OUT/MISSING.TXT"));
  EXPECT_NE(std::string::npos, run.Output.find("(100%)")) << run.Output;
  EXPECT_FALSE(testing::PathExists(root / "OUT/ALLFILES.A$$"));
}

TEST_F(ListsRun, MaximusListTakesNamesAsStoredAndDropsFlags) {
  testing::MaximusArea area;
  area.ShortName = "MAX";
  area.Path = "C:\\FILES\\MAX";
  area.Name = "Maximus files";
  area.Level = 20;
  root.Write("BBS/AREA.DAT", testing::AreaDatRecord(area, 828));
  root.File("FILES/MAX/Utils.Zip", 10, 1995, 1, 1);
  root.File("FILES/MAX/README.TXT", 20, 1995, 1, 1);
  root.File("FILES/MAX/ZIPPED.ZIP", 30, 1995, 1, 1);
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
                         "NOPE.ZIP    " + S(6) + "<MISSING>" + S(7) + "Not there",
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
  void SetUp() override {
    ListsRun::SetUp();
    root.Write("BBS/FLSEARCH.CTL", testing::CrLf({"C:\\FILES\\UTILS 10 Utilities"}));
    root.File("FILES/UTILS/ONE.ZIP", 1536, 1995, 1, 1);
    root.Write("FILES/UTILS/FILES.BBS", testing::CrLf({"ONE.ZIP      The only file"}));
  }
  const std::string entry_ = "ONE.ZIP         1536 01-Jan-1995  The only file";
};

TEST_F(OneFileArea, AreaHeadersAndTailsOfEveryType) {
  root.Write("TPL/AREAHDR.TPL", testing::CrLf({"Area @AREANUM: @NAME (level @sec)",
                                                "[@(C15,-)NAME][@(L5)AREAFILE][@(R6,*)areasize][@(L3)TOTFILE]",
                                                "NAME and UtilitiesLESS stay"}));
  root.Write("TPL/AREATAIL.TPL", testing::CrLf({"@AREAFILE file(s), @AREASIZE KB, run total @TOTSIZE KB"}));
  root.Write("HDRS/HDR1.ASC", testing::CrLf({"Per-area header of @NAME"}));
  root.Write("TAILS/TAI1.ASC", testing::CrLf({"Per-area tail: @AREAFILE"}));
  const Lines layout_a = LayoutA("Utilities", 15, 15);
  const Lines totals = Totals("1 Files, 1.5 kiloBytes");
  const Lines layout_b = {
      "\xD5" + S(18, '\xCD') + "\xD1" + S(38, '\xCD') + "\xD1" + S(19, '\xCD') + "\xB8",
      "\xB3" + S(4) + S(3, '\xB0') + S(3, '\xB1') + S(3, '\xB2') + S(3, '\xDB') + "  \xB3" + S(14) +
          "Utilities" + S(15) + "\xB3  " + S(3, '\xDB') + S(3, '\xB2') + S(3, '\xB1') + S(3, '\xB0') +
          S(5) + "\xB3",
      "\xC6" + S(11, '\xCD') + "\xD1" + S(6, '\xCD') + "\xCF\xD1" + S(10, '\xCD') + "\xD1" +
          S(26, '\xCD') + "\xCF" + S(19, '\xCD') + "\xB5",
      "\xB3 File Name \xB3  Size \xB3  Date    \xB3  Description" + S(33) + "\xB3",
      "\xD4" + S(11, '\xCD') + "\xCF" + S(7, '\xCD') + "\xCF" + S(10, '\xCD') + "\xCF" + S(46, '\xCD') +
          "\xBE",
      ""};
  const Lines layout_d = {"", "\xD5" + S(77, '\xCD') + "\xB8",
                          "\xB3" + S(22) + "Utilities contains 1kB in 1 files" + S(22) + "\xB3",
                          "\xD4" + S(77, '\xCD') + "\xBE"};
  const Lines layout_c = {
      "\xD5" + S(7, '\xCD') + "\xD1" + S(69, '\xCD') + "\xB8",
      "\xB3 #1    \xB3" + S(19) + "Utilities" + S(20) + "Access Level : 10    \xB3",
      "\xC3" + S(7, '\xC4') + "\xC1" + S(14, '\xC4') + "\xC2" + S(31, '\xC4') + "\xC2" + S(22, '\xC4') +
          "\xB4",
      "\xB3 " + S(5, '\xB0') + S(5, '\xB1') + S(5, '\xB2') + S(5, '\xDB') + " \xB3" + S(6) +
          "1 KBytes in 1 Files" + S(6) + "\xB3 " + S(5, '\xDB') + S(5, '\xB2') + S(5, '\xB1') +
          S(5, '\xB0') + " \xB3",
      "\xD4" + S(22, '\xCD') + "\xCF" + S(31, '\xCD') + "\xCF" + S(22, '\xCD') + "\xBE", ""};
  const Lines templates = {"ALLAREA C:\\TPL\\AREAHDR.TPL", "ALLAREATAIL C:\\TPL\\AREATAIL.TPL"};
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
    EXPECT_FALSE(testing::PathExists(root / "OUT/NEWFILES.LST"));
  }
}

TEST_F(OneFileArea, NotationOfTheTotals) {
  root.Write("FILES/UTILS/ONE.ZIP", std::string(123456, 'x'));
  testing::SetFileTime(root / "FILES/UTILS/ONE.ZIP", 1995, 1, 1);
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

TEST_F(ListsRun, KillMissAndKillText) {
  root.Write("BBS/FLSEARCH.CTL", testing::CrLf({"C:\\FILES\\UTILS 10 Utilities"}));
  root.File("FILES/UTILS/ONE.ZIP", 100, 1995, 1, 1);
  root.Write("FILES/UTILS/FILES.BBS", testing::CrLf({" A text line", "ONE.ZIP      Found one",
                                                      "GONE.ZIP     Missing one", " +more about gone",
                                                      "", "ONE.ZIP      Listed twice"}));
  const std::string text = " A text line";
  const std::string one = "ONE.ZIP          100 01-Jan-1995  Found one";
  const std::string gone = "GONE.ZIP    " + S(6) + "<MISSING>" + S(7) + "Missing one";
  const std::string more = S(34) + "more about gone";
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
  const std::string gone = "GONE.ZIP    " + S(6) + "<MISSING>" + S(7);
  const Lines counters = {"BEGDWNLDCOUNTER [", "ENDDWNLDCOUNTER ]", "LENGTHDWNLDCOUNTER 3", "BOXCHAR \xDA\xB3",
                          "LONGDESC +"};
  const Lines stripped = {one + "Great tools", two + "No counter here", box + "\xDA\xC4\xC4 boxed top",
                          S(34) + "\xB3 boxed side", gone + "Gone but counted"};
  struct Case {
    Lines config;
    Lines entries;
  } cases[] = {
      {{"ADDDWNLDCOUNTER"},
       {one + "[012] Great tools", two + "[000] No counter here", box + "[007] \xDA\xC4\xC4 boxed top",
        S(34) + S(6) + "\xB3 boxed side", gone + "[1234] Gone but counted"}},
      {{"ADDDWNLDCOUNTER", "FILLSPACEDWNLDCOUNTER"},
       {one + "[ 12] Great tools", two + "[  0] No counter here", box + "[  7] \xDA\xC4\xC4 boxed top",
        S(34) + S(6) + "\xB3 boxed side", gone + "[1234] Gone but counted"}},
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
  EXPECT_NE(std::string::npos, all.find("\xB3" + S(6) + "2 KBytes in 1 Files" + S(6) + "\xB3")) << all;
  EXPECT_NE(std::string::npos, all.find("\xB3" + S(6) + "0 KBytes in 0 Files" + S(6) + "\xB3")) << all;
  EXPECT_EQ(std::string::npos, all.find("TWO.ZIP"));
  // The locked area ends with its header's empty line and the area's closing
  // one (no area tail: no line was read), then the list end.
  const std::string end = "\xBE\r\n\r\n\r\n\r\n1 Files, 0.0 MegaBytes\r\n";
  EXPECT_EQ(all.size() - end.size(), all.rfind(end)) << all;
}

TEST_F(ListsRun, NameCaseLeadingBlanksAndFixedColumns) {
  root.Write("BBS/FLSEARCH.CTL", testing::CrLf({"C:\\FILES\\UTILS 10 Utilities"}));
  root.File("FILES/UTILS/UTILS.ZIP", 100, 1995, 1, 1);
  root.File("FILES/UTILS/README.TXT", 200, 1995, 1, 1);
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
                           c.dash + S(6) + "<MISSING>" + S(7) + "A dash starts an entry here"};
    EXPECT_EQ(testing::CrLf(Heading(true) + AreaAndEnd(LayoutA("Utilities", 15, 15), entries,
                                                        Totals("4 Files, 500 Bytes"), "4 Files, 500 Bytes")),
              AllList());
  }
}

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
  std::string packet;
  for (const auto& entry : fs::directory_iterator(root.Path() / "PKT")) {
    if (entry.path().extension() == ".PKT") packet = testing::ReadFileBytes(entry.path());
  }
  EXPECT_NE(std::string::npos, packet.find("Hidden area\r" + S(66, '-') + "\r TWO.ZIP" + S(10) + "200 Hidden file\r" +
                                           S(22) + "more\r" + S(66, '-') + "\r"))
      << packet;
}

TEST_F(ListsRun, NewDaysZeroAndAnEmptyList) {
  root.Write("BBS/FLSEARCH.CTL",
             testing::CrLf({"C:\\FILES\\DAYS 10 Day old", "C:\\FILES\\EMPTY 10 Empty area"}));
  // The clock says 20 March 1995, 12:00:00; dates on disk have 2-second steps.
  root.File("FILES/DAYS/INSIDE.ZIP", 10, 1995, 3, 19, 12, 0, 2);
  root.File("FILES/DAYS/OUTSIDE.ZIP", 20, 1995, 3, 19, 12, 0, 0);
  root.File("FILES/DAYS/FUTURE.ZIP", 30, 1995, 3, 22);
  root.Write("FILES/DAYS/FILES.BBS",
             testing::CrLf({"INSIDE.ZIP   86398 s old", "OUTSIDE.ZIP  86400 s old", "FUTURE.ZIP   Dated ahead"}));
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
  ListsTree tree;
  tree.root.Write("BBS/FLSEARCH.CTL", testing::CrLf({"C:\\FILES\\UTILS 10 Utilities"}));
  tree.root.MakeDir("PKT");
  // DEFAULTNEWDAYS 14: files dated from 6 March 1995, 12:00:00 on are announced.
  tree.root.File("FILES/UTILS/EXACT.ZIP", 100, 1995, 3, 6, 12, 0, 0);
  tree.root.File("FILES/UTILS/EARLY.ZIP", 200, 1995, 3, 6, 11, 59, 58);
  tree.root.File("FILES/UTILS/LATER.ZIP", 300, 1995, 3, 19);
  tree.root.Write("FILES/UTILS/FILES.BBS",
                  testing::CrLf({"EXACT.ZIP    Exactly on time", " +continued", "EARLY.ZIP    Two seconds early",
                                 " +not announced", "LATER.ZIP    Later on"}));
  testing::RunResult run = tree.RunWith({"LONGDESC +", "PKTPATH C:\\PKT\\", "FROMADDR 2:280/1", "TOADDR 2:280/2",
                                     "AREATAG FILES", "DEFAULTNEWDAYS 14", message_size},
                                    false);
  EXPECT_EQ(0, run.Status) << run.Output;
  std::string packet;
  for (const auto& entry : fs::directory_iterator(tree.root.Path() / "PKT")) {
    if (entry.path().extension() == ".PKT") packet = testing::ReadFileBytes(entry.path());
  }
  return packet;
}

TEST(ListsAnnouncement, EntriesFromTheSinceMomentOn) {
  const std::string dashes = S(66, '-') + "\r";
  const std::string exact = " EXACT.ZIP        100 Exactly on time\r" + S(22) + "continued\r";
  const std::string later = " LATER.ZIP        300 Later on\r";
  const std::string footer = dashes + S(18) + "400 Bytes in 2 File(s)\r\r";
  const std::string split = "[Continued in next message]\r--- Tarvel 2.00b8\r";

  std::string packet = AnnouncementPacket("MAXMESSAGESIZE 16");
  EXPECT_NE(std::string::npos, packet.find("Utilities\r" + dashes + exact + later + footer)) << packet;
  EXPECT_EQ(std::string::npos, packet.find("EARLY.ZIP"));
  EXPECT_EQ(std::string::npos, packet.find(split));

  // With MAXMESSAGESIZE 0 every announced entry opens a new message, the
  // first one included, and an entry keeps its continuation lines.
  packet = AnnouncementPacket("MAXMESSAGESIZE 0");
  const size_t heading = packet.find("Utilities\r" + dashes);
  ASSERT_NE(std::string::npos, heading) << packet;
  EXPECT_NE(std::string::npos, packet.rfind(split, heading)) << packet;
  const size_t first = packet.find(exact, heading);
  ASSERT_NE(std::string::npos, first) << packet;
  const size_t second_split = packet.find(split, first);
  ASSERT_NE(std::string::npos, second_split) << packet;
  const size_t second = packet.find(later, second_split);
  ASSERT_NE(std::string::npos, second) << packet;
  EXPECT_EQ(0, packet.compare(second + later.size(), footer.size(), footer)) << packet;
}

}  // namespace
}  // namespace tarvel
