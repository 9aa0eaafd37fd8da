// state_dir_e2e_test.cpp -- Where a run of the binary keeps ANNOUNCE.TVL when nobody says where.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "bbs_tree.h"
#include "test_support.h"

namespace tarvel {
namespace {

namespace fs = std::filesystem;

const std::string kOtherEntry = "X:\\OTHER.CTL 01-01-1990 00:00:00";

/// A copy of the binary in its own folder (so "beside the program" is a
/// scratch folder), a BBS with one new file and a configuration that
/// announces it, so every run rewrites the state file.
class StateFolderRun : public ::testing::Test {
 protected:
  void SetUp() override {
    tree_.MakeDir("bin");
    tree_.MakeDir("c/PKT");
    fs::copy_file(TARVEL_BINARY, tree_ / "bin/tarvel");
    tree_.Program = tree_ / "bin/tarvel";
    tree_.FlSearchArea("FILES", 10, "Files", {"NEW.ZIP      A new file"});
    tree_.File("c/FILES/NEW.ZIP", 100, 1995, 3, 19);
    tree_.Config({"BBS FLSEARCH.CTL", "BBSPATH C:\\BBS\\", "PKTPATH C:\\PKT\\", "FROMADDR 2:280/1",
                  "TOADDR 2:280/2", "AREATAG NEWFILES"});
    tree_.Cwd = "c";
  }

  testing::BbsTree tree_{"c", ""};
};

TEST_F(StateFolderRun, FirstMatchOfTheOrderHoldsTheState) {
  struct Case {
    const char* Name;
    bool Beside;         // an ANNOUNCE.TVL already lies beside the program
    bool StateDir;       // TARVEL_STATE_DIR names scratch/state
    bool Xdg;            // XDG_STATE_HOME names scratch/xdg
    const char* Expect;  // the folder that holds the state afterwards
  } cases[] = {
      {"existing set-up", true, false, true, "bin"},
      {"TARVEL_STATE_DIR wins", true, true, true, "state"},
      {"XDG_STATE_HOME", false, false, true, "xdg/tarvel"},
      {"home folder", false, false, false, "home/.local/state/tarvel"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    for (const char* dir : {"state", "xdg", "home"}) fs::remove_all(tree_ / dir);
    fs::remove(tree_ / "bin/ANNOUNCE.TVL");
    tree_.MakeDir("state");
    tree_.MakeDir("home");
    if (c.Beside) tree_.Write("bin/ANNOUNCE.TVL", testing::CrLf({kOtherEntry}));
    std::map<std::string, std::string> env = {
        {"TARVEL_STATE_DIR", c.StateDir ? tree_ / "state" : ""},
        {"XDG_STATE_HOME", c.Xdg ? tree_ / "xdg" : ""},
        {"HOME", tree_ / "home"},
    };
    testing::RunResult r = tree_.Run({"TARVEL.CTL"}, env);
    ASSERT_EQ(0, r.Status) << r.Output;

    const std::string state = std::string(c.Expect) + "/ANNOUNCE.TVL";
    ASSERT_TRUE(tree_.Exists(state)) << r.Output;
    EXPECT_NE(std::string::npos, tree_.Read(state).find("TARVEL.CTL 20-03-1995 12:00:00\r\n"));
    // An existing state file keeps every other configuration's entry.
    if (std::string(c.Expect) == "bin") {
      EXPECT_NE(std::string::npos, tree_.Read(state).find(kOtherEntry));
    }
    // Nothing is made or changed anywhere else.
    for (const char* other : {"bin", "state", "xdg/tarvel", "home/.local/state/tarvel"}) {
      if (std::string(other) == c.Expect) continue;
      const std::string path = std::string(other) + "/ANNOUNCE.TVL";
      if (c.Beside && std::string(other) == "bin") {
        EXPECT_EQ(testing::CrLf({kOtherEntry}), tree_.Read(path));
      } else {
        EXPECT_FALSE(tree_.Exists(path)) << path;
      }
    }
    EXPECT_EQ(!std::string(c.Expect).starts_with("home"), !tree_.Exists("home/.local")) << "home folder";
  }
}

}  // namespace
}  // namespace tarvel
