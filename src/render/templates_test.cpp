// templates_test.cpp -- Tests of the macros, templates, built-in layouts and list ends.
#include "render/templates.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

#include "areas/area_record.h"
#include "driver/exit_procedure.h"
#include "listing/area_parts.h"
#include "list_layouts.h"
#include "test_support.h"
#include "util/config_record.h"
#include "util/run_state.h"

namespace tarvel {
namespace {

using testing::CrLf;
using testing::ReadFileBytes;
using testing::ScratchDir;

using testing::Chars;

using testing::CodeOf;

// Both lists and both part files open in a scratch directory, the clock fixed.
class ListOutputTest : public ::testing::Test {
 protected:
  // Besides the call gtest makes before each test, the table-driven tests call this by hand at the
  // top of every case. Each member a case may have changed is therefore set again here, and a case
  // makes its own settings after the call, where the reset cannot undo them.
  void SetUp() override {
    testing::ResetRunGlobals();
    area_ = AreaState{};
    // The time and date macros would otherwise change from run to run; with this value the
    // expected strings can be constants.
    setenv("TARVEL_NOW", "1995-01-09 14:05:09", 1);
    Derived.AllListWanted = Derived.NewListWanted = true;
    // The cast reaches the Open of OutputFile itself. The same file names are opened again for
    // every case of a table, and the expected bytes hold one case only, so Create has to start
    // with an empty file.
    ASSERT_EQ(0, static_cast<OutputFile&>(lists_.AllList).Open(dir / "all.lst", OpenMode::Create));
    ASSERT_EQ(0, static_cast<OutputFile&>(lists_.NewList).Open(dir / "new.lst", OpenMode::Create));
    parts_.All.Start(dir.Path().string());
    parts_.New.Start(dir.Path().string());
    area_.Record.AreaNumber = 7;
    area_.Record.AccessLevel = 10;
    area_.Record.Name = "Utilities";
    area_.Record.Path = "C:\\FILES\\UTIL\\";
    area_.Record.ListPath = "C:\\FILES\\UTIL\\FILES.BBS";
    area_.Sums.Files = 3;
    // This is 1536 * 1024 and also 1.5 * 1048576, so it comes out as exactly 1536 kilobytes or 1.5
    // megabytes. The new files' 2048 bytes are 2 kilobytes but round to nothing in megabytes.
    area_.Sums.Bytes = 1572864;
    area_.Sums.NewFiles = 1;
    area_.Sums.NewBytes = 2048;
  }
  void TearDown() override {
    // The scratch directory is declared last and so is destroyed before the lists. Replacing them
    // here drops their old state while the directory still exists.
    lists_ = ListFiles{};
    // The environment belongs to the whole process, so the fixed clock must not stay behind for
    // later tests.
    unsetenv("TARVEL_NOW");
  }
  // Closes a list or part file and returns what it holds.
  std::string Bytes(OutputFile& file) {
    // The name is needed after Close, because the bytes are read back from disk by name. Closing
    // comes before reading so that nothing still buffered is missing. A list is closed after this
    // and takes no more lines until SetUp opens it again.
    std::string name = file.Name();
    file.Close();
    return ReadFileBytes(name);
  }
  std::string Bytes(AreaPart& part) { return part.Contents(); }
  /// The area tail's lines go into the area's part, as the lister sends them.
  LineSink IntoPart(ListKind list) {
    // The list kind is copied, but the fixture is captured by pointer: the area is looked at when
    // a line arrives, not when the sink is made, and the sink must not outlive the test.
    return [this, list](std::string_view line) { WriteAreaLine(parts_, area_, list, line); };
  }
  AreaState area_;  // the area being listed
  AreaPartFiles parts_;  // the area's parts of the two lists
  ListFiles lists_;  // the allfiles and newfiles lists
  ScratchDir dir;
};

// Between "@" and the name may stand a kind letter, a width and a fill character. L puts the fill
// in front, R behind, C on both sides with the odd one behind: ABC in C6 has three to spare, one
// in front and two behind. A value too long keeps its front under L (12345 in L2 gives 12) and its
// middle under C (ABCDEF in C3 gives BCD).
TEST(ReplaceMacro, PlainAndFormattedForms) {
  // With five more characters for "@NAME" the macro ends at character 150, the last one searched;
  // one more dot puts it outside. The window is measured on the line as it stands after earlier
  // replacements: in the cases with 140 dots, a value of 10 moves the second macro's end from 150
  // to 155, a value of 4 to 149.
  const std::string pad145(145, '.');
  struct Case {
    std::string line, macro, value, expected;
  } cases[] = {
      {"Files: @AREAFILE", "@AREAFILE", "42", "Files: 42"},
      {"[@(L5)AREAFILE]", "@AREAFILE", "42", "[   42]"},
      {"[@(R5,*)AREAFILE]", "@AREAFILE", "42", "[42***]"},
      {"[@(L2)TOTFILE]", "@TOTFILE", "12345", "[12]"},
      {"[@(C7)NAME]", "@NAME", "ABC", "[  ABC  ]"},
      {"[@(C3)NAME]", "@NAME", "ABCDEF", "[BCD]"},
      {"[@(C6,-)NAME]", "@NAME", "ABC", "[-ABC--]"},
      // Letters in any case; a letter as fill comes out in upper case.
      {"[@name]", "@NAME", "Abc", "[Abc]"},
      {"[@(r6,x)Name]", "@NAME", "Abc", "[AbcXXX]"},
      // Blanks inside the width are dropped; a width that is no number is 0.
      {"[@(L 1 0)NAME]", "@NAME", "ABC", "[       ABC]"},
      {"[@(Lx)NAME]", "@NAME", "ABC", "[]"},
      // Nothing after the comma: blanks fill.
      {"[@(R5,)NAME]", "@NAME", "ABC", "[ABC  ]"},
      // Not macros: no "@" or ")" in front, or no valid kind letter.
      {"NAME and xNAME", "@NAME", "ABC", "NAME and xNAME"},
      {"x)NAME (Q5)NAME ()NAME", "@NAME", "ABC", "x)NAME (Q5)NAME ()NAME"},
      // The character in front of "(" goes with the macro, whatever it is.
      {"x(L5)NAME", "@NAME", "ABC", "  ABC"},
      {"(L5)NAME", "@NAME", "ABC", "  ABC"},
      // Repeated macros, values longer than the macro, values holding the macro.
      {"@NAME/@NAME/@(R4)NAME", "@NAME", "ABC", "ABC/ABC/ABC "},
      {"@SEC and @SEC", "@SEC", "a long value", "a long value and a long value"},
      {"@NAME @NAME", "@NAME", "@NAME!", "@NAME! @NAME!"},
      // The search window is the first 150 characters of the line.
      {pad145 + "@NAME", "@NAME", "ABC", pad145 + "ABC"},
      {pad145 + ".@NAME", "@NAME", "ABC", pad145 + ".@NAME"},
      {pad145 + "@NAME@NAME", "@NAME", "ABC", pad145 + "ABC@NAME"},
      // A longer value pushes a later macro out of the window.
      {"@NAME" + Chars(140, '.') + "@NAME", "@NAME", "0123456789", "0123456789" + Chars(140, '.') + "@NAME"},
      {"@NAME" + Chars(140, '.') + "@NAME", "@NAME", "0123", "0123" + Chars(140, '.') + "0123"},
      // An empty value joins its neighbours; the search starts over at the front.
      {"@NAM@NAMEE", "@NAME", "", ""},
      {"x@(L0)NAME!", "@NAME", "ABC", "x!"},
      // A name that starts with a blank is searched like any other.
      {"a  b", "@ B", "X", "a  b"},
      {"a @ b", "@ B", "X", "a X"},
      // The line keeps at most 255 characters.
      {Chars(100, 'a') + "@NAME" + Chars(100, 'b'), "@NAME", Chars(100, 'v'), (Chars(100, 'a') + Chars(100, 'v') + Chars(100, 'b')).substr(0, 255)},
  };
  for (const Case& c : cases) {
    std::string line = c.line;
    // The replacement is made in place, so each case works on a copy and the original line is left
    // for the failure message. A non-empty value is not searched again, which is why a value
    // holding its own macro does not loop. After an empty value "@NAM@NAMEE" closes up to "@NAME",
    // and that is found and removed too.
    ReplaceMacro(line, c.macro, c.value);
    EXPECT_EQ(c.expected, line) << c.line;
  }
}

TEST_F(ListOutputTest, ExpandMacrosFillsEveryMacroInEachSizeUnit) {
  tarvel::Run.Totals.Files = 120;
  tarvel::Run.Totals.NewFiles = 4;
  tarvel::Run.Totals.Bytes = 1234567;
  tarvel::Run.Totals.NewBytes = 3 * 1048576;
  // The half kilobyte tells cutting from rounding: the expected text is 3073, not 3074.
  area_.Sums.Bytes = 3147264;  // 3073.5 kilobytes
  // The bars keep neighbouring values apart in the result. The line is 135 characters long, so its
  // last macro starts out inside the 150 characters that are searched.
  const std::string line =
      "@AREAFILE|@AREANEWFILE|@TOTFILE|@TOTNEWFILE|@AREASIZE|@AREANEWSIZE|@TOTSIZE|@TOTNEWSIZE|"
      "@TIME|@DATE|@AREANUM|@NAME|@DESCPATH|@PATH|@SEC";
  const std::string rest = "|14:05:09|Mon 09 Jan 95|7|Utilities|C:\\FILES\\UTIL\\FILES.BBS|C:\\FILES\\UTIL\\|10";
  struct Case {
    uint8_t notation;
    std::string expected;
  } cases[] = {
      {1, "3|1|120|4|3147264|2048|1234567.0|3145728.0" + rest},
      {2, "3|1|120|4|3073|2|1205.6|3072.0" + rest},
      {3, "3|1|120|4|3|0|1.2|3.0" + rest},
  };
  for (const Case& c : cases) {
    Config.NOTATION = c.notation;
    std::string expanded = line;
    ExpandMacros(area_, expanded, ListKind::All);
    EXPECT_EQ(c.expected, expanded) << int(c.notation);
  }
  // Each macro has its own pass in table order: a value holding a macro
  // handled later is expanded by that later pass, one handled earlier not.
  area_.Record.Name = "@SEC @AREAFILE";
  std::string line2 = "@NAME";
  ExpandMacros(area_, line2, ListKind::All);
  EXPECT_EQ("10 @AREAFILE", line2);
}

TEST_F(ListOutputTest, BuiltInHeaderLayoutsByteForByte) {
  // The frame is 79 characters wide, 77 of them inside. The name is centred in 39 of these: 9
  // letters with 15 blanks on each side. The empty last string is a blank line after the box.
  const std::string a = CrLf({
      "\xDA" + Chars(77, '\xC4') + "\xBF",
      "\xB3 \xB0\xB0\xB0\xB0\xB1\xB1\xB1\xB1\xB2\xB2\xB2\xB2\xDB\xDB\xDB\xDB  " + Chars(15, ' ') + "Utilities" +
          Chars(15, ' ') + "  \xDB\xDB\xDB\xDB\xB2\xB2\xB2\xB2\xB1\xB1\xB1\xB1\xB0\xB0\xB0\xB0 \xB3",
      "\xC0" + Chars(77, '\xC4') + "\xD9",
      "",
  });
  // The name has 38 characters here, so 29 blanks are left over: 14 go in front and the odd one
  // behind.
  const std::string b = CrLf({
      "\xD5" + Chars(18, '\xCD') + "\xD1" + Chars(38, '\xCD') + "\xD1" + Chars(19, '\xCD') + "\xB8",
      "\xB3    \xB0\xB0\xB0\xB1\xB1\xB1\xB2\xB2\xB2\xDB\xDB\xDB  \xB3" + Chars(14, ' ') + "Utilities" + Chars(15, ' ') +
          "\xB3  \xDB\xDB\xDB\xB2\xB2\xB2\xB1\xB1\xB1\xB0\xB0\xB0     \xB3",
      "\xC6" + Chars(11, '\xCD') + "\xD1" + Chars(6, '\xCD') + "\xCF\xD1" + Chars(10, '\xCD') + "\xD1" + Chars(26, '\xCD') + "\xCF" +
          Chars(19, '\xCD') + "\xB5",
      "\xB3 File Name \xB3  Size \xB3  Date    \xB3  Description" + Chars(33, ' ') + "\xB3",
      "\xD4" + Chars(11, '\xCD') + "\xCF" + Chars(7, '\xCD') + "\xCF" + Chars(10, '\xCD') + "\xCF" + Chars(46, '\xCD') + "\xBE",
      "",
  });
  // Only the field with size and count differs between the two lists, so it is the parameter. It
  // must be exactly 31 characters: "1536 KBytes in 3 Files" takes 22, leaving 4 blanks in front
  // and 5 behind.
  auto layout_c = [](const std::string& centred) {
    return CrLf({
        "\xD5" + Chars(7, '\xCD') + "\xD1" + Chars(69, '\xCD') + "\xB8",
        "\xB3 #7    \xB3" + Chars(19, ' ') + "Utilities" + Chars(20, ' ') + "Access Level : 10    \xB3",
        "\xC3" + Chars(7, '\xC4') + "\xC1" + Chars(14, '\xC4') + "\xC2" + Chars(31, '\xC4') + "\xC2" + Chars(22, '\xC4') + "\xB4",
        "\xB3 " + Chars(5, '\xB0') + Chars(5, '\xB1') + Chars(5, '\xB2') + Chars(5, '\xDB') + " \xB3" + centred + "\xB3 " +
            Chars(5, '\xDB') + Chars(5, '\xB2') + Chars(5, '\xB1') + Chars(5, '\xB0') + " \xB3",
        "\xD4" + Chars(22, '\xCD') + "\xCF" + Chars(31, '\xCD') + "\xCF" + Chars(22, '\xCD') + "\xBE",
        "",
    });
  };
  struct Case {
    uint8_t type;
    bool exclude_default;
    std::string all, fresh;
  } cases[] = {
      {0, false, a, a},
      {0, true, "", ""},
      {1, true, a, a},  // type 1 ignores EXCLDEFAULTAREAHDR
      {2, false, b, b},
      // Layout C always counts in kilobytes; the newfiles list shows the new files.
      {3, false, layout_c("    1536 KBytes in 3 Files     "), layout_c("      2 KBytes in 1 Files      ")},
      {4, false, "", ""},
  };
  for (const Case& c : cases) {
    // The previous case closed both lists when it read them, so they have to be opened afresh and
    // empty.
    SetUp();
    Config.TYPEOFAREAHEADER = c.type;
    Config.EXCLDEFAULTAREAHDR = c.exclude_default;
    // Bytes are chosen on purpose: the kilobytes in layout C then cannot come from this setting.
    Config.NOTATION = 1;
    // Empty template and directory names select the built-in layout. The last argument is the code
    // the run ends with when a template cannot be opened.
    WriteAreaHeader(lists_, area_, ListKind::All, "", "", 610);
    WriteAreaHeader(lists_, area_, ListKind::New, "", "", 611);
    EXPECT_EQ(c.all, Bytes(lists_.AllList)) << int(c.type);
    EXPECT_EQ(c.fresh, Bytes(lists_.NewList)) << int(c.type);
    // The header goes into the list itself, so the area's part must still be empty.
    EXPECT_EQ("", Bytes(parts_.All));
  }
}

TEST_F(ListOutputTest, BuiltInTailLayoutsByteForByte) {
  // NOTATION is not set in this test, so the megabytes come from its value after the reset in
  // SetUp: 1572864 / 1048576 = 1.5.
  const std::string totals = CrLf({"", "3 Files, 1.5 MegaBytes"});
  // The sentence is 36 characters long and is centred in 77, with 20 blanks in front and 21
  // behind. Its size is in kilobytes although the plain totals of the same test are in megabytes.
  const std::string d = CrLf({
      "",
      "\xD5" + Chars(77, '\xCD') + "\xB8",
      "\xB3" + Chars(20, ' ') + "Utilities contains 1536kB in 3 files" + Chars(21, ' ') + "\xB3",
      "\xD4" + Chars(77, '\xCD') + "\xBE",
  });
  struct Case {
    uint8_t type;
    bool no_area_totals;
    std::string expected;
  } cases[] = {
      {0, false, totals}, {0, true, ""}, {1, true, totals}, {2, false, d}, {3, false, ""}, {4, false, ""},
  };
  for (const Case& c : cases) {
    SetUp();
    Config.TYPEOFAREAHEADER = c.type;
    // This suppresses the totals of type 0 only; type 1 prints them all the same.
    Config.NOAREATOTALS = c.no_area_totals;
    WriteAreaTail(area_, ListKind::All, "", "", 549, IntoPart(ListKind::All));
    EXPECT_EQ(c.expected, Bytes(parts_.All)) << int(c.type);
    EXPECT_EQ("", Bytes(lists_.AllList));
  }
}

TEST_F(ListOutputTest, LayoutsCutLongNamesOnlyWhereTheBoxIsNarrow) {
  // One character more than layout A has room for and two more than layout B, while layout C has
  // 48 and layout D 77.
  const std::string name = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789abcd";  // 40 characters
  area_.Record.Name = name;
  // The three headers follow each other in one list. The searches below tell them apart by the
  // characters around the name.
  for (uint8_t type : {1, 2, 3}) {
    Config.TYPEOFAREAHEADER = type;
    WriteAreaHeader(lists_, area_, ListKind::All, "", "", 610);
  }
  // The loop ends with type 3, which has no built-in tail; layout D belongs to type 2.
  Config.TYPEOFAREAHEADER = 2;
  WriteAreaTail(area_, ListKind::All, "", "", 549, IntoPart(ListKind::All));
  std::string list = Bytes(lists_.AllList);
  std::string part = Bytes(parts_.All);
  EXPECT_NE(std::string::npos, list.find("  " + name.substr(0, 39) + "  \xDB"));  // layout A
  EXPECT_NE(std::string::npos, list.find("\xB3" + name.substr(0, 38) + "\xB3"));  // layout B
  EXPECT_NE(std::string::npos, list.find(Chars(4, ' ') + name + Chars(4, ' ') + "Access"));  // layout C
  EXPECT_NE(std::string::npos, part.find(name + " contains"));                      // layout D
}

TEST_F(ListOutputTest, NotationChoosesTheTotalsUnit) {
  struct Case {
    uint8_t notation;
    std::string line;
  } cases[] = {
      {1, "3 Files, 1572864 Bytes"},
      {2, "3 Files, 1536.0 kiloBytes"},
      {3, "3 Files, 1.5 MegaBytes"},
  };
  for (const Case& c : cases) {
    SetUp();
    Config.NOTATION = c.notation;
    Config.TYPEOFAREAHEADER = 1;
    area_.Sums.NewFiles = 2;
    // In kilobytes this is 1.5, in megabytes about 0.0015, which prints as 0.0. The new list must
    // take these sums and not those of the whole area.
    area_.Sums.NewBytes = 1536;
    WriteAreaTail(area_, ListKind::All, "", "", 549, IntoPart(ListKind::All));
    WriteAreaTail(area_, ListKind::New, "", "", 549, IntoPart(ListKind::New));
    EXPECT_EQ(CrLf({"", c.line}), Bytes(parts_.All));
    const std::string fresh[] = {"2 Files, 1536 Bytes", "2 Files, 1.5 kiloBytes", "2 Files, 0.0 MegaBytes"};
    EXPECT_EQ(CrLf({"", fresh[c.notation - 1]}), Bytes(parts_.New));
  }
}

TEST_F(ListOutputTest, TemplatesExpandMacrosAndPerAreaFilesWin) {
  dir.Write("area.tpl", "== @NAME (@(L4)AREAFILE) ==\r\n#@AREANUM\r\n");
  dir.Write("tail.tpl", "-- @AREASIZE MB --\r\n");
  dir.Write("hdr/HDR7.ASC", "Own header of @NAME\r\n");
  // This line ends in a bare line feed, yet the part is expected to hold a carriage return and
  // line feed: the line end is written anew, not copied.
  dir.Write("tai/TAI7.ASC", "Own tail @AREANEWFILE\n");
  Config.ALLAREA = dir / "area.tpl";
  Config.ALLAREATAIL = dir / "tail.tpl";
  Config.ALLAREAHDRPATH = dir / "hdr/";
  Config.ALLAREATAILPATH = dir / "tai/";
  Config.NOTATION = 3;
  // Area 7 has files of its own in both directories. Area 8 has none and falls back to the general
  // templates. The number stays 8 after the loop, which is why the newfiles header below shows
  // "#8".
  for (uint16_t number : {7, 8}) {
    area_.Record.AreaNumber = number;
    WriteAreaHeader(lists_, area_, ListKind::All, Config.ALLAREA, Config.ALLAREAHDRPATH, 610);
    WriteAreaTail(area_, ListKind::All, Config.ALLAREATAIL, Config.ALLAREATAILPATH, 549, IntoPart(ListKind::All));
  }
  // Without a directory the template serves every area.
  WriteAreaHeader(lists_, area_, ListKind::New, Config.ALLAREA, "", 611);
  EXPECT_EQ(CrLf({"Own header of Utilities", "== Utilities (   3) ==", "#8"}), Bytes(lists_.AllList));
  EXPECT_EQ(CrLf({"Own tail 1", "-- 1 MB --"}), Bytes(parts_.All));
  // The count is 3 although the area has one new file: @AREAFILE means all files of the area in
  // either list.
  EXPECT_EQ(CrLf({"== Utilities (   3) ==", "#8"}), Bytes(lists_.NewList));
}

TEST_F(ListOutputTest, ListHeaderIsCopiedUnchanged) {
  // The macro and the escape byte must both come out as they are, since a list header gets no
  // expansion.
  dir.Write("head.tpl", "Welcome to @NAME\r\n\x1B[1mbold\r\n");
  Config.ALLHEAD = dir / "head.tpl";
  WriteListHeader(lists_, ListKind::All);
  WriteListHeader(lists_, ListKind::New);  // no NEWHEAD: nothing
  // The file is still open, so it is the flag alone that keeps the second copy of the header out.
  Derived.AllListWanted = false;
  WriteListHeader(lists_, ListKind::All);  // a list not wanted gets nothing
  Derived.AllListWanted = true;
  EXPECT_EQ(CrLf({"Welcome to @NAME", "\x1B[1mbold"}), Bytes(lists_.AllList));
  EXPECT_EQ("", Bytes(lists_.NewList));
}

TEST_F(ListOutputTest, ListEndTotalsAndTails) {
  dir.Write("alltotal.tpl", "All: @TOTFILE files, @TOTSIZE MB\r\n");
  dir.Write("newtotal.tpl", "New: @TOTNEWFILE files\r\n");
  dir.Write("alltail.tpl", "Bye @NAME\r\n");
  dir.Write("newtail.tpl", "New bye\r\n");
  // NOTOTALS removes the built-in totals line but leaves its blank line. A total tail replaces
  // both and is written even under NOTOTALS. A list tail follows after a blank line and keeps its
  // macros unexpanded, as "Bye @NAME" shows.
  struct Case {
    const char* what;
    bool no_totals;
    std::string all_total, all_tail, new_total, new_tail;
    std::string all, fresh;
  } cases[] = {
      {"built-in totals", false, "", "", "", "", CrLf({"", "120 Files, 1.2 MegaBytes"}),
       CrLf({"", "4 Files, 3.0 MegaBytes"})},
      {"NOTOTALS", true, "", "", "", "", CrLf({""}), CrLf({""})},
      {"total tails", true, "alltotal.tpl", "", "newtotal.tpl", "", CrLf({"All: 120 files, 1.2 MB"}),
       CrLf({"New: 4 files"})},
      {"new total tail only", false, "", "", "newtotal.tpl", "", CrLf({"", "120 Files, 1.2 MegaBytes"}),
       CrLf({"New: 4 files"})},
      {"list tails", false, "", "alltail.tpl", "", "newtail.tpl",
       CrLf({"", "120 Files, 1.2 MegaBytes", "", "Bye @NAME"}), CrLf({"", "4 Files, 3.0 MegaBytes", "", "New bye"})},
  };
  for (const Case& c : cases) {
    // The scratch directory is not made anew, so the templates written before the loop are there
    // for every case.
    SetUp();
    tarvel::Run.Totals.Files = 120;
    tarvel::Run.Totals.Bytes = 1234567;
    tarvel::Run.Totals.NewFiles = 4;
    tarvel::Run.Totals.NewBytes = 3 * 1048576;
    Config.NOTOTALS = c.no_totals;
    // An empty name must stay empty to mean "no template"; joined to the directory it would name
    // something.
    auto path = [&](const std::string& name) { return name.empty() ? name : dir / name; };
    Config.ALLTOTALTAIL = path(c.all_total);
    Config.ALLTAIL = path(c.all_tail);
    Config.NEWTOTALTAIL = path(c.new_total);
    Config.NEWTAIL = path(c.new_tail);
    WriteListEnd(lists_, area_, ListKind::All);
    WriteListEnd(lists_, area_, ListKind::New);
    EXPECT_EQ(c.all, Bytes(lists_.AllList)) << c.what;
    EXPECT_EQ(c.fresh, Bytes(lists_.NewList)) << c.what;
  }
}

TEST_F(ListOutputTest, TemplateThatCannotBeOpenedEndsTheRun) {
  const std::string gone = dir / "gone.tpl";
  // The actions only run inside the loop, after SetUp, so a setting made in one is in force when
  // the template is opened. Area headers and tails end with the code they were passed; the list
  // header and list end choose their own by list, and the total tail and list tail share one.
  struct Case {
    std::function<void()> action;
    int code;
  } cases[] = {
      {[&] { WriteAreaTail(area_, ListKind::All, gone, "", 549, IntoPart(ListKind::All)); }, 549},
      {[&] { WriteAreaTail(area_, ListKind::New, gone, "", 549, IntoPart(ListKind::New)); }, 549},
      {[&] { WriteAreaHeader(lists_, area_, ListKind::All, gone, "", 610); }, 610},
      {[&] { WriteAreaHeader(lists_, area_, ListKind::New, gone, "", 611); }, 611},
      {[&] { Config.ALLTOTALTAIL = gone; WriteListEnd(lists_, area_, ListKind::All); }, 616},
      {[&] { Config.ALLTAIL = gone; WriteListEnd(lists_, area_, ListKind::All); }, 616},
      {[&] { Config.NEWTOTALTAIL = gone; WriteListEnd(lists_, area_, ListKind::New); }, 617},
      {[&] { Config.NEWTAIL = gone; WriteListEnd(lists_, area_, ListKind::New); }, 617},
      {[&] { Config.ALLHEAD = gone; WriteListHeader(lists_, ListKind::All); }, 530},
      {[&] { Config.NEWHEAD = gone; WriteListHeader(lists_, ListKind::New); }, 531},
  };
  for (const Case& c : cases) {
    SetUp();
    EXPECT_EQ(c.code, CodeOf(c.action));
    // The name of the file that failed must be left for the exit message, not just the code.
    EXPECT_EQ(gone, Exit.MessageName) << c.code;
  }
}

}  // namespace
}  // namespace tarvel
