// templates_e2e_test.cpp -- The real binary framing both lists: headers, tails, total tails, per-area files, macros.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "bbs_tree.h"
#include "list_layouts.h"
#include "test_support.h"

namespace tarvel {
namespace {

using testing::Chars;
using testing::LayoutA;
using testing::Lines;
using testing::operator+;

/// The heading of both lists of the Frame Test BBS.
Lines Heading(bool all) { return testing::Heading(all, "Frame Test BBS"); }

// These are the three file lines as both lists should print them. A star right after the date
// marks a new file: 18 March is two days before the fixed clock, inside NEWDAYS 10, while the
// January and February files lie outside it.
const std::string kOne = "ONE.ZIP         1536 01-Jan-1995  Old utility";
const std::string kNew = "NEW.ZIP         2560 18-Mar-1995* New utility";
const std::string kOld = "OLD.ZIP          512 02-Feb-1995  Old game";

/// Drive C: is the scratch tree. Area 1 (Utilities, level 10) holds one old
/// and one new file, area 2 (Games, level 20) one old file; the clock is
/// Monday 20 March 1995, noon, and files of the last 10 days are new.
class FramedLists : public ::testing::Test {
 protected:
  void SetUp() override {
    root.MakeDir("OUT");
    root.Write("BBS/FLSEARCH.CTL", testing::CrLf({"C:\\FILES\\UTILS 10 Utilities", "C:\\FILES\\GAMES 20 Games"}));
    // The sizes give round totals: 1536 + 2560 = 4096 bytes or 4.0 K for Utilities, and with the
    // 512 bytes of Games 4608 bytes or 4.5 K in all.
    AddFile("FILES/UTILS/ONE.ZIP", 1536, 1);
    AddFile("FILES/UTILS/NEW.ZIP", 2560, 3, 18);
    AddFile("FILES/GAMES/OLD.ZIP", 512, 2, 2);
    root.Write("FILES/UTILS/FILES.BBS", testing::CrLf({"ONE.ZIP      Old utility", "NEW.ZIP      New utility"}));
    root.Write("FILES/GAMES/FILES.BBS", testing::CrLf({"OLD.ZIP      Old game"}));
  }

  // The year is fixed to 1995, and the day defaults to the first of the month.
  void AddFile(const std::string& path, size_t size, int month, int day = 1) { root.File(path, size, 1995, month, day); }

  // Runs the binary with the base configuration, then the list keywords, then the lines of the
  // test. Passing `lists` replaces the default pair, so naming one list there leaves the other one
  // unwanted.
  testing::RunResult RunWith(const Lines& config,
                             const Lines& lists = {"ALLFILE C:\\OUT\\ALLFILES", "NEWFILE C:\\OUT\\NEWFILES"}) {
    Lines ctl = {"BBS FLSEARCH.CTL", "BBSPATH C:\\BBS\\", "BBSNAME Frame Test BBS", "NEWDAYS 10"};
    root.Config(ctl + lists + config);
    return root.Run();
  }

  std::string Read(const std::string& path) { return root.Read(path); }

  testing::BbsTree root;
};

// The allfiles list gets a header and a tail of its own, and the newfiles list a template for each
// part. Comparing both files whole shows that no template leaks into the other list.
TEST_F(FramedLists, EachListTakesItsOwnHeadersTailsAndTotals) {
  // Headers and tails are copied as they stand: @NAME here and @TOTFILE in the tail below must
  // come out unreplaced, and the escape bytes must survive.
  root.Write("TPL/ALLHEAD.TPL", testing::CrLf({"All head: @NAME stays", "\x1B[1mANSI kept\x1B[0m"}));
  root.Write("TPL/NEWHEAD.TPL", testing::CrLf({"New head"}));
  root.Write("TPL/ALLTAIL.TPL", testing::CrLf({"All tail @TOTFILE"}));
  root.Write("TPL/NEWTAIL.TPL", testing::CrLf({"New tail"}));
  // The bracketed options pad a macro's value. (L8,0) fills 2.5 on the left with zeros to 8
  // characters, 000002.5, and (R9,.) fills 4.5 on the right with dots to 9 characters, 4.5......
  root.Write("TPL/NEWTOTAL.TPL",
             testing::CrLf({"@TOTNEWFILE of @TOTFILE files are new", "[@(L8,0)TOTNEWSIZE][@(R9,.)TOTSIZE] KB"}));
  root.Write("TPL/NEWAREA.TPL", testing::CrLf({"== New in @NAME (#@AREANUM, level @SEC): @AREANEWFILE of @AREAFILE =="}));
  // A lower-case macro name is replaced too, but one that starts after 150 other characters stays
  // as text. The sizes in this tail print without a decimal, so 2560 bytes show as 2, where the
  // total tail shows 2.5.
  root.Write("TPL/NEWATAIL.TPL",
             testing::CrLf({"-- @AREANEWSIZE of @AREASIZE KB, @descpath --",
                            Chars(150, '.') + "@AREAFILE beyond the window"}));
  // NOTATION K switches the built-in totals to kiloBytes, which makes these small sizes visible.
  const testing::RunResult run =
      RunWith({"NOTATION K", "ALLHEAD C:\\TPL\\ALLHEAD.TPL", "NEWHEAD C:\\TPL\\NEWHEAD.TPL",
               "ALLTAIL C:\\TPL\\ALLTAIL.TPL", "NEWTAIL C:\\TPL\\NEWTAIL.TPL", "NEWTOTALTAIL C:\\TPL\\NEWTOTAL.TPL",
               "NEWAREA C:\\TPL\\NEWAREA.TPL", "NEWAREATAIL C:\\TPL\\NEWATAIL.TPL"});
  ASSERT_EQ(0, run.Status) << run.Output;
  // The allfiles list keeps the built-in area frames, its own header and
  // tail, and the built-in totals line: the newfiles total tail is not its.
  EXPECT_EQ(testing::CrLf(Heading(true) + Lines{"All head: @NAME stays", "\x1B[1mANSI kept\x1B[0m"} +
                          LayoutA("Utilities") + Lines{kOne, kNew, "", "2 Files, 4.0 kiloBytes", ""} +
                          LayoutA("Games") + Lines{kOld, "", "1 Files, 0.5 kiloBytes", ""} +
                          Lines{"", "3 Files, 4.5 kiloBytes", "", "All tail @TOTFILE"}),
            Read("OUT/ALLFILES.LST"));
  // The newfiles list: only the area with a new file, its templates, and at
  // the end the newfiles total tail (no empty line before it) and tail.
  EXPECT_EQ(testing::CrLf(Heading(false) + Lines{"New head"} +
                          Lines{"== New in Utilities (#1, level 10): 1 of 2 ==", kNew,
                                "-- 2 of 4 KB, C:\\FILES\\UTILS\\FILES.BBS --",
                                Chars(150, '.') + "@AREAFILE beyond the window", ""} +
                          Lines{"1 of 3 files are new", "[000002.5][4.5......] KB", "", "New tail"}),
            Read("OUT/NEWFILES.LST"));
}

// Per-area files are picked by area number: HDR2.ASC frames the head of area 2 and TAI1.ASC the
// tail of area 1. An area without such a file falls back to the template, or to the built-in frame
// when there is no template either.
TEST_F(FramedLists, PerAreaFilesReplaceTheTemplateForTheirAreaOnly) {
  root.Write("TPL/ALLAREA.TPL", testing::CrLf({"Area @AREANUM: @NAME"}));
  root.Write("TPL/ALLATAIL.TPL", testing::CrLf({"End of @NAME: @AREAFILE files"}));
  root.Write("HDR/HDR2.ASC", testing::CrLf({"Own header of @NAME"}));
  root.Write("TAI/TAI1.ASC", testing::CrLf({"Own tail of @NAME"}));
  root.Write("NHDR/HDR1.ASC", testing::CrLf({"Own new header of @NAME"}));
  // The newfiles list leaves out areas without a new file, so this text must not turn up there.
  root.Write("NHDR/HDR2.ASC", testing::CrLf({"never used: area 2 has no new file"}));
  // No path is set for per-area tails of the newfiles list, so its area tail stays the built-in
  // totals line in all three cases.
  const Lines dirs = {"ALLAREAHDRPATH C:\\HDR\\", "ALLAREATAILPATH C:\\TAI\\", "NEWAREAHDRPATH C:\\NHDR\\"};
  // `all_areas` and `new_areas` hold the text between the heading and the grand total. A per-area
  // tail takes the place of the empty line and the totals line before it, and one empty line still
  // follows the area.
  struct Case {
    Lines config;
    Lines all_areas, new_areas;
  } cases[] = {
      // Without templates the per-area files stand in for the built-in frames.
      {dirs,
       LayoutA("Utilities") + Lines{kOne, kNew, "Own tail of Utilities", ""} + Lines{"Own header of Games", kOld} +
           Lines{"", "1 Files, 0.0 MegaBytes", ""},
       Lines{"Own new header of Utilities", kNew, "", "1 Files, 0.0 MegaBytes", ""}},
      {dirs + Lines{"ALLAREA C:\\TPL\\ALLAREA.TPL", "ALLAREATAIL C:\\TPL\\ALLATAIL.TPL"},
       Lines{"Area 1: Utilities", kOne, kNew, "Own tail of Utilities", ""} +
           Lines{"Own header of Games", kOld, "End of Games: 1 files", ""},
       Lines{"Own new header of Utilities", kNew, "", "1 Files, 0.0 MegaBytes", ""}},
      // Only layout 0 looks for templates and per-area files.
      {dirs + Lines{"TYPEOFAREAHEADER 1", "ALLAREA C:\\TPL\\ALLAREA.TPL", "ALLAREATAIL C:\\TPL\\ALLATAIL.TPL"},
       LayoutA("Utilities") + Lines{kOne, kNew, "", "2 Files, 0.0 MegaBytes", ""} + LayoutA("Games") +
           Lines{kOld, "", "1 Files, 0.0 MegaBytes", ""},
       LayoutA("Utilities") + Lines{kNew, "", "1 Files, 0.0 MegaBytes", ""}},
  };
  // The cases share one tree, and the lists are compared whole, so leftovers of an earlier case
  // would show up as a difference.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::CrLf(c.config));
    const testing::RunResult run = RunWith(c.config);
    ASSERT_EQ(0, run.Status) << run.Output;
    // The grand total counts files of both areas, whichever frames are used. 4608 bytes round down
    // to 0.0 MegaBytes.
    EXPECT_EQ(testing::CrLf(Heading(true) + c.all_areas + Lines{"", "3 Files, 0.0 MegaBytes"}),
              Read("OUT/ALLFILES.LST"));
    EXPECT_EQ(testing::CrLf(Heading(false) + c.new_areas + Lines{"", "1 Files, 0.0 MegaBytes"}),
              Read("OUT/NEWFILES.LST"));
  }
}

// With both areas excluded there is nothing to list, yet the heading, the header template and the
// closing totals must still be written.
TEST_F(FramedLists, RunWithoutAListedAreaStillFramesBothLists) {
  root.Write("TPL/ALLHEAD.TPL", testing::CrLf({"All head"}));
  root.Write("TPL/ALLTOTAL.TPL", testing::CrLf({"@TOTFILE files, @TOTSIZE B (@TOTNEWFILE new, @TOTNEWSIZE B)"}));
  const Lines no_area = {"EXCL 1 2", "ALLHEAD C:\\TPL\\ALLHEAD.TPL"};
  // `all_end` and `new_end` are what follows the headers. NOTOTALS leaves one empty line there,
  // while a total tail template replaces the empty line together with the totals line.
  struct Case {
    Lines config;
    Lines all_end, new_end;
  } cases[] = {
      {{}, {"", "0 Files, 0.0 MegaBytes"}, {"", "0 Files, 0.0 MegaBytes"}},
      {{"NOTOTALS", "NOTATION B"}, {""}, {""}},
      // In bytes the macro keeps its decimal, the totals line shows none.
      {{"NOTATION B", "ALLTOTALTAIL C:\\TPL\\ALLTOTAL.TPL"},
       {"0 files, 0.0 B (0 new, 0.0 B)"},
       {"", "0 Files, 0 Bytes"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::CrLf(c.config));
    const testing::RunResult run = RunWith(no_area + c.config);
    ASSERT_EQ(0, run.Status) << run.Output;
    EXPECT_EQ(testing::CrLf(Heading(true) + Lines{"All head"} + c.all_end), Read("OUT/ALLFILES.LST"));
    EXPECT_EQ(testing::CrLf(Heading(false) + c.new_end), Read("OUT/NEWFILES.LST"));
  }
}

// A template that fails to open must stop the run with the code and message for its keyword,
// before an existing list is touched.
TEST_F(FramedLists, TemplateThatCannotBeOpenedEndsTheRunAndKeepsTheOldLists) {
  // A directory passes the configuration's existence check but cannot be
  // read as a template.
  root.MakeDir("TPL/GONE");
  const std::string gone = "C:\\TPL\\GONE";
  // The messages differ in their ends. Some carry the system error as (#5); the others are matched
  // up to the line break, which proves that nothing follows the path or, for 549, the colon.
  struct Case {
    std::string keyword;
    int code;
    std::string message;
  } cases[] = {
      {"ALLAREA", 610, "Error : Can't open AllArea : C:\\TPL\\GONE (#5)"},
      {"NEWAREA", 611, "Error : Can't open NewArea : C:\\TPL\\GONE (#5)"},
      {"ALLAREATAIL", 549, "Error : \n"},
      {"NEWAREATAIL", 549, "Error : \n"},
      {"ALLTOTALTAIL", 616, "Error : Can't open AllTail : C:\\TPL\\GONE\n"},
      {"ALLTAIL", 616, "Error : Can't open AllTail : C:\\TPL\\GONE\n"},
      {"NEWTOTALTAIL", 617, "Error : Can't open NewTail : C:\\TPL\\GONE\n"},
      {"NEWTAIL", 617, "Error : Can't open NewTail : C:\\TPL\\GONE\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keyword);
    // The old lists are written again for each case, so the comparisons at the end speak for this
    // case alone.
    root.Write("OUT/ALLFILES.LST", "old allfiles");
    root.Write("OUT/NEWFILES.LST", "old newfiles");
    const testing::RunResult run = RunWith({c.keyword + " " + gone});
    // A process status keeps just the low 8 bits of the exit code: 610 is 0x262 and arrives as
    // 0x62, or 98. The full code is therefore looked up in the output below.
    EXPECT_EQ(c.code & 0xFF, run.Status);
    EXPECT_NE(std::string::npos, run.Output.find(c.message)) << run.Output;
    EXPECT_NE(std::string::npos, run.Output.find("Exit code " + std::to_string(c.code))) << run.Output;
    EXPECT_EQ("old allfiles", Read("OUT/ALLFILES.LST"));
    EXPECT_EQ("old newfiles", Read("OUT/NEWFILES.LST"));
  }
}

// Uses the same unreadable path as the test above, where opening it ended the run. Status 0 here
// shows that the templates were left alone.
TEST_F(FramedLists, TemplatesOfAListNotWantedAreNeverOpened) {
  root.MakeDir("TPL/GONE");
  const Lines all_templates = {"ALLAREA C:\\TPL\\GONE", "ALLAREATAIL C:\\TPL\\GONE", "ALLTOTALTAIL C:\\TPL\\GONE",
                               "ALLTAIL C:\\TPL\\GONE"};
  const Lines new_templates = {"NEWAREA C:\\TPL\\GONE", "NEWAREATAIL C:\\TPL\\GONE", "NEWTOTALTAIL C:\\TPL\\GONE",
                               "NEWTAIL C:\\TPL\\GONE"};
  // The second argument replaces the default pair, so ALLFILE is not set and the allfiles
  // templates belong to a list that is not wanted.
  testing::RunResult run = RunWith(all_templates, {"NEWFILE C:\\OUT\\NEWFILES"});
  ASSERT_EQ(0, run.Status) << run.Output;
  EXPECT_EQ(testing::CrLf(Heading(false) + LayoutA("Utilities") + Lines{kNew, "", "1 Files, 0.0 MegaBytes", ""} +
                          Lines{"", "1 Files, 0.0 MegaBytes"}),
            Read("OUT/NEWFILES.LST"));
  EXPECT_FALSE(testing::PathExists(root / "OUT/ALLFILES.LST"));
  // The reverse case, on the same tree. NEWFILES.LST from the first run is still there, so its
  // absence is not something to check here.
  run = RunWith(new_templates, {"ALLFILE C:\\OUT\\ALLFILES"});
  ASSERT_EQ(0, run.Status) << run.Output;
  EXPECT_TRUE(testing::PathExists(root / "OUT/ALLFILES.LST"));
}

}  // namespace
}  // namespace tarvel
