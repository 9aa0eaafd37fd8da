// area_listing_common_test.cpp -- The area progress percentage and the positions that show it.
#include "listing/area_listing_common.h"

#include <gtest/gtest.h>

#include <string>

#include "console/screen.h"
#include "util/config_record.h"
#include "util/datetime.h"
#include "util/run_state.h"
#include "test_support.h"

namespace tarvel {
namespace {

/// The percentage the area line shows for a position, worked out directly.
int RoundedPercent(int64_t position, int64_t size) {
  if (size <= 0) return 100;
  int64_t percent = (position * 100 + size / 2) / size;
  return int(percent < 0 ? 0 : percent > 100 ? 100 : percent);
}

// A file is new while its whole days of age are at most NEWDAYS, to the
// second; one dated ahead of the clock is new too.
TEST(WithinNewDays, CountsWholeDaysOfAge) {
  RunState& run = tarvel::Run;  // the test body has a Run of its own
  const RunState saved_run = run;
  const uint8_t saved_days = Config.NEWDAYS;
  run.Now = 1798200000;
  for (uint8_t days : {uint8_t(0), uint8_t(1), uint8_t(30), uint8_t(255)}) {
    Config.NEWDAYS = days;
    for (int64_t age : {int64_t(-90000), int64_t(-1), int64_t(0), int64_t(86399), int64_t(86400),
                        days * kSecondsPerDay - 1, days * kSecondsPerDay, (days + 1) * kSecondsPerDay - 1,
                        (days + 1) * kSecondsPerDay, (days + 2) * kSecondsPerDay}) {
      const bool expected = age < 0 || age / kSecondsPerDay <= days;
      EXPECT_EQ(expected, WithinNewDays(run.Now - age)) << int(days) << " days, age " << age;
    }
  }
  Config.NEWDAYS = saved_days;
  run = saved_run;
}

// Every position of files of many sizes (below, within and past the file)
// lies in the window of its own percentage, and each window ends where the
// percentage changes.
TEST(PercentWindowAt, HoldsExactlyThePositionsOfItsPercentage) {
  for (int64_t size : {-1, 0, 1, 2, 3, 7, 99, 100, 101, 199, 200, 201, 333, 1000, 4095, 65537}) {
    for (int64_t position = -3; position <= size + 3; ++position) {
      SCOPED_TRACE("size " + std::to_string(size) + " position " + std::to_string(position));
      const PercentWindow window = PercentWindowAt(position, size);
      const int percent = RoundedPercent(position, size);
      ASSERT_EQ(percent, window.Percent);
      ASSERT_LE(window.From, position);
      ASSERT_LT(position, window.To);
      if (window.From != INT64_MIN) {
        EXPECT_EQ(percent, RoundedPercent(window.From, size));
        EXPECT_NE(percent, RoundedPercent(window.From - 1, size));
      }
      if (window.To != INT64_MAX) {
        EXPECT_EQ(percent, RoundedPercent(window.To - 1, size));
        EXPECT_NE(percent, RoundedPercent(window.To, size));
      }
    }
  }
  // A file far larger than memory: no overflow on the way.
  const int64_t huge = int64_t(1) << 50;
  EXPECT_EQ(50, PercentWindowAt(huge / 2, huge).Percent);
  EXPECT_EQ(100, PercentWindowAt(huge, huge).Percent);
}

// The shown percentage follows every position, also when areas of the same
// or of other sizes alternate and a position goes back (a new area starts).
TEST(ShowAreaProgress, FollowsThePositionAcrossAreas) {
  std::string out;
  ConsoleMode mode;
  mode.Framed = false;
  SetupConsoleMode(mode, &out);
  testing::ConsoleCaptureReset capture_reset;
  for (int64_t size : {250, 250, 17, 0, 1000, 3, 250}) {
    int shown = 0;
    for (int64_t position = 0; position <= size; position += 1 + position % 3) {
      ShowAreaProgress(position, size, shown);
      ASSERT_EQ(RoundedPercent(position, size), shown) << "size " << size << " position " << position;
    }
  }
}

// What the area line shows for a percentage, the last status winning.
TEST(ShowAreaProgress, ShowsThePercentageInItsColumns) {
  struct Case {
    int64_t Position;
    const char* Shown;
  } cases[] = {{1, "(  1%)"}, {5, "(  5%)"}, {42, "( 42%)"}, {99, "( 99%)"}, {100, "(100%)"}, {250, "(100%)"}};
  for (const Case& c : cases) {
    std::string out;
    ConsoleMode mode;
    mode.Framed = false;
    SetupConsoleMode(mode, &out);
    testing::ConsoleCaptureReset capture_reset;
    LogText("Area ", kWhite);
    RememberLogPosition();
    int shown = 0;
    ShowAreaProgress(c.Position, 100, shown);
    LogNewLine();
    RestoreConsole();
    EXPECT_EQ(std::string("Area ") + c.Shown + "\n", out) << c.Position;
  }
}

}  // namespace
}  // namespace tarvel
