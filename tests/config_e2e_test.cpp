// config_e2e_test.cpp -- The real binary ending on configuration errors, with the offending line.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "driver/exit_procedure.h"
#include "bbs_tree.h"
#include "test_support.h"

namespace tarvel {
namespace {

using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::Not;

// One setup file that must end the run. Code is the program's own exit code, which can be larger
// than a process status can hold, so the test compares the status through ProcessStatusOf and not
// with Code directly.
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
    // A new directory for each case, so that a TARVEL.CTL from the case before cannot be picked
    // up.
    testing::ScratchDir dir;
    dir.Write("TARVEL.CTL", c.Config);
    testing::RunResult run = testing::RunTarvelBinary(dir.Path(), {});
    EXPECT_EQ(ProcessStatusOf(c.Code), run.Status);
    // The pieces are searched for separately, so their order is not checked. A case that needs two
    // lines to be adjacent puts both into one piece, joined by "\n".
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
  // Fifty characters, for the case that checks that a long environment value is not shortened when
  // it is put into a path. The same name is also made as a directory, so that in that case the
  // missing part is the trailing GONE.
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
  // The names are upper case because values are upper-cased before a reference is looked up:
  // $[tv_cfg_lower] finds TV_CFG_LOWER, and the lower-case value "lower" then stays lower case in
  // the message. NEWHEAD is the contrast, as its message shows the reference itself, unexpanded,
  // while ADDALLFILE and TEMPPATH show the expanded text.
  const std::map<std::string, std::string> env = {{"TV_CFG_LOWER", "lower"},
                                                  {"TV_CFG_LONG", long_name}};
  for (const FamilyCase& c : cases) {
    SCOPED_TRACE(c.Lines.front());
    testing::ScratchDir dir;
    dir.Write("bbs/FLSEARCH.CTL", "LISTS 0 Lists\r\n");
    // The target of the "BBSPATH lists" case. As the directory exists, the expected code 430 shows
    // that a second BBSPATH is refused as a command, and not because its path is missing (which
    // has its own code).
    dir.MakeDir("lists");
    dir.MakeDir(long_name);
    std::vector<std::string> lines = {"BBS FLSEARCH.CTL", "BBSPATH bbs"};
    lines.insert(lines.end(), c.Lines.begin(), c.Lines.end());
    // A valid line after the bad one. It makes the bad line differ from the last line of the file,
    // so "At Line #3" proves that reading stopped there instead of going on to the end.
    lines.push_back("KILLALL");
    dir.Write("TARVEL.CTL", testing::CrLf(lines));
    testing::RunResult run = testing::RunTarvelBinary(dir.Path(), {}, env);
    EXPECT_EQ(ProcessStatusOf(c.Code), run.Status);
    const std::string& line = c.Lines.back();
    // EndsWith pins the whole tail of the log: an empty line, the message, the line as it was
    // typed (not upper-cased) and the exit code, with nothing printed after it.
    EXPECT_THAT(run.Output, EndsWith("\n\nError : " + c.Message + "\nAt Line #3 : " + line +
                                     "\nExit code " + std::to_string(c.Code) + "\n"));
  }
}

TEST(ConfigurationRun, ReadsAGoodFileAndShowsItsName) {
  testing::ScratchDir dir;
  dir.Write("bbs/FLSEARCH.CTL", "");
  // Valid input in awkward forms: mixed-case keywords, a tab after "bbs", a remark behind blanks,
  // ADDALLFILE without a value, and an area range that runs backwards beside numbers out of range.
  // "WRAP 300" passes since its low byte is 44 (300 - 256). The ADDALLFILE line names the setup
  // file itself in other letter case, so it also needs a lookup that ignores case.
  dir.Write("setup/Night.Ctl",
            testing::CrLf({"  ; nightly run", "bbs\tflsearch.ctl", "BbsPath bbs",
                           "ADDALLFILE setup\\night.ctl", "ADDALLFILE", "EXCLAREA 12-9 0 70000",
                           "WRAP 300", "TOPFILES 0", "TOPFILES 20", "INCLGROUPMAXFILES 4"}));
  // The argument has a backslash and a directory part, yet the log line checked below shows the
  // bare file name with its letter case kept.
  testing::RunResult run = testing::RunTarvelBinary(dir.Path(), {"setup\\Night.Ctl"},
                                                    {{"TARVEL_STATE_DIR", dir / "setup"}});
  // The output is added to the failure text, since the log holds the message and the line that
  // explain a nonzero status.
  EXPECT_EQ(0, run.Status) << run.Output;
  EXPECT_THAT(run.Output, HasSubstr("Bytes memory available\n\nReading setup file (Night.Ctl) ..."));
  EXPECT_THAT(run.Output, HasSubstr("(done)"));
  EXPECT_THAT(run.Output, Not(HasSubstr("Error")));
}

TEST(ConfigurationRun, NamesTheExpandedFileThatCannotBeFound) {
  testing::ScratchDir dir;
  // No file is written into the directory first, so opening the setup file is what fails.
  testing::RunResult run = testing::RunTarvelBinary(dir.Path(), {"setup.ctl"});
  EXPECT_EQ(ProcessStatusOf(420), run.Status);
  // The argument is relative, but the message must show it with the scratch directory in front.
  // The name is checked in a second step, which leaves the separator between directory and name
  // open.
  EXPECT_THAT(run.Output, HasSubstr("Error : Cannot find " + dir.Path().string()));
  EXPECT_THAT(run.Output, HasSubstr("setup.ctl ! (#2)"));
  EXPECT_THAT(run.Output, Not(HasSubstr("At Line")));
}

// ---------------------------------------------------------------------------
// Setup errors, values and selection lists on a small BBS of three areas.
namespace small_bbs {

using ::testing::StartsWith;
namespace fs = std::filesystem;
using testing::ExpectEnded;
using testing::FreqLinesOf;
using testing::kSmallBbsAreas;
using testing::ListHeadingText;
using testing::LogLineOf;
using testing::NamesOf;
using testing::SmallBbs;
using testing::SmallBbsArea;
using testing::StatusOf;
using testing::Which;
using testing::WithBbs;

// ---------------------------------------------------------------------------
// Exit codes and messages of the setup file

struct ErrorCase {
  std::vector<std::string> Lines;  // the whole setup file
  int Code;
  std::string Message;  // after "Error : "
  // Holds the line number as well as the text, for example "5 : FROBNICATE 1", because here the
  // failing line is not at a fixed place as it is in FamilyCase.
  std::string AtLine;   // after "At Line #"
};

TEST(AcceptanceSetupErrors, EveryFamilyShowsItsMessageLineAndStatus) {
  // One BBS serves the whole table. That works because these runs are expected to fail before they
  // write output, which the check at the end of the loop confirms for each case.
  SmallBbs bbs;
  const std::string head = "; test setup";
  const std::vector<std::string> base = {head, "", "BBS FLSEARCH.CTL", "BBSPATH C:\\BBS"};
  auto at5 = [&](const std::string& line, int code, const std::string& message) {
    std::vector<std::string> lines = base;
    lines.push_back(line);
    lines.push_back("KILLALL");
    return ErrorCase{lines, code, message, "5 : " + line};
  };
  // A template file that is not there: "<KEYWORD> C:\TPL\NONE.ASC" on line 5.
  auto no_file = [&](const std::string& keyword, int code, const std::string& name) {
    return at5(keyword + " C:\\TPL\\NONE.ASC", code, name + " doesn't exists! : C:\\TPL\\NONE.ASC");
  };
  // Two area files that differ by one byte. The 169-byte one must be refused with 512. The
  // 168-byte one must get past that check, so that the run fails at the next step, on the
  // FILES.RDX that is not there, with 513. Changing either length would make its case end with
  // another code.
  bbs.Dir().Write("ra1/FILES.RA", std::string(169, '\0'));
  bbs.Dir().Write("ra2/FILES.RA", std::string(168, '\0'));
  // Byte-sized settings are checked after the value has been cut to its low byte. So
  // MAXMESSAGESIZE 321 fails as 65, FILEDATE 268 as 12, WRAP 275 as 19 and WRAP -237 as 19 too
  // (-237 + 256), while MAXMESSAGESIZE -1 becomes 255. NEWDAYS fails on syntax, or on a number too
  // large to read as in 99999999999. Where a BBS or BBSPATH line comes second, the error belongs
  // to that line, because the source is opened once both are known.
  const std::vector<ErrorCase> cases = {
      at5("FROBNICATE 1", 430, "Illegal command in ConfigFile !"),
      at5("ALLFILES C:\\OUT\\ALL", 430, "Illegal command in ConfigFile !"),
      at5("   Frob  the  BBS", 430, "Illegal command in ConfigFile !"),
      {{"BBS WILDCAT"}, 499, "Illegal BBS packet given!", "1 : BBS WILDCAT"},
      {{"BBS FLSEARCH"}, 499, "Illegal BBS packet given!", "1 : BBS FLSEARCH"},
      {{"BBS"}, 499, "Illegal BBS packet given!", "1 : BBS"},
      {{"BBS FLSEARCH.CTL", "bbspath c:\\nowhere"}, 460, "BBS Path doesn't exists! : C:\\NOWHERE\\",
       "2 : bbspath c:\\nowhere"},
      {{"BBSPATH C:\\OUT", "KILLALL", "BBS FLSEARCH.CTL"}, 503,
       "Cannot Open C:\\OUT\\FLSEARCH.CTL (#2)", "3 : BBS FLSEARCH.CTL"},
      {{"BBSPATH C:\\BBS", "KILLALL", "; end"}, 500, "No BBS system selected", "3 : ; end"},
      at5("FILEBASEPATH C:\\NOFDB", 461, "FileBase Path doesn't exists! : C:\\NOFDB\\"),
      at5("FILESBBSPATH c:\\no files\\", 462,
          "Alternate FILES.BBS Path doesn't exists! : C:\\NOFILES\\"),
      at5("PKTPATH C:\\NOPKT", 463, "PktPath doesn't exists! : C:\\NOPKT\\"),
      at5("TEMPPATH C:\\NOTMP", 464, "Temp Path doesn't exists! : C:\\NOTMP\\"),
      at5("ALLAREAHDRPATH C:\\NO", 465, "AllFile AreaHeader Path doesn't exists! : C:\\NO\\"),
      at5("NEWAREAHDRPATH C:\\NO", 466, "NewFile AreaHeader Path doesn't exists! : C:\\NO\\"),
      at5("ALLAREATAILPATH C:\\NO", 467, "AllFile AreaTail Path doesn't exists! : C:\\NO\\"),
      at5("NEWAREATAILPATH C:\\NO", 468, "NewFile AreaTail Path doesn't exists! : C:\\NO\\"),
      // A file, not a directory, fails the directory test.
      at5("TEMPPATH C:\\BBS\\FLSEARCH.CTL", 464,
          "Temp Path doesn't exists! : C:\\BBS\\FLSEARCH.CTL\\"),
      at5("ALLHEAD c:\\tpl\\none.asc", 530, "AllHead doesn't exists! : C:\\TPL\\NONE.ASC"),
      no_file("NEWHEAD", 531, "NewHead"),
      no_file("ALLTAIL", 532, "AllTail"),
      no_file("NEWTAIL", 533, "NewTail"),
      no_file("ALLAREA", 534, "AllArea"),
      no_file("NEWAREA", 535, "NewArea"),
      no_file("ALLTOTALTAIL", 536, "All Total Tail"),
      no_file("NEWTOTALTAIL", 537, "New Total Tail"),
      no_file("ALLAREATAIL", 538, "AllAreaTail"),
      no_file("NEWAREATAIL", 539, "NewAreaTail"),
      no_file("PKTHDR", 540, "Pkt Header"),
      no_file("PKTTAIL", 541, "Pkt Tail"),
      at5("PKTTAIL", 541, "Pkt Tail doesn't exists! : "),
      at5("TOADDR 2/280:100", 550, "Error in ToAddr nodenumber!"),
      at5("TOADDR 2:280", 550, "Error in ToAddr nodenumber!"),
      at5("TOADDR 2-280-100", 550, "Error in ToAddr nodenumber!"),
      at5("FROMADDR 2 280 100", 551, "Error in ToAddr nodenumber!"),
      at5("FROMADDR", 551, "Error in ToAddr nodenumber!"),
      at5("NEWDAYS 7 ; one week", 552, "Error in NewDays number"),
      at5("NEWDAYS", 552, "Error in NewDays number"),
      at5("NEWDAYS seven", 552, "Error in NewDays number"),
      at5("NEWDAYS $", 552, "Error in NewDays number"),
      at5("NEWDAYS +", 552, "Error in NewDays number"),
      at5("NEWDAYS 1.5", 552, "Error in NewDays number"),
      at5("NEWDAYS $1G", 552, "Error in NewDays number"),
      at5("NEWDAYS 0x10", 552, "Error in NewDays number"),
      at5("DEFAULTNEWDAYS 1e", 553, "Error in DefaultNewDays number"),
      at5("MAXMESSAGESIZE 65", 554, "Error in MaxMessageSize Size (maximum = 64kB)"),
      at5("MAXMESSAGESIZE 321", 554, "Error in MaxMessageSize Size (maximum = 64kB)"),
      at5("MAXMESSAGESIZE $41", 554, "Error in MaxMessageSize Size (maximum = 64kB)"),
      at5("MAXMESSAGESIZE -1", 554, "Error in MaxMessageSize Size (maximum = 64kB)"),
      at5("FILENAMECASE upper", 555, "Error in FileNameCase number"),
      at5("FILEDATE 12", 556, "Error in FileDate number"),
      at5("FILEDATE 268", 556, "Error in FileDate number"),
      at5("WRAP 19", 557, "Error in Wrap Number"),
      at5("WRAP 275", 557, "Error in Wrap Number"),
      at5("WRAP 0", 557, "Error in Wrap Number"),
      at5("WRAP -237", 557, "Error in Wrap Number"),
      at5("ALLPACK PKZIP", 558, "Invalid pack archiver for the allfile"),
      at5("ALLPACK", 558, "Invalid pack archiver for the allfile"),
      at5("NEWPACK ZIP2", 559, "Invalid pack archiver for the newfile"),
      at5("ADDALLFILE c:\\tpl\\gone.txt", 560,
          "File to be added to the AllFile doesn't exist! : C:\\TPL\\GONE.TXT"),
      at5("ADDNEWFILE C:\\TPL\\GONE.TXT", 561,
          "File to be added to the NewFile doesn't exist! : C:\\TPL\\GONE.TXT"),
      at5("EXCLAREA 3,5", 450, "Invalid Excl. Number"),
      at5("EXCLAREA 3  5", 450, "Invalid Excl. Number"),
      at5("EXCLAREA @Alpha Uploads", 450, "Invalid Excl. Number"),
      at5("EXCLAREA 1-", 450, "Invalid Excl. Number"),
      at5("EXCLAREA -1", 450, "Invalid Excl. Number"),
      at5("EXCLCDROM 1-x", 450, "Invalid Excl. Number"),
      at5("EXCLFREQ 2 x", 450, "Invalid Excl. Number"),
      at5("EXCLPKT a", 450, "Invalid Excl. Number"),
      at5("EXCLFILESIDXPB 1/2", 450, "Invalid Excl. Number"),
      at5("INCL 1 2 three", 451, "Invalid Incl. Number"),
      at5("INCLAREA x-2", 451, "Invalid Incl. Number"),
      at5("INCLFREQ 2;", 451, "Invalid Incl. Number"),
      at5("INCLPKT 1-x", 451, "Invalid Incl. Number"),
      at5("INCLCDROM 1,2", 451, "Invalid Incl. Number"),
      at5("INCLFILESIDXPB $", 451, "Invalid Incl. Number"),
      at5("EXCLGROUP 5,6", 452, "Invalid Excl. Group"),
      at5("EXCLGROUPLIST a", 452, "Invalid Excl. Group"),
      at5("EXCLGROUPFILESIDXPB 1  2", 452, "Invalid Excl. Group"),
      at5("EXCLGROUPFREQ 1-", 452, "Invalid Excl. Group"),
      at5("EXCLGROUPPKT x", 452, "Invalid Excl. Group"),
      at5("INCLGROUP 5,6", 453, "Invalid Incl. Group"),
      at5("INCLGROUPLIST a", 453, "Invalid Incl. Group"),
      at5("INCLGROUPFILESIDXPB -", 453, "Invalid Incl. Group"),
      at5("INCLGROUPFREQ 1 x", 453, "Invalid Incl. Group"),
      at5("INCLGROUPPKT 1.2", 453, "Invalid Incl. Group"),
      at5("NEWDAYS 99999999999", 552, "Error in NewDays number"),
      // Codes whose low 8 bits are 0 end with status 255; from 513 on the
      // status wraps round.
      {{"BBS REMOTEACCESS200", "BBSPATH C:\\RA1"}, 512, "Illegal FILES.RA version!",
       "2 : BBSPATH C:\\RA1"},
      {{"BBSPATH C:\\RA2", "BBS REMOTEACCESS250"}, 513, "Cannot Open C:\\RA2\\FILES.RDX (#2)",
       "2 : BBS REMOTEACCESS250"},
      {{}, 500, "No BBS system selected", "0 : "},
      {{std::string(300, ';'), "NEWDAYS x"}, 552, "Error in NewDays number", "2 : NEWDAYS x"},
  };
  for (const ErrorCase& c : cases) {
    // AtLine names the case well enough, as it holds the failing line itself.
    SCOPED_TRACE(c.AtLine);
    testing::RunResult run = bbs.Run(c.Lines);
    ExpectEnded(run, c.Code, c.Message, c.AtLine);
    // Nothing is written before the setup file has been read.
    EXPECT_TRUE(fs::is_empty(bbs.Path("out")));
  }
}

TEST(AcceptanceSetupErrors, ShowsTheLineAsReadCutTo255) {
  SmallBbs bbs;
  // 308 characters in total: 8 for "UNKNOWN " and 300 times q. The log must keep the first 255, so
  // 247 of the q characters remain. The line number is 3, as WithBbs puts the two BBS lines in
  // front.
  const std::string long_line = "UNKNOWN " + std::string(300, 'q');
  testing::RunResult run = bbs.Run(WithBbs({long_line}));
  ExpectEnded(run, 430, "Illegal command in ConfigFile !", "3 : " + long_line.substr(0, 255));
}

// ---------------------------------------------------------------------------
// Values: plain and text forms, cutting, numbers

TEST(AcceptanceSetupValues, KeepsPathValuesWholePastTheWindowButNotRemarksFarRight) {
  SmallBbs bbs;
  // Longer than the value window, so a value cut at the window would show up as fewer than 50
  // letters in the message.
  const std::string value(50, 'v');
  struct Case {
    std::string Line;
    std::string Shown;
  };
  // Each value names a file that does not exist, so the 530 message serves as a probe that prints
  // the value as it was understood. The first four cases differ just in the blanks and tabs before
  // the value and must give the same result. The four ten-letter words take 43 characters with
  // their blanks and come out as 40 letters. In the last case the path has 15 characters, so the
  // remark starts 45 characters into the value.
  const std::vector<Case> cases = {
      {"ALLHEAD " + value, std::string(50, 'V')},
      {"ALLHEAD   " + value, std::string(50, 'V')},
      {"ALLHEAD\t" + value, std::string(50, 'V')},
      {"ALLHEAD  \t" + value, std::string(50, 'V')},
      // Spaces inside the window are dropped; the word that runs on past it
      // is kept up to its blank.
      {"ALLHEAD abcdefghij abcdefghij abcdefghij abcdefghij",
       "ABCDEFGHIJABCDEFGHIJABCDEFGHIJABCDEFGHIJ"},
      // A remark after blanks beyond the window is still ignored.
      {"ALLHEAD C:\\TPL\\HEAD.ASC" + std::string(30, ' ') + "; the header", "C:\\TPL\\HEAD.ASC"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Line);
    testing::RunResult run = bbs.Run(WithBbs({c.Line}));
    EXPECT_EQ(StatusOf(530), run.Status);
    // The line break after the value matters: without it, a result with extra characters at the
    // end would also match.
    EXPECT_THAT(run.Output, HasSubstr("\nError : AllHead doesn't exists! : " + c.Shown + "\n"));
  }
  // A directory value is kept whole and gets its backslash.
  testing::RunResult run = bbs.Run(WithBbs({"TEMPPATH C:\\" + value}));
  // The message shows the upper-cased value while the line at the end keeps its small letters, so
  // the conversion must work on a copy and not on the line kept for the log.
  ExpectEnded(run, 464, "Temp Path doesn't exists! : C:\\" + std::string(50, 'V') + "\\",
              "3 : TEMPPATH C:\\" + value);
}

TEST(AcceptanceSetupValues, PlainFormFindsTheFileTextFormKeepsInnerSpaces) {
  SmallBbs bbs;
  // The setup line asks for "my head.asc" with a space. Dropping the space and ignoring letter
  // case must lead to this file. If the space were kept, the run would end with 530.
  bbs.Dir().Write("tpl/myhead.asc", "My header line\r\n");
  // Blanks at both ends and runs of blanks inside. The heading must lose the former and keep the
  // latter, giving "The  Test   BBS".
  const std::string bbs_name = "  The  Test   BBS  ";
  testing::RunResult run = bbs.Run({
      ";  comment",
      "   ; an indented comment",
      "",
      "\t",
      "bbs\tflsearch.ctl",
      "BbsPath c:\\bbs",
      "bbsname" + std::string(3, ' ') + bbs_name,
      "AllHead\tc:\\TPL\\my head.asc",
      "EXCL 1-3",
      "allfile c:\\out\\all",
  });
  ASSERT_EQ(0, run.Status) << run.Output;
  // "EXCL 1-3" removes the three areas, so the list consists of the heading, the head file and the
  // totals. That makes it short enough to compare the whole file and not just search in it.
  EXPECT_EQ(ListHeadingText("Allfiles", "The  Test   BBS") + "My header line\r\n" +
                testing::CrLf({"", "0 Files, 0.0 MegaBytes"}),
            bbs.Read("out/ALL.LST"));
}

// NEWDAYS decides which areas reach the newfiles list: ages 20, 5 and 100.
TEST(AcceptanceSetupValues, NumberSyntaxAndByteCuttingOfNewDays) {
  SmallBbs bbs;
  struct Case {
    std::vector<std::string> Lines;
    std::string NewAreas;
  };
  // An area counts as new when its age is at most NEWDAYS: 20 lets in the area aged 20 and 19 does
  // not. The pairs around that edge show how a number was read: $14 is 20 and $13 is 19, 276 - 256
  // = 20 and 275 - 256 = 19, and "1 9" becomes 19. $6e is 110 and -156 + 256 is 100, both enough
  // for the oldest area. In the last case the later line replaces the earlier one.
  const std::vector<Case> cases = {
      {{}, "1 2"},  // 30 days
      {{"NEWDAYS 10"}, "2"},
      {{"NEWDAYS 20"}, "1 2"},
      {{"NEWDAYS 19"}, "2"},
      {{"NEWDAYS +20"}, "1 2"},
      {{"NEWDAYS $14"}, "1 2"},
      {{"NEWDAYS $13"}, "2"},
      {{"NEWDAYS $6e"}, "1 2 3"},
      {{"NEWDAYS 276"}, "1 2"},  // low byte 20
      {{"NEWDAYS 275"}, "2"},    // low byte 19
      {{"NEWDAYS -156"}, "1 2 3"},  // low byte 100
      {{"NEWDAYS 1 9"}, "2"},       // the plain form drops the space
      {{"NEWDAYS 4"}, ""},
      {{"NEWDAYS 100", "NEWDAYS 10"}, "2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.Lines));
    std::vector<std::string> lines = WithBbs(c.Lines);
    lines.push_back("NEWFILE C:\\OUT\\NEW");
    testing::RunResult run = bbs.Run(lines);
    ASSERT_EQ(0, run.Status) << run.Output;
    // Which reports the areas whose names occur in the list, as numbers parted by blanks, so an
    // empty string means that no area was listed.
    EXPECT_EQ(c.NewAreas, Which(bbs.Read("out/NEW.LST"), NamesOf(kSmallBbsAreas)));
  }
}

TEST(AcceptanceSetupValues, NotationTakesTheFirstLetterOnly) {
  SmallBbs bbs;
  struct Case {
    std::vector<std::string> Lines;
    std::string Totals;
  };
  // The three files add up to 4096 bytes, which is 4.0 kilobytes and rounds to 0.0 megabytes. An
  // unknown letter or a missing value leaves the setting alone: after "NOTATION K" the totals stay
  // in kilobytes and do not fall back to megabytes.
  const std::vector<Case> cases = {
      {{}, "3 Files, 0.0 MegaBytes"},
      {{"NOTATION kilo"}, "3 Files, 4.0 kiloBytes"},
      {{"NOTATION b"}, "3 Files, 4096 Bytes"},
      {{"NOTATION Mega"}, "3 Files, 0.0 MegaBytes"},
      {{"NOTATION K", "NOTATION xyz"}, "3 Files, 4.0 kiloBytes"},
      {{"NOTATION K", "NOTATION"}, "3 Files, 4.0 kiloBytes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.Lines));
    std::vector<std::string> lines = WithBbs(c.Lines);
    lines.push_back("ALLFILE C:\\OUT\\ALL");
    testing::RunResult run = bbs.Run(lines);
    ASSERT_EQ(0, run.Status) << run.Output;
    EXPECT_THAT(bbs.Read("out/ALL.LST"), EndsWith("\r\n\r\n" + c.Totals + "\r\n"));
  }
}

// Settings derived after reading, seen in the entry line of ONE.ZIP (no
// newfiles list, so no new mark).
TEST(AcceptanceSetupValues, DerivedSettingsShowInTheEntryLines) {
  SmallBbs bbs;
  const std::string head = "ONE.ZIP         1536 ";
  const std::string desc = "Files of Alpha Uploads";
  struct Case {
    std::vector<std::string> Lines;
    std::string Entry;
  };
  const std::string counters = "BEGDWNLDCOUNTER [";
  // FILEDATE 267 acts as 11 (267 - 256) and LENGTHDWNLDCOUNTER $104 as 4 (260 - 256), hence
  // "[0000]", while the default length gives "[00]". The counter needs both its begin and its end
  // character: without ENDDWNLDCOUNTER, ADDDWNLDCOUNTER has no effect. STRIPDWNLDCOUNTER also
  // turns the added counter off.
  const std::vector<Case> cases = {
      {{}, head + "20-Apr-2024  " + desc},
      {{"FILEDATE 6"}, head + "20/Apr/2024  " + desc},
      {{"FILEDATE 267"}, head + "04/20/24  " + desc},
      {{"FILEDATE 3"}, head + "20-Apr-24  " + desc},
      {{counters, "ENDDWNLDCOUNTER ]", "ADDDWNLDCOUNTER"}, head + "20-Apr-2024  [00] " + desc},
      {{counters, "ENDDWNLDCOUNTER ]", "ADDDWNLDCOUNTER", "LENGTHDWNLDCOUNTER $104"},
       head + "20-Apr-2024  [0000] " + desc},
      {{counters, "ADDDWNLDCOUNTER"}, head + "20-Apr-2024  " + desc},
      {{counters, "ENDDWNLDCOUNTER ]", "ADDDWNLDCOUNTER", "STRIPDWNLDCOUNTER"},
       head + "20-Apr-2024  " + desc},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.Lines));
    std::vector<std::string> lines = WithBbs(c.Lines);
    lines.push_back("ALLFILE C:\\OUT\\ALL");
    testing::RunResult run = bbs.Run(lines);
    ASSERT_EQ(0, run.Status) << run.Output;
    // The line breaks on both sides make this a match of the entire entry line, so an unexpected
    // counter or mark would fail it.
    EXPECT_THAT(bbs.Read("out/ALL.LST"), HasSubstr("\r\n" + c.Entry + "\r\n"));
  }
  // WRAP keeps its low byte, and 20 to 33 mean 79.
  auto list_with = [&](const std::string& line) {
    // EXPECT and not ASSERT is used in this helper because a GoogleTest ASSERT macro returns
    // without a value, which does not compile in a function that returns a string.
    testing::RunResult run = bbs.Run(WithBbs({line, "ALLFILE C:\\OUT\\ALL"}));
    EXPECT_EQ(0, run.Status) << run.Output;
    return bbs.Read("out/ALL.LST");
  };
  // The baseline run has a remark where the others have their WRAP line, so the setup files are
  // otherwise the same.
  const std::string plain = list_with("; no wrap");
  EXPECT_EQ(plain, list_with("WRAP 25"));
  EXPECT_EQ(plain, list_with("WRAP 33"));
  const std::string narrow = list_with("WRAP 44");
  // Guards the comparisons around it: if WRAP had no effect at all, the lists would be equal for
  // each value and the other checks would pass without proving anything.
  EXPECT_NE(plain, narrow);
  EXPECT_EQ(narrow, list_with("WRAP 300"));
  // The entry prefix takes 34 columns and the description 22, so the line needs 56. At a width of
  // 44 the description has to be broken and can no longer be found in one piece.
  EXPECT_THAT(narrow, Not(HasSubstr(desc)));
}

// LONGDESC lines add to one set of marker characters.
TEST(AcceptanceSetupValues, LongDescLinesAddUp) {
  SmallBbs bbs;
  // Replaces the description list of the first area. The two lines after the entry start with
  // different marker characters, so each case shows which of the two is in the marker set.
  bbs.Dir().Write("A1/FILES.BBS", "ONE.ZIP      desc\r\n +more\r\n |again\r\n");
  const std::string entry = "ONE.ZIP         1536 20-Apr-2024  desc";
  // The column where the description starts: 16 for the name, 4 for the size, a blank, 11 for the
  // date and 2 blanks make 34. A recognised marker is dropped and the rest of its line is moved to
  // this column.
  const std::string indent(34, ' ');
  struct Case {
    std::vector<std::string> Lines;
    std::string Part;
  };
  // A line whose marker is not in the set is copied as it stands, with its blank and marker.
  // Markers can come from separate lines or from one line with a blank between them, and a
  // LONGDESC without a value does not clear the set. With FILEDATE 267 the date has 8 characters
  // and not 11, so the indent shrinks by 3, from 34 to 31.
  const std::vector<Case> cases = {
      {{}, testing::CrLf({entry, " +more", " |again"})},
      {{"LONGDESC +"}, testing::CrLf({entry, indent + "more", " |again"})},
      {{"LONGDESC +", "LONGDESC |"}, testing::CrLf({entry, indent + "more", indent + "again"})},
      {{"LONGDESC + |"}, testing::CrLf({entry, indent + "more", indent + "again"})},
      {{"LONGDESC |", "LONGDESC"}, testing::CrLf({entry, " +more", indent + "again"})},
      // FILEDATE 267 keeps 11: a 31-character prefix.
      {{"LONGDESC +", "FILEDATE 267"},
       testing::CrLf({"ONE.ZIP         1536 04/20/24  desc", std::string(31, ' ') + "more"})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.Lines));
    std::vector<std::string> lines = WithBbs(c.Lines);
    lines.push_back("ALLFILE C:\\OUT\\ALL");
    testing::RunResult run = bbs.Run(lines);
    ASSERT_EQ(0, run.Status) << run.Output;
    EXPECT_THAT(bbs.Read("out/ALL.LST"), HasSubstr("\r\n" + c.Part));
  }
}

// Lines that must be accepted: values in range after byte cutting, numbers
// that are not checked, switches with or without a value, the list limit.
TEST(AcceptanceSetupValues, AcceptsEveryValidValue) {
  SmallBbs bbs;
  bbs.Dir().Write("tpl/ADD.TXT", "extra\r\n");
  // Each inner list is one run. 320 and $40 both stand for 64, the highest accepted message size,
  // and WRAP 300 for 44. The ADDALLFILE case names an existing file five times and then a missing
  // one: the sixth line is accepted because the list is full by then and its file is no longer
  // looked up. ADDNEWFILE with an unset variable and EXCLAREA with 0, 70000 or a backward range
  // must pass without an error as well.
  const std::vector<std::vector<std::string>> cases = {
      {"WRAP 20"}, {"WRAP 25"}, {"WRAP 300"}, {"WRAP 255"}, {"wrap $4F"},
      {"MAXMESSAGESIZE 64"}, {"MAXMESSAGESIZE 320"}, {"MAXMESSAGESIZE $40"}, {"MAXMESSAGESIZE 0"},
      {"FILEDATE 11"}, {"FILEDATE 267"}, {"FILEDATE 0"}, {"FILENAMECASE 2"},
      {"DEFAULTNEWDAYS -1"},
      {"TYPEOFAREAHEADER junk"}, {"LENGTHDWNLDCOUNTER x"}, {"TOPFILES many"},
      {"TOADDR 2:280/100"}, {"FROMADDR 2:280/100.7"}, {"TOADDR a:b/c.d"}, {"FROMADDR :/"},
      {"ALLPACK arj"}, {"ALLPACK ZIP"}, {"NEWPACK lha"}, {"NEWPACK ARC"}, {"NEWPACK ZOO"},
      {"ALLPACK UC2"}, {"NEWPACK rar"},
      {"KILLALL"}, {"KILLNEW please"}, {"NOTOTALS", "NOAREATOTALS yes"}, {"USEGROUPS"},
      {"INCLGROUPMAXFILES 1-3"}, {"EXCLGROUPMAXFILES 2"},
      {"LONGDESC +|", "BOXCHAR"}, {"BEGDWNLDCOUNTER [", "ENDDWNLDCOUNTER ]", "ADDDWNLDCOUNTER"},
      {"ADDALLFILE c:\\tpl\\add.txt", "ADDALLFILE C:\\TPL\\ADD.TXT", "ADDALLFILE C:\\TPL\\ADD.TXT",
       "ADDALLFILE C:\\TPL\\ADD.TXT", "ADDALLFILE C:\\TPL\\ADD.TXT", "ADDALLFILE C:\\TPL\\GONE.TXT"},
      {"ADDNEWFILE $[NO_SUCH_TARVEL_VAR]", "ADDNEWFILE C:\\TPL\\ADD.TXT"},
      {"AREATAG NEWFILES", "MISSING <gone>", "SUBJECT New files", "ORIGIN  My BBS", "TONAME All",
       "FROMNAME Sysop"},
      {"FILESBBSPATH C:\\OUT", "PKTPATH c:\\out\\", "TEMPPATH $[TVL_OUT]"},
      {"EXCLAREA 1", "INCLAREA $1"}, {"EXCLAREA 0", "EXCLAREA 70000", "EXCLAREA 3-1"},
  };
  for (const auto& lines : cases) {
    SCOPED_TRACE(::testing::PrintToString(lines));
    // TVL_OUT feeds the TEMPPATH line, which would fail with 464 if the reference were not
    // expanded to an existing directory.
    testing::RunResult run = bbs.Run(WithBbs(lines), {}, {{"TVL_OUT", "C:\\OUT"}});
    EXPECT_EQ(0, run.Status) << run.Output;
    // A status of 0 alone would not show a message that was printed without ending the run.
    EXPECT_THAT(run.Output, Not(HasSubstr("Error")));
  }
}

// ---------------------------------------------------------------------------
// Selection lists, seen through the allfiles list, the FREQ list and the log

struct SelectionCase {
  // Kept apart from After because opening the area source resets the selection lists, so the same
  // line can have an effect in one place and none in the other.
  std::vector<std::string> Before;  // lines before the BBS lines
  std::vector<std::string> After;   // lines after them
  std::string Listed;               // areas in the allfiles list
  std::string Freq;                 // areas in the FREQ list
  // Area numbers parted by blanks, in rising order, in the form that CheckSelection builds from
  // the log. The default suits cases in which no area is skipped.
  std::string Skipped = "";         // areas shown as "-- Skip --"
};

void CheckSelection(const SmallBbs& bbs, const std::vector<SmallBbsArea>& areas,
                    const std::vector<std::string>& bbs_lines, const SelectionCase& c) {
  // The setup file is put together in the order Before, BBS lines, After, output lines. Both
  // outputs are requested in each run, so a case can show that a line changes one of them and
  // leaves the other as it was.
  std::vector<std::string> lines = c.Before;
  lines.insert(lines.end(), bbs_lines.begin(), bbs_lines.end());
  lines.insert(lines.end(), c.After.begin(), c.After.end());
  lines.push_back("ALLFILE C:\\OUT\\ALL");
  lines.push_back("FREQFILE C:\\OUT\\FREQ.TXT");
  SCOPED_TRACE(::testing::PrintToString(lines));
  testing::RunResult run = bbs.Run(lines);
  // A failed ASSERT leaves this function but not the test that called it, so the loops in the
  // callers go on with their next case.
  ASSERT_EQ(0, run.Status) << run.Output;
  EXPECT_EQ(c.Listed, Which(bbs.Read("out/ALL.LST"), NamesOf(areas)));
  EXPECT_EQ(c.Freq, Which(bbs.Read("out/FREQ.TXT"), FreqLinesOf(areas)));
  std::string skipped;
  // Areas are numbered from 1 in the log and in the setup file, while the vector starts at 0,
  // hence areas[i - 1] below.
  for (size_t i = 1; i <= areas.size(); ++i) {
    std::string line = LogLineOf(run.Output, int(i));
    EXPECT_THAT(line, StartsWith("Processing : "));
    if (line.find("-- Skip --") == std::string::npos) continue;
    const std::string& name = areas[i - 1].Name;
    // The name is padded to 40 columns before the mark. Area names must not be longer than that,
    // as 40 - name.size() is unsigned and would wrap to a huge count.
    EXPECT_THAT(line, EndsWith(" - " + name + std::string(40 - name.size(), ' ') + "-- Skip --"));
    if (!skipped.empty()) skipped += ' ';
    skipped += std::to_string(i);
  }
  EXPECT_EQ(c.Skipped, skipped);
}

TEST(AcceptanceSelection, AreaListsPickTheAreasOfEachOutput) {
  SmallBbs bbs;
  // EXCL and INCL work on each output, the longer keywords on one. An area is marked as skipped
  // when the list, packet and FILES.IDX selections all leave it out. FREQ does not count here:
  // with "EXCL 1-3" and "INCLFREQ 1-3" the three areas are skipped and still appear in the FREQ
  // list. Lines act in the order given, so INCLAREA before EXCLAREA is undone. In the case with
  // BBS but no BBSPATH before EXCLAREA, the source opens later and wipes the exclusion.
  const std::vector<SelectionCase> cases = {
      {{}, {}, "1 2 3", "1 2 3"},
      {{}, {"EXCL 1-200", "INCL 2"}, "2", "2", "1 3"},
      {{}, {"EXCLAREA 1 3"}, "2", "1 2 3"},
      {{}, {"EXCLAREA 3 1-2"}, "", "1 2 3"},
      {{}, {"EXCLAREA 3-1"}, "1 2 3", "1 2 3"},
      {{}, {"EXCLAREA 0", "EXCLAREA 2001", "EXCLAREA 70000"}, "1 2 3", "1 2 3"},
      {{}, {"EXCLAREA 1--2"}, "1 2 3", "1 2 3"},
      {{}, {"EXCLAREA $2"}, "1 3", "1 2 3"},
      {{}, {"EXCLAREA +2"}, "1 3", "1 2 3"},
      {{}, {"EXCLAREA $1-$2"}, "3", "1 2 3"},
      {{}, {"EXCLAREA    2   "}, "1 3", "1 2 3"},
      // Only 39 characters of value: the trailing 3 is cut off.
      {{}, {"EXCLAREA 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 3"}, "2 3", "1 2 3"},
      {{}, {"EXCLFREQ 2"}, "1 2 3", "1 3"},
      {{}, {"EXCLAREA 2", "EXCLPKT 2", "EXCLFILESIDXPB 2"}, "1 3", "1 2 3", "2"},
      {{}, {"EXCLAREA 2", "EXCLPKT 2"}, "1 3", "1 2 3"},
      {{}, {"EXCL 2"}, "1 3", "1 3", "2"},
      {{}, {"EXCL 1-3", "INCLFREQ 1-3"}, "", "1 2 3", "1 2 3"},
      {{}, {"EXCLAREA 1-3", "INCLAREA 2"}, "2", "1 2 3"},
      {{}, {"INCLAREA 2", "EXCLAREA 1-3"}, "", "1 2 3"},
      {{}, {"EXCLCDROM 1-3", "INCLCDROM 0"}, "1 2 3", "1 2 3"},
      {{"EXCLAREA 2", "EXCL 3"}, {}, "1 2 3", "1 2 3"},
      {{"BBS FLSEARCH.CTL", "EXCLAREA 2"}, {}, "1 2 3", "1 2 3"},
  };
  for (const SelectionCase& c : cases) {
    CheckSelection(bbs, kSmallBbsAreas, {"BBS FLSEARCH.CTL", "BBSPATH C:\\BBS"}, c);
  }
  // The other order of the two BBS lines opens the same source.
  CheckSelection(bbs, kSmallBbsAreas, {"BBSPATH C:\\BBS", "BBS FLSEARCH.CTL"},
                 {{}, {"EXCLAREA 2"}, "1 3", "1 2 3"});
}

// Once the area source is open, a later BBS or BBSPATH line may be refused
// or ignored, but the areas must still come from the source that was opened.
TEST(AcceptanceSelection, ALaterSourceLineCannotSwitchTheSource) {
  SmallBbs bbs;
  // A file of one whole record, so that a switch to this source would not fail merely because the
  // file is missing.
  bbs.Dir().Write("pb/FILECFG.PRO", std::string(266, '\0'));
  for (const std::string& line : {std::string("BBS PROBOARD200"), std::string("BBSPATH C:\\PB")}) {
    SCOPED_TRACE(line);
    testing::RunResult run = bbs.Run(WithBbs({line, "ALLFILE C:\\OUT\\ALL"}));
    // Both outcomes are accepted: the line is ignored and the three original areas are listed, or
    // the run ends and names the line. What must not happen is a successful run with areas from
    // the other source.
    if (run.Status == 0) {
      EXPECT_EQ("1 2 3", Which(bbs.Read("out/ALL.LST"), NamesOf(kSmallBbsAreas)));
    } else {
      EXPECT_THAT(run.Output, HasSubstr("\nAt Line #3 : " + line + "\n"));
      EXPECT_TRUE(fs::is_empty(bbs.Path("out")));
    }
  }
}

// A ProBoard 2.00 FILECFG.PRO of four areas, 266-byte records.
std::string FileCfgRecord(const std::string& name, const std::string& dir, int access,
                          std::vector<int> groups, bool all_groups) {
  // Starts from a zeroed record and overwrites fields in place. Each replace removes as many
  // characters as it inserts, so the length stays 266 and the following records keep their
  // position. The zeros left behind each text end it.
  std::string r(266, '\0');
  r.replace(0, name.size(), name);
  const std::string list = "C:\\" + dir + "\\FILES.BBS";
  r.replace(80, list.size(), list);
  const std::string path = "C:\\" + dir + "\\";
  r.replace(160, path.size(), path);
  // The access level is stored with its low byte first, so 10 becomes the bytes 10 and 0.
  r[240] = char(access & 0xFF);
  r[241] = char(access >> 8);
  // There is room for four groups, at 253 to 256. A fifth would land on 257, which the next line
  // then overwrites with the flag for all groups.
  for (size_t i = 0; i < groups.size(); ++i) r[253 + i] = char(groups[i]);
  r[257] = all_groups ? 1 : 0;
  return r;
}

// Areas: 1 in group 5; 2 in groups 5 and 7; 3 in every group; 4 in none.
TEST(AcceptanceSelection, GroupListsWithProBoard) {
  SmallBbs bbs;
  // A copy, because the fourth area is added for this test alone and kSmallBbsAreas is shared with
  // the others.
  std::vector<SmallBbsArea> areas = kSmallBbsAreas;
  areas.push_back({"A4", "Delta Docs", "FOUR.ZIP", 100, 1});
  bbs.MakeArea(areas[3]);
  // The position of a record in the file gives the area its number. Area 2 has zeros around its
  // groups, {0, 7, 5, 0}, so an empty slot must neither end the search nor count as a group.
  bbs.Dir().Write("bbs/FILECFG.PRO", FileCfgRecord(areas[0].Name, "A1", 10, {5}, false) +
                                         FileCfgRecord(areas[1].Name, "A2", 10, {0, 7, 5, 0}, false) +
                                         FileCfgRecord(areas[2].Name, "A3", 10, {}, true) +
                                         FileCfgRecord(areas[3].Name, "A4", 10, {}, false));
  // Groups matter just after USEGROUPS; then area 4, which is in no group, is skipped. An area
  // stays as long as one of its groups is still selected: excluding 5 drops area 1 but keeps area
  // 2 through 7, and area 3 survives even "1-1040" followed by "INCLGROUPLIST 7". Area and group
  // selections must both agree, so INCLAREA 1-4 does not bring area 1 back. USEGROUPS itself
  // survives the opening of the source, unlike the group lists.
  const std::vector<SelectionCase> cases = {
      {{}, {}, "1 2 3 4", "1 2 3 4"},
      {{}, {"EXCLGROUPLIST 5"}, "1 2 3 4", "1 2 3 4"},
      {{}, {"USEGROUPS"}, "1 2 3", "1 2 3", "4"},
      {{}, {"USEGROUPS", "EXCLGROUPLIST 5"}, "2 3", "1 2 3", "4"},
      {{"USEGROUPS"}, {"EXCLGROUPLIST 5 7"}, "3", "1 2 3", "4"},
      {{}, {"USEGROUPS", "EXCLGROUPFREQ 7"}, "1 2 3", "1 2 3", "4"},
      {{}, {"USEGROUPS", "EXCLGROUPFREQ 5"}, "1 2 3", "2 3", "4"},
      {{}, {"USEGROUPS", "EXCLGROUP 5"}, "2 3", "2 3", "1 4"},
      {{}, {"USEGROUPS", "EXCLGROUP 5", "INCLGROUPFREQ 5"}, "2 3", "1 2 3", "1 4"},
      {{}, {"USEGROUPS", "EXCLGROUPLIST 1-1040", "INCLGROUPLIST 7"}, "2 3", "1 2 3", "4"},
      {{}, {"USEGROUPS", "EXCLGROUPLIST $5", "INCLAREA 1-4"}, "2 3", "1 2 3", "4"},
      {{}, {"USEGROUPS", "INCLGROUPLIST 1-1040", "EXCLAREA 2"}, "1 3", "1 2 3", "4"},
      // Group lines before the area source is open are wiped when it opens.
      {{"USEGROUPS", "EXCLGROUPLIST 5 7"}, {}, "1 2 3", "1 2 3", "4"},
  };
  for (const SelectionCase& c : cases) {
    CheckSelection(bbs, areas, {"BBS PROBOARD200", "BBSPATH C:\\BBS"}, c);
  }
  // ProBoard 1.30 has no groups.
  CheckSelection(bbs, areas, {"BBS PROBOARD130", "BBSPATH C:\\BBS"},
                 {{}, {"USEGROUPS", "EXCLGROUPLIST 5"}, "1 2 3 4", "1 2 3 4"});
}

// FILES.IDX is written for ProBoard only; FILEBASEPATH outside RemoteAccess
// 2.x leaves the areas to the FILES.BBS lister.
TEST(AcceptanceSelection, ProBoardOnlyOutputsAndFileBaseMode) {
  SmallBbs bbs;
  bbs.Dir().Write("bbs/FILECFG.PRO", FileCfgRecord(kSmallBbsAreas[0].Name, "A1", 10, {5}, false));
  // The directory stays empty but has to exist, or FILEBASEPATH would end the run with 461.
  bbs.Dir().MakeDir("fdb");
  struct Case {
    std::string Bbs;
    bool Index;
  };
  for (const Case& c : std::vector<Case>{{"PROBOARD200", true}, {"PROBOARD130", true},
                                         {"FLSEARCH.CTL", false}}) {
    SCOPED_TRACE(c.Bbs);
    // The runs share one output directory. Without emptying it, the FILES.IDX from a ProBoard run
    // would still be there when the FLSEARCH.CTL case checks that none is written.
    fs::remove_all(bbs.Path("out"));
    bbs.Dir().MakeDir("out");
    testing::RunResult run = bbs.Run({"BBS " + c.Bbs, "BBSPATH C:\\BBS", "FILEBASEPATH C:\\FDB",
                                      "FILESIDX C:\\OUT\\FILES.IDX", "ALLFILE C:\\OUT\\ALL"});
    ASSERT_EQ(0, run.Status) << run.Output;
    EXPECT_EQ(c.Index, bbs.Exists("out/FILES.IDX"));
    EXPECT_THAT(LogLineOf(run.Output, 1), HasSubstr("(100%"));
    // The description comes from the area's FILES.BBS, so finding it shows that FILEBASEPATH did
    // not change where the list is taken from.
    EXPECT_THAT(bbs.Read("out/ALL.LST"), HasSubstr("Files of Alpha Uploads"));
  }
}

// Puts the length in one byte before the text, so the result is one longer than the text and the
// text may have at most 255 characters. "Alpha Uploads" has 13 characters and gives 14 bytes.
std::string LengthPrefixed(const std::string& text) { return char(text.size()) + text; }

// FILEBASEPATH turns file-database mode on only for RemoteAccess 2.x; for
// RemoteAccess 1.11 the directory serves as the alternate FILES.BBS place.
TEST(AcceptanceSelection, FileBasePathOutsideTheFileDatabase) {
  SmallBbs bbs;
  // One zeroed record for each of the two layouts. The name and the path stand at 0 and 32 in the
  // first and at 4 and 46 in the second. The counts 14 and 7 passed to replace equal the lengths
  // of the prefixed texts; a different count would change the record size and move the fields
  // after it.
  std::string ra111(126, '\0'), ra200(168, '\0');
  ra111.replace(0, 14, LengthPrefixed("Alpha Uploads"));
  ra111.replace(32, 7, LengthPrefixed("C:\\A1\\"));
  ra200.replace(4, 14, LengthPrefixed("Alpha Uploads"));
  ra200.replace(46, 7, LengthPrefixed("C:\\A1\\"));
  bbs.Dir().Write("ra111/FILES.RA", ra111);
  bbs.Dir().Write("ra200/FILES.RA", ra200);
  // Area 1 finds its alternate list under the name FILES.1. Its text differs from the one in the
  // area's own FILES.BBS, so the description in the output tells which of the two was read.
  bbs.Dir().Write("fdb/FILES.1", "ONE.ZIP      From the alternate list\r\n");
  struct Case {
    std::vector<std::string> Lines;
    std::string Status;  // end of the log line of area 1
    std::string Description;
  };
  // With RemoteAccess 1.11, FILEBASEPATH gives the same result as FILESBBSPATH. With 2.00 the
  // directory is searched for a file database, and as it holds just FILES.1 the area has no list.
  // A later FILESBBSPATH to the same directory does not change that, although the alternate list
  // is there.
  const std::vector<Case> cases = {
      {{"BBS REMOTEACCESS111", "BBSPATH C:\\RA111"}, "(100%)", "Files of Alpha Uploads"},
      {{"BBS REMOTEACCESS111", "BBSPATH C:\\RA111", "FILEBASEPATH C:\\FDB"}, "(100%)",
       "From the alternate list"},
      {{"BBS REMOTEACCESS111", "BBSPATH C:\\RA111", "FILESBBSPATH C:\\FDB"}, "(100%)",
       "From the alternate list"},
      {{"BBS REMOTEACCESS200", "BBSPATH C:\\RA200", "FILEBASEPATH C:\\FDB"}, "-- No List --", ""},
      // File-database mode stays on once FILEBASEPATH has been seen.
      {{"BBS REMOTEACCESS200", "BBSPATH C:\\RA200", "FILEBASEPATH C:\\FDB",
        "FILESBBSPATH C:\\FDB"},
       "-- No List --", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.Lines));
    std::vector<std::string> lines = c.Lines;
    lines.push_back("ALLFILE C:\\OUT\\ALL");
    testing::RunResult run = bbs.Run(lines);
    ASSERT_EQ(0, run.Status) << run.Output;
    EXPECT_THAT(LogLineOf(run.Output, 1), EndsWith(c.Status));
    // An empty Description marks the cases without a list, where the log line is the whole check.
    if (!c.Description.empty()) {
      EXPECT_THAT(bbs.Read("out/ALL.LST"), HasSubstr("20-Apr-2024  " + c.Description + "\r\n"));
    }
  }
}

}  // namespace small_bbs

}  // namespace
}  // namespace tarvel
