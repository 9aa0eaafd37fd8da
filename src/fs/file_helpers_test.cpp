// file_helpers_test.cpp -- Existence, size and path splitting, on a scratch tree and as tables.
#include "fs/file_helpers.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/host.h"
#include "test_support.h"

namespace tarvel {
namespace {

using testing::ScratchDir;

// FileExists and FileSizeOf make separate look-ups, so one table holds them to the same verdict:
// whatever exists has a size of 0 or more, whatever does not has -1. The rows also fix that letter
// case is ignored, that a wildcard counts as existing when something matches it, and that a folder
// path ending in a separator names no entry.
TEST(FileExists, ExistenceAndSizeOnADrive) {
  ScratchDir dir;
  dir.Write("Bbs/Files/utils.zip", "0123456789");
  dir.Write("Bbs/Files/empty.txt", "");
  dir.Write("Bbs/Files/.hidden", "abc");
  dir.MakeDir("Bbs/Files/Sub");
  // Maps drive S: to the scratch folder for this process. It is removed again at the end, since a
  // mapping left behind would reach the tests that run later.
  setenv("TARVEL_DRIVE_S", dir.Path().c_str(), 1);
  struct Case {
    const char* path;
    bool exists;
    int32_t size;
  } cases[] = {
      {"S:\\BBS\\FILES\\UTILS.ZIP", true, 10},
      {"s:\\bbs\\files\\Utils.Zip", true, 10},
      {"S:\\BBS\\FILES\\UTIL?.*", true, 10},
      {"S:\\BBS\\FILES\\EMPTY.TXT", true, 0},
      {"S:\\BBS\\FILES\\.HIDDEN", true, 3},
      {"S:\\BBS\\FILES\\SUB", true, 0},  // a directory counts as existing
      {"S:\\BBS\\FILES", true, 0},
      {"S:\\BBS\\FILES\\MISSING.ZIP", false, -1},
      {"S:\\BBS\\FILES\\*.ARJ", false, -1},
      {"S:\\NOWHERE\\UTILS.ZIP", false, -1},
      {"S:\\BBS\\FILES\\", false, -1},
      {"Y:\\BBS\\FILES\\UTILS.ZIP", false, -1},  // unmapped drive
  };
  // The Y: row holds only without a mapping, so one inherited from the environment is removed
  // first.
  unsetenv("TARVEL_DRIVE_Y");
  for (const Case& c : cases) {
    EXPECT_EQ(c.exists, FileExists(c.path)) << c.path;
    EXPECT_EQ(c.size, FileSizeOf(c.path)) << c.path;
  }
  unsetenv("TARVEL_DRIVE_S");
}

// 3 << 30 is 3221225472, above INT32_MAX (2147483647); a plain cast to int32_t would turn it into
// -1073741824.
TEST(FileSizeOf, SizesBeyondTheSignedRangeSaturate) {
  ScratchDir dir;
  // resize_file needs an existing file, so an empty one is made first and then stretched.
  dir.Write("big.iso", "");
  std::error_code ec;
  std::filesystem::resize_file(dir.Path() / "big.iso", int64_t(3) << 30, ec);  // sparse
  if (ec) GTEST_SKIP() << "no sparse files here";
  EXPECT_EQ(INT32_MAX, FileSizeOf(dir / "BIG.ISO"));  // never negative, never -1
}

// Unlike FileExists, DirExists accepts a trailing separator and a bare drive, and it refuses a
// plain file and an empty path.
TEST(DirExists, WithAndWithoutTrailingSeparator) {
  ScratchDir dir;
  dir.Write("Bbs/Files/utils.zip", "x");
  setenv("TARVEL_DRIVE_R", dir.Path().c_str(), 1);
  // Taken before the questions are asked, to be compared with the directory afterwards.
  std::string host_cwd = CurrentDirectory('\0');
  struct Case {
    std::string path;
    bool expected;
  } cases[] = {
      {"R:\\BBS\\FILES", true},  {"R:\\BBS\\FILES\\", true}, {"r:/bbs/files/", true},
      {"R:", true},              {"R:\\", true},             {"R:\\BBS\\FILES\\UTILS.ZIP", false},
      {"R:\\BBS\\NONE\\", false}, {dir / "BBS/FILES/", true}, {dir / "BBS/NONE", false},
      {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(c.expected, DirExists(c.path)) << c.path;
  EXPECT_EQ("R:\\", CurrentDirectory('R'));  // asking changes no current directory
  EXPECT_EQ(host_cwd, CurrentDirectory('\0'));
  unsetenv("TARVEL_DRIVE_R");
}

// One look-up answers for an area's folder and the list in it exactly what
// DirExists and FileExists answer one by one.
TEST(FolderAndFileExist, AnswerAsTheTwoQuestionsDo) {
  ScratchDir dir;
  dir.Write("Bbs/Files/Files.Bbs", "x");
  dir.Write("Bbs/Files/.hidden", "x");
  dir.MakeDir("Bbs/Files/Sub");
  dir.Write("Bbs/plain.txt", "x");
  dir.MakeDir("Bbs/Empty");
  setenv("TARVEL_DRIVE_Q", dir.Path().c_str(), 1);
  unsetenv("TARVEL_DRIVE_Y");
  // The folder ends in its separator and the file is the bare name behind it, so joining the two
  // gives a path that IsBareNameIn accepts. The PLAIN.TXT row puts a file where the folder should
  // be, which has to count as no folder.
  struct Case {
    std::string folder, file;
    bool folder_exists, file_exists;
  } cases[] = {
      {"Q:\\BBS\\FILES\\", "FILES.BBS", true, true},
      {"q:\\bbs\\files\\", "files.bbs", true, true},
      {"Q:\\BBS\\FILES\\", "OTHER.BBS", true, false},
      {"Q:\\BBS\\FILES\\", ".HIDDEN", true, true},
      {"Q:\\BBS\\FILES\\", "SUB", true, true},
      {"Q:\\BBS\\FILES\\", "FILES.*", true, true},
      {"Q:\\BBS\\EMPTY\\", "FILES.BBS", true, false},
      {"Q:\\BBS\\GONE\\", "FILES.BBS", false, false},
      {"Q:\\GONE\\DEEPER\\", "FILES.BBS", false, false},
      {"Q:\\BBS\\PLAIN.TXT\\", "FILES.BBS", false, false},
      {dir / "Bbs/Files/", "Files.Bbs", true, true},
      {dir / "BBS/FILES/", "FILES.BBS", true, true},
      {dir / "BBS/NONE/", "FILES.BBS", false, false},
      {"Y:\\BBS\\", "FILES.BBS", false, false},
  };
  for (int round = 0; round < 2; ++round) {  // the second with every folder remembered
    for (const Case& c : cases) {
      SCOPED_TRACE(c.folder + c.file);
      const std::string path = c.folder + c.file;
      // Without a bare name, FolderAndFileExist falls back to DirExists and FileExists, and the
      // comparison with them below would prove nothing about the single look-up.
      ASSERT_TRUE(IsBareNameIn(c.folder, path));
      // Both start as the opposite of what is expected, so an answer that is never written fails
      // the test.
      bool folder_exists = !c.folder_exists, file_exists = !c.file_exists;
      FolderAndFileExist(c.folder, path, folder_exists, file_exists);
      EXPECT_EQ(c.folder_exists, folder_exists);
      EXPECT_EQ(c.file_exists, file_exists);
      // The table says what is right; these two lines also hold the combined answer to the
      // separate ones, so a change to either side alone shows up here.
      EXPECT_EQ(DirExists(c.folder), folder_exists);
      EXPECT_EQ(FileExists(path), file_exists);
    }
  }
  // One refusal for each rule: a further separator behind the folder, a folder without its closing
  // separator, nothing behind the folder, and a path that does not begin with the folder.
  EXPECT_FALSE(IsBareNameIn("Q:\\BBS\\", "Q:\\BBS\\FILES\\FILES.BBS"));
  EXPECT_FALSE(IsBareNameIn("Q:\\BBS", "Q:\\BBSFILES.BBS"));
  EXPECT_FALSE(IsBareNameIn("Q:\\BBS\\", "Q:\\BBS\\"));
  EXPECT_FALSE(IsBareNameIn("Q:\\BBS\\", "R:\\BBS\\FILES.BBS"));
  unsetenv("TARVEL_DRIVE_Q");
}

// The three parts joined give back the whole path. A dot counts only within the name: in
// C:\PB.DIR\README the last dot is at index 5 but the name starts at 10, so there is no extension.
// With several dots the last one decides, and a drive colon ends the directory just as a slash
// does.
TEST(PathPart, SplitsDirectoryNameAndExtension) {
  struct Case {
    const char* path;
    const char* directory;
    const char* name;
    const char* extension;
  } cases[] = {
      {"C:\\PB\\FILES\\UTILS.ZIP", "C:\\PB\\FILES\\", "UTILS", ".ZIP"},
      {"C:UTILS.ZIP", "C:", "UTILS", ".ZIP"},
      {"UTILS", "", "UTILS", ""},
      {"C:\\PB.DIR\\README", "C:\\PB.DIR\\", "README", ""},
      {"/srv/bbs/all.lst", "/srv/bbs/", "all", ".lst"},
      {"C:\\PB\\", "C:\\PB\\", "", ""},
      {"ARCHIVE.TAR.GZ", "", "ARCHIVE.TAR", ".GZ"},
      {"FILE.", "", "FILE", "."},
      {"", "", "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.directory, PathPart(c.path, 1)) << c.path;
    EXPECT_EQ(c.name, PathPart(c.path, 2)) << c.path;
    EXPECT_EQ(c.extension, PathPart(c.path, 3)) << c.path;
    // Part numbers outside 1 to 3 give an empty string, not an error.
    EXPECT_EQ("", PathPart(c.path, 0)) << c.path;
    EXPECT_EQ("", PathPart(c.path, 4)) << c.path;
  }
}

// The dot is dropped and three characters are kept, so .HTML becomes HTM. A name that ends in a
// dot gives "." and can thus be told from a name without any extension, which gives an empty
// string.
TEST(FileExtension, AtMostThreeCharactersWithoutTheDot) {
  struct Case {
    const char* name;
    const char* expected;
  } cases[] = {
      {"ARJ.EXE", "EXE"},   {"README", ""},         {"FILE.", "."},    {"INDEX.HTML", "HTM"},
      {"A.B.ZIP", "ZIP"},   {"C:\\DIR.X\\NAME", ""}, {"x.7z", "7z"},   {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(c.expected, FileExtension(c.name)) << c.name;
}

}  // namespace
}  // namespace tarvel

namespace tarvel {
namespace {

// Host paths name what is on disk in its own case, and keep what is not
// there as given; drive paths, native and relative ones all come out absolute.
TEST(HostPathOf, AbsoluteRealCaseAndSlashes) {
  testing::ScratchDir dir;
  dir.Write("Bbs/Files/Utils.zip", "x");
  testing::ScopedEnv drive("TARVEL_DRIVE_S", dir.Path().string());
  // The Y: row expects the fallback for a path that cannot be mapped, so this drive must have no
  // mapping here.
  testing::ScopedEnv no_drive("TARVEL_DRIVE_Y", nullptr);
  const std::string root = dir.Path().string();
  // A relative path is completed from the current directory, so the expected value is built from
  // it at run time.
  const std::string cwd = std::filesystem::current_path().string();
  // In the GONE row the folders that exist take their case from the disk, while the missing last
  // part stays as given. The Y: row only has its backslashes turned; it then already ends in "/",
  // so no second one is added.
  struct Case {
    std::string path, host;
  } cases[] = {
      {"S:\\BBS\\FILES\\", root + "/Bbs/Files/"},
      {"S:\\BBS\\FILES", root + "/Bbs/Files"},
      {"S:\\BBS\\FILES\\UTILS.ZIP", root + "/Bbs/Files/Utils.zip"},
      {"s:\\bbs\\files\\GONE\\", root + "/Bbs/Files/GONE/"},
      {root + "/BBS/files/utils.ZIP", root + "/Bbs/Files/Utils.zip"},
      {"no-such-folder\\", cwd + "/no-such-folder/"},
      {"Y:\\FILES\\", "Y:/FILES/"},
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(c.host, HostPathOf(c.path));
  }
}

}  // namespace
}  // namespace tarvel
