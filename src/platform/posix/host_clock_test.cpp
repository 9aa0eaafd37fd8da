// host_clock_test.cpp -- The fixed test clock and its weekday.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/host.h"

namespace tarvel {
namespace {

// Sets TARVEL_NOW through setenv and compares what LocalClock() then returns: a well-formed moment
// comes back field by field with its computed weekday, and a malformed one gives the real clock.
// Each test ends by unsetting the variable, which belongs to the whole process and would reach
// later tests.
TEST(LocalClock, FixedByTarvelNow) {
  struct Case {
    const char* now;
    HostClock expected;
  } cases[] = {
      {"1995-01-05 14:05:09", {1995, 1, 5, 14, 5, 9, 4}},
      {"2000-02-29 00:00:00", {2000, 2, 29, 0, 0, 0, 2}},
      {"2024-03-10 23:59:59", {2024, 3, 10, 23, 59, 59, 0}},
      {"1980-01-01 00:00:00", {1980, 1, 1, 0, 0, 0, 2}},
  };
  for (const Case& c : cases) {
    setenv("TARVEL_NOW", c.now, 1);
    HostClock clock = LocalClock();
    EXPECT_EQ(c.expected.Year, clock.Year) << c.now;
    EXPECT_EQ(c.expected.Month, clock.Month) << c.now;
    EXPECT_EQ(c.expected.Day, clock.Day) << c.now;
    EXPECT_EQ(c.expected.Hour, clock.Hour) << c.now;
    EXPECT_EQ(c.expected.Minute, clock.Minute) << c.now;
    EXPECT_EQ(c.expected.Second, clock.Second) << c.now;
    EXPECT_EQ(c.expected.DayOfWeek, clock.DayOfWeek) << c.now;
  }
  unsetenv("TARVEL_NOW");
}

TEST(LocalClock, MalformedFixedMomentFallsBackToTheRealClock) {
  for (const char* now : {"1995-01-05", "1995-13-05 14:05:09", "garbage", "1995-01-05 14:05:09x"}) {
    setenv("TARVEL_NOW", now, 1);
    HostClock clock = LocalClock();
    // "1995-01-05 14:05:09x" is refused because the trailing %c makes sscanf count 7 fields
    // instead of 6.
    EXPECT_GE(clock.Year, 2024) << now;
  }
  unsetenv("TARVEL_NOW");
}

}  // namespace
}  // namespace tarvel
