// text_test.cpp -- Tests of the text, number and environment-reference helpers.
#include "util/text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "platform/host.h"
#include "test_support.h"

namespace tarvel {
namespace {

using testing::ScopedEnv;

TEST(Alignment, PadsFitsAndCentres) {
  // At 300 bytes this is over the 255-character capacity, so it shows the cut happening even where
  // no padding is needed.
  const std::string long_text(300, 'a');
  EXPECT_EQ("   42", PadLeft("42", 5));
  EXPECT_EQ("abcdef", PadLeft("abcdef", 3));
  EXPECT_EQ("42   ", PadRight("42", 5));
  EXPECT_EQ("abcdef", PadRight("abcdef", 3));
  EXPECT_EQ(std::string(255, 'a'), PadLeft(long_text, 10));
  // The requested width of 400 is itself limited to 255: 254 blanks and the text, which keeps its
  // place at the right end.
  EXPECT_EQ(std::string(254, ' ') + "x", PadLeft("x", 400));
  EXPECT_EQ("x" + std::string(254, ' '), PadRight("x", 400));

  EXPECT_EQ("07", FitRight("7", '0', 2));
  // FitRight fills on the left but cuts on the right: "7" becomes "07", while "12345" keeps its
  // first two characters, not its last two.
  EXPECT_EQ("12", FitRight("12345", '0', 2));
  EXPECT_EQ("**", FitRight("", '*', 2));
  EXPECT_EQ("", FitRight("abc", '0', 0));
  EXPECT_EQ("ab..", FitLeft("ab", '.', 4));
  EXPECT_EQ("abcd", FitLeft("abcdef", '.', 4));
  EXPECT_EQ(std::string(255, 'a'), FitLeft(long_text, '.', 300));

  EXPECT_EQ("  ABC  ", Centre("ABC", 7));
  // An odd blank goes to the right: 6 - 3 leaves 3 blanks, one in front and two behind.
  EXPECT_EQ(" ABC  ", Centre("ABC", 6));
  EXPECT_EQ("*AB**", Centre("AB", 5, '*'));
  // Text that is too long loses characters at both ends. Here 3 are surplus: one goes from the
  // front and two from the back, leaving "BCD".
  EXPECT_EQ("BCD", Centre("ABCDEF", 3));
  // The string starts non-empty to prove that AppendCentred keeps what is already there and pads
  // only its own piece.
  std::string line = "<";
  AppendCentred(line, "AB", 5, '*');
  AppendCentred(line, "ABCDEF", 3);
  EXPECT_EQ("<*AB**BCD", line);
  EXPECT_EQ("BC", Centre("ABCDE", 2));
  EXPECT_EQ("ABC", Centre("ABC", 3));
  EXPECT_EQ("", Centre("ABC", 0));
  EXPECT_EQ(255u, Centre("x", 300).size());

  EXPECT_EQ("abc", CutText("abcdef", 3));
  EXPECT_EQ("ab", CutText("ab", 5));
  EXPECT_EQ("", CutText("ab", 0));
}

// Mode letters work in either case, and an unknown mode such as 'X' returns the text unchanged.
// Blanks inside the text survive every mode but 'A'.
TEST(Strip, RemovesByMode) {
  struct Case {
    const char* Text;
    char C;
    char Mode;
    const char* Expected;
  } cases[] = {
      {"  a b  ", ' ', 'L', "a b  "}, {"  a b  ", ' ', 'R', "  a b"}, {"  a b  ", ' ', 'B', "a b"},
      {"  a b  ", ' ', 'A', "ab"},    {"  a b  ", ' ', 'b', "a b"},   {"  a b  ", ' ', 'a', "ab"},
      {"  a b  ", ' ', 'X', "  a b  "}, {"xxxx", 'x', 'B', ""},     {"", ' ', 'A', ""},
      {"0010", '0', 'L', "10"},       {"C:\\X\\", '\\', 'R', "C:\\X"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.Expected, Strip(c.Text, c.C, c.Mode)) << c.Text << " " << c.Mode;
}

TEST(CaseConversion, KnowsOnlyAsciiLetters) {
  // 0x82 and 0x84 are accented letters in code page 437.
  EXPECT_EQ("ABCXYZ09-\x82\x84", UpperCase("abcXYZ09-\x82\x84"));
  // 0x90 and 0x8E are capital accented letters in code page 437, so this shows that LowerCase
  // leaves them alone too.
  EXPECT_EQ("abcxyz09-\x90\x8E", LowerCase("abcXYZ09-\x90\x8E"));
  EXPECT_EQ('Q', UpperChar('q'));
  EXPECT_EQ('@', UpperChar('@'));
  EXPECT_EQ('\x81', UpperChar('\x81'));
  EXPECT_EQ(std::string(255, 'A'), UpperCase(std::string(300, 'a')));
}

TEST(CaseConversion, InPlaceWordsAgreeWithEveryByte) {
  // Every byte value at every place of the first word and its tail, beside
  // neighbours that sit next to the letters' bounds ('`', '{', '@', '[').
  for (size_t length = 1; length <= 17; ++length) {
    // Moving the tested byte through every place catches a result that depends on its position in
    // the eight-byte word or on a carry from a neighbouring byte.
    for (size_t at = 0; at < length; ++at) {
      for (int value = 0; value < 256; ++value) {
        std::string text(length, '`');
        for (size_t i = 0; i < length; i += 2) text[i] = "{@[z"[i % 4];
        text[at] = char(value);
        // The expected text is copied before the conversion in place and built byte by byte with
        // UpperChar, so the test proves that the two agree. Literal results for UpperChar are
        // checked in the test above.
        std::string expected = text;
        for (char& c : expected) c = UpperChar(c);
        UpperCaseInPlace(text);
        ASSERT_EQ(expected, text) << length << " " << at << " " << value;
      }
    }
  }
}

// A letter is capitalised when the byte before it is not an ASCII letter, so the digit in "a9b"
// gives "A9B". Particles go back to lower case only between blanks, and in "X DEN DE Y" the one
// blank between DEN and DE serves both.
TEST(NameCase, CapitalisesWordsAndKeepsDutchParticles) {
  struct Case {
    const char* Text;
    const char* Expected;
  } cases[] = {
      {"README.TXT", "Readme.Txt"},
      {"JAN VAN DER BERG", "Jan van der Berg"},
      {"my-file_2.zip", "My-File_2.Zip"},
      {"a9b", "A9B"},
      {"", ""},
      {"PIET DE VRIES", "Piet de Vries"},
      {"JAN DEN HAAG", "Jan den Haag"},
      {"HANS V/D MEER", "Hans v/d Meer"},
      {"VAN GOGH", "Van Gogh"},              // no blank in front: not a particle
      {"A VAN B VAN C", "A van B Van C"},    // only the first occurrence
      {"X DEN DE Y", "X den de Y"},
      {"caf\x82 BAR", "Caf\x82 Bar"},        // a CP437 letter starts a new word
  };
  for (const Case& c : cases) EXPECT_EQ(c.Expected, NameCase(c.Text)) << c.Text;
}

TEST(PathText, BackslashPositionAndZeroTerminated) {
  EXPECT_EQ("C:\\PB\\", AddBackslash("C:\\PB"));
  EXPECT_EQ("C:\\PB\\", AddBackslash("C:\\PB\\"));
  EXPECT_EQ("", AddBackslash(""));
  // Positions count from 1, so the second backslash of "C:\PB\FILES" is at 6 and 0 is free to mean
  // "not found".
  EXPECT_EQ(6u, LastPos('\\', "C:\\PB\\FILES"));
  EXPECT_EQ(1u, LastPos('a', "a"));
  EXPECT_EQ(0u, LastPos('x', "abc"));
  EXPECT_EQ(0u, LastPos('x', ""));
  // The length is passed explicitly because a string built from the bare literal would end at the
  // NUL, and the bytes behind it would go untested.
  EXPECT_EQ("AB", TextFromZeroTerminated(std::string("AB\0CD", 5)));
  EXPECT_EQ("", TextFromZeroTerminated(std::string("\0AB", 3)));
  EXPECT_EQ(std::string(255, 'z'), TextFromZeroTerminated(std::string(300, 'z')));
}

TEST(NumberText, IntegersAndRoundedReals) {
  EXPECT_EQ("0", IntToText(0));
  EXPECT_EQ("-5", IntToText(-5));
  EXPECT_EQ("2147483647", IntToText(2147483647));
  // Written as a subtraction because 2147483648 does not fit an int, so the plain negative literal
  // would have a wider type.
  EXPECT_EQ("-2147483648", IntToText(-2147483647 - 1));

  struct Case {
    double X;
    int Decimals;
    const char* Expected;
  } cases[] = {
      {1536.0 / 1024.0, 1, "1.5"},
      {1234567.0, 0, "1234567"},
      {0.5, 0, "1"},    // halfway: away from zero
      {2.5, 0, "3"},
      {1.25, 1, "1.3"},
      {-2.5, 0, "-3"},
      {0.15, 1, "0.1"},  // the double lies just below 0.15
      {99.95, 1, "100.0"},  // and this one just above 99.95
      {9.96, 1, "10.0"},
      {1023.999, 1, "1024.0"},
      {12.345, 0, "12"},
      {3.0, 2, "3.00"},
      {0.0, 1, "0.0"},
      {-0.04, 1, "0.0"},  // rounds to zero: no sign
      {1e15, 0, "1000000000000000"},
      {4503599627370495.5, 0, "4503599627370496"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.Expected, RealToText(c.X, c.Decimals)) << c.X << " " << c.Decimals;
  // 1e300 has 301 digits before the point, so with ".0" the full text would be 303 characters; it
  // is cut to 255.
  EXPECT_EQ(255u, RealToText(1e300, 1).size());
}

/// Half away from zero on the exact binary value, from all the digits the
/// C library prints (a double has at most 1074 of them after the point).
std::string ExactlyRounded(double x, int decimals) {
  // Room for the largest double: 309 digits, the point, 1100 decimals and the closing NUL come to
  // 1411 bytes.
  std::vector<char> buffer(1500);
  // With 1100 decimals printf has nothing left to round, so the digits are exact. The sign is
  // taken off here and decided at the end.
  const int len = std::snprintf(buffer.data(), buffer.size(), "%.1100f", std::fabs(x));
  std::string digits(buffer.data(), size_t(len));
  const size_t point = digits.find('.');
  // The first dropped digit is enough to decide, because the digits are exact: 5 or more there
  // means at least half. For 0.15 with one decimal the digits run 0.149..., so the 4 rounds down.
  bool up = digits[point + size_t(decimals) + 1] >= '5';
  // With no decimals the point is dropped as well.
  digits.resize(decimals > 0 ? point + size_t(decimals) + 1 : point);
  // Carries the round-up leftwards past nines and the point. 9.96 with one decimal is cut to
  // "9.9"; both nines turn to 0 and a 1 is put in front, giving "10.0".
  for (size_t i = digits.size(); up && i-- > 0;) {
    if (digits[i] == '.') continue;
    if (digits[i] != '9') {
      ++digits[i];
      up = false;
    } else {
      digits[i] = '0';
      if (i == 0) digits.insert(digits.begin(), '1');
    }
  }
  // The sign returns only if a digit other than 0 is left, so -0.04 with one decimal gives "0.0".
  if (x < 0 && digits.find_first_not_of("0.") != std::string::npos) digits.insert(digits.begin(), '-');
  return digits;
}

// Sizes, kilobytes and megabytes of every magnitude, values just beside
// halfway points and decimal fractions that have no exact double.
TEST(NumberText, RealsRoundLikeTheExactValue) {
  // The fixed seed makes every run test the same values, so a failure can be repeated.
  std::mt19937_64 random(14);
  std::vector<std::pair<double, int>> values;
  for (int i = 0; i < 5000; ++i) {
    const int decimals = int(random() % 4);
    const double magnitude = std::pow(10.0, double(random() % 16));
    values.push_back({double(random() % 100000000) / 100000000.0 * magnitude, decimals});
    values.push_back({double(int64_t(random() % 2000000000)) / 1024.0 / 1024.0, decimals});
    // A halfway point for the chosen number of decimals: 12.5 / 100 = 0.125 for two. The nearest
    // doubles on either side are added as well, since they must round by their own exact value.
    const double half = (double(random() % 100000) + 0.5) / std::pow(10.0, decimals);
    values.push_back({std::nextafter(half, 0.0), decimals});
    values.push_back({half, decimals});
    values.push_back({std::nextafter(half, 1e300), decimals});
    values.push_back({-double(random() % 1000) / 1000.0, decimals});
  }
  for (const auto& [x, decimals] : values) {
    // Hexfloat prints the exact double, which a short decimal form would hide for values this
    // close together.
    ASSERT_EQ(ExactlyRounded(x, decimals), RealToText(x, decimals)) << std::hexfloat << x << " " << decimals;
  }
}

TEST(NumberText, ParsesWithoutFailing) {
  // TextToSmall keeps the low 16 bits of a number that is too large: 70000 - 65536 = 4464, and -1
  // becomes 65535. Leading blanks are accepted, but a blank behind or between the digits makes the
  // result 0.
  struct SmallCase {
    const char* Text;
    uint16_t Expected;
  } small_cases[] = {
      {" 7", 7},        {"7 ", 0},        {"", 0},         {"   ", 0},
      {"65535", 65535}, {"65536", 0},     {"70000", 4464}, {"-1", 65535},
      {"+12", 12},      {"$FF", 255},     {"$ff", 255},    {"$", 0},
      {"-", 0},         {"12a", 0},       {"1 2", 0},      {"$1G", 0},
      {"123456789012345678901234", 45042},
  };
  for (const SmallCase& c : small_cases) EXPECT_EQ(c.Expected, TextToSmall(c.Text)) << c.Text;

  // TextToLong differs from TextToSmall in two ways: blanks are ignored wherever they stand, and a
  // decimal number out of range gives 0 instead of wrapping. Eight hexadecimal digits are taken as
  // a bit pattern, so $FFFFFFFF is -1. A tab does not count as a blank.
  struct LongCase {
    const char* Text;
    int32_t Expected;
  } long_cases[] = {
      {"1 2", 12},
      {" -42 ", -42},
      {"2147483647", 2147483647},
      {"2147483648", 0},
      {"-2147483648", -2147483647 - 1},
      {"-2147483649", 0},
      {"", 0},
      {"  ", 0},
      {"abc", 0},
      {"12x", 0},
      {"\t5", 0},
      {"+7", 7},
      {"$FFFFFFFF", -1},
      {"$100000000", 0},
      {"99999999999999999999999", 0},
  };
  for (const LongCase& c : long_cases) EXPECT_EQ(c.Expected, TextToLong(c.Text)) << c.Text;
}

TEST(NumberText, HexadecimalAndBits) {
  EXPECT_EQ("00", HexByte(0));
  EXPECT_EQ("AB", HexByte(0xAB));
  EXPECT_EQ("0F", HexByte(0x0F));
  EXPECT_EQ("1234", HexWord(0x1234));
  EXPECT_EQ("BEEF", HexWord(0xBEEF));
  EXPECT_EQ("0001E240", HexLong(123456));
  EXPECT_EQ("DEADBEEF", HexLong(0xDEADBEEF));
  EXPECT_EQ("00000000", HexLong(0));
  EXPECT_TRUE(TestBit(5, 0));
  EXPECT_FALSE(TestBit(5, 1));
  EXPECT_TRUE(TestBit(0x80000000u, 31));
  // Bit 32 does not exist in the value; TestBit checks the range before it shifts, as shifting a
  // 32-bit value by 32 is undefined.
  EXPECT_FALSE(TestBit(0xFFFFFFFFu, 32));
}

TEST(ExpandEnvRefs, ReplacesReferences) {
  // Exactly 50 characters, 9 + 41, the most that count in a name. The case that adds "IGNORED"
  // must therefore still find this variable.
  const std::string name50 = "TARVEL_T_" + std::string(41, 'N');
  ScopedEnv t1("TARVEL_T1", "D:\\T");
  ScopedEnv t2("TARVEL_T2", "$[TARVEL_T1]!");
  // Only 50 of these 60 characters are inserted. In the case with six references, five give 250
  // and the sixth still stands as 12 characters; the cut at 255 leaves "$[TAR" of it, and without
  // a closing bracket only "$[" is removed.
  ScopedEnv t3("TARVEL_T3", std::string(60, 'v').c_str());
  ScopedEnv unset("TARVEL_UNSET", nullptr);
  ScopedEnv long_name(name50.c_str(), "L");
  struct Case {
    std::string Text;
    std::string Expected;
  } cases[] = {
      {"C:\\$[tarvel_t1]\\X", "C:\\D:\\T\\X"},
      {"C:\\$[TARVEL_UNSET]\\X", "C:\\\\X"},
      {"A$[B", "AB"},           // no closing bracket: only "$[" goes
      {"$[]X", "X"},
      {"X]$[", "X]"},
      {"$[tarvel_t2]", "D:\\T!"},  // a value's own reference is expanded too
      {"$[TARVEL_T1]$[TARVEL_T1]", "D:\\TD:\\T"},
      {"<$[TARVEL_T3]>", "<" + std::string(50, 'v') + ">"},
      {"$[" + name50 + "IGNORED]", "L"},  // only 50 characters of a name count
      // The text is cut at 255 after each insertion, even through a reference.
      {"$[TARVEL_T3]$[TARVEL_T3]$[TARVEL_T3]$[TARVEL_T3]$[TARVEL_T3]$[TARVEL_T3]", std::string(250, 'v') + "TAR"},
      {"no refs $ [x]", "no refs $ [x]"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.Expected, ExpandEnvRefs(c.Text)) << c.Text;
}

TEST(ExpandEnvRefs, SelfReferenceEnds) {
  ScopedEnv loop("TARVEL_LOOP", "$[TARVEL_LOOP]x");
  ScopedEnv ping("TARVEL_PING", "$[TARVEL_PONG]");
  ScopedEnv pong("TARVEL_PONG", "$[TARVEL_PING]");
  std::string looped = ExpandEnvRefs("$[TARVEL_LOOP]");
  EXPECT_FALSE(looped.empty());
  // How many rounds are expanded is left open; the test asks only that the call returns and that
  // no piece of a reference remains.
  EXPECT_EQ(std::string::npos, looped.find_first_not_of('x')) << looped;
  // Two variables that name each other add no text of their own, so both references vanish and the
  // text around them stays.
  EXPECT_EQ("ab", ExpandEnvRefs("a$[TARVEL_PING]b"));
}

TEST(OsVersionText, ShowsTheHostOnce) {
  std::string version = OsVersionText();
  EXPECT_FALSE(version.empty());
  EXPECT_EQ(CutText(HostVersionText(), kTextCapacity), version);
  // A second call must give the same text, so nothing may build up between calls.
  EXPECT_EQ(version, OsVersionText());
}

TEST(SafeForDisplay, ReplacesControlCharacters) {
  // Bytes from 0x80 up must stay. Where char is signed they are negative, so a plain comparison
  // with 32 would wrongly replace them.
  EXPECT_EQ("A???\x80\xFF z", SafeForDisplay("A\x01\x1F\x7F\x80\xFF z"));
  EXPECT_EQ("???", SafeForDisplay("\t\r\n"));
  EXPECT_EQ("?B", SafeForDisplay(std::string("\0B", 2)));
  // These are line-drawing characters of code page 437, which must reach the terminal unchanged.
  EXPECT_EQ("\xC9\xCD\xBB", SafeForDisplay("\xC9\xCD\xBB"));
}

}  // namespace
}  // namespace tarvel
