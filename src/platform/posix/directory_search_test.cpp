// directory_search_test.cpp -- DOS patterns, attribute masks, packed dates and whole-directory reads.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/host.h"
#include "test_support.h"

namespace tarvel {
namespace {

using testing::ScratchDir;

// The rows pin down where a "?" may match nothing. "A?.TXT" takes "A.TXT" because the name stands
// at its dot when the "?" is reached, while "A?B" refuses "AB": there the "?" has to consume the
// "B", which leaves nothing for the pattern's own "B". "*." and "FILES." lose their final dot
// before matching and then accept only names without one. The empty pattern fits only the empty
// name.
TEST(MatchesDosPattern, DosWildcards) {
  struct Case {
    const char* pattern;
    const char* name;
    bool expected;
  } cases[] = {
      {"*.*", "UTILS.ZIP", true},        {"*.*", "README", true},          {"*.*", ".hidden", true},
      {"*", "README", true},             {"*", "a.b.c", true},             {"*.ZIP", "utils.zip", true},
      {"*.ZIP", "utils.zipx", false},    {"*.ZIP", "zip", false},          {"UTILS.ZIP", "Utils.Zip", true},
      {"UTILS.ZIP", "UTILS.ZI", false},  {"?", "A", true},                 {"?", "AB", false},
      {"A?.TXT", "AB.TXT", true},        {"A?.TXT", "A.TXT", true},        {"A?.TXT", "ABC.TXT", false},
      {"FILE????.*", "FILE.TXT", true},  {"FILE????.*", "FILE12.TXT", true}, {"A?B", "AB", false},
      {"README.*", "README", true},      {"README.*", "README.1ST", true}, {"*.", "README", true},
      {"*.", "README.TXT", false},       {"FILES.", "files", true},         {"ARJ.EXE*", "ARJ.EXE.BAK", true},
      {"ARJ.EXE*", "ARJ.EX", false},     {"*A*B*C", "xxAyyBzzC", true},   {"*A*B*C", "xxAyyCzzB", false},
      {"", "", true},                    {"", "A", false},                 {"DIR*", "dir", true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.expected, MatchesDosPattern(c.pattern, c.name)) << c.pattern << " vs " << c.name;
}

// The name has no "b", so a matcher that backtracks would try every way of sharing out the letters
// among the stars before giving up. The automaton does at most one pass over the pattern positions
// per name character, plus the closing pass. No time is asserted; a slow matcher would show in the
// length of the test run.
TEST(MatchesDosPattern, ManyStarsStayFast) {
  std::string name(250, 'a');
  EXPECT_FALSE(MatchesDosPattern("*a*a*a*a*a*a*a*a*a*a*a*a*b", name));
}

// Builds the expected value independently of the code under test. Nothing is pinned here, so the
// year must lie in 1980 to 2107. For 1995-01-05 14:05:08 the fields are 15, 1, 5, 14, 5 and 4,
// which gives 0x1E2570A4.
uint32_t Packed(int year, int month, int day, int hour, int minute, int second) {
  return uint32_t(year - 1980) << 25 | uint32_t(month) << 21 | uint32_t(day) << 16 | uint32_t(hour) << 11 |
         uint32_t(minute) << 5 | uint32_t(second / 2);
}

TEST(FindFirstEntry, ReportsSizeDateAndStoredName) {
  ScratchDir dir;
  dir.Write("Area/utils.zip", "0123456789");
  testing::SetFileTime(dir / "Area/utils.zip", 1995, 1, 5, 14, 5, 9);
  dir.Write("Area/old.txt", "");
  testing::SetFileTime(dir / "Area/old.txt", 1975, 6, 1);
  FoundEntry found;
  // The name has no wildcard, so path resolution alone answers this in spite of the wrong case,
  // and the name reported is the one stored on disk, not the one asked for.
  ASSERT_EQ(0, FindFirstEntry(dir / "AREA/UTILS.ZIP", kAttrAnyFile, found));
  EXPECT_EQ("utils.zip", found.Name);
  EXPECT_EQ(10u, found.Size);
  // The file was stamped at second 9. The format counts in steps of two seconds, so 9 / 2 = 4
  // stands for second 8.
  EXPECT_EQ(Packed(1995, 1, 5, 14, 5, 8), found.PackedTime);
  EXPECT_EQ(0, found.Attributes);
  ASSERT_EQ(0, FindFirstEntry(dir / "area/OLD.TXT", kAttrAnyFile, found));
  EXPECT_EQ(0u, found.Size);
  EXPECT_EQ(Packed(1980, 1, 1, 0, 0, 0), found.PackedTime);  // before 1980
}

TEST(FindFirstEntry, SizesBeyondFourGibibytesSaturate) {
  ScratchDir dir;
  dir.Write("huge.iso", "");
  std::error_code ec;
  // The overload with an error code does not throw, so a file system that refuses the size leads
  // to the skip below and not to a failed test.
  std::filesystem::resize_file(dir.Path() / "huge.iso", (int64_t(5) << 30) + 7, ec);  // sparse
  if (ec) GTEST_SKIP() << "no sparse files here";
  FoundEntry found;
  ASSERT_EQ(0, FindFirstEntry(dir / "HUGE.ISO", kAttrAnyFile, found));
  EXPECT_EQ(0xFFFFFFFFu, found.Size);  // not the 1 GiB that cutting to 32 bits would claim
}

TEST(FindFirstEntry, AttributeMasksAndWildcards) {
  ScratchDir dir;
  dir.MakeDir("Area/Sub.Dir");
  dir.Write("Area/.secret", "s");
  dir.Write("Area/locked.txt", "l");
  // The read-only attribute is derived from the owner's write bit, not from an attempt to open the
  // file, so the result is the same for a user who may write to it anyway.
  chmod((dir / "Area/locked.txt").c_str(), 0444);
  std::string area = dir / "AREA/";
  // The two errors are kept apart: kErrFileNotFound when the folder exists but no entry fits the
  // name and mask, kErrPathNotFound when the folder is missing or, as in "LOCKED.TXT/X", is a
  // file. The last row ends in a separator, so its name part is empty and the search gives up
  // before it looks at the disk.
  struct Case {
    std::string pattern;
    uint8_t mask;
    int error;
    const char* name;
    uint8_t attributes;
  } cases[] = {
      {area + "SUB.DIR", kAttrAnyFile, 0, "Sub.Dir", kAttrDirectory},
      {area + "SUB.DIR", 0, kErrFileNotFound, "", 0},  // directories only on request
      {area + ".SECRET", kAttrHidden, 0, ".secret", kAttrHidden},
      {area + ".SECRET", 0, kErrFileNotFound, "", 0},
      {area + "LOCKED.TXT", 0, 0, "locked.txt", kAttrReadOnly},  // read-only files always match
      {area + "*.TXT", 0, 0, "locked.txt", kAttrReadOnly},
      {area + "SUB*", kAttrDirectory, 0, "Sub.Dir", kAttrDirectory},
      {area + "SUB*", 0, kErrFileNotFound, "", 0},
      {area + "*.ZIP", kAttrAnyFile, kErrFileNotFound, "", 0},
      {area + "MISSING.ZIP", kAttrAnyFile, kErrFileNotFound, "", 0},
      {dir / "NOAREA/MISSING.ZIP", kAttrAnyFile, kErrPathNotFound, "", 0},
      {dir / "NOAREA/*.*", kAttrAnyFile, kErrPathNotFound, "", 0},
      {area + "LOCKED.TXT/X", kAttrAnyFile, kErrPathNotFound, "", 0},
      {area, kAttrAnyFile, kErrFileNotFound, "", 0},
  };
  for (const Case& c : cases) {
    FoundEntry found;
    EXPECT_EQ(c.error, FindFirstEntry(c.pattern, c.mask, found)) << c.pattern;
    // FindEntry answers plain names by a shorter way that builds no FoundEntry, and hands
    // wildcards to FindFirstEntry. Both must return the same code for every row.
    EXPECT_EQ(c.error, FindEntry(c.pattern, c.mask)) << c.pattern;
    if (c.error == 0) {
      EXPECT_EQ(c.name, found.Name) << c.pattern;
      EXPECT_EQ(c.attributes, found.Attributes) << c.pattern;
    }
  }
}

TEST(FindFirstEntry, WorksOnAMappedDriveAndItsCurrentDirectory) {
  ScratchDir dir;
  dir.Write("pb/files/Area1/Files.Bbs", "x");
  setenv("TARVEL_DRIVE_T", dir.Path().c_str(), 1);
  FoundEntry found;
  EXPECT_EQ(0, FindFirstEntry("T:\\PB\\FILES\\AREA1\\FILES.BBS", kAttrAnyFile, found));
  EXPECT_EQ("Files.Bbs", found.Name);
  ASSERT_EQ(0, ChangeDirectory("T:\\PB\\FILES"));
  EXPECT_EQ(0, FindFirstEntry("T:AREA1\\*.BBS", kAttrAnyFile, found));
  EXPECT_EQ("Files.Bbs", found.Name);
  // With no separator in the pattern, the split falls after the colon: the folder is "T:", meaning
  // the drive's current directory, and the name is "AREA1".
  EXPECT_EQ(0, FindFirstEntry("T:AREA1", kAttrDirectory, found));
  EXPECT_EQ("Area1", found.Name);
  // The current directory belongs to the drive and not to this test, so it goes back to the root
  // while the letter is still mapped.
  ASSERT_EQ(0, ChangeDirectory("T:\\"));
  unsetenv("TARVEL_DRIVE_T");
}

TEST(ReadDirectoryEntries, ReadsEveryEntryOnceWithOrWithoutDetails) {
  ScratchDir dir;
  dir.Write("a/One.zip", "1");
  dir.Write("a/two.ARJ", "22");
  dir.Write("a/.dot", "");
  dir.MakeDir("a/sub");
  symlink("/nonexistent/target", (dir / "a/broken").c_str());
  std::vector<FoundEntry> entries;
  // The folder was made as "a", so on a file system that respects case, opening it as spelt fails
  // and the search without regard to case has to find it.
  ASSERT_EQ(0, ReadDirectoryEntries(dir / "A/", entries));
  // Entries come in whatever order the file system gives, so they are sorted before being checked
  // by index. The comparison is by byte: "." sorts before capitals, and capitals before small
  // letters.
  std::sort(entries.begin(), entries.end(), [](const FoundEntry& x, const FoundEntry& y) { return x.Name < y.Name; });
  // Five names were made, but the details are read through links, so the one with no target is
  // dropped.
  ASSERT_EQ(4u, entries.size());
  EXPECT_EQ(".dot", entries[0].Name);
  EXPECT_EQ(kAttrHidden, entries[0].Attributes);
  EXPECT_EQ("One.zip", entries[1].Name);
  EXPECT_EQ(1u, entries[1].Size);
  EXPECT_EQ("sub", entries[2].Name);
  EXPECT_EQ(kAttrDirectory, entries[2].Attributes);
  EXPECT_EQ("two.ARJ", entries[3].Name);
  EXPECT_EQ(2u, entries[3].Size);
  // The vector still holds the four entries of the read before; a failed read must leave it empty,
  // not stale.
  EXPECT_EQ(kErrPathNotFound, ReadDirectoryEntries(dir / "missing", entries));
  EXPECT_TRUE(entries.empty());

  // The names alone list the broken link too, and nothing else changes.
  std::vector<std::string> names{"stale"};
  ASSERT_EQ(0, ReadDirectoryNames(dir / "A/", names));
  std::sort(names.begin(), names.end());
  EXPECT_EQ((std::vector<std::string>{".dot", "One.zip", "broken", "sub", "two.ARJ"}), names);
  EXPECT_EQ(kErrPathNotFound, ReadDirectoryNames(dir / "missing", names));
  EXPECT_TRUE(names.empty());
}

/// TZ set for the scope of a test (and the C library told), then restored.
class ZoneForTest {
 public:
  explicit ZoneForTest(const char* zone) {
    // The old value is copied before setenv, which may invalidate the pointer getenv returned.
    if (const char* old = getenv("TZ")) saved_ = old, had_ = true;
    setenv("TZ", zone, 1);
    tzset();
  }
  ~ZoneForTest() {
    if (had_) setenv("TZ", saved_.c_str(), 1);
    else unsetenv("TZ");
    // localtime_r need not look at TZ again by itself, so the C library is told after each change
    // of the variable.
    tzset();
  }

 private:
  std::string saved_;
  // Tells an unset TZ from an empty one: unset means the system's default zone, empty means UTC,
  // so restoring one as the other would change later local times.
  bool had_ = false;
};

// Local dates are worked out per UTC day; the seconds on both sides of a
// change of offset (whole hours, half an hour, a zone half an hour off the
// hour) must still get the local time of their own side, in a first read of
// the directory and in a second, and after a change of TZ.
TEST(ReadDirectoryEntries, LocalDatesAcrossChangesOfOffset) {
  struct Case {
    const char* zone;
    // Seconds since 1970 in UTC. 1774746000 is 01:00:00 UTC on 29 March 2026, when Berlin goes
    // from one hour ahead to two, so it reads 03:00:00, while the second before reads 01:59:59 and
    // packs as 58. The first and last second of that UTC day differ in offset, so its times go
    // through localtime_r and not through the remembered offset.
    int64_t utc;
    int year, month, day, hour, minute, second;
  } cases[] = {
      {"Europe/Berlin", 1774745999, 2026, 3, 29, 1, 59, 58},  // the last second of winter time
      {"Europe/Berlin", 1774746000, 2026, 3, 29, 3, 0, 0},
      {"Europe/Berlin", 1792889998, 2026, 10, 25, 2, 59, 58},
      {"Europe/Berlin", 1792890000, 2026, 10, 25, 2, 0, 0},
      {"Europe/Berlin", 1782948600, 2026, 7, 2, 1, 30, 0},  // a day later locally than in UTC
      {"Australia/Lord_Howe", 1782948600, 2026, 7, 2, 10, 0, 0},  // a day read in Berlin just before
      {"Australia/Lord_Howe", 1775314798, 2026, 4, 5, 1, 59, 58},
      {"Australia/Lord_Howe", 1775314800, 2026, 4, 5, 1, 30, 0},
      {"America/St_Johns", 1793507398, 2026, 11, 1, 1, 59, 58},
      {"America/St_Johns", 1793507400, 2026, 11, 1, 1, 0, 0},
      {"Europe/Berlin", 1792890000, 2026, 10, 25, 2, 0, 0},  // back to a zone met before
  };
  // Without its zone file the C library would fall back to UTC and the rows would fail for no
  // fault of the code, so one missing zone skips the whole test before anything is written.
  for (const Case& c : cases) {
    if (access((std::string("/usr/share/zoneinfo/") + c.zone).c_str(), R_OK) != 0) {
      GTEST_SKIP() << "no zone data for " << c.zone;
    }
  }
  ScratchDir dir;
  for (const Case& c : cases) {
    dir.Write("a/F.ZIP", "x");
    const struct timespec times[2] = {{c.utc, 0}, {c.utc, 0}};
    ASSERT_EQ(0, utimensat(AT_FDCWD, (dir / "a/F.ZIP").c_str(), times, 0));
    // Lives for one row only. The offsets remembered from the row before stay until the next read
    // notices that TZ differs: 1782948600 is 01:30 in Berlin and 10:00 on Lord Howe, and a kept
    // Berlin offset would give 01:30 for both.
    ZoneForTest zone(c.zone);
    // The first pass may have to work out the day's offset and date; the second finds them
    // remembered and must give the same time.
    for (int pass = 0; pass < 2; ++pass) {
      std::vector<FoundEntry> entries;
      ASSERT_EQ(0, ReadDirectoryEntries(dir / "a", entries));
      ASSERT_EQ(1u, entries.size());
      EXPECT_EQ(Packed(c.year, c.month, c.day, c.hour, c.minute, c.second), entries[0].PackedTime)
          << c.zone << " " << c.utc << " pass " << pass;
    }
  }
}

}  // namespace
}  // namespace tarvel
