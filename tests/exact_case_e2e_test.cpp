// exact_case_e2e_test.cpp -- The real binary takes the entry spelt exactly as asked before other spellings.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bbs_tree.h"
#include "test_support.h"

namespace tarvel {
namespace {

/// The list's lines that start with the text.
std::vector<std::string> LinesStartingWith(const std::string& list, const std::string& start) {
  std::vector<std::string> lines;
  size_t at = 0;
  while (at < list.size()) {
    size_t end = list.find("\r\n", at);
    if (end == std::string::npos) end = list.size();
    std::string line = list.substr(at, end - at);
    if (line.starts_with(start)) lines.push_back(line);
    at = end + 2;
  }
  return lines;
}

// Two spellings of one name in a folder, and two folders that differ only
// in letter case: each entry and each area finds its own.
TEST(ExactCaseRun, EntriesAndFoldersSpeltExactlyWinOverOtherSpellings) {
  testing::BbsTree tree;
  tree.MakeDir("BBS");
  tree.MakeDir("OUT");
  tree.File("FILES/games/Readme.txt", 555, 1995, 3, 1);
  tree.File("FILES/games/README.TXT", 666, 1995, 3, 2);
  tree.File("FILES/games/Lower.zip", 111, 1995, 3, 3);
  tree.File("FILES/Games/Upper.zip", 222, 1995, 3, 4);
  tree.FlSearchArea("FILES/games", 10, "Lower folder", {"Readme.txt   Small readme", "README.TXT   Big readme",
                                                         "LOWER.ZIP    In the lower folder"});
  tree.FlSearchArea("FILES/Games", 10, "Upper folder", {"UPPER.ZIP    In the upper folder"});
  tree.Config({"BBS FLSEARCH.CTL", "BBSPATH C:\\BBS\\", "ALLFILE C:\\OUT\\ALLFILES"});
  const testing::RunResult run = tree.Run();
  ASSERT_EQ(0, run.Status) << run.Output;
  const std::string list = tree.Read("OUT/ALLFILES.LST");
  const std::vector<std::string> readmes = LinesStartingWith(list, "README.TXT");
  ASSERT_EQ(2u, readmes.size()) << list;
  EXPECT_NE(std::string::npos, readmes[0].find(" 555 ")) << readmes[0];
  EXPECT_NE(std::string::npos, readmes[0].find("Small readme")) << readmes[0];
  EXPECT_NE(std::string::npos, readmes[1].find(" 666 ")) << readmes[1];
  ASSERT_EQ(1u, LinesStartingWith(list, "LOWER.ZIP").size()) << list;
  EXPECT_NE(std::string::npos, LinesStartingWith(list, "LOWER.ZIP")[0].find(" 111 "));
  ASSERT_EQ(1u, LinesStartingWith(list, "UPPER.ZIP").size()) << list;
  EXPECT_NE(std::string::npos, LinesStartingWith(list, "UPPER.ZIP")[0].find(" 222 "));
  EXPECT_EQ(std::string::npos, list.find("<MISSING>")) << list;
}

}  // namespace
}  // namespace tarvel
