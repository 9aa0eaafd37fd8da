// big_run_test.cpp -- One run over 200 areas of 100 files each, checked against what was generated.
// The tree is kept to 20,000 files of sparse bytes so the whole suite stays quick; the
// counts it checks are computed from the same generator, so the scale can change freely.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <ctime>
#include <map>
#include <string>
#include <vector>

#include "test_support.h"

namespace tarvel {
namespace {

// Generates a BBS tree, runs the binary on it once and compares the lists it writes with totals
// counted during generation. GenerateTree creates the files through WriteFile and returns the
// expected numbers, which the test then looks for with CountOf. The two file dates and the clock
// given to the run belong together, because they decide which files count as new.
constexpr int kAreas = 200;
constexpr int kFilesPerArea = 100;

// Files and Bytes leave out the missing files; NewFiles and NewBytes are a part of them, not an
// addition.
struct Generated {
  int64_t Files = 0, Bytes = 0, NewFiles = 0, NewBytes = 0, Missing = 0;
};

time_t LocalTime(int year, int month, int day) {
  std::tm tm{};
  tm.tm_year = year - 1900;
  tm.tm_mon = month - 1;
  tm.tm_mday = day;
  tm.tm_hour = 12;
  // A negative value lets mktime work out whether daylight saving time applies on that date.
  tm.tm_isdst = -1;
  return mktime(&tm);
}

// ASSERT macros need a function returning void. A failure leaves only this function, so
// GenerateTree still goes on and counts the file.
void WriteFile(const std::string& path, size_t size, time_t when) {
  int fd = open(path.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0644);
  ASSERT_GE(fd, 0) << path;
  // Growing the empty file this way gives it its size without writing any data.
  ASSERT_EQ(0, ftruncate(fd, off_t(size)));
  struct timespec times[2] = {{when, 0}, {when, 0}};
  // Comes after ftruncate, which would otherwise update the modification time again.
  ASSERT_EQ(0, futimens(fd, times));
  close(fd);
}

/// Area a, file f: every tenth listed file is missing, every third is new,
/// every seventh has a long description with a continuation line.
Generated GenerateTree(const testing::ScratchDir& root) {
  Generated g;
  const time_t old_date = LocalTime(1994, 1, 1);
  // One day before the run's clock of 1995-03-20, so within NEWDAYS 10; the old date is more than
  // a year outside it.
  const time_t new_date = LocalTime(1995, 3, 19);
  std::string areas;
  for (int a = 1; a <= kAreas; ++a) {
    const std::string dir = "FILES/A" + std::to_string(a);
    root.MakeDir(dir);
    areas += "C:\\" + dir + " 10 Area number " + std::to_string(a) + "\r\n";
    std::string list = " Files of area " + std::to_string(a) + "\r\n";
    for (int f = 1; f <= kFilesPerArea; ++f) {
      char name[16];
      snprintf(name, sizeof name, "A%03dF%03d.ZIP", a, f);
      list += name;
      list += " ";
      // The plus sign that opens the continuation line matches the LONGDESC setting of the run.
      list += f % 7 == 0 ? "A long description of this file which goes on and on until it has to be "
                           "wrapped onto the next line of the list\r\n +and a continuation line\r\n"
                         : "Short description\r\n";
      // The file is listed but never created. This comes before the new check, so file 30 counts
      // as missing only: each area has 10 missing files and 90 present, 30 of them new.
      if (f % 10 == 0) {
        ++g.Missing;
        continue;
      }
      // Spreads sizes over 0 to 999 bytes; area 1, file 1 gets 48.
      const size_t size = size_t((a * 37 + f * 11) % 1000);
      const bool is_new = f % 3 == 0;
      WriteFile(root / (dir + "/" + name), size, is_new ? new_date : old_date);
      ++g.Files;
      g.Bytes += int64_t(size);
      if (is_new) {
        ++g.NewFiles;
        g.NewBytes += int64_t(size);
      }
    }
    root.Write(dir + "/FILES.BBS", list);
  }
  root.Write("BBS/FLSEARCH.CTL", areas);
  return g;
}

// Counts without overlap, as the search resumes behind each hit. The piece must not be empty, or
// the search would never advance.
size_t CountOf(const std::string& text, const std::string& piece) {
  size_t n = 0;
  for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + piece.size())) ++n;
  return n;
}

TEST(BigRun, TwoHundredAreasOfAHundredFiles) {
  testing::ScratchDir root;
  root.MakeDir("OUT");
  const Generated g = GenerateTree(root);
  root.Write("TARVEL.CTL", testing::CrLf({"BBS FLSEARCH.CTL", "BBSPATH C:\\BBS\\", "ALLFILE C:\\OUT\\ALLFILES",
                                          "NEWFILE C:\\OUT\\NEWFILES", "MISSINGFILE C:\\OUT\\MISSING.TXT",
                                          "NEWDAYS 10", "NOTATION B", "LONGDESC +"}));
  const auto start = std::chrono::steady_clock::now();
  testing::RunResult run = testing::RunTarvelBinary(
      root.Path(), {}, {{"TARVEL_NOW", "1995-03-20 12:00:00"}, {"TARVEL_DRIVE_C", root.Path().string()}});
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  ASSERT_EQ(0, run.Status) << run.Output.substr(0, 2000);
  std::printf("run over %d files took %.2f s\n", kAreas * kFilesPerArea, seconds);

  const std::string all = testing::ReadFileBytes(root / "OUT/ALLFILES.LST");
  const std::string totals = std::to_string(g.Files) + " Files, " + std::to_string(g.Bytes) + " Bytes\r\n";
  ASSERT_GT(all.size(), totals.size());
  // The CR LF in front pins the start of the line; without it "118000 Files" would pass for "18000
  // Files".
  EXPECT_EQ("\r\n" + totals, all.substr(all.size() - totals.size() - 2));
  // New files carry an asterisk after the date where old ones have a space, so the two counts
  // together cover every file present.
  EXPECT_EQ(size_t(g.Files), CountOf(all, " 01-Jan-1994  ") + CountOf(all, " 19-Mar-1995* "));
  EXPECT_EQ(size_t(g.NewFiles), CountOf(all, " 19-Mar-1995* "));
  EXPECT_EQ(size_t(g.Missing), CountOf(all, "<MISSING>"));
  EXPECT_EQ(size_t(kAreas), CountOf(all, " Area number "));

  const std::string fresh = testing::ReadFileBytes(root / "OUT/NEWFILES.LST");
  const std::string new_totals =
      std::to_string(g.NewFiles) + " Files, " + std::to_string(g.NewBytes) + " Bytes\r\n";
  ASSERT_GT(fresh.size(), new_totals.size());
  EXPECT_EQ("\r\n" + new_totals, fresh.substr(fresh.size() - new_totals.size() - 2));
  EXPECT_EQ(size_t(g.NewFiles), CountOf(fresh, " 19-Mar-1995* "));
  EXPECT_EQ(0u, CountOf(fresh, "<MISSING>"));

  const std::string missing = testing::ReadFileBytes(root / "OUT/MISSING.TXT");
  // Counting line ends means the report may hold one line per missing file and nothing else, not
  // even a heading.
  EXPECT_EQ(size_t(g.Missing), CountOf(missing, "\r\n"));
  EXPECT_EQ(size_t(kAreas), CountOf(run.Output, "(100%)"));
}

}  // namespace
}  // namespace tarvel
