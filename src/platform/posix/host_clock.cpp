// host_clock.cpp -- The local date and time, fixed by TARVEL_NOW for reproducible runs.
#include <cstdio>
#include <ctime>

#include "platform/host.h"

namespace tarvel {

namespace {

// Day of the week of a Gregorian date, 0 = Sunday (Sakamoto's method).
uint16_t WeekdayOf(int year, int month, int day) {
  static const int kOffsets[12] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
  if (month < 3) year -= 1;
  return uint16_t((year + year / 4 - year / 100 + year / 400 + kOffsets[month - 1] + day) % 7);
}

bool ParseFixedMoment(const std::string& text, HostClock& clock) {
  int year, month, day, hour, minute, second;
  char tail;
  if (std::sscanf(text.c_str(), "%4d-%2d-%2d %2d:%2d:%2d%c", &year, &month, &day, &hour, &minute, &second,
                  &tail) != 6)
    return false;
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 ||
      second > 59 || hour < 0 || minute < 0 || second < 0)
    return false;
  clock = HostClock{uint16_t(year), uint16_t(month), uint16_t(day), uint16_t(hour), uint16_t(minute),
                    uint16_t(second), WeekdayOf(year, month, day)};
  return true;
}

}  // namespace

// A TARVEL_NOW that does not read as "YYYY-MM-DD HH:MM:SS" is ignored and
// the real clock is used.
double MonotonicSeconds() {
  struct timespec now {};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

HostClock LocalClock() {
  HostClock clock;
  std::string fixed = EnvironmentValue("TARVEL_NOW");
  if (!fixed.empty() && ParseFixedMoment(fixed, clock)) return clock;
  time_t now = std::time(nullptr);
  struct tm tm {};
  localtime_r(&now, &tm);
  clock.Year = uint16_t(tm.tm_year + 1900);
  clock.Month = uint16_t(tm.tm_mon + 1);
  clock.Day = uint16_t(tm.tm_mday);
  clock.Hour = uint16_t(tm.tm_hour);
  clock.Minute = uint16_t(tm.tm_min);
  clock.Second = uint16_t(tm.tm_sec > 59 ? 59 : tm.tm_sec);
  clock.DayOfWeek = uint16_t(tm.tm_wday);
  return clock;
}

int LocalUtcOffsetMinutes(const HostClock& local) {
  struct tm tm {};
  tm.tm_year = local.Year - 1900;
  tm.tm_mon = local.Month - 1;
  tm.tm_mday = local.Day;
  tm.tm_hour = local.Hour;
  tm.tm_min = local.Minute;
  tm.tm_sec = local.Second;
  tm.tm_isdst = -1;  // as the zone has it on that day
  if (mktime(&tm) == time_t(-1)) return 0;
  return int(tm.tm_gmtoff / 60);
}

}  // namespace tarvel
