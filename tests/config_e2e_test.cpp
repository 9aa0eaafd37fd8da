// config_e2e_test.cpp -- The real binary ending on configuration errors, with the offending line.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "driver/exit_procedure.h"
#include "test_support.h"

namespace tarvel {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

struct RunCase {
  std::string Config;  // TARVEL.CTL, lines ended by CR LF
  int Code;
  std::vector<std::string> Shown;  // lines or pieces the output must hold
};

TEST(ConfigurationRun, EndsWithTheCodeTheMessageAndTheLine) {
  const std::vector<RunCase> cases = {
      {testing::CrLf({"; Tarvel setup of the test BBS", "", "BBSNAME  The Test  BBS", "NEWDAYS 10",
                      "\tWRAP 79", "KILLALL", "UNKNOWNWORD 12", "BBS QUICKBBS276"}),
       430,
       {"Reading setup file (TARVEL.CTL) ...", "Error : Illegal command in ConfigFile !",
        "At Line #7 : UNKNOWNWORD 12"}},
      {testing::CrLf({"NEWDAYS 7", "WRAP 19"}), 557,
       {"Error : Error in Wrap Number", "At Line #2 : WRAP 19"}},
      {testing::CrLf({"KILLALL", "NEWDAYS 7"}), 500, {"Error : No BBS system selected"}},
  };
  for (const RunCase& c : cases) {
    SCOPED_TRACE(c.Config);
    testing::ScratchDir dir;
    dir.Write("TARVEL.CTL", c.Config);
    testing::RunResult run = testing::RunTarvelBinary(dir.Path(), {});
    EXPECT_EQ(ProcessStatusOf(c.Code), run.Status);
    for (const std::string& piece : c.Shown) EXPECT_THAT(run.Output, HasSubstr(piece));
    if (c.Code == 500) {
      EXPECT_THAT(run.Output, Not(HasSubstr("At Line")));
    }
  }
}

TEST(ConfigurationRun, NamesTheExpandedFileThatCannotBeFound) {
  testing::ScratchDir dir;
  testing::RunResult run = testing::RunTarvelBinary(dir.Path(), {"setup.ctl"});
  EXPECT_EQ(ProcessStatusOf(420), run.Status);
  EXPECT_THAT(run.Output, HasSubstr("Error : Cannot find " + dir.Path().string()));
  EXPECT_THAT(run.Output, HasSubstr("setup.ctl ! (#2)"));
  EXPECT_THAT(run.Output, Not(HasSubstr("At Line")));
}

}  // namespace
}  // namespace tarvel
