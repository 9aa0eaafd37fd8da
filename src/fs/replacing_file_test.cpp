// replacing_file_test.cpp -- Working names, planted links, publishing, abandoning and the leftover clean-up.
#include "fs/replacing_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "test_support.h"

namespace tarvel {
namespace {

namespace fs = std::filesystem;
using testing::ReadFileBytes;
using testing::ScratchDir;

TEST(WorkingNames, VariantsAndTheirRecognition) {
  EXPECT_EQ("C:\\OUT\\ALLFILES.A$$", WorkingNameVariant("C:\\OUT\\ALLFILES.A$$", 0));
  EXPECT_EQ("C:\\OUT\\ALLFILES~1.A$$", WorkingNameVariant("C:\\OUT\\ALLFILES.A$$", 1));
  EXPECT_EQ("/x/ANNOUNCE~12.$$$", WorkingNameVariant("/x/ANNOUNCE.$$$", 12));
  EXPECT_EQ("NOEXT~2", WorkingNameVariant("NOEXT", 2));
  struct Case {
    const char* Name;
    bool Matches;
  } cases[] = {
      {"ALLFILES.A$$", true},   {"allfiles.a$$", true},     {"ALLFILES~1.A$$", true},
      {"ALLFILES~27.A$$", true}, {"ALLFILES~0.A$$", false},  {"ALLFILES~.A$$", false},
      {"ALLFILES~1x.A$$", false}, {"ALLFILES.LST", false},   {"ALLFILES.A$$.bak", false},
      {"XALLFILES.A$$", false},  {"ALLFILES~1.N$$", false},
  };
  for (const Case& c : cases) EXPECT_EQ(c.Matches, IsWorkingNameVariant(c.Name, "C:\\OUT\\ALLFILES.A$$")) << c.Name;
}

// Nothing reaches the final name before Publish; a taken working name
// (a file, a link, a directory) is passed over and never written; a final
// name that is a link is replaced by the new file, its target untouched.
TEST(ReplacingFile, WritesAsideAndReplacesInOneStep) {
  ScratchDir dir;
  dir.Write("victim", "someone else's file");
  dir.Write("LIST.A$$", "a leftover");
  fs::create_symlink(dir / "victim", dir / "LIST~1.A$$");
  dir.MakeDir("LIST~2.A$$");
  fs::create_symlink(dir / "victim", dir / "LIST.LST");
  ReplacingFile file;
  ASSERT_EQ(0, file.Open(dir / "LIST.LST", dir / "LIST.A$$"));
  EXPECT_EQ(dir / "LIST~3.A$$", file.WorkingName());
  file.WriteLine("new list");
  EXPECT_EQ(0, file.Finish());
  EXPECT_EQ("new list\r\n", ReadFileBytes(dir / "LIST~3.A$$"));
  EXPECT_TRUE(fs::is_symlink(fs::symlink_status(dir / "LIST.LST")));
  EXPECT_EQ(0, file.Publish());
  EXPECT_FALSE(file.Pending());
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(dir / "LIST.LST")));
  EXPECT_EQ("new list\r\n", ReadFileBytes(dir / "LIST.LST"));
  EXPECT_EQ("someone else's file", ReadFileBytes(dir / "victim"));
  EXPECT_EQ("a leftover", ReadFileBytes(dir / "LIST.A$$"));
  EXPECT_FALSE(testing::PathExists(dir / "LIST~3.A$$"));
}

TEST(ReplacingFile, AbandonedFileLeavesTheOlderOne) {
  ScratchDir dir;
  dir.Write("LIST.LST", "old list");
  {
    ReplacingFile file;
    ASSERT_EQ(0, file.Open(dir / "LIST.LST", dir / "LIST.A$$"));
    file.WriteLine("half a list");
    EXPECT_TRUE(IsWorkingFile(dir / "LIST.A$$"));
  }  // going out of scope abandons it
  EXPECT_EQ("old list", ReadFileBytes(dir / "LIST.LST"));
  EXPECT_FALSE(testing::PathExists(dir / "LIST.A$$"));

  // A failed write: Publish reports it, removes the working file and keeps
  // the older list; the failure names the file.
  ReplacingFile file;
  ASSERT_EQ(0, file.Open(dir / "LIST.LST", dir / "LIST.A$$"));
  ClearOutputFailure();
  {
    testing::FileSizeLimit limit(16);
    file.Write(std::string(100, 'x'));
    EXPECT_NE(0, file.Publish());
  }
  EXPECT_EQ("old list", ReadFileBytes(dir / "LIST.LST"));
  EXPECT_FALSE(testing::PathExists(dir / "LIST.A$$"));
  EXPECT_EQ("Could not write " + (dir / "LIST.A$$"), OutputFailureText());

  // A directory or a device under the final name is refused at once.
  dir.MakeDir("DIR.LST");
  EXPECT_EQ(kErrAccessDenied, file.Open(dir / "DIR.LST", dir / "DIR.A$$"));
  EXPECT_EQ("Could not replace " + (dir / "DIR.LST") + ": it is not a regular file", OutputFailureText());
  EXPECT_FALSE(testing::PathExists(dir / "DIR.A$$"));
}

// The clean-up removes regular files of the program's own working names
// only: never a link, a directory, another name, or a file still in use.
TEST(LeftoverWorkingFiles, OnlyThePlainFilesOfOurNames) {
  ScratchDir dir;
  dir.Write("victim", "someone else's file");
  for (const char* name : {"LIST.A$$", "list~4.a$$", "1A2B3C4D.P$$", "0000ABCD~2.P$$"}) dir.Write(name, "left");
  for (const char* name : {"LIST.LST", "LIST~X.A$$", "OTHER.A$$", "1A2B3C4.P$$", "1A2B3C4G.P$$", "1A2B3C4D.PKT"})
    dir.Write(name, "keep");
  fs::create_symlink(dir / "victim", dir / "LIST~1.A$$");
  fs::create_symlink(dir / "victim", dir / "11111111.P$$");
  fs::create_symlink(dir / "gone", dir / "LIST~3.A$$");  // a link to nothing
  dir.MakeDir("LIST~2.A$$");
  ReplacingFile open;
  ASSERT_EQ(0, open.Open(dir / "LIST.LST", dir / "LIST~9.A$$"));

  auto names_of = [](std::vector<std::string> paths) {
    std::set<std::string> names;
    for (const std::string& path : paths) names.insert(fs::path(path).filename().string());
    return names;
  };
  EXPECT_EQ((std::set<std::string>{"LIST.A$$", "list~4.a$$"}), names_of(RemoveLeftoverWorkingFiles(dir / "LIST.A$$")));
  EXPECT_EQ((std::set<std::string>{"1A2B3C4D.P$$", "0000ABCD~2.P$$"}),
            names_of(RemoveLeftoverNumberedFiles(dir.Path().string(), ".P$$")));
  for (const char* name : {"LIST.LST", "LIST~X.A$$", "OTHER.A$$", "1A2B3C4.P$$", "1A2B3C4G.P$$", "1A2B3C4D.PKT"})
    EXPECT_EQ("keep", ReadFileBytes(dir / name)) << name;
  EXPECT_TRUE(fs::is_symlink(fs::symlink_status(dir / "LIST~1.A$$")));
  EXPECT_TRUE(fs::is_symlink(fs::symlink_status(dir / "11111111.P$$")));
  EXPECT_TRUE(fs::is_symlink(fs::symlink_status(dir / "LIST~3.A$$")));
  EXPECT_TRUE(fs::is_directory(dir / "LIST~2.A$$"));
  EXPECT_TRUE(testing::PathExists(dir / "LIST~9.A$$"));
  EXPECT_EQ("someone else's file", ReadFileBytes(dir / "victim"));
}

}  // namespace
}  // namespace tarvel
