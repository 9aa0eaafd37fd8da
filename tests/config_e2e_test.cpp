// config_e2e_test.cpp -- The real binary ending on configuration errors, with the offending line.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "driver/exit_procedure.h"
#include "test_support.h"

namespace tarvel {
namespace {

using ::testing::EndsWith;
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
      // A TAB separates like a blank, and the line is shown as it was read.
      {testing::CrLf({"NEWDAYS\t7 ;days"}), 552,
       {"Error : Error in NewDays number\nAt Line #1 : NEWDAYS\t7 ;days\n"}},
      // The file still counts as being read: its last line is shown.
      {testing::CrLf({"KILLALL", "NEWDAYS 7", "; the end"}), 500,
       {"Error : No BBS system selected\nAt Line #3 : ; the end\n"}},
  };
  for (const RunCase& c : cases) {
    SCOPED_TRACE(c.Config);
    testing::ScratchDir dir;
    dir.Write("TARVEL.CTL", c.Config);
    testing::RunResult run = testing::RunTarvelBinary(dir.Path(), {});
    EXPECT_EQ(ProcessStatusOf(c.Code), run.Status);
    for (const std::string& piece : c.Shown) EXPECT_THAT(run.Output, HasSubstr(piece));
  }
}

struct FamilyCase {
  std::vector<std::string> Lines;  // after "BBS FLSEARCH.CTL" and "BBSPATH bbs"
  int Code;
  std::string Message;  // the text after "Error : "
};

// One line of every error family, each the third line of a file whose
// first two open a text area list. The log must end with the message, the
// line that caused it and the exit code, and the status must carry the code.
TEST(ConfigurationRun, ShowsEveryErrorFamilyWithItsLine) {
  const std::string long_name(50, 'd');
  const std::vector<FamilyCase> cases = {
      {{"newdays 7 ; one week"}, 552, "Error in NewDays number"},
      {{"NEWDAYS"}, 552, "Error in NewDays number"},
      {{"DEFAULTNEWDAYS $1G"}, 553, "Error in DefaultNewDays number"},
      {{"MAXMESSAGESIZE 65"}, 554, "Error in MaxMessageSize Size (maximum = 64kB)"},
      {{"FILENAMECASE x"}, 555, "Error in FileNameCase number"},
      {{"FILEDATE 12"}, 556, "Error in FileDate number"},
      {{"WRAP 275"}, 557, "Error in Wrap Number"},
      {{"ALLPACK ZIPX"}, 558, "Invalid pack archiver for the allfile"},
      {{"NEWPACK"}, 559, "Invalid pack archiver for the newfile"},
      {{"TOADDR 2/280:100"}, 550, "Error in ToAddr nodenumber!"},
      {{"FROMADDR 2:280"}, 551, "Error in ToAddr nodenumber!"},
      {{"EXCLAREA 3,5"}, 450, "Invalid Excl. Number"},
      {{"EXCLAREA 3  5"}, 450, "Invalid Excl. Number"},
      {{"EXCLAREA @Uploads"}, 450, "Invalid Excl. Number"},
      {{"INCLPKT 1-x"}, 451, "Invalid Incl. Number"},
      {{"EXCLGROUPPKT a"}, 452, "Invalid Excl. Group"},
      {{"INCLGROUP 5,6"}, 453, "Invalid Incl. Group"},
      {{"BBS SUPERBBS100"}, 430, "Illegal command in ConfigFile !"},
      {{"BBSPATH lists"}, 430, "Illegal command in ConfigFile !"},
      {{"Frobnicate now"}, 430, "Illegal command in ConfigFile !"},
      {{"FILESBBSPATH nowhere"}, 462, "Alternate FILES.BBS Path doesn't exists! : NOWHERE\\"},
      {{"FILEBASEPATH no where"}, 461, "FileBase Path doesn't exists! : NOWHERE\\"},
      {{"PKTPATH nowhere\\"}, 463, "PktPath doesn't exists! : NOWHERE\\"},
      // Environment references expand after the value has been upper-cased;
      // a long expansion is kept whole.
      {{"TEMPPATH $[tv_cfg_lower]\\gone"}, 464, "Temp Path doesn't exists! : lower\\GONE\\"},
      {{"TEMPPATH $[TV_CFG_LONG]\\gone"}, 464, "Temp Path doesn't exists! : " + long_name + "\\GONE\\"},
      {{"ALLAREAHDRPATH nowhere"}, 465, "AllFile AreaHeader Path doesn't exists! : NOWHERE\\"},
      {{"NEWAREAHDRPATH nowhere"}, 466, "NewFile AreaHeader Path doesn't exists! : NOWHERE\\"},
      {{"ALLAREATAILPATH nowhere"}, 467, "AllFile AreaTail Path doesn't exists! : NOWHERE\\"},
      {{"NEWAREATAILPATH nowhere"}, 468, "NewFile AreaTail Path doesn't exists! : NOWHERE\\"},
      {{"ALLHEAD my head.asc"}, 530, "AllHead doesn't exists! : MYHEAD.ASC"},
      {{"NEWHEAD $[TV_CFG_LOWER]"}, 531, "NewHead doesn't exists! : $[TV_CFG_LOWER]"},
      {{"ALLTAIL none.asc"}, 532, "AllTail doesn't exists! : NONE.ASC"},
      {{"NEWTAIL none.asc"}, 533, "NewTail doesn't exists! : NONE.ASC"},
      {{"ALLAREA none.asc"}, 534, "AllArea doesn't exists! : NONE.ASC"},
      {{"NEWAREA none.asc"}, 535, "NewArea doesn't exists! : NONE.ASC"},
      {{"ALLTOTALTAIL none.asc"}, 536, "All Total Tail doesn't exists! : NONE.ASC"},
      {{"NEWTOTALTAIL none.asc"}, 537, "New Total Tail doesn't exists! : NONE.ASC"},
      {{"ALLAREATAIL none.asc"}, 538, "AllAreaTail doesn't exists! : NONE.ASC"},
      {{"NEWAREATAIL none.asc"}, 539, "NewAreaTail doesn't exists! : NONE.ASC"},
      {{"PKTHDR none.asc"}, 540, "Pkt Header doesn't exists! : NONE.ASC"},
      {{"PKTTAIL none.asc"}, 541, "Pkt Tail doesn't exists! : NONE.ASC"},
      {{"ADDALLFILE $[tv_cfg_lower].txt"}, 560,
       "File to be added to the AllFile doesn't exist! : lower.TXT"},
      {{"ADDNEWFILE gone.txt"}, 561, "File to be added to the NewFile doesn't exist! : GONE.TXT"},
  };
  const std::map<std::string, std::string> env = {{"TV_CFG_LOWER", "lower"},
                                                  {"TV_CFG_LONG", long_name}};
  for (const FamilyCase& c : cases) {
    SCOPED_TRACE(c.Lines.front());
    testing::ScratchDir dir;
    dir.Write("bbs/FLSEARCH.CTL", "LISTS 0 Lists\r\n");
    dir.MakeDir("lists");
    dir.MakeDir(long_name);
    std::vector<std::string> lines = {"BBS FLSEARCH.CTL", "BBSPATH bbs"};
    lines.insert(lines.end(), c.Lines.begin(), c.Lines.end());
    lines.push_back("KILLALL");
    dir.Write("TARVEL.CTL", testing::CrLf(lines));
    testing::RunResult run = testing::RunTarvelBinary(dir.Path(), {}, env);
    EXPECT_EQ(ProcessStatusOf(c.Code), run.Status);
    const std::string& line = c.Lines.back();
    EXPECT_THAT(run.Output, EndsWith("\n\nError : " + c.Message + "\nAt Line #3 : " + line +
                                     "\nExit code " + std::to_string(c.Code) + "\n"));
  }
}

TEST(ConfigurationRun, ReadsAGoodFileAndShowsItsName) {
  testing::ScratchDir dir;
  dir.Write("bbs/FLSEARCH.CTL", "");
  dir.Write("setup/Night.Ctl",
            testing::CrLf({"  ; nightly run", "bbs\tflsearch.ctl", "BbsPath bbs",
                           "ADDALLFILE setup\\night.ctl", "ADDALLFILE", "EXCLAREA 12-9 0 70000",
                           "WRAP 300", "TOPFILES 0", "TOPFILES 20", "INCLGROUPMAXFILES 4"}));
  testing::RunResult run = testing::RunTarvelBinary(dir.Path(), {"setup\\Night.Ctl"},
                                                    {{"TARVEL_STATE_DIR", dir / "setup"}});
  EXPECT_EQ(0, run.Status) << run.Output;
  EXPECT_THAT(run.Output, HasSubstr("Bytes memory available\n\nReading setup file (Night.Ctl) ..."));
  EXPECT_THAT(run.Output, HasSubstr("(done)"));
  EXPECT_THAT(run.Output, Not(HasSubstr("Error")));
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
