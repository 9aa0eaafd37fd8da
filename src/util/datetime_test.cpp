// datetime_test.cpp -- Tests of timestamps, packed file dates and date texts.
#include "util/datetime.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace tarvel {
namespace {

// Each value is narrowed to 16 bits without a range check, so the tests can build dates no
// calendar has, such as month 13 or day 0.
DateTime Make(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
  DateTime dt;
  dt.Year = uint16_t(year);
  dt.Month = uint16_t(month);
  dt.Day = uint16_t(day);
  dt.Hour = uint16_t(hour);
  dt.Minute = uint16_t(minute);
  dt.Second = uint16_t(second);
  return dt;
}

// DateTime has no equality operator, so the tests compare this text. Six fields of at most five
// digits, five separators and the NUL need 36 bytes, which fit in 40.
std::string Show(const DateTime& dt) {
  char text[40];
  std::snprintf(text, sizeof text, "%04u-%02u-%02u %02u:%02u:%02u", dt.Year, dt.Month, dt.Day, dt.Hour,
                dt.Minute, dt.Second);
  return text;
}

/// Fixes the program's clock for one test.
class FixedNow {
 public:
  // The last argument makes setenv replace a value that is already set.
  explicit FixedNow(const char* when) { setenv("TARVEL_NOW", when, 1); }
  // The variable is removed, not put back to an earlier value, so two of these must not overlap:
  // the end of the first would release the clock for both.
  ~FixedNow() { unsetenv("TARVEL_NOW"); }
  // A copy's destructor would unset the variable while the original is still in use.
  FixedNow(const FixedNow&) = delete;
  FixedNow& operator=(const FixedNow&) = delete;
};

// 1 March 1972 is day 790: two years of 365, then 31 days of January and 29 of February. Moments
// before 1970 clamp to 0.
TEST(ToTimestamp, CountsSecondsFromTheEpoch) {
  struct Case {
    DateTime When;
    int64_t Expected;
  } cases[] = {
      {Make(1970, 1, 1), 0},
      {Make(1970, 12, 31, 23, 59, 59), 365 * 86400 - 1},
      {Make(1972, 3, 1), 790 * 86400},
      {Make(1996, 2, 29), 825552000},
      {Make(1996, 3, 1), 825552000 + 86400},
      {Make(1995, 2, 28), 793929600},
      {Make(1995, 3, 1), 793929600 + 86400},
      {Make(2000, 1, 1), 946684800},
      {Make(2024, 2, 29, 12), 1709208000},
      {Make(2038, 1, 19, 3, 14, 7), INT32_MAX},
      // Past 2038 the count goes on in 64 bits.
      {Make(2038, 1, 19, 3, 14, 8), int64_t(INT32_MAX) + 1},
      {Make(2100, 1, 1), 4102444800},
      {Make(1969, 12, 31, 23, 59, 59), 0},
      {Make(0, 0, 0), 0},
      // A damaged month number counts as the nearest real month.
      {Make(1971, 13, 1), ToTimestamp(Make(1971, 12, 1))},
      {Make(1971, 0, 5), ToTimestamp(Make(1971, 1, 5))},
  };
  for (const Case& c : cases) EXPECT_EQ(c.Expected, ToTimestamp(c.When)) << Show(c.When);

  // A file's age in whole days.
  EXPECT_EQ(10, (ToTimestamp(Make(1996, 1, 10)) - ToTimestamp(Make(1995, 12, 31))) / 86400);
}

TEST(FromTimestamp, InvertsToTimestamp) {
  EXPECT_EQ("1970-01-01 00:00:00", Show(FromTimestamp(0)));
  EXPECT_EQ("1996-02-29 00:00:00", Show(FromTimestamp(825552000)));
  EXPECT_EQ("1996-03-01 00:00:00", Show(FromTimestamp(825552000 + 86400)));
  EXPECT_EQ("1995-12-31 23:59:59", Show(FromTimestamp(820454399)));
  EXPECT_EQ("2038-01-19 03:14:07", Show(FromTimestamp(INT32_MAX)));
  EXPECT_EQ("2038-01-19 03:14:08", Show(FromTimestamp(int64_t(INT32_MAX) + 1)));
  EXPECT_EQ("2040-02-29 12:00:00", Show(FromTimestamp(ToTimestamp(Make(2040, 2, 29, 12)))));
  EXPECT_EQ("1970-01-01 00:00:00", Show(FromTimestamp(-5)));
  // Every step lands on a different time of day and day of the year.
  for (int64_t ts = 0; ts <= INT32_MAX; ts += 86400 * 3 + 3607) {
    // The loop stops at INT32_MAX, so this narrowing loses nothing.
    DateTime dt = FromTimestamp(int32_t(ts));
    // ASSERT ends the test at the first mismatch; the loop makes over 8000 steps.
    ASSERT_EQ(ts, ToTimestamp(dt)) << Show(dt);
    // The round trip alone would miss a bad split, because ToTimestamp counts 32 January the same
    // as 1 February.
    ASSERT_TRUE(dt.Month >= 1 && dt.Month <= 12 && dt.Day >= 1 && dt.Day <= 31 && dt.Hour < 24 &&
                dt.Minute < 60 && dt.Second < 60)
        << Show(dt);
  }
}

TEST(PackedFileDate, UsesTheDosLayout) {
  // 15 << 25 (1995 - 1980), 1 << 21, 5 << 16, 14 << 11, 5 << 5 and 8 / 2 add up to 505770148.
  EXPECT_EQ(505770148u, PackFileDate(Make(1995, 1, 5, 14, 5, 8)));
  EXPECT_EQ("1995-01-05 14:05:08", Show(UnpackFileDate(505770148u)));
  // Unpacking does not validate: zero bits give month 0 and day 0, and full fields give month 15
  // and second 31 * 2 = 62.
  EXPECT_EQ("1980-00-00 00:00:00", Show(UnpackFileDate(0)));
  EXPECT_EQ("2107-15-31 31:63:62", Show(UnpackFileDate(0xFFFFFFFFu)));
  // Seconds are stored halved; years outside the layout clamp to its ends.
  EXPECT_EQ("1995-01-05 14:05:08", Show(UnpackFileDate(PackFileDate(Make(1995, 1, 5, 14, 5, 9)))));
  EXPECT_EQ(1980u, UnpackFileDate(PackFileDate(Make(1979, 6, 1))).Year);
  EXPECT_EQ(2107u, UnpackFileDate(PackFileDate(Make(2200, 6, 1))).Year);
  // The seconds here are even, since an odd one would come back one lower.
  for (DateTime dt : {Make(1980, 1, 1), Make(1999, 12, 31, 23, 59, 58), Make(2038, 2, 28, 12, 30, 0),
                      Make(2107, 12, 31, 23, 59, 58)})
    EXPECT_EQ(Show(dt), Show(UnpackFileDate(PackFileDate(dt))));
}

TEST(DateTexts, FollowTheClock) {
  {
    FixedNow now("1995-01-08 14:05:09");  // a Sunday
    EXPECT_EQ("Sun 08 Jan 95", LongDateText());
    EXPECT_EQ("08-Jan-95", ShortDateText());
    EXPECT_EQ("14:05:09", TimeText());
    EXPECT_EQ("1995-01-08 14:05:09", Show(NowDateTime()));
    EXPECT_EQ(ToTimestamp(Make(1995, 1, 8, 14, 5, 9)), NowTimestamp());
  }
  {
    FixedNow now("2005-03-07 00:00:00");  // a Monday
    EXPECT_EQ("Mon 07 Mar 05", LongDateText());
    EXPECT_EQ("07-Mar-05", ShortDateText());
    EXPECT_EQ("00:00:00", TimeText());
  }
  // The shorter names are padded with blanks to the length of "Wednesday".
  for (const char* name : kDayNames) EXPECT_EQ(9u, std::strlen(name)) << name;
  // The empty first entry lets a month number index the table directly.
  EXPECT_STREQ("", kMonthAbbreviations[0]);
  EXPECT_STREQ("Dec", kMonthAbbreviations[12]);
}

TEST(FidoDateText, AlwaysNineteenCharacters) {
  struct Case {
    DateTime When;
    const char* Expected;
  } cases[] = {
      {Make(2003, 3, 7, 9, 8, 7), "07 Mar 03  09:08:07"},
      {Make(1995, 12, 31, 23, 59, 59), "31 Dec 95  23:59:59"},
      {Make(2000, 1, 1), "01 Jan 00  00:00:00"},
      {Make(1999, 13, 123, 24, 60, 61), "12 ??? 99  24:60:61"},  // damaged fields keep the width
  };
  for (const Case& c : cases) EXPECT_EQ(c.Expected, FidoDateText(c.When)) << Show(c.When);
}

}  // namespace
}  // namespace tarvel
