// header_block_e2e_test.cpp -- The real binary keeping the header block in FILES.BBS lists and file databases.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "areas/area_test_writers.h"
#include "listing/file_database_test_writers.h"
#include "listing/header_block.h"
#include "bbs_tree.h"
#include "test_support.h"

namespace tarvel {
namespace {

using Lines = std::vector<std::string>;

std::string Joined(const Lines& lines, std::string_view end) {
  std::string out;
  for (const std::string& line : lines) out.append(line).append(end);
  return out;
}

// Every kind of line end, a line longer than 255 characters and a Ctrl-Z:
// the list keeps every byte of it below the block.
const std::string kOriginalList = "UTILS.ZIP    Great tools\r\n +more of them\nOLD.ZIP      " +
                                  std::string(300, 'x') + "\r\n\r\nGONE.ZIP     Not there\r\nA text line\x1A";

/// A BBS tree with one area, listed by the real binary with its clock fixed.
struct Tree {
  Tree() {
    root.MakeDir("BBS");
    root.MakeDir("OUT");
    root.Write("BBS/FLSEARCH.CTL", testing::CrLf({"C:\\FILES\\UTILS 10 Utilities"}));
    AddFile("UTILS.ZIP", 3000);
    AddFile("OLD.ZIP", 2000);
  }
  void AddFile(const std::string& name, size_t size) { root.File("FILES/UTILS/" + name, size, 1995, 3, 15, 12, 0, 0, 'z'); }
  testing::RunResult RunWith(const Lines& config) {
    Lines ctl = {"BBS " + bbs, "BBSPATH C:\\BBS\\", "ALLFILE C:\\OUT\\ALLFILES", "NEWFILE C:\\OUT\\NEWFILES"};
    ctl.insert(ctl.end(), config.begin(), config.end());
    root.Config(ctl);
    return root.Run();
  }
  std::string Read(const std::string& path) { return root.Read(path); }
  std::string Lists() { return Read("OUT/ALLFILES.LST") + Read("OUT/NEWFILES.LST"); }
  std::string FilesBbs() { return Read("FILES/UTILS/FILES.BBS"); }

  testing::BbsTree root;  // runs at its clock, 20 March 1995, noon
  std::string bbs = "FLSEARCH.CTL";
};

/// The lists a run without ADDHEADER makes of this FILES.BBS.
std::string ListsOf(const std::string& files_bbs, const Lines& config) {
  Tree control;
  control.root.Write("FILES/UTILS/FILES.BBS", files_bbs);
  testing::RunResult run = control.RunWith(config);
  EXPECT_EQ(0, run.Status) << run.Output;
  return control.Lists();
}

TEST(HeaderBlockRun, EachTypeIsAddedOnceAndNeverReachesTheLists) {
  for (int type = 1; type <= 3; ++type) {
    SCOPED_TRACE(type);
    const Lines config = {"TYPEOFAREAHEADER " + std::to_string(type)};
    Lines with_block = config;
    with_block.push_back("ADDHEADER");
    Tree tree;
    tree.root.Write("FILES/UTILS/FILES.BBS", kOriginalList);

    testing::RunResult run = tree.RunWith(with_block);
    ASSERT_EQ(0, run.Status) << run.Output;
    const std::string block =
        Joined(BuildHeaderBlockLines(uint8_t(type), 1, "Utilities", 10, 5000, 2), "\r\n") + "\r\n";
    EXPECT_EQ(block + kOriginalList, tree.FilesBbs());
    EXPECT_FALSE(testing::PathExists(tree.root / "FILES/UTILS/FILES.TVL"));
    // The block is added after the area was listed from the list as it was.
    EXPECT_EQ(ListsOf(kOriginalList, config), tree.Lists());

    // The next runs skip the block: the lists show the empty line below it
    // and nothing else of it, and no second block is added.
    for (int again = 0; again < 2; ++again) {
      run = tree.RunWith(with_block);
      ASSERT_EQ(0, run.Status) << run.Output;
      EXPECT_EQ(block + kOriginalList, tree.FilesBbs());
      EXPECT_EQ(ListsOf("\r\n" + kOriginalList, config), tree.Lists());
    }
  }
}

TEST(HeaderBlockRun, Block3FollowsTheAreaAndOtherTypesStack) {
  Tree tree;
  const std::string list = "UTILS.ZIP    Great tools\r\nOLD.ZIP      Old\r\n";
  tree.root.Write("FILES/UTILS/FILES.BBS", list);
  ASSERT_EQ(0, tree.RunWith({"ADDHEADER", "TYPEOFAREAHEADER 3"}).Status);

  // An upload appended to the list by the BBS: the figures follow it, the
  // rest of the file stays as it is.
  tree.AddFile("NEW.ZIP", 1048576);
  const std::string appended = list + "NEW.ZIP      Fresh upload\r\n";
  const std::string files_bbs = tree.FilesBbs() + "NEW.ZIP      Fresh upload\r\n";
  tree.root.Write("FILES/UTILS/FILES.BBS", files_bbs);
  testing::RunResult run = tree.RunWith({"ADDHEADER", "TYPEOFAREAHEADER 3"});
  ASSERT_EQ(0, run.Status) << run.Output;
  const std::string block3 =
      Joined(BuildHeaderBlockLines(3, 1, "Utilities", 10, 5000 + 1048576, 3), "\r\n") + "\r\n";
  EXPECT_EQ(block3 + appended, tree.FilesBbs());

  // Another block type does not know block 3: it is put above it.
  run = tree.RunWith({"ADDHEADER", "TYPEOFAREAHEADER 1"});
  ASSERT_EQ(0, run.Status) << run.Output;
  const std::string block1 = Joined(BuildHeaderBlockLines(1, 1, "Utilities", 10, 0, 0), "\r\n") + "\r\n";
  EXPECT_EQ(block1 + block3 + appended, tree.FilesBbs());
}

// A file of the sysop's under the working name is passed over, never
// written: the block goes in through the next free name.
TEST(HeaderBlockRun, ATakenWorkingNameIsPassedOver) {
  Tree tree;
  tree.root.Write("FILES/UTILS/FILES.BBS", kOriginalList);
  tree.root.Write("FILES/UTILS/FILES.TVL", "a file of the sysop");
  testing::RunResult run = tree.RunWith({"ADDHEADER", "TYPEOFAREAHEADER 2"});
  ASSERT_EQ(0, run.Status) << run.Output;
  EXPECT_TRUE(tree.FilesBbs().ends_with("\r\n\r\n" + kOriginalList)) << tree.FilesBbs();
  EXPECT_NE(kOriginalList, tree.FilesBbs());
  EXPECT_EQ("a file of the sysop", tree.Read("FILES/UTILS/FILES.TVL"));
  EXPECT_EQ(std::string::npos, run.Output.find("Header block not written")) << run.Output;
  EXPECT_FALSE(tree.root.Exists("FILES/UTILS/FILES~1.TVL"));
}

// ---- a RemoteAccess 2.00 file database ----------------------------------------

/// A RemoteAccess 2.00 BBS whose one area is kept in FDB1.HDR and FDB1.TXT.
struct DatabaseTree : Tree {
  explicit DatabaseTree(bool empty_comment_first = false) {
    bbs = "REMOTEACCESS200";
    root.Write("BBS/FILES.RA", testing::RemoteAccess2Record({"Utilities", "C:\\FILES\\UTILS\\", 10}));
    // The empty comment a block leaves below itself, for the control run.
    if (empty_comment_first) files.Add({}, "");
    files.Add({}, "Welcome to the utilities");
    files.Add({"UTILS.ZIP", 3000, 0x1E6F6000}, "Great tools\r\nfor everyone");
    files.Add({"OLD.ZIP", 2000, 0x1E6F6000}, "An old file");
    root.Write("FDB/HDR/FDB1.HDR", files.Header);
    // The last text is not closed by its zero byte.
    files.Text.pop_back();
    root.Write("FDB/TXT/FDB1.TXT", files.Text);
  }
  testing::RunResult RunWith(Lines config) {
    config.push_back("FILEBASEPATH C:\\FDB\\");
    return Tree::RunWith(config);
  }
  testing::DatabaseFiles files;
};

TEST(HeaderBlockRun, FileDatabaseGetsTheBlockOnceAndRefreshed) {
  const Lines config = {"TYPEOFAREAHEADER 3"};
  const Lines with_block = {"TYPEOFAREAHEADER 3", "ADDHEADER"};
  DatabaseTree tree;
  testing::RunResult run = tree.RunWith(with_block);
  ASSERT_EQ(0, run.Status) << run.Output;
  const std::string header = tree.Read("FDB/HDR/FDB1.HDR");
  const std::string text = tree.Read("FDB/TXT/FDB1.TXT");
  ASSERT_EQ(6 * 194 + tree.files.Header.size(), header.size());
  EXPECT_EQ(tree.files.Header, header.substr(6 * 194));
  const std::string block = Joined(BuildHeaderBlockLines(3, 1, "Utilities", 10, 5000, 2), "\r");
  EXPECT_EQ(tree.files.Text + std::string(1, '\0') + block + std::string(1, '\0'), text);
  EXPECT_FALSE(testing::PathExists(tree.root / "FDB/HDR/FDB1.TVL"));
  DatabaseTree control;
  ASSERT_EQ(0, control.RunWith(config).Status);
  EXPECT_EQ(control.Lists(), tree.Lists());

  // The next run lists the block's empty comment only and changes nothing.
  run = tree.RunWith(with_block);
  ASSERT_EQ(0, run.Status) << run.Output;
  EXPECT_EQ(header, tree.Read("FDB/HDR/FDB1.HDR"));
  EXPECT_EQ(text, tree.Read("FDB/TXT/FDB1.TXT"));
  DatabaseTree control_with_empty_comment(true);
  ASSERT_EQ(0, control_with_empty_comment.RunWith(config).Status);
  EXPECT_EQ(control_with_empty_comment.Lists(), tree.Lists());
}

}  // namespace
}  // namespace tarvel
