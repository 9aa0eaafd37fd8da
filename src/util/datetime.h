// datetime.h -- Timestamps, packed file dates and the fixed date texts.
#pragma once

#include <cstdint>
#include <string>

namespace tarvel {

inline constexpr int64_t kSecondsPerDay = 86400;

struct DateTime {
  uint16_t Year = 1970, Month = 1, Day = 1, Hour = 0, Minute = 0, Second = 0;
};

/// Seconds since 1 January 1970 (local time, leap year every fourth year),
/// in 64 bits: moments after January 2038 count on as they should.
int64_t ToTimestamp(const DateTime& dt);
/// The broken-down form of a timestamp (the inverse of ToTimestamp).
DateTime FromTimestamp(int64_t ts);
int64_t NowTimestamp();
DateTime NowDateTime();
DateTime UnpackFileDate(uint32_t packed);
uint32_t PackFileDate(const DateTime& dt);

extern const char* const kDayAbbreviations[7];
extern const char* const kDayNames[7];
extern const char* const kMonthAbbreviations[13];  // [1] = "Jan"

std::string LongDateText();   // Mon 05 Jan 95
std::string ShortDateText();  // 05-Jan-95
std::string TimeText();       // 14:05:09
std::string FidoDateText(const DateTime& dt);  // 05 Jan 95  14:05:09
std::string DateTimeText(const DateTime& dt);  // 1995-01-05 14:05:09
/// ISO 8601 with the local zone's offset on that day: 1995-01-05T14:05:09+01:00
std::string IsoDateTimeText(const DateTime& dt);

}  // namespace tarvel
