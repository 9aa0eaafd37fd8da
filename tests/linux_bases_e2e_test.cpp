// linux_bases_e2e_test.cpp -- The real binary on file bases kept on Linux: editor-made text files,
// host paths for Linux mailers, large area lists, wide download counts, RIP text and the JSON list.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "bbs_tree.h"
#include "list_layouts.h"
#include "test_support.h"

namespace tarvel {
namespace {

namespace fs = std::filesystem;
using testing::CrLf;
using testing::Lines;
using testing::S;
using testing::operator+;

const std::string kBom = "\xEF\xBB\xBF";

bool HasLine(const std::string& text, const std::string& line) {
  return ("\r\n" + text).find("\r\n" + line + "\r\n") != std::string::npos;
}

/// A FLSEARCH.CTL BBS on drive C: (the scratch dir), lists in C:\OUT, runs
/// on Monday, 20 March 1995, at noon.
struct LinuxTree {
  LinuxTree() {
    root.MakeDir("BBS");
    root.MakeDir("OUT");
  }
  static Lines BaseConfig() {
    return {"BBS FLSEARCH.CTL", "BBSPATH C:\\BBS\\", "ALLFILE C:\\OUT\\ALLFILES", "NEWFILE C:\\OUT\\NEWFILES",
            "NEWDAYS 10"};
  }
  testing::RunResult RunWith(const Lines& extra) {
    root.Config(BaseConfig() + extra);
    return root.Run();
  }
  std::string AllList() const { return root.Read("OUT/ALLFILES.LST"); }

  testing::BbsTree root;
};

// Editors write a UTF-8 byte-order mark before the first line of TARVEL.CTL,
// FLSEARCH.CTL and FILES.BBS, and indent continuation lines with a TAB. The
// mark is passed over, the TAB counts as a blank where the line's kind is
// decided, and a text line starting with a TAB still goes into the list as
// it was written.
TEST(EditorMadeFiles, ByteOrderMarksAndTabIndentsReadAsTheSysopMeantThem) {
  LinuxTree tree;
  tree.root.Write("BBS/FLSEARCH.CTL", kBom + CrLf({"C:\\FILES\\UTILS 10 Utilities"}));
  tree.root.File("FILES/UTILS/UTILS.ZIP", 1234, 1995, 3, 15);
  tree.root.File("FILES/UTILS/OLD.ZIP", 99, 1994, 1, 1);
  tree.root.Write("FILES/UTILS/FILES.BBS", kBom + CrLf({"UTILS.ZIP    Great tools",
                                                        "\t+continued after a TAB",
                                                        " \t+after a blank and a TAB",
                                                        "\tA text line behind a TAB",
                                                        "OLD.ZIP      An old file"}));
  tree.root.Write("TARVEL.CTL", kBom + CrLf(LinuxTree::BaseConfig() + Lines{"LONGDESC +"}));
  testing::RunResult run = tree.root.Run();
  ASSERT_EQ(0, run.Status) << run.Output;

  const std::string all = tree.AllList();
  EXPECT_EQ(std::string::npos, all.find("<MISSING>")) << all;
  EXPECT_EQ(std::string::npos, all.find(kBom));
  EXPECT_EQ(std::string::npos, all.find("-- No Path --"));
  EXPECT_NE(std::string::npos, all.find("Utilities"));
  for (const std::string& line : {std::string("UTILS.ZIP       1234 15-Mar-1995* Great tools"),
                                  S(34) + "continued after a TAB", S(34) + "after a blank and a TAB",
                                  std::string("\tA text line behind a TAB"),
                                  std::string("OLD.ZIP           99 01-Jan-1994  An old file")}) {
    EXPECT_TRUE(HasLine(all, line)) << line << "\n" << all;
  }
  EXPECT_TRUE(HasLine(tree.root.Read("OUT/NEWFILES.LST"), S(34) + "continued after a TAB"));
}

// A mark anywhere but at the very start is text like any other: the file
// entry it starts is not the one named.
TEST(EditorMadeFiles, OnlyTheFirstBytesOfAFileAreAMark) {
  LinuxTree tree;
  tree.root.Write("BBS/FLSEARCH.CTL", CrLf({"C:\\FILES\\UTILS 10 Utilities"}));
  tree.root.File("FILES/UTILS/UTILS.ZIP", 1234, 1995, 3, 15);
  tree.root.Write("FILES/UTILS/FILES.BBS", CrLf({"UTILS.ZIP    Great tools", kBom + "UTILS.ZIP    Again"}));
  testing::RunResult run = tree.RunWith({});
  ASSERT_EQ(0, run.Status) << run.Output;
  EXPECT_TRUE(HasLine(tree.AllList(), "UTILS.ZIP       1234 15-Mar-1995* Great tools"));
  EXPECT_NE(std::string::npos, tree.AllList().find(kBom + "UTILS"));
  EXPECT_NE(std::string::npos, tree.AllList().find("<MISSING>"));
}

// The header block goes behind the mark, which stays the file's first
// bytes, and the next run recognises the block there instead of adding a
// second one.
TEST(EditorMadeFiles, HeaderBlockGoesBehindTheMark) {
  for (int type : {1, 3}) {
    SCOPED_TRACE(type);
    LinuxTree tree;
    tree.root.Write("BBS/FLSEARCH.CTL", CrLf({"C:\\FILES\\UTILS 10 Utilities"}));
    tree.root.File("FILES/UTILS/UTILS.ZIP", 1234, 1995, 3, 15);
    const std::string list = CrLf({"UTILS.ZIP    Great tools"});
    tree.root.Write("FILES/UTILS/FILES.BBS", kBom + list);
    std::string first_run;
    for (int run_number = 1; run_number <= 2; ++run_number) {
      SCOPED_TRACE(run_number);
      testing::RunResult run = tree.RunWith({"ADDHEADER", "TYPEOFAREAHEADER " + std::to_string(type)});
      ASSERT_EQ(0, run.Status) << run.Output;
      const std::string files_bbs = tree.root.Read("FILES/UTILS/FILES.BBS");
      EXPECT_EQ(kBom, files_bbs.substr(0, 3));
      EXPECT_EQ(std::string::npos, files_bbs.find(kBom, 1));
      EXPECT_GT(files_bbs.size(), kBom.size() + list.size());
      EXPECT_EQ(list, files_bbs.substr(files_bbs.size() - list.size()));
      if (run_number == 1) first_run = files_bbs;
      else EXPECT_EQ(first_run, files_bbs);
      EXPECT_EQ(std::string::npos, tree.AllList().find("<MISSING>")) << tree.AllList();
      EXPECT_TRUE(HasLine(tree.AllList(), "UTILS.ZIP       1234 15-Mar-1995* Great tools")) << tree.AllList();
    }
  }
}

// Selection lines reach every line of a long FLSEARCH.CTL: a private area
// on line 2,500 stays out of the public lists.
TEST(LargeAreaLists, SelectionReachesAreasBeyondTheTwoThousandth) {
  LinuxTree tree;
  Lines areas(2498, "");  // blank lines hold no area but keep the numbering
  areas.push_back("C:\\FILES\\PUBLIC 10 Public files");
  areas.push_back("C:\\FILES\\PRIVATE 10 Private files");
  areas.push_back("C:\\FILES\\LAST 10 Last files");
  tree.root.Write("BBS/FLSEARCH.CTL", CrLf(areas));
  for (const char* dir : {"PUBLIC", "PRIVATE", "LAST"}) {
    tree.root.File(std::string("FILES/") + dir + "/" + dir + ".ZIP", 100, 1995, 3, 15);
    tree.root.Write(std::string("FILES/") + dir + "/FILES.BBS", CrLf({std::string(dir) + ".ZIP  A file"}));
  }
  testing::RunResult run = tree.RunWith({"EXCL 2500 2501", "INCLAREA 2501", "FREQFILE C:\\OUT\\FREQ.TXT"});
  ASSERT_EQ(0, run.Status) << run.Output;
  const std::string all = tree.AllList();
  EXPECT_NE(std::string::npos, all.find("Public files"));
  EXPECT_NE(std::string::npos, all.find("Last files"));
  EXPECT_EQ(std::string::npos, all.find("Private files")) << all;
  EXPECT_EQ(std::string::npos, all.find("PRIVATE.ZIP"));
  EXPECT_EQ(CrLf({"C:\\FILES\\PUBLIC\\"}), tree.root.Read("OUT/FREQ.TXT"));
}

}  // namespace
}  // namespace tarvel
