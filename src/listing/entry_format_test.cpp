// entry_format_test.cpp -- Date forms, prefixes, counter field and wrap of a file entry.
#include "listing/entry_format.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "util/config_record.h"

namespace tarvel {
namespace {

// Checks the text layout of a file entry against literal strings, from date and prefix through
// counter field and wrap to the list and announcement lines. Code that depends on settings reads
// the globals Config and Derived, so a test first calls Reset and then sets its own switches; the
// other order would lose them. Case tables run in a loop, and strings reused between calls also
// show that nothing of an earlier result is left behind. Dates come from a helper whose hour of 13
// must not appear in an expected text.
DateTime Date(uint16_t year, uint16_t month, uint16_t day) {
  DateTime dt;
  dt.Year = year;
  dt.Month = month;
  dt.Day = day;
  dt.Hour = 13;
  return dt;
}

// The column is 23 plus the date width: 12 for the name, 8 for the size, a blank, the date and two
// blanks. Form 0 is 11 wide and gives 34, form 4 is 8 wide and gives 31. The index is not checked,
// so form must be 0 to 11.
int ColumnOf(uint8_t form) {
  static const int kColumns[12] = {34, 33, 33, 32, 31, 31, 34, 33, 33, 32, 31, 31};
  return kColumns[form];
}

// DescriptionColumn is set by hand to match FILEDATE, because changing FILEDATE alone would leave
// the wrap width and the list indent at the old column. A counter length of 2 makes BoxedIndent 5.
void Reset(uint8_t form = 0) {
  Config = ConfigRecord{};
  Config.FILEDATE = form;
  Config.LENGTHDWNLDCOUNTER = 2;
  Derived = ConfigCompanions{};
  Derived.DescriptionColumn = ColumnOf(form);
}

// Day and month differ in both dates, so a form that swaps them fails, and their single digits
// show the zero fill.
TEST(AppendFileDate, EveryFormAndItsWidth) {
  struct Case {
    uint8_t form;
    const char* march_1995;
    const char* june_2005;
  } cases[] = {
      {0, "05-Mar-1995", "09-Jun-2005"}, {1, "05-03-1995", "09-06-2005"},
      {2, "03-05-1995", "06-09-2005"},   {3, "05-Mar-95", "09-Jun-05"},
      {4, "05-03-95", "09-06-05"},       {5, "03-05-95", "06-09-05"},
      {6, "05/Mar/1995", "09/Jun/2005"}, {7, "05/03/1995", "09/06/2005"},
      {8, "03/05/1995", "06/09/2005"},   {9, "05/Mar/95", "09/Jun/05"},
      {10, "05/03/95", "09/06/05"},      {11, "03/05/95", "06/09/05"},
  };
  for (const Case& c : cases) {
    std::string out;
    AppendFileDate(out, Date(1995, 3, 5), c.form);
    EXPECT_EQ(c.march_1995, out) << int(c.form);
    // AppendFileDate adds to the string, so the first date has to go before the second is compared
    // and measured.
    out.clear();
    AppendFileDate(out, Date(2005, 6, 9), c.form);
    EXPECT_EQ(c.june_2005, out) << int(c.form);
    EXPECT_EQ(out.size(), FileDateWidth(c.form)) << int(c.form);
    // The prefix is exactly the description column wide in every form.
    Reset(c.form);
    std::string prefix;
    // No form is passed here; the prefix takes it from the FILEDATE set just before.
    BuildEntryPrefix(prefix, "UTILS.ZIP", 123456, Date(1995, 3, 5));
    EXPECT_EQ(size_t(ColumnOf(c.form)), prefix.size()) << int(c.form);
  }
}

TEST(AppendFileDate, ZeroAndDamagedMonths) {
  // Month 0 gives three blanks where the form names the month and 00 where it is numeric; month 13
  // gives three question marks or 13. The literal with the question marks is split because two of
  // them followed by a hyphen form a trigraph.
  struct Case {
    uint8_t form;
    uint16_t month;
    const char* expected;
  } cases[] = {
      {0, 0, "05-   -1980"}, {3, 0, "05-   -80"}, {1, 0, "05-00-1980"}, {5, 0, "00-05-80"},
      {0, 13, "05-??" "?-1980"}, {4, 13, "05-13-80"},
  };
  for (const Case& c : cases) {
    std::string out;
    AppendFileDate(out, Date(1980, c.month, 5), c.form);
    EXPECT_EQ(c.expected, out) << int(c.form) << " " << c.month;
  }
}

TEST(BuildEntryPrefix, ColumnsOfTheFirstLine) {
  Reset(0);
  std::string prefix;
  // A name already padded to 12 gives the same column as a short one: 3 blanks of the name and 2
  // of the size make the 5 before 123456.
  BuildEntryPrefix(prefix, "UTILS.ZIP   ", 123456, Date(1995, 3, 5));
  EXPECT_EQ("UTILS.ZIP     123456 05-Mar-1995  ", prefix);
  // Nine digits widen the line by one column.
  BuildEntryPrefix(prefix, "BIG.ISO", 123456789, Date(1995, 3, 5));
  EXPECT_EQ("BIG.ISO     123456789 05-Mar-1995  ", prefix);
  // Sizes between 2 and 4 GiB stay positive.
  BuildEntryPrefix(prefix, "DVD.ISO", 4000000000LL, Date(1995, 3, 5));
  EXPECT_EQ("DVD.ISO     4000000000 05-Mar-1995  ", prefix);
  Reset(1);
  BuildEntryPrefix(prefix, "A", 0, Date(1995, 3, 5));
  // The 18 blanks are 11 that fill the name column and 7 in front of the single size digit.
  EXPECT_EQ("A" + std::string(18, ' ') + "0 05-03-1995  ", prefix);
}

TEST(BuildEntryPrefix, SizeDigitsOfEveryLength) {
  Reset(0);
  std::string prefix;
  std::vector<int64_t> sizes = {-7, -1234567, INT64_MIN, INT64_MAX};
  for (int64_t size = 0; size < 1100; ++size) sizes.push_back(size);
  // Each power of ten is tried with its neighbours, where the digit count changes. The check at
  // the end of the body leaves before ten * 10 could overflow, so the last power is 10^18.
  for (int64_t ten = 10;; ten *= 10) {
    for (int64_t size : {ten - 1, ten, ten + 1, ten + ten / 2}) sizes.push_back(size);
    if (ten > INT64_MAX / 10) break;
  }
  for (int64_t size : sizes) {
    std::string digits = std::to_string(size);
    // Eight is a minimum width: -1234567 fills it exactly with its sign, and longer numbers push
    // the date to the right.
    if (digits.size() < 8) digits.insert(0, 8 - digits.size(), ' ');
    BuildEntryPrefix(prefix, "A.ZIP", size, Date(1995, 3, 5));
    ASSERT_EQ("A.ZIP       " + digits + " 05-Mar-1995  ", prefix) << size;
  }
}

// The mark replaces the first of the two closing blanks, so the prefix keeps its length and one
// blank still parts it from the description.
TEST(MarkNew, NextToLastCharacter) {
  Reset(0);
  std::string prefix;
  BuildEntryPrefix(prefix, "UTILS.ZIP", 123456, Date(1995, 3, 5));
  MarkNew(prefix);
  EXPECT_EQ("UTILS.ZIP     123456 05-Mar-1995* ", prefix);
  // Two characters are too few for a mark and stay unchanged; three are the shortest text that
  // takes one.
  std::string tiny = "ab";
  MarkNew(tiny);
  EXPECT_EQ("ab", tiny);
  std::string three = "abc";
  MarkNew(three);
  EXPECT_EQ("a*c", three);
}

// With 9 characters, 13 of the 22 columns are spare: 6 go in front and the odd one makes 7 behind.
// The 10 blanks after the name are its 4 fill blanks plus those 6. A text of 30 loses 4 characters
// at each end.
TEST(BuildMissingPrefix, MissingTextCentredInTwentyTwo) {
  struct Case {
    const char* missing;
    std::string expected;
  } cases[] = {
      {"<MISSING>", "GONE.ZIP" + std::string(10, ' ') + "<MISSING>" + std::string(7, ' ')},
      {"", "GONE.ZIP" + std::string(26, ' ')},
      // 30 characters: characters 5 to 26 show.
      {"abcdefghijklmnopqrstuvwxyz0123", "GONE.ZIP    efghijklmnopqrstuvwxyz"},
  };
  for (const Case& c : cases) {
    Reset(4);  // the width does not depend on the date form
    Config.MISSING = c.missing;
    std::string prefix;
    BuildMissingPrefix(prefix, "GONE.ZIP");
    EXPECT_EQ(c.expected, prefix) << c.missing;
    EXPECT_EQ(34u, prefix.size());
  }
}

// The 13 characters of my-file_2.zip lose their last one to the cut. The byte 8E passes through
// lowercasing unchanged; its literal is split because B and C would otherwise be read as more hex
// digits.
TEST(ApplyNameCase, ThreeCasesCutToTwelve) {
  struct Case {
    uint8_t mode;
    const char* name;
    const char* expected;
  } cases[] = {
      {0, "utils.zip   ", "UTILS.ZIP   "}, {1, "UTILS.ZIP   ", "utils.zip   "},
      {2, "my-file_2.zip", "My-File_2.Zi"}, {0, "averyveryLONGname.zip", "AVERYVERYLON"},
      {1, "\x8E" "BC.ZIP", "\x8E" "bc.zip"},
  };
  for (const Case& c : cases) {
    Reset();
    Config.FILENAMECASE = c.mode;
    EXPECT_EQ(c.expected, ApplyNameCase(c.name)) << c.name;
  }
}

// A count of 0 does not tell whether a field was there: an empty or blank field is removed and
// also returns 0. Seven digits are accepted and eight are not, and a rejected field leaves the
// description whole, leading blanks included.
TEST(ReadCounterField, RecognisedAndRejectedFields) {
  struct Case {
    const char* description;
    uint32_t count;
    const char* rest;
  } cases[] = {
      {"[ 12] Great tools", 12, "Great tools"},
      {"   [3]   Spaced", 3, "Spaced"},
      {"[1234567] Seven digits", 1234567, "Seven digits"},
      {"[12345678] Eight digits", 0, "[12345678] Eight digits"},
      {"[12a] Letters", 0, "[12a] Letters"},
      {"[] Empty field", 0, "Empty field"},
      {"[  ] Blank field", 0, "Blank field"},
      {"[12 No end", 0, "[12 No end"},
      {"[12", 0, "[12"},
      {"No field [12]", 0, "No field [12]"},
      {"  Leading blanks stay", 0, "  Leading blanks stay"},
      {"", 0, ""},
      {"[0042]", 42, ""},
  };
  for (const Case& c : cases) {
    Reset();
    Config.BEGDWNLDCOUNTER = "[";
    Config.ENDDWNLDCOUNTER = "]";
    Config.STRIPDWNLDCOUNTER = true;
    std::string description = c.description;
    EXPECT_EQ(c.count, ReadCounterField(description)) << c.description;
    EXPECT_EQ(c.rest, description) << c.description;
  }
}

// A blank can also be fill inside a field, so the one after 12 must be taken as the end marker
// here.
TEST(ReadCounterField, EndMarkerThatIsADigitOrBlank) {
  Reset();
  Config.BEGDWNLDCOUNTER = "(";
  Config.ENDDWNLDCOUNTER = " ";
  std::string description = "(12 text";
  EXPECT_EQ(12u, ReadCounterField(description));
  EXPECT_EQ("text", description);
}

// The length is a minimum, so 1234 is not cut to 2 digits. A count of 0 still shows one digit with
// blank fill.
TEST(AppendCounterField, FillAndWidth) {
  struct Case {
    uint8_t length;
    bool blank_fill;
    uint32_t count;
    const char* expected;
  } cases[] = {
      {3, true, 7, "[  7] "}, {3, false, 7, "[007] "}, {2, false, 1234, "[1234] "},
      {2, false, 0, "[00] "}, {1, true, 0, "[0] "},
  };
  for (const Case& c : cases) {
    Reset();
    Config.BEGDWNLDCOUNTER = "[";
    Config.ENDDWNLDCOUNTER = "]";
    Config.LENGTHDWNLDCOUNTER = c.length;
    Config.FILLSPACEDWNLDCOUNTER = c.blank_fill;
    std::string out;
    AppendCounterField(out, c.count);
    EXPECT_EQ(c.expected, out);
  }
}

// The switches build on one another without a Reset between the steps, so the order of these lines
// matters.
TEST(CounterFieldExamined, MarkersAndSwitches) {
  Reset();
  Config.ADDDWNLDCOUNTER = true;
  EXPECT_FALSE(CounterFieldExamined());  // no markers
  Config.BEGDWNLDCOUNTER = "[";
  Config.ENDDWNLDCOUNTER = "]";
  EXPECT_TRUE(CounterFieldExamined());
  EXPECT_TRUE(CounterFieldAdded());
  Config.STRIPDWNLDCOUNTER = true;  // stripping wins
  EXPECT_TRUE(CounterFieldExamined());
  EXPECT_FALSE(CounterFieldAdded());
  Config.ADDDWNLDCOUNTER = Config.STRIPDWNLDCOUNTER = false;
  EXPECT_FALSE(CounterFieldExamined());
}

// Text is examined once it is as long as the width, so "abcd efghi" is cut at width 10 although it
// would fit. The blank stays at the end of the line. Without a usable blank the text stays whole,
// whereas CutBuffer in the database lister cuts at the width.
TEST(WrapText, CutsAtTheLastBlankThatFits) {
  struct Case {
    const char* text;
    size_t width;
    const char* line;
    const char* rest;
  } cases[] = {
      {"short", 10, "short", ""},
      {"abcd efghi", 10, "abcd ", "efghi"},      // exactly W long, examined
      {"abcdefghij", 10, "abcdefghij", ""},      // no blank: not cut
      {"abcdefghijklmno", 10, "abcdefghijklmno", ""},
      {" abcdefghijklm", 10, " ", "abcdefghijklm"},
      {"abc defghi jklmn", 10, "abc ", "defghi jklmn"},
      {"abcdefghi jklmn", 10, "abcdefghi ", "jklmn"},  // blank at position W
      {"abcdefghij klmn", 10, "abcdefghij klmn", ""},  // blank at W+1 does not count
      {"", 1, "", ""},
      {"x y", 1, "x y", ""},
      {" y", 1, " ", "y"},
  };
  for (const Case& c : cases) {
    std::string_view line, rest;
    WrapText(c.text, c.width, line, rest);
    EXPECT_EQ(c.line, line) << c.text;
    EXPECT_EQ(c.rest, rest) << c.text;
  }
}

TEST(WrapWidth, FromWrapAndDescriptionColumn) {
  Reset(0);
  // 79 - (34 - 1) is 46, which rests on a default WRAP of 79.
  EXPECT_EQ(46u, WrapWidth());
  Config.WRAP = 34;
  EXPECT_EQ(1u, WrapWidth());
  Reset(4);
  Config.WRAP = 79;
  EXPECT_EQ(49u, WrapWidth());
}

// The first ten characters are "one two th", so the cut falls after "two ". In "four five six" the
// tenth is itself a blank and counts, giving "four five ". The sixth line is not wrapped.
TEST(CutDescriptionLines, SixLinesLastTakesTheRest) {
  Reset(0);
  Config.WRAP = 43;  // wrap width 10
  DescriptionLines lines;
  CutDescriptionLines("one two three four five six seven eight nine ten eleven twelve thirteen", false,
                      lines);
  const char* expected[] = {"one two ", "three ", "four five ", "six seven ", "eight ",
                            "nine ten eleven twelve thirteen"};
  for (size_t k = 0; k < 6; ++k) EXPECT_EQ(expected[k], JoinedLine(lines.Line[k])) << k;

  CutDescriptionLines("short", false, lines);
  EXPECT_EQ("short", JoinedLine(lines.Line[0]));
  for (size_t k = 1; k < 6; ++k) EXPECT_TRUE(IsBlankLine(lines.Line[k])) << k;
}

// The indent of 5 equals the width of "[00] ", so later lines stand under the box. It uses up wrap
// width: "     top \xB3 side" has 15 characters against 14 and is cut after the eleventh.
TEST(CutDescriptionLines, BoxedRestsGetTheIndent) {
  Reset(0);
  Config.WRAP = 47;  // wrap width 14
  Config.LENGTHDWNLDCOUNTER = 2;
  DescriptionLines lines;
  CutDescriptionLines("[00] \xDA\xC4 box top \xB3 side", true, lines);
  EXPECT_EQ("[00] \xDA\xC4 box ", JoinedLine(lines.Line[0]));
  EXPECT_EQ("     top \xB3 ", JoinedLine(lines.Line[1]));
  EXPECT_EQ("     side", JoinedLine(lines.Line[2]));
  EXPECT_TRUE(IsBlankLine(lines.Line[3]));
  EXPECT_TRUE(IsBlankLine(lines.Line[5]));

  // The same lines cut again without the box: no indent is left behind.
  CutDescriptionLines("short", false, lines);
  for (size_t k = 1; k < 6; ++k) EXPECT_EQ("", JoinedLine(lines.Line[k])) << k;
  // A boxed further line of the list stands behind the indent.
  CutDescriptionLines("top \xB3 side", true, lines, BoxedIndent());
  // The lead counts towards the width: the text alone has 10 characters and would fit in 14, but
  // with 5 blanks in front it is cut.
  EXPECT_EQ("     top \xB3 ", JoinedLine(lines.Line[0]));
  EXPECT_EQ("     side", JoinedLine(lines.Line[1]));
  EXPECT_EQ("     ", JoinedLine(lines.Line[2]));
}

TEST(BuildListContinuationLine, IndentedToTheDescriptionColumn) {
  Reset(3);
  std::string out;
  BuildListContinuationLine(out, "more text");
  EXPECT_EQ(std::string(32, ' ') + "more text", out);
  // An empty line still yields the full indent, so leaving out blank lines is up to the caller.
  BuildListContinuationLine(out, "");
  EXPECT_EQ(std::string(32, ' '), out);
}

// A ninth size digit moves the date one column to the right, so cutting the prefix at a fixed
// column 20 would lose that digit. The new mark lies in the dropped part and does not reach the
// announcement.
TEST(BuildAnnounceEntryLine, DropsTheDateColumns) {
  for (uint8_t form : {uint8_t(0), uint8_t(4), uint8_t(7), uint8_t(9)}) {
    Reset(form);
    std::string prefix, out;
    BuildEntryPrefix(prefix, "UTILS.ZIP", 123456, Date(1995, 3, 5));
    MarkNew(prefix);
    BuildAnnounceEntryLine(out, prefix, "Great tools");
    EXPECT_EQ(" UTILS.ZIP     123456 Great tools", out) << int(form);
    BuildEntryPrefix(prefix, "BIG.ISO", 123456789, Date(1995, 3, 5));
    BuildAnnounceEntryLine(out, prefix, "Disc");
    EXPECT_EQ(" BIG.ISO     123456789 Disc", out) << int(form);
  }
  std::string out;
  BuildAnnounceContinuationLine(out, "next");
  // The 22 blanks are one in front, 12 for the name, 8 for the size and one behind, so the text
  // starts under the first description line when the size has at most 8 digits.
  EXPECT_EQ(std::string(22, ' ') + "next", out);
}

}  // namespace
}  // namespace tarvel
