// acceptance_lists_test.cpp -- The real binary's allfiles and newfiles lists, byte for byte, on small BBS trees.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <tuple>
#include <vector>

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

// Every run happens on Monday, 20 March 1995, at noon.
constexpr const char* kNow = "1995-03-20 12:00:00";

/// The first line of a found entry: name, size, date, the new mark and the description.
std::string Entry(const std::string& name, const std::string& size, const std::string& date, bool fresh,
                  const std::string& desc) {
  // The columns before the description add up to 12 + 8 + 1 + 11 + 2 = 34 when the date has eleven
  // characters, so the description starts where Cont puts its text by default. Shorter dates pull
  // it to the left.
  return PadR(name, 12) + PadL(size, 8) + " " + date + (fresh ? "* " : "  ") + desc;
}
std::string Entry(const std::string& name, long size, const std::string& date, bool fresh, const std::string& desc) {
  return Entry(name, std::to_string(size), date, fresh, desc);
}
// The text is centred over 22 columns, which are the size (8), a blank (1), a long date (11) and
// the new mark (2). The description therefore stays aligned with that of a found entry.
std::string Missing(const std::string& name, const std::string& desc, const std::string& text = "<MISSING>") {
  return PadR(name, 12) + Mid(text, 22) + desc;
}
// The default column fits the eleven-character date. Tests that set a shorter FILEDATE form must
// pass their own column, and one that expects no indent beyond a counter adds it to the text
// itself.
std::string Cont(const std::string& text, size_t column = 34) { return S(column) + text; }

/// A BBS tree in a scratch directory that is drive C:; the areas come from
/// an FLSEARCH.CTL, the lists go to C:\OUT.
struct Tree {
  testing::BbsTree root;
  // Collected by Area and written out by Run, so the order of the Area calls gives the areas their
  // numbers: the first call is area 1, the second area 2.
  Lines area_lines;
  // The value of the BBS line in the configuration. With any other value than FLSEARCH.CTL, Run
  // leaves the area file alone and the test must write its own.
  std::string bbs = "FLSEARCH.CTL";

  Tree() {
    // A fixed clock keeps the new marks and the @DATE and @TIME output the same on every run. The
    // dates in the tests are chosen relative to this moment.
    root.Now = kNow;
    root.MakeDir("BBS");
    root.MakeDir("OUT");
  }

  /// One area: its FLSEARCH.CTL line and its FILES.BBS.
  void Area(const std::string& dir, int level, const std::string& name, const Lines& files_bbs) {
    // The path is written in DOS form for the program, while the file itself goes to the matching
    // place below the scratch directory. Both must name the same directory.
    area_lines.push_back("C:\\" + dir + " " + std::to_string(level) + " " + name);
    root.Write(dir + "/FILES.BBS", testing::CrLf(files_bbs));
  }

  // The time defaults to noon, the same time of day as the clock of the run. Tests at a boundary
  // give the seconds themselves and keep them two apart.
  void File(const std::string& path, size_t size, int y, int mo, int d, int h = 12, int mi = 0, int s = 0) {
    root.File(path, size, y, mo, d, h, mi, s);
  }

  // Writes the whole control file anew and starts the program, so settings from an earlier Run on
  // the same tree do not carry over, but the files and areas do. With new_list false the NEWFILE
  // line is left out.
  testing::RunResult Run(const Lines& config, bool new_list = true) {
    // Written at this point and not in Area, because all areas must be known first. An Area call
    // after Run takes effect with the next Run.
    if (bbs == "FLSEARCH.CTL") root.Write("BBS/FLSEARCH.CTL", testing::CrLf(area_lines));
    Lines ctl = {"BBS " + bbs, "BBSPATH C:\\BBS\\", "ALLFILE C:\\OUT\\ALLFILES"};
    if (new_list) ctl.push_back("NEWFILE C:\\OUT\\NEWFILES");
    ctl.push_back("NEWDAYS 10");
    // The lines of the test come after the common ones. A test that gives NEWDAYS again relies on
    // this order, because its later line has to win over the 10 above.
    root.Config(ctl + config);
    return root.Run();
  }

  std::string All() const { return root.Read("OUT/ALLFILES.LST"); }
  std::string New() const { return root.Read("OUT/NEWFILES.LST"); }
};

/// A whole list: heading, the areas, the end with the built-in totals line.
std::string List(bool all, const Lines& body, const std::string& totals) {
  // The body must bring its own empty line after each area. This helper fits lists that end with
  // the built-in totals; tests with total templates or list tails join their lines themselves.
  return testing::CrLf(Heading(all) + body + Totals(totals));
}

// This is a macro because ASSERT_EQ returns from the function it stands in. After a failed run the
// test body ends at once, with the program's output as the message, and no stale or absent list is
// compared.
#define EXPECT_RUN_OK(result) ASSERT_EQ((result).Status, 0) << (result).Output

// ---------------------------------------------------------------------------

TEST(AcceptanceLists, FileDateFormsSetTheDescriptionColumn) {
  struct Case {
    int form;
    const char* old_date;
    const char* new_date;
    // The width of the date decides it: 12 + 8 + 1 + date + 2. An eleven-character date gives 34,
    // ten characters give 33, nine give 32 and eight give 31.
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
    // The continuation marker may follow one blank or two. Both forms must end up in the same
    // description column.
    t.Area("AREA1", 5, "Dates", {"UTILS.ZIP    Tools", "  |more tools", "NEXT.ZIP     Next", "BIG.ZIP      Big",
                                 " |big more"});
    t.File("AREA1/UTILS.ZIP", 123456, 1995, 3, 5);
    t.File("AREA1/NEXT.ZIP", 10, 2005, 7, 8);  // in the future: new, two-digit year 05
    // Created empty and then grown, so the test needs no buffer of 123456789 bytes in memory.
    t.root.Write("AREA1/BIG.ZIP", "");
    fs::resize_file(t.root / "AREA1/BIG.ZIP", 123456789);  // nine digits push the date right
    // The date has to be set after the resize, because changing the size also changes the
    // modification time to the real present.
    testing::SetFileTime(t.root / "AREA1/BIG.ZIP", 1995, 3, 5);
    const auto r = t.Run({"FILEDATE " + std::to_string(c.form), "LONGDESC |"});
    EXPECT_RUN_OK(r);
    // The sizes add up to 123456 + 10 + 123456789 = 123580255 bytes, which is 117.86 and so 117.9
    // MegaBytes. The continuation under BIG.ZIP keeps the normal column although the nine digits
    // moved its first line by one.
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
    // The limit lies NEWDAYS + 1 days before the run, and a file of exactly that moment is old.
    // With 10 it is 20 - 11 = 9 March at noon, with 0 it is 20 - 1 = 19 March at noon.
    int edge_day;  // March: the edge file is dated edge_day 12:00:02, the old one edge_day 12:00:00
    const char* edge_date;
  };
  for (const Case& c : {Case{10, 9, "09-Mar-1995"}, Case{0, 19, "19-Mar-1995"}}) {
    SCOPED_TRACE("NEWDAYS " + std::to_string(c.newdays));
    Tree t;
    t.Area("A", 1, "Edge", {"EDGE.ZIP     Just new", "OLD.ZIP      Just old", "FUTURE.ZIP   Tomorrow"});
    t.File("A/EDGE.ZIP", 100, 1995, 3, c.edge_day, 12, 0, 2);
    t.File("A/OLD.ZIP", 200, 1995, 3, c.edge_day, 12, 0, 0);
    // A date after the clock of the run counts as new whatever NEWDAYS says, so there is a lower
    // limit but no upper one.
    t.File("A/FUTURE.ZIP", 300, 1995, 3, 21);
    const auto r = t.Run({"NEWDAYS " + std::to_string(c.newdays)});
    EXPECT_RUN_OK(r);
    const Lines all_entries = {Entry("EDGE.ZIP", 100, c.edge_date, true, "Just new"),
                               Entry("OLD.ZIP", 200, c.edge_date, false, "Just old"),
                               Entry("FUTURE.ZIP", 300, "21-Mar-1995", true, "Tomorrow")};
    EXPECT_EQ(t.All(), List(true, LayoutA("Edge") + all_entries + Totals("3 Files, 0.0 MegaBytes") + Lines{""},
                            "3 Files, 0.0 MegaBytes"));
    // The new list repeats the same entry lines, new mark included, and leaves out OLD.ZIP at
    // index 1. The totals then count two files instead of three.
    EXPECT_EQ(t.New(), List(false,
                            LayoutA("Edge") + Lines{all_entries[0], all_entries[2]} +
                                Totals("2 Files, 0.0 MegaBytes") + Lines{""},
                            "2 Files, 0.0 MegaBytes"));
  }
}

TEST(AcceptanceLists, MissingFilesAreMarkedOrLeftOutWithKillmiss) {
  // GONE.ZIP gets no file on disk in any case. Its continuation line shows whether the lines below
  // a missing entry share its fate.
  const Lines files_bbs = {"HERE.ZIP     Here", "GONE.ZIP     Gone away", " |gone more", "NEW.ZIP      Fresh",
                           " |fresh more"};
  struct Case {
    Lines config;
    Lines entries;
  };
  const std::string here = Entry("HERE.ZIP", 100, "01-Mar-1995", false, "Here");
  const Lines fresh = {Entry("NEW.ZIP", 50, "18-Mar-1995", true, "Fresh"), Cont("fresh more")};
  // A missing entry keeps its continuation, and KILLMISS removes both. The text given with MISSING
  // is printed in upper case, so --gone-- becomes --GONE--.
  const Case cases[] = {
      {{"LONGDESC |"}, Lines{here, Missing("GONE.ZIP", "Gone away"), Cont("gone more")} + fresh},
      {{"LONGDESC |", "MISSING --gone--"}, Lines{here, Missing("GONE.ZIP", "Gone away", "--GONE--"), Cont("gone more")} + fresh},
      {{"LONGDESC |", "KILLMISS"}, Lines{here} + fresh},
  };
  for (const Case& c : cases) {
    // The last configuration line is the one that differs between the cases, which makes it enough
    // to tell them apart in a failure message.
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
    // The expected new list is the same in all three cases, because neither the MISSING text nor
    // KILLMISS touches an entry that is found and new.
    EXPECT_EQ(t.New(), List(false, LayoutA("Missing") + fresh + Totals("1 Files, 0.0 MegaBytes") + Lines{""},
                            "1 Files, 0.0 MegaBytes"));
  }
}

TEST(AcceptanceLists, TextLinesCommentsAndContinuations) {
  // The order matters here. The first line has no entry above it, the plain text line separates a
  // later continuation from NEW.ZIP, and the last line is exactly twelve characters long, so all
  // of it falls into the name column.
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
  // A continuation reaches the new list only while it directly follows a new entry. The one after
  // the plain text is kept in the full list but not in the new one, even when KILLTEXT removes
  // that text line. KILLTEXT also drops the empty and the blank line, while a bare marker stays as
  // an empty continuation.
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
    // The whole configuration goes into the trace, since the cases differ in more than one line
    // and the last one has no line at all.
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
          "G.ZIP        " + S(300, 'z'), "H.ZIP        after the long one"});
  // Each file is old and one byte long, so the dates, marks and totals stay constant and the
  // differences lie in the descriptions.
  for (const char* name : {"A", "B", "C", "D", "E", "F", "G", "H"}) t.File(std::string("W/") + name + ".ZIP", 1, 1995, 3, 1);
  const auto r = t.Run({"WRAP 44", "LONGDESC |"});
  EXPECT_RUN_OK(r);
  const std::string d = "01-Mar-1995";
  // In G.ZIP the FILES.BBS line keeps 255 - 13 = 242 of its 300 letters, and the list line then
  // has room for 255 - 34 = 221. A.ZIP has seven words: five lines take one each and the sixth
  // takes the last two, beyond the width. A continuation, as in F.ZIP, is wrapped on its own.
  const Lines entries = {
      Entry("A.ZIP", 1, d, false, "aaaaaaaaa "), Cont("bbbbbbbbb "), Cont("ccccccccc "), Cont("ddddddddd "),
      Cont("eeeeeeeee "), Cont("fffffffff ggggggggg"),  // the sixth line takes the whole rest
      Entry("B.ZIP", 1, d, false, "abcdefghijklmnop"),  // no blank: not cut
      Entry("C.ZIP", 1, d, false, "abcde "), Cont("fghij"),  // exactly the width: cut at its blank
      Entry("D.ZIP", 1, d, false, " "), Cont("abcdefghijkl"),  // only blank is the first character
      Entry("E.ZIP", 1, d, false, "abcdefghij "),              // the blank rest is not written
      Entry("F.ZIP", 1, d, false, "Cont"), Cont("xxxxxxxxx "), Cont("yyyyyyyyy"),
      // The FILES.BBS line is cut after 255 characters (its rest is skipped), the list line too.
      Entry("G.ZIP", 1, d, false, S(255 - 34, 'z')),
      Entry("H.ZIP", 1, d, false, "after the "), Cont("long one")};
  EXPECT_EQ(t.All(), List(true, LayoutA("Wrap") + entries + Totals("8 Files, 0.0 MegaBytes") + Lines{""},
                          "8 Files, 0.0 MegaBytes"));
}

TEST(AcceptanceLists, DownloadCounterIsReadStrippedAndAdded) {
  struct Case {
    Lines config;
    // Each pair becomes one file and one line in FILES.BBS, so several descriptions can be checked
    // in a single run with the same configuration.
    std::vector<std::pair<std::string, std::string>> descs;  // in FILES.BBS, in the list
  };
  // Both markers are needed before a counter can be added. Most cases start from this pair, and
  // the last one leaves out the end marker on purpose.
  const Lines markers = {"BEGDWNLDCOUNTER [", "ENDDWNLDCOUNTER ]"};
  // A counter is a number between the markers, with blanks allowed: letters or eight digits are
  // taken as description text. ADD writes it at least two digits wide with zeros in front, so 12
  // stays [12], no counter gives [00], and 1234 is not cut. LENGTH changes the width and FILLSPACE
  // the fill.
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
    // The file name, the FILES.BBS line and the expected entry are built from the same index, so
    // the list keeps the order of the pairs.
    for (size_t i = 0; i < c.descs.size(); ++i) {
      const std::string name = "F" + std::to_string(i) + ".ZIP";
      // The name is padded to 13 columns because the description starts in column 14. A pair with
      // leading blanks therefore really begins with blanks in the description.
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

TEST(AcceptanceLists, BoxedDescriptionsKeepTheirIndent) {
  Tree t;
  // The box character and the blank after it take two bytes. PLAIN.ZIP uses the same text without
  // them, so the two entries differ just in the box.
  const std::string box = "\xB3 aaaa bbbb cccc dddd eeee ffff gggg hhhh iiii jjjj";
  t.Area("X", 1, "Boxes", {"BOX.ZIP      " + box, " |\xB3 Mid \xB3", "PLAIN.ZIP    " + box.substr(2), " |Mid"});
  t.File("X/BOX.ZIP", 1, 1995, 3, 1);
  t.File("X/PLAIN.ZIP", 1, 1995, 3, 1);
  const auto r = t.Run({"BEGDWNLDCOUNTER [", "ENDDWNLDCOUNTER ]", "ADDDWNLDCOUNTER", "BOXCHAR \xB3", "LONGDESC |"});
  EXPECT_RUN_OK(r);
  // The added counter and its blank take five columns, and a description that starts with the box
  // character gets its further lines indented by those five. The plain one fits 5 + 8 * 5 = 45
  // characters on its first line; the boxed one stops at 5 + 2 + 7 * 5 = 42, because the next word
  // would make it 47.
  const Lines entries = {
      Entry("BOX.ZIP", 1, "01-Mar-1995", false, "[00] \xB3 aaaa bbbb cccc dddd eeee ffff gggg "),
      Cont(S(5) + "hhhh iiii jjjj"), Cont(S(5) + "\xB3 Mid \xB3"),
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
  // Upper case is expected both without FILENAMECASE and with 0, so these names serve two cases.
  const Lines upper = {"MY-FI_2.ZIP", "GONE.ZIP", "UTILS.ZIP", "OTHER.ZIP"};
  // Case 2 starts a new capital after the hyphen and after the dot, as in My-Fi_2.Zip.
  // STRIPLEADING removes the three blanks before Tools, which otherwise remain part of the
  // description.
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
    // The names on disk are spelled in another case than in FILES.BBS for all three files. They
    // must still be found, and the list shows neither spelling but the one FILENAMECASE asks for.
    t.File("N/MY-FI_2.ZIP", 7, 1995, 3, 1);
    t.File("N/utils.zip", 8, 1995, 3, 1);
    t.File("N/Other.Zip", 9, 1995, 3, 1);
    const auto r = t.Run(c.config);
    EXPECT_RUN_OK(r);
    // GONE.ZIP has no file and still follows the chosen case. In the last entry the X stood in
    // column 13 and is dropped, so the description begins with the S.
    const Lines entries = {Entry(c.names[0], 7, "01-Mar-1995", false, c.desc), Missing(c.names[1], "x"),
                           Entry(c.names[2], 8, "01-Mar-1995", false, ""),
                           Entry(c.names[3], 9, "01-Mar-1995", false, "Skipped column")};
    EXPECT_EQ(t.All(), List(true, LayoutA("Names") + entries + Totals("3 Files, 0.0 MegaBytes") + Lines{""},
                            "3 Files, 0.0 MegaBytes"));
  }
}

TEST(AcceptanceLists, CdRomAreaTakesSizeAndDateFromTheLine) {
  Tree t;
  // No file exists on disk, so size and date can come from nowhere but the line. The size may hold
  // commas, the date is month, day, year with hyphens or slashes, and the blanks before the
  // description are dropped.
  t.Area("CD", 3, "Disc", {"UTILS.ZIP    1,234,567 03-05-95 Tools", PadR("NEW.ZIP", 12) + "      42 03/18/95   Fresh",
                           " plain text"});
  t.Area("HD", 3, "Disk", {"UTILS.ZIP    1,234,567 03-05-95 Tools"});
  // The number is that of the area in the order of the Area calls, so this names CD and leaves HD
  // an ordinary area with the same line.
  const auto r = t.Run({"INCLCDROM 1"});
  EXPECT_RUN_OK(r);
  const Lines cd = {Entry("UTILS.ZIP", 1234567, "05-Mar-1995", false, "Tools"),
                    Entry("NEW.ZIP", 42, "18-Mar-1995", true, "Fresh"), " plain text"};
  const Lines hd = {Missing("UTILS.ZIP", "1,234,567 03-05-95 Tools")};  // area 2 is no CD-ROM area
  // Entries of the CD-ROM area count in the totals without a file: 1234567 + 42 = 1234609 bytes,
  // which gives 1.2 MegaBytes. The missing entry in the second area adds nothing.
  EXPECT_EQ(t.All(), List(true,
                          LayoutA("Disc") + cd + Totals("2 Files, 1.2 MegaBytes") + Lines{""} + LayoutA("Disk") + hd +
                              Totals("0 Files, 0.0 MegaBytes") + Lines{""},
                          "2 Files, 1.2 MegaBytes"));
  // The second area has no new file, so the new list leaves out its header and totals too.
  EXPECT_EQ(t.New(), List(false, LayoutA("Disc") + Lines{cd[1]} + Totals("1 Files, 0.0 MegaBytes") + Lines{""},
                          "1 Files, 0.0 MegaBytes"));
}

TEST(AcceptanceLists, CdRomMonthZeroAndUnreadableSize) {
  // A month of zero has no name, so form 0 prints three blanks in its place and keeps the width of
  // the date. Form 1 prints the number 00.
  for (const auto& [form, zero, march] : {std::tuple{"0", "05-   -1995", "05-Mar-1995"},
                                          std::tuple{"1", "05-00-1995", "05-03-1995"}}) {
    SCOPED_TRACE(std::string("FILEDATE ") + form);
    Tree t;
    t.Area("CD", 1, "Disc", {"A.ZIP        12 00-05-95 Zero month", "B.ZIP        abc 03-05-95 Bad size"});
    const auto r = t.Run({"INCLCDROM 1", std::string("FILEDATE ") + form});
    EXPECT_RUN_OK(r);
    // The size abc cannot be read and becomes 0, while the date after it is still used. The two
    // blanks after each date are the place of the new mark, so neither entry is new.
    const std::string entries = testing::CrLf({PadR("A.ZIP", 12) + "      12 " + zero + "  Zero month",
                                               PadR("B.ZIP", 12) + "       0 " + march + "  Bad size"});
    // A search is enough here, because the heading and totals are covered by other tests. The
    // whole list is printed if the two lines do not stand in it one after the other.
    EXPECT_NE(t.All().find(entries), std::string::npos) << t.All();
  }
}

/// One AREA.DAT record of 828 bytes, field by field.
std::string MaximusRecord(const std::string& short_name, const std::string& path, const std::string& list,
                          const std::string& name, int level) {
  // Starting with zero bytes leaves the unset fields empty and ends each text that is shorter than
  // its field.
  std::string rec(828, '\0');
  // The record length is stored low byte first: 828 is 0x033C, so 0x3C goes to offset 4 and 0x03
  // to offset 5.
  rec[4] = static_cast<char>(828 & 0xFF);
  rec[5] = static_cast<char>(828 >> 8);
  // Each replace takes out as many bytes as it puts in, so the record keeps its 828 bytes and the
  // later offsets stay valid. The texts must fit their fields: a name of more than 80 bytes would
  // run into the level at 798.
  rec.replace(8, short_name.size(), short_name);
  rec.replace(398, path.size(), path);
  rec.replace(638, list.size(), list);
  rec.replace(718, name.size(), name);
  rec[798] = static_cast<char>(level & 0xFF);
  rec[799] = static_cast<char>(level >> 8);
  return rec;
}

TEST(AcceptanceLists, MaximusListsNameUpToTheFirstBlank) {
  Tree t;
  // This keeps Run from writing FLSEARCH.CTL. The area comes from the AREA.DAT record below, and
  // Area must not be used in this test.
  t.bbs = "MAXIMUS200";
  // The path is in lower case while the tree holds MAX/UTIL, so the directory has to be found
  // without regard to case.
  t.root.Write("BBS/AREA.DAT", MaximusRecord("UTIL", "C:\\max\\util", "", "Maximus Utils", 10));
  t.root.Write("MAX/UTIL/FILES.BBS",
               testing::CrLf({"utils.zip /b Great tools", "-- A comment", "alone.zip", "multi.zip /b /t Multi",
                              "gone.zip   /t Gone", " plain text", "-x"}));
  t.File("MAX/UTIL/Utils.Zip", 11, 1995, 3, 1);
  t.File("MAX/UTIL/ALONE.ZIP", 12, 1995, 3, 18);
  t.File("MAX/UTIL/Multi.zip", 13, 1995, 3, 1);
  const auto r = t.Run({});
  EXPECT_RUN_OK(r);
  // A found file is shown as it is spelled on disk, a missing one in upper case. The /b and /t
  // switches after the name are not part of the description, and lines that start with a hyphen or
  // a blank are copied as text.
  const Lines entries = {Entry("Utils.Zip", 11, "01-Mar-1995", false, "Great tools"), "-- A comment",
                         Entry("ALONE.ZIP", 12, "18-Mar-1995", true, ""),
                         Entry("Multi.zip", 13, "01-Mar-1995", false, "Multi"), Missing("GONE.ZIP", "Gone"),
                         " plain text", "-x"};
  EXPECT_EQ(t.All(), List(true, LayoutA("Maximus Utils") + entries + Totals("3 Files, 0.0 MegaBytes") + Lines{""},
                          "3 Files, 0.0 MegaBytes"));
  // KILLTEXT drops the comments and the text line.
  const auto r2 = t.Run({"KILLTEXT"});
  EXPECT_RUN_OK(r2);
  // Indexes 1, 5 and 6 are the comment, the plain text and the -x line. The missing entry at index
  // 4 stays, since KILLTEXT concerns text and not entries.
  EXPECT_EQ(t.All(), List(true,
                          LayoutA("Maximus Utils") + Lines{entries[0], entries[2], entries[3], entries[4]} +
                              Totals("3 Files, 0.0 MegaBytes") + Lines{""},
                          "3 Files, 0.0 MegaBytes"));
}

TEST(AcceptanceLists, AreaHeaderTypesChooseTheBuiltInLayouts) {
  const std::string name = "ABCDEFGHIJKLMNOPQRSTUVWXYZ abcdefghijklm";  // 40: cut in A and B only
  struct Case {
    int type;
    // Heads and tails of both lists are kept apart, because some layouts put the counts into the
    // head and others into the tail, and the counts differ between the lists.
    Lines all_head, all_tail, new_head, new_tail;
  };
  const Lines all_totals = Totals("2 Files, 3584 Bytes");
  const Lines new_totals = Totals("1 Files, 1536 Bytes");
  // The kilobytes are cut, not rounded: 3584 bytes are 3.5 and show as 3, 1536 bytes are 1.5 and
  // show as 1. Type 3 has its counts in the head and no tail, and type 4 writes neither.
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
    // The level 7 and the area number 1 appear again in the expected layout C, so a change here
    // must be made there too.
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

TEST(AcceptanceLists, TypeZeroUsesTemplatesPerAreaFilesOrTheDefaults) {
  struct Case {
    const char* label;
    Lines config;
    // The full list has a head and tail for each of the two areas. The new list needs one pair,
    // because the second area holds no new file.
    Lines all1_head, all1_tail, all2_head, all2_tail, new_head, new_tail;
  };
  const Lines files1 = {Entry("ONE.ZIP", 10, "18-Mar-1995", true, "One")};
  const Lines files2 = {Entry("TWO.ZIP", 20, "01-Mar-1995", false, "Two")};
  // A file for the area number goes before the general template, and the template before the
  // built-in layout. So area 2 gets its own header and area 1, with no HDR1.ASC, falls back. The
  // tail shows 1 of 1 for area 1 because @TOTFILE counts the areas done so far. EXCLDEFAULTAREAHDR
  // removes the built-in header but not the totals line.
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
    // The files are written in all cases, also when the configuration does not name them, so the
    // first two cases show that their mere presence has no effect.
    t.root.Write("T/ALLAREA.TPL", testing::CrLf({"== @NAME ==", ""}));
    t.root.Write("T/ALLTAIL.TPL", testing::CrLf({"-- @AREAFILE of @TOTFILE --"}));
    t.root.Write("T/NEWAREA.TPL", testing::CrLf({"new @NAME @AREANEWFILE"}));
    t.root.Write("T/NEWTAIL.TPL", testing::CrLf({"newtail @AREANEWFILE @TOTNEWFILE"}));
    t.root.Write("PER/HDR2.ASC", testing::CrLf({"Own header @AREANUM @NAME"}));
    t.root.Write("PER/TAI2.ASC", testing::CrLf({"Own tail @AREANUM"}));
    t.root.Write("T/HDR2.ASC", testing::CrLf({"never used: area 2 has no new file"}));
    const auto r = t.Run(c.config);
    EXPECT_RUN_OK(r);
    // Each area is closed by an empty line even when the switches remove both its header and its
    // totals.
    EXPECT_EQ(t.All(), List(true,
                            c.all1_head + files1 + c.all1_tail + Lines{""} + c.all2_head + files2 + c.all2_tail +
                                Lines{""},
                            "2 Files, 0.0 MegaBytes"));
    EXPECT_EQ(t.New(), List(false, c.new_head + files1 + c.new_tail + Lines{""}, "1 Files, 0.0 MegaBytes"));
  }
}

TEST(AcceptanceLists, MacrosInPlainAndFormattedForm) {
  Tree t;
  Lines files_bbs;
  for (int i = 1; i <= 12; ++i) {
    const std::string name = "F" + std::to_string(i) + ".ZIP";
    files_bbs.push_back(PadR(name, 13) + "File");
    // Files 1 to 3 are new and the other nine old. With 1024 bytes each, the counts 12 and 3 have
    // the same digits as the sizes in kiloBytes, 12.0 and 3.0.
    t.File("MAC/" + name, 1024, 1995, 3, i <= 3 ? 18 : 1);
  }
  t.Area("MAC", 9, "ABC", files_bbs);
  // A macro counts with its @ in upper or lower case; NAME without it stays. In the formatted ones
  // L fills on the left, R on the right and C on both sides, with an optional fill character.
  t.root.Write("AREA.TPL",
               testing::CrLf({"@NAME|@name|NAME|@AREAFILE|@AREANEWFILE|@TOTFILE|@TOTNEWFILE|@AREANUM|@SEC",
                              "[@(L5)AREAFILE][@(R5,*)AREAFILE][@(C7)NAME][@(L1)AREAFILE][@(R4,x)AREAFILE]"
                              "[@(l 3)areafile][@(LQ)NAME][@(C1)NAME]",
                              "@PATH @DESCPATH", "@DATE @TIME", S(150) + "@NAME", S(145) + "@NAME"}));
  t.root.Write("TAIL.TPL", testing::CrLf({"tail @AREASIZE @AREANEWSIZE @TOTSIZE @TOTNEWSIZE"}));
  t.root.Write("TOTAL.TPL", testing::CrLf({"total @TOTFILE @TOTNEWFILE @TOTSIZE @(R6,-)TOTNEWSIZE"}));
  // The text of ALLHEAD is copied as it stands, so this macro must come out unchanged.
  t.root.Write("HEAD.TXT", testing::CrLf({"head @NAME stays"}));
  const auto r = t.Run({"ALLAREA C:\\AREA.TPL", "ALLAREATAIL C:\\TAIL.TPL", "ALLTOTALTAIL C:\\TOTAL.TPL",
                        "ALLHEAD C:\\HEAD.TXT", "NOTATION K"});
  EXPECT_RUN_OK(r);
  Lines entries;
  for (int i = 1; i <= 12; ++i)
    entries.push_back(Entry("F" + std::to_string(i) + ".ZIP", 1024, i <= 3 ? "18-Mar-1995" : "01-Mar-1995", i <= 3,
                            "File"));
  // Too small a width cuts the value: L1 keeps the 1 of 12 and C1 the middle letter of ABC, while
  // the width Q gives nothing. The fill x is written as X. A macro that ends in column 150 is
  // replaced, one that ends in column 155 is left as text. The counts are already complete in the
  // area header, before the entries.
  const Lines expected = Heading(true) + Lines{"head @NAME stays"} +
                         Lines{"ABC|ABC|NAME|12|3|12|3|1|9",
                               "[   12][12***][  ABC  ][1][12XX][ 12][][B]",
                               "C:\\MAC\\ C:\\MAC\\FILES.BBS",
                               "Mon 20 Mar 95 12:00:00",
                               S(150) + "@NAME",
                               S(145) + "ABC"} +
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
  // Both files make 1536 + 1572864 = 1574400 bytes, or 1537.5 kiloBytes. The area macros cut to a
  // whole number, 1537, and the total macros keep one decimal, even for Bytes. The word kilo has
  // the same effect as K.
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
    // The template replaces the area tail of the new list alone. There @AREASIZE and @TOTSIZE
    // still cover all files, and the macros with NEW in their name cover the new ones.
    const auto r = t.Run({std::string("NOTATION ") + c.notation, "NEWAREATAIL C:\\NT.TPL"});
    EXPECT_RUN_OK(r);
    const Lines a = {Entry("A.ZIP", 1536, "18-Mar-1995", true, "New")};
    const Lines b = {Entry("B.ZIP", 1572864, "01-Mar-1995", false, "Old")};
    const std::string all_line = std::string("2 Files, ") + c.all_size;
    EXPECT_EQ(t.All(), List(true, LayoutA("Units") + a + b + Totals(all_line) + Lines{""}, all_line));
    EXPECT_EQ(t.New(), List(false, LayoutA("Units") + a + Lines{c.macros, ""}, std::string("1 Files, ") + c.new_size));
  }
}

TEST(AcceptanceLists, ListEndsWithTotalTailsAndTails) {
  Tree t;
  t.Area("E", 1, "End", {"A.ZIP        New", "B.ZIP        Old"});
  t.File("E/A.ZIP", 10, 1995, 3, 18);
  t.File("E/B.ZIP", 20, 1995, 3, 1);
  // The same macro stands in the head, the tail and the total template, to show that it is
  // replaced in the total template and copied as text in the other two.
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
  // Checks the Heading helper against a line written out by hand, at the longest name. The lists
  // below are compared with the helper's result, so it has to be right first.
  ASSERT_EQ(Heading(true, bbs_name)[1], "\xB3" + S(10) + "Allfiles listing for " + bbs_name + S(11) + "\xB3");
  // The order at the end is area tail, empty line, totals, empty line, list tail. ALLTAIL is
  // copied with its macro unreplaced.
  EXPECT_EQ(t.All(), testing::CrLf(Heading(true, bbs_name) + Lines{"all head @TOTFILE", ""} + LayoutA("End") + a + b +
                                   Totals("2 Files, 0.0 MegaBytes") + Lines{""} + Totals("2 Files, 0.0 MegaBytes") +
                                   Lines{"", "all tail @TOTFILE"}));
  EXPECT_EQ(t.New(), testing::CrLf(Heading(false, bbs_name) + Lines{"new head"} + LayoutA("End") + a +
                                   Totals("1 Files, 0.0 MegaBytes") + Lines{""} +
                                   Lines{"new total 1 of 2", "0.0 MB", "", "new tail"}));

  // NOTOTALS keeps only the empty line before the list tail.
  const auto r2 = t.Run({"NOTOTALS", "ALLTAIL C:\\ALLTAIL.TXT"});
  EXPECT_RUN_OK(r2);
  // BBSNAME is not given in the second run, so the plain heading is expected again.
  EXPECT_EQ(t.All(), testing::CrLf(Heading(true) + LayoutA("End") + a + b + Totals("2 Files, 0.0 MegaBytes") +
                                   Lines{"", "", "", "all tail @TOTFILE"}));
  EXPECT_EQ(t.New(), testing::CrLf(Heading(false) + LayoutA("End") + a + Totals("1 Files, 0.0 MegaBytes") + Lines{"", ""}));
}

TEST(AcceptanceLists, ListNamesAndRunsWithoutAreas) {
  // No area at all: heading, header template and totals of 0.
  {
    Tree t;
    t.root.Write("HEAD.TXT", testing::CrLf({"head"}));
    // No Area call was made, so Run writes an empty FLSEARCH.CTL and the program must accept it.
    const auto r = t.Run({"ALLHEAD C:\\HEAD.TXT"});
    EXPECT_RUN_OK(r);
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
    // The full list shows the empty area with its header, but the new list shows nothing of it.
    EXPECT_EQ(t.New(), List(false, {}, "0 Files, 0.0 MegaBytes"));
  }
  // The list name gets ".LST" in upper case; the temporary name is gone after the run;
  // with only NEWFILE no allfiles list appears.
  {
    Tree t;
    t.Area("Y", 1, "Named", {"A.ZIP        x"});
    t.File("Y/A.ZIP", 1, 1995, 3, 18);
    t.root.Write("BBS/FLSEARCH.CTL", testing::CrLf(t.area_lines));
    // The control file is written here and not through Run, because Run always adds an ALLFILE
    // line. FLSEARCH.CTL has to be written by hand for the same reason.
    t.root.Config({"BBS FLSEARCH.CTL", "BBSPATH C:\\BBS\\", "NEWFILE c:\\out\\newfiles.txt"});
    const auto r = t.root.Run();
    EXPECT_RUN_OK(r);
    // Comparing the whole directory proves three things at once: the extension .txt was replaced,
    // no temporary file stayed behind and no full list was made.
    EXPECT_EQ(t.root.Names("OUT"), std::vector<std::string>{"NEWFILES.LST"});
    EXPECT_EQ(t.New(), List(false,
                            LayoutA("Named") + Lines{Entry("A.ZIP", 1, "18-Mar-1995", true, "x")} +
                                Totals("1 Files, 0.0 MegaBytes") + Lines{""},
                            "1 Files, 0.0 MegaBytes"));
  }
}

TEST(AcceptanceLists, AnnouncementLinesDropTheDateAndTheNewMark) {
  Tree t;
  t.Area("P", 1, "Announced",
         {"UTILS.ZIP    Great tools", " |more lines", "OLD.ZIP      Old", "EDGE.ZIP     At the moment",
          "EARLY.ZIP    Just before"});
  t.File("P/UTILS.ZIP", 1536, 1995, 3, 15);
  t.File("P/OLD.ZIP", 1, 1995, 1, 15);
  // Announced from now - DEFAULTNEWDAYS (14) days on, that moment included.
  t.File("P/EDGE.ZIP", 2, 1995, 3, 6, 12, 0, 0);
  // Two seconds before the limit, 20 - 14 = 6 March at noon. Unlike the NEWDAYS limit of the
  // lists, this one includes its own moment, and so EDGE.ZIP is announced although it is too old
  // for the new mark.
  t.File("P/EARLY.ZIP", 3, 1995, 3, 6, 11, 59, 58);
  t.root.MakeDir("PKT");
  const auto r = t.Run({"LONGDESC |", "PKTPATH C:\\PKT\\", "FROMADDR 2:280/1", "TOADDR 2:280/2", "AREATAG FILES"});
  EXPECT_RUN_OK(r);
  std::string packet;
  // The test does not depend on the name of the packet: it joins the bytes of all files in the
  // directory and searches the result.
  for (const auto& e : fs::directory_iterator(t.root / "PKT")) packet += testing::ReadFileBytes(e.path());
  // The announcement line has a blank, the name (12), the size (8) and a blank before the
  // description, 22 columns in all, so the continuation is indented by 22. Lines end with a
  // carriage return alone.
  EXPECT_NE(packet.find("\r UTILS.ZIP       1536 Great tools\r" + S(22) + "more lines\r"), std::string::npos);
  EXPECT_NE(packet.find("\r EDGE.ZIP           2 At the moment\r"), std::string::npos);
  EXPECT_EQ(packet.find("OLD.ZIP"), std::string::npos);
  EXPECT_EQ(packet.find("EARLY.ZIP"), std::string::npos);
  // The same run still writes the date and the new mark to the list, so dropping them concerns the
  // announcement only.
  EXPECT_NE(t.All().find(testing::CrLf({Entry("UTILS.ZIP", 1536, "15-Mar-1995", true, "Great tools"),
                                        Cont("more lines"), Entry("OLD.ZIP", 1, "15-Jan-1995", false, "Old")})),
            std::string::npos);
}

TEST(AcceptanceLists, TemplateThatCannotBeOpenedKeepsTheOldList) {
  struct Case {
    const char* keyword;
    // The full code appears in the output, but the exit status of a process keeps just its low
    // byte: 610 becomes 98 and 549 becomes 37.
    int code;
  };
  const Case cases[] = {{"ALLAREA", 610},     {"NEWAREA", 611},      {"ALLAREATAIL", 549}, {"NEWAREATAIL", 549},
                        {"ALLTOTALTAIL", 616}, {"NEWTOTALTAIL", 617}, {"ALLTAIL", 616},     {"NEWTAIL", 617}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keyword);
    Tree t;
    t.Area("A", 1, "Area", {"NEW.ZIP      x"});
    t.File("A/NEW.ZIP", 1, 1995, 3, 18);
    // Old lists with known contents make it visible if a failed run replaces or empties one of
    // them.
    t.root.Write("OUT/ALLFILES.LST", "old all\r\n");
    t.root.Write("OUT/NEWFILES.LST", "old new\r\n");
    t.root.MakeDir("TEMPLATE.DIR");  // passes the existence check, cannot be read as a file
    const auto r = t.Run({std::string(c.keyword) + " C:\\TEMPLATE.DIR"});
    EXPECT_EQ(r.Status, c.code & 0xFF) << r.Output;
    EXPECT_NE(r.Output.find("Exit code " + std::to_string(c.code)), std::string::npos) << r.Output;
    // Both lists must stay as they were, even though the bad template belongs to only one of them.
    EXPECT_EQ(t.All(), "old all\r\n");
    EXPECT_EQ(t.New(), "old new\r\n");
  }
}

}  // namespace
}  // namespace tarvel
