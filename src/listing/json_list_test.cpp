// json_list_test.cpp -- The objects of the JSON list: texts, dates with their offset, paths.
#include "listing/json_list.h"

#include <gtest/gtest.h>

#include <ctime>
#include <string>

#include "test_support.h"

namespace tarvel {
namespace {

/// The zone for the test's own clock; the old one comes back at the end.
class Zone {
 public:
  // The member initialiser has already put the new TZ in place when the body runs, and tzset then
  // makes the C library's local time follow it.
  explicit Zone(const char* zone) : env_("TZ", zone) { tzset(); }

 private:
  struct Reset {
    ~Reset() { tzset(); }
  } reset_;  // declared first, so it runs after env_ has put the old zone back
  testing::ScopedEnv env_;
};

// The plain entry the cases start from: present on disk, no flags, no downloads, no description.
// Its date is in March, which is winter time under the CET rule used below.
JsonEntry Entry() {
  JsonEntry e;
  e.AreaNumber = 7;
  e.AreaName = "Area";
  e.Name = "A.ZIP";
  e.Size = 10;
  e.Date = DateTime{1995, 3, 15, 12, 30, 4};
  e.HostPath = "/srv/a.zip";
  return e;
}

TEST(JsonEntryLine, TextsDatesAndPaths) {
  struct Case {
    const char* what;
    const char* zone;
    JsonEntry entry;
    std::string expected;
  };
  JsonEntry texts = Entry();
  texts.AreaName = "Caf\x82 \"quoted\" back\\slash";
  // Bytes 0x01 and 0x7F take the four-digit escape form, while 0xB3, 0xC4 and 0xE1 come out as the
  // CP437 characters U+2502, U+2500 and U+00DF.
  texts.Description = {"tab\there", std::string("ctrl\x01\x7F", 6), "\xB3\xC4 box \xE1"};
  JsonEntry missing = Entry();
  missing.Missing = true;
  missing.New = true;
  missing.CdRom = true;
  missing.Downloads = 1234567;
  // C3 A9 forms a two-byte UTF-8 sequence and is copied as it is. 0x82 cannot start a sequence, so
  // it is read as CP437, and both end up as the same accented e.
  missing.HostPath = "/srv/caf\xC3\xA9/\x82.zip";  // UTF-8 name, then a CP437 byte
  const std::string tail = ",\"new\":false,\"missing\":false,\"cdrom\":false,\"downloads\":0,\"path\":\"/srv/a.zip\"}";
  // POSIX zone strings count hours west of UTC, so the sign turns round in the output: EST5 gives
  // -05:00 and IST-5:30 gives +05:30. July falls inside the CET rule's summer time, hence +02:00.
  const Case cases[] = {
      {"UTC", "UTC0", Entry(),
       "{\"area\":7,\"area_name\":\"Area\",\"name\":\"A.ZIP\",\"size\":10,\"date\":\"1995-03-15T12:30:04+00:00\","
       "\"description\":[]" + tail},
      {"west of UTC", "EST5", Entry(),
       "{\"area\":7,\"area_name\":\"Area\",\"name\":\"A.ZIP\",\"size\":10,\"date\":\"1995-03-15T12:30:04-05:00\","
       "\"description\":[]" + tail},
      {"half hours", "IST-5:30", Entry(),
       "{\"area\":7,\"area_name\":\"Area\",\"name\":\"A.ZIP\",\"size\":10,\"date\":\"1995-03-15T12:30:04+05:30\","
       "\"description\":[]" + tail},
      {"summer time of the file's day", "CET-1CEST,M3.5.0,M10.5.0/3",
       [] { JsonEntry e = Entry(); e.Date.Month = 7; return e; }(),
       "{\"area\":7,\"area_name\":\"Area\",\"name\":\"A.ZIP\",\"size\":10,\"date\":\"1995-07-15T12:30:04+02:00\","
       "\"description\":[]" + tail},
      {"escapes and code page 437", "UTC0", texts,
       "{\"area\":7,\"area_name\":\"Caf\u00e9 \\\"quoted\\\" back\\\\slash\",\"name\":\"A.ZIP\",\"size\":10,"
       "\"date\":\"1995-03-15T12:30:04+00:00\",\"description\":[\"tab\\there\",\"ctrl\\u0001\\u007F\","
       "\"\u2502\u2500 box \u00df\"]" + tail},
      {"missing: no size and date", "UTC0", missing,
       "{\"area\":7,\"area_name\":\"Area\",\"name\":\"A.ZIP\",\"size\":null,\"date\":null,\"description\":[],"
       "\"new\":true,\"missing\":true,\"cdrom\":true,\"downloads\":1234567,\"path\":\"/srv/caf\u00e9/\u00e9.zip\"}"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Lives for one pass of the loop, so the line is made under the case's zone and the old zone
    // is back before the next case.
    Zone zone(c.zone);
    EXPECT_EQ(c.expected, JsonEntryLine(c.entry));
  }
}

}  // namespace
}  // namespace tarvel
