// datetime.cpp -- Timestamps, packed file dates and the fixed date texts.
#include "util/datetime.h"

#include "platform/host.h"
#include "util/text.h"

namespace tarvel {

const char* const kDayAbbreviations[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
const char* const kDayNames[7] = {"Sunday   ", "Monday   ", "Tuesday  ", "Wednesday",
                                  "Thursday ", "Friday   ", "Saturday "};
const char* const kMonthAbbreviations[13] = {"",    "Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                             "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

namespace {

constexpr int kDaysBeforeMonth[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};

// Every fourth year is a leap year: right for 1901-2099, which holds the
// whole range of a 32-bit timestamp.
bool IsLeapYear(int64_t year) { return year % 4 == 0; }

int64_t DaysBeforeYear(int64_t year) {
  // Years before 1970 give a negative count; the caller clamps.
  int64_t years = year - 1970;
  // Leap years among 1970 .. year-1: 1972, 1976, ...
  int64_t leaps = years > 0 ? (years + 1) / 4 : -((-years + 2) / 4);
  return years * 365 + leaps;
}

/// Two digits with a leading zero; a larger number gives its first two.
std::string TwoDigits(int64_t n) { return FitRight(IntToText(n), '0', 2); }

/// The month's abbreviation; "???" for a month number no calendar has, so
/// that a damaged date still gives texts of the fixed length.
const char* MonthAbbreviation(unsigned month) {
  return month >= 1 && month <= 12 ? kMonthAbbreviations[month] : "???";
}

/// The six fields a date-time and a host clock share, copied from one to
/// the other (a host clock made so keeps its default day of the week).
template <class To, class From>
To WithClockFields(const From& from) {
  To to;
  to.Year = from.Year;
  to.Month = from.Month;
  to.Day = from.Day;
  to.Hour = from.Hour;
  to.Minute = from.Minute;
  to.Second = from.Second;
  return to;
}

HostClock ToClock(const DateTime& dt) { return WithClockFields<HostClock>(dt); }
DateTime FromClock(const HostClock& clock) { return WithClockFields<DateTime>(clock); }

}  // namespace

// A moment before 1970 gives 0: it sorts as "long ago". Later moments keep
// counting in 64 bits, so neither the clock nor a file date freezes in
// January 2038. A month number outside 1-12 counts as December or January.
int64_t ToTimestamp(const DateTime& dt) {
  int month = dt.Month < 1 ? 1 : (dt.Month > 12 ? 12 : dt.Month);
  int64_t days = DaysBeforeYear(dt.Year) + kDaysBeforeMonth[month - 1] +
                 (month > 2 && IsLeapYear(dt.Year) ? 1 : 0) + int64_t(dt.Day) - 1;
  int64_t seconds = days * kSecondsPerDay + int64_t(dt.Hour) * 3600 + int64_t(dt.Minute) * 60 + dt.Second;
  if (seconds < 0) return 0;
  return seconds;
}

// Negative timestamps do not come from ToTimestamp; they read as the epoch.
DateTime FromTimestamp(int64_t ts) {
  if (ts < 0) ts = 0;
  int64_t days = ts / kSecondsPerDay;
  int64_t rest = ts % kSecondsPerDay;
  DateTime dt;
  dt.Hour = uint16_t(rest / 3600);
  dt.Minute = uint16_t(rest % 3600 / 60);
  dt.Second = uint16_t(rest % 60);
  int64_t year = 1970;
  for (;;) {
    int64_t length = IsLeapYear(year) ? 366 : 365;
    if (days < length) break;
    days -= length;
    ++year;
  }
  dt.Year = uint16_t(year);
  int month = 12;
  while (month > 1 && days < kDaysBeforeMonth[month - 1] + (month > 2 && IsLeapYear(year) ? 1 : 0)) --month;
  days -= kDaysBeforeMonth[month - 1] + (month > 2 && IsLeapYear(year) ? 1 : 0);
  dt.Month = uint16_t(month);
  dt.Day = uint16_t(days + 1);
  return dt;
}

DateTime NowDateTime() { return FromClock(LocalClock()); }

int64_t NowTimestamp() { return ToTimestamp(NowDateTime()); }

DateTime UnpackFileDate(uint32_t packed) {
  DateTime dt;
  dt.Year = uint16_t(1980 + (packed >> 25));
  dt.Month = uint16_t((packed >> 21) & 0x0F);
  dt.Day = uint16_t((packed >> 16) & 0x1F);
  dt.Hour = uint16_t((packed >> 11) & 0x1F);
  dt.Minute = uint16_t((packed >> 5) & 0x3F);
  dt.Second = uint16_t((packed & 0x1F) * 2);
  return dt;
}

// The packed layout holds the years 1980-2107; a year outside is clamped to
// the nearest end, and every other field is cut to its bits.
uint32_t PackFileDate(const DateTime& dt) {
  uint32_t year = dt.Year < 1980 ? 0 : (dt.Year > 2107 ? 127 : uint32_t(dt.Year - 1980));
  return (year << 25) | ((uint32_t(dt.Month) & 0x0F) << 21) | ((uint32_t(dt.Day) & 0x1F) << 16) |
         ((uint32_t(dt.Hour) & 0x1F) << 11) | ((uint32_t(dt.Minute) & 0x3F) << 5) |
         ((uint32_t(dt.Second) / 2) & 0x1F);
}

std::string LongDateText() {
  HostClock clock = LocalClock();
  return std::string(kDayAbbreviations[clock.DayOfWeek % 7]) + " " + TwoDigits(clock.Day) + " " +
         MonthAbbreviation(clock.Month) + " " + TwoDigits(clock.Year % 100);
}

std::string ShortDateText() {
  HostClock clock = LocalClock();
  return TwoDigits(clock.Day) + "-" + MonthAbbreviation(clock.Month) + "-" + TwoDigits(clock.Year % 100);
}

std::string TimeText() {
  HostClock clock = LocalClock();
  return TwoDigits(clock.Hour) + ":" + TwoDigits(clock.Minute) + ":" + TwoDigits(clock.Second);
}

std::string FidoDateText(const DateTime& dt) {
  return TwoDigits(dt.Day) + " " + MonthAbbreviation(dt.Month) + " " + TwoDigits(dt.Year % 100) + "  " +
         TwoDigits(dt.Hour) + ":" + TwoDigits(dt.Minute) + ":" + TwoDigits(dt.Second);
}

std::string DateTimeText(const DateTime& dt) {
  std::string year = std::to_string(dt.Year);
  if (year.size() < 4) year.insert(0, 4 - year.size(), '0');
  return year + "-" + TwoDigits(dt.Month) + "-" + TwoDigits(dt.Day) + " " + TwoDigits(dt.Hour) + ":" +
         TwoDigits(dt.Minute) + ":" + TwoDigits(dt.Second);
}

std::string IsoDateTimeText(const DateTime& dt) {
  const int offset = LocalUtcOffsetMinutes(ToClock(dt));
  const int magnitude = offset < 0 ? -offset : offset;
  std::string text = DateTimeText(dt);
  text[text.size() - 9] = 'T';  // the blank before HH:MM:SS
  return text + (offset < 0 ? "-" : "+") + TwoDigits(magnitude / 60) + ":" + TwoDigits(magnitude % 60);
}

}  // namespace tarvel
