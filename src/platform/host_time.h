// host_time.h -- The clock of the host.
// The conventions of the whole host layer are in platform/host.h.
#pragma once

#include <cstdint>
#include <string>

namespace tarvel {

// ---- clock -------------------------------------------------------------

struct HostClock {
  uint16_t Year = 0, Month = 0, Day = 0, Hour = 0, Minute = 0, Second = 0;
  uint16_t DayOfWeek = 0;  // 0 = Sunday
};

/// The local date and time (TARVEL_NOW=YYYY-MM-DD HH:MM:SS fixes it, for tests).
HostClock LocalClock();
/// Seconds on a clock that only moves forward (for measuring the run's
/// length; TARVEL_NOW does not fix it).
double MonotonicSeconds();

/// How far local time is ahead of UTC, in minutes, at a local date and time
/// (daylight saving time included; TZ chooses the zone as usual).
int LocalUtcOffsetMinutes(const HostClock& local);

}  // namespace tarvel
