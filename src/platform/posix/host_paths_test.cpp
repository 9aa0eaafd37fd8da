// host_paths_test.cpp -- Drive mapping, case-insensitive resolution and path expansion on a scratch tree.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/host.h"
#include "test_support.h"

namespace tarvel {
namespace {

using testing::ScopedEnv;

using testing::ScratchDir;

// Checks how DOS-style and host paths turn into the names stored on disk, using real scratch trees
// rather than a fake file system. The lookup tests map a drive by setting a TARVEL_DRIVE_
// variable, ask for a path in another spelling and compare the answer with the stored case. The
// cache tests look a name up first, change the tree behind it, then ask again. The ExpandFullPath
// tests work on text alone. Working directories, of the process or of a drive, outlive a test, so
// a test that moves one moves it back.
std::string Upper(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  return text;
}

TEST(ResolveHostPath, FindsMixedCaseEntriesOnAMappedDrive) {
  ScratchDir dir;
  dir.Write("Pb/files/utils.zip", "zip");
  dir.Write("Pb/files/ReadMe.Txt", "txt");
  dir.Write("Pb/files/EXACT.DAT", "exact");
  // This name and the one above differ only in case, so the test needs a case-sensitive file
  // system; on another kind the second write would replace the first.
  dir.Write("Pb/files/exact.dat", "lower");
  // The value ends in a slash, yet the table expects "X:\" to give the bare directory path, so the
  // extra slash must not reach the result.
  ScopedEnv drive("TARVEL_DRIVE_X", dir.Path().string() + "/");
  struct Case {
    const char* path;
    std::string expected;
  } cases[] = {
      {"X:\\PB\\FILES\\UTILS.ZIP", dir / "Pb/files/utils.zip"},
      {"x:\\pb\\FILES\\readme.txt", dir / "Pb/files/ReadMe.Txt"},
      {"X:/PB/FILES/README.TXT", dir / "Pb/files/ReadMe.Txt"},
      {"X:\\PB\\FILES\\EXACT.DAT", dir / "Pb/files/EXACT.DAT"},  // exact spelling wins
      {"X:\\PB\\FILES\\exact.dat", dir / "Pb/files/exact.dat"},
      {"X:\\PB\\FILES\\NEW.LST", dir / "Pb/files/NEW.LST"},      // missing names kept as given
      {"X:\\PB\\NOPE\\NEW.LST", dir / "Pb/NOPE/NEW.LST"},
      {"X:\\PB\\.\\X\\..\\FILES\\UTILS.ZIP", dir / "Pb/files/utils.zip"},
      {"X:\\..\\..\\PB", dir / "Pb"},                             // ".." stops at the drive root
      {"X:\\", dir.Path().string()},
  };
  for (const Case& c : cases) {
    std::string host;
    // A missing file or folder still resolves with 0, so success here says nothing about
    // existence.
    EXPECT_EQ(0, ResolveHostPath(c.path, host)) << c.path;
    EXPECT_EQ(c.expected, host) << c.path;
  }
}

TEST(ResolveHostPath, NativeAndUpperCasedNativePaths) {
  ScratchDir dir;
  dir.Write("srv/Files/a.zip", "a");
  std::string host;
  EXPECT_EQ(0, ResolveHostPath(dir / "srv/Files/a.zip", host));
  EXPECT_EQ(dir / "srv/Files/a.zip", host);
  // Upper changes the scratch directory's own path as well, so each component from the root down
  // has to be matched without regard to case.
  EXPECT_EQ(0, ResolveHostPath(Upper(dir / "srv/files/A.ZIP"), host));
  EXPECT_EQ(dir / "srv/Files/a.zip", host);
  // To POSIX a backslash is an ordinary name character, so this would be one odd file name unless
  // the resolver splits on both separators.
  std::string backslashed = dir / "srv\\FILES\\A.ZIP";
  EXPECT_EQ(0, ResolveHostPath(backslashed, host));
  EXPECT_EQ(dir / "srv/Files/a.zip", host);
}

TEST(ResolveHostPath, UnmappedDriveIsNotReadyAndGivesAHint) {
  // Either case of the letter can map a drive, so both variables must be gone for Q to be
  // unmapped.
  unsetenv("TARVEL_DRIVE_Q");
  unsetenv("TARVEL_DRIVE_q");
  std::string host;
  EXPECT_EQ(kErrNotReady, ResolveHostPath("Q:\\PB\\FILES.BBS", host));
  FoundEntry found;
  EXPECT_EQ(kErrNotReady, FindFirstEntry("q:\\PB\\*.*", kAttrAnyFile, found));
  HostFile file;
  // Colon and backslash are legal in POSIX file names, so a create that let this path through
  // could leave a file literally named "Q:\X.LST" in the working directory.
  EXPECT_EQ(kErrNotReady, OpenHostFile("Q:\\X.LST", OpenMode::Create, file));
  EXPECT_FALSE(IsDirectory("Q:\\"));
  // The hint names the first unmapped drive this process met.
  std::string hint = UnmappedDriveHint();
  // "Drive " takes up indexes 0 to 5, so the letter sits at index 6 and the text must be longer
  // than six. The letter is read from the hint because an earlier test in the same process may
  // have met another drive first.
  ASSERT_GT(hint.size(), 6u);
  char letter = hint[6];
  EXPECT_EQ(std::string("Drive ") + letter + ": is not mapped: set TARVEL_DRIVE_" + letter + " to its directory",
            hint);
}

TEST(ResolveHostPath, LowerCaseVariableAndLetter) {
  ScratchDir dir;
  dir.Write("AREA/files.bbs", "x");
  unsetenv("TARVEL_DRIVE_W");
  ScopedEnv drive("TARVEL_DRIVE_w", dir.Path().string());
  std::string host;
  EXPECT_EQ(0, ResolveHostPath("w:\\area\\FILES.BBS", host));
  EXPECT_EQ(dir / "AREA/files.bbs", host);
  EXPECT_EQ("TARVEL_DRIVE_W", DriveVariableName('w'));
}

TEST(ResolveHostPath, RelativePathsUseTheWorkingDirectory) {
  ScratchDir dir;
  dir.Write("Lists/all.lst", "x");
  std::string old_cwd = CurrentDirectory('\0');
  // From here to the change back only EXPECT checks are used: a failing ASSERT would return early
  // and leave later tests in this directory.
  ASSERT_EQ(0, ChangeDirectory(dir.Path().string()));
  EXPECT_EQ(dir.Path().string(), CurrentDirectory('\0'));
  std::string host;
  EXPECT_EQ(0, ResolveHostPath("LISTS\\ALL.LST", host));
  // A relative path stays relative; only the case of its components is corrected.
  EXPECT_EQ("Lists/all.lst", host);
  EXPECT_TRUE(IsDirectory("lists"));
  // Expansion does not consult the stored names: LISTS keeps the given case although the folder is
  // Lists.
  EXPECT_EQ(dir / "LISTS/X.LST", ExpandFullPath("LISTS\\X.LST"));
  EXPECT_EQ(dir / "Y.LST", ExpandFullPath("LISTS\\..\\Y.LST"));
  EXPECT_EQ(dir.Path().string(), ExpandFullPath(""));
  ASSERT_EQ(0, ChangeDirectory(old_cwd));
}

TEST(ResolveHostPath, RemembersNothingThatHasChanged) {
  ScratchDir dir;
  dir.Write("Area/Sub/One.Txt", "1");
  ScopedEnv drive("TARVEL_DRIVE_X", dir.Path().string());
  std::string host;
  ASSERT_EQ(0, ResolveHostPath("X:\\AREA\\SUB\\ONE.TXT", host));
  EXPECT_EQ(dir / "Area/Sub/One.Txt", host);
  // A name added right after the directory was scanned is still found.
  dir.Write("Area/Sub/Two.Txt", "2");
  ASSERT_EQ(0, ResolveHostPath("X:\\AREA\\SUB\\TWO.TXT", host));
  EXPECT_EQ(dir / "Area/Sub/Two.Txt", host);
  // A directory replaced by one spelt differently is looked up again.
  std::filesystem::rename(dir.Path() / "Area/Sub", dir.Path() / "Area/sub2");
  // Area now holds sub2 and SUB, so a remembered "Sub" would name a folder that is gone.
  std::filesystem::create_directory(dir.Path() / "Area/SUB");
  dir.Write("Area/SUB/one.txt", "1");
  ASSERT_EQ(0, ResolveHostPath("X:\\AREA\\SUB\\ONE.TXT", host));
  EXPECT_EQ(dir / "Area/SUB/one.txt", host);
  FoundEntry found;
  // Two.Txt moved away with the renamed folder, so finding it here would mean an old listing was
  // used.
  EXPECT_EQ(kErrFileNotFound, FindFirstEntry("X:\\AREA\\SUB\\TWO.TXT", kAttrAnyFile, found));
}

// A folder looked up by itself (an area's download folder) is remembered
// like the folders above it, and the files read in it are opened as spelt
// first; a folder someone else replaced is still found again.
TEST(ResolveHostPath, AFolderLookedUpByItselfIsRememberedUntilReplaced) {
  ScratchDir dir;
  dir.Write("Area/Sub/One.Txt", "old");
  ScopedEnv drive("TARVEL_DRIVE_X", dir.Path().string());
  // This call and the two reads after it give the lookups something to remember before the folder
  // is swapped.
  ASSERT_TRUE(IsDirectory("X:\\AREA\\SUB"));
  std::vector<FoundEntry> entries;
  ASSERT_EQ(0, ReadDirectoryEntries("X:\\AREA\\SUB\\", entries));
  std::string bytes;
  ASSERT_EQ(0, ReadWholeFile("X:\\AREA\\SUB\\ONE.TXT", bytes));
  EXPECT_EQ("old", bytes);
  std::filesystem::rename(dir.Path() / "Area/Sub", dir.Path() / "Area/Older");
  dir.Write("Area/SUB/one.txt", "new");
  ASSERT_EQ(0, ReadWholeFile("X:\\AREA\\SUB\\ONE.TXT", bytes));
  EXPECT_EQ("new", bytes);
  ASSERT_EQ(0, ReadDirectoryEntries("X:\\AREA\\SUB", entries));
  // The vector still held the entry from the first read; a size of 1 shows that the call replaces
  // the contents instead of appending.
  ASSERT_EQ(1u, entries.size());
  EXPECT_EQ("one.txt", entries[0].Name);
  std::string host;
  ASSERT_EQ(0, ResolveHostPath("X:\\AREA\\SUB\\ONE.TXT", host));
  EXPECT_EQ(dir / "Area/SUB/one.txt", host);
  std::filesystem::remove_all(dir.Path() / "Area/SUB");
  // With the folder itself gone the error is "path not found", even for a file read, unlike a
  // missing name in an existing folder, which gives kErrFileNotFound.
  EXPECT_EQ(kErrPathNotFound, ReadDirectoryEntries("X:\\AREA\\SUB", entries));
  EXPECT_EQ(kErrPathNotFound, ReadWholeFile("X:\\AREA\\SUB\\ONE.TXT", bytes));
}

TEST(ResolveHostPath, OwnCreatesAndDeletesKeepTheCachesTrue) {
  ScratchDir dir;
  dir.Write("Files/Keep.Zip", "k");
  ScopedEnv drive("TARVEL_DRIVE_X", dir.Path().string());
  FoundEntry found;
  ASSERT_EQ(0, FindFirstEntry("X:\\FILES\\KEEP.ZIP", kAttrAnyFile, found));
  // A file this program creates and deletes again is seen at once, in
  // every spelling, although the directory was listed before.
  HostFile file;
  ASSERT_EQ(0, OpenHostFile("X:\\FILES\\Part.All", OpenMode::CreateNew, file));
  file.Close();
  EXPECT_EQ(0, FindFirstEntry("X:\\FILES\\PART.ALL", kAttrAnyFile, found));
  EXPECT_EQ("Part.All", found.Name);
  ASSERT_EQ(0, DeleteHostFile("X:\\FILES\\PART.ALL"));
  EXPECT_EQ(kErrFileNotFound, FindFirstEntry("X:\\FILES\\PART.ALL", kAttrAnyFile, found));
  EXPECT_EQ(kErrFileNotFound, FindFirstEntry("X:\\FILES\\part.all", kAttrAnyFile, found));
  // Deleting one name must not lose its neighbours.
  EXPECT_EQ(0, FindFirstEntry("X:\\FILES\\KEEP.ZIP", kAttrAnyFile, found));
}

TEST(ExpandFullPath, FoldsDotsAndKeepsTheForm) {
  // Drive paths come out with backslashes and rooted host paths with slashes, whichever kind went
  // in. Letter case and a trailing separator are kept, and ".." stops at the root. A bare "C:"
  // means the drive's current directory, which is the root while nothing has changed it.
  struct Case {
    const char* path;
    const char* expected;
  } cases[] = {
      {"C:\\A\\..\\B", "C:\\B"},
      {"C:\\PB\\FILES\\", "C:\\PB\\FILES\\"},
      {"c:\\pb\\.\\files", "c:\\pb\\files"},
      {"C:\\..\\..\\X", "C:\\X"},
      {"C:/PB/FILES/ALL.LST", "C:\\PB\\FILES\\ALL.LST"},
      {"C:\\", "C:\\"},
      {"C:", "C:\\"},
      {"/srv/bbs/../files/", "/srv/files/"},
      {"\\srv\\bbs\\X.LST", "/srv/bbs/X.LST"},
      {"/srv//bbs/./a", "/srv/bbs/a"},
      {"/..", "/"},
      {"/", "/"},
      {"/a/../../b/", "/b/"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.expected, ExpandFullPath(c.path)) << c.path;
}

// Separators of either kind at every offset of a long path, runs of them,
// and CP437 bytes in the names: each component is cut where it ends.
TEST(ExpandFullPath, CutsComponentsAtEverySeparator) {
  for (size_t length = 1; length <= 17; ++length) {
    std::string path, expected;
    for (size_t i = 0; i < 5; ++i) {
      std::string name;
      // Names grow from 1 to 21 bytes over the loops, which shifts the separators along the path.
      // Each third byte is above 0x7F and so negative where char is signed; length 3 with i = 0
      // gives 'a', 'b', 0x8E.
      for (size_t k = 0; k < length + i; ++k) name += char(k % 3 == 2 ? '\x8E' : 'a' + char((k + i) % 26));
      path += i % 2 ? "\\" : "/";
      if (i == 3) path += "/\\./";  // an empty and a "." component between
      path += name;
      expected += "/" + name;
    }
    // The added "x" and ".." cancel out and leave no trailing separator, so expected needs no
    // change.
    path += "\\x\\..";
    EXPECT_EQ(expected, ExpandFullPath(path)) << path;
    std::string drive_form = "C:" + expected;
    std::replace(drive_form.begin(), drive_form.end(), '/', '\\');
    EXPECT_EQ(drive_form, ExpandFullPath("C:" + path)) << path;
  }
}

TEST(ChangeDirectory, SetsTheCurrentDirectoryOfOneDrive) {
  ScratchDir dir;
  dir.MakeDir("Bbs/Lists");
  ScopedEnv drive("TARVEL_DRIVE_V", dir.Path().string());
  std::string host_cwd = CurrentDirectory('\0');
  EXPECT_EQ("V:\\", CurrentDirectory('V'));
  // A failed change must leave the drive where it was, which the next check confirms.
  EXPECT_EQ(kErrPathNotFound, ChangeDirectory("V:\\NOWHERE"));
  EXPECT_EQ("V:\\", CurrentDirectory('v'));
  ASSERT_EQ(0, ChangeDirectory("V:\\BBS\\"));
  EXPECT_EQ("V:\\BBS\\", CurrentDirectory('V'));
  EXPECT_EQ("V:\\BBS\\LISTS\\ALL.LST", ExpandFullPath("V:LISTS\\ALL.LST"));
  // CurrentDirectory ends in a backslash below the root, but expanding a bare "V:" gives the same
  // folder without it.
  EXPECT_EQ("V:\\BBS", ExpandFullPath("V:"));
  std::string host;
  EXPECT_EQ(0, ResolveHostPath("V:LISTS", host));
  EXPECT_EQ(dir / "Bbs/Lists", host);
  ASSERT_EQ(0, ChangeDirectory("V:LISTS"));
  EXPECT_EQ("V:\\BBS\\LISTS\\", CurrentDirectory('V'));
  EXPECT_EQ(host_cwd, CurrentDirectory('\0'));  // the host process never moves
  // The drive goes back to its root because its current directory is not part of the environment
  // that ScopedEnv handles.
  ASSERT_EQ(0, ChangeDirectory("V:\\"));
  EXPECT_EQ("V:\\", CurrentDirectory('V'));
}

TEST(IsDirectory, DrivesDirectoriesAndFiles) {
  ScratchDir dir;
  dir.Write("Files/a.zip", "a");
  ScopedEnv drive("TARVEL_DRIVE_U", dir.Path().string());
  struct Case {
    const char* path;
    bool expected;
  } cases[] = {
      {"U:", true},          {"U:\\", true},          {"U:\\FILES", true}, {"U:\\FILES\\", true},
      {"u:/files/", true},   {"U:\\FILES\\A.ZIP", false}, {"U:\\NONE", false},
  };
  for (const Case& c : cases) EXPECT_EQ(c.expected, IsDirectory(c.path)) << c.path;
}

}  // namespace
}  // namespace tarvel
