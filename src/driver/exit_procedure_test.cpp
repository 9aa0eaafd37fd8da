// exit_procedure_test.cpp -- Tests of the exit messages and the process status of exit codes.
#include "driver/exit_procedure.h"

#include <gtest/gtest.h>

#include "test_support.h"

#include <string>

#include "console/screen.h"
#include "platform/host.h"
#include "util/config_record.h"
#include "util/run_state.h"

namespace tarvel {
namespace {

// These tests pin down, text for text, what the exit procedure shows for an exit code and which
// process status it returns. The message is built from the globals Exit, Config and Run, so the
// tests that read messages start from this reset and then set only the fields their codes use. The
// status test needs no state, and the last test sends the message through the captured console as
// well.
void ResetExitState() {
  Config = ConfigRecord{};
  Exit = ExitState{};
  tarvel::Run = RunState{};
}

/// The drive hint line, when an earlier step in this process met an unmapped drive.
std::string HintLine() {
  std::string hint = UnmappedDriveHint();
  // The newline comes only with a hint, since an empty hint must not put a blank line into the
  // expected text.
  return hint.empty() ? "" : hint + "\n";
}

TEST(ProcessStatusOf, KeepsLowBitsAndNeverLooksLikeSuccess) {
  struct Case {
    int Code, Status;
  };
  // 400 is 256 + 144 and so gives 144, while 256, 512 and 768 have low 8 bits of 0 and give 255.
  const Case cases[] = {{0, 0},     {1, 1},     {103, 103}, {216, 216}, {254, 254},
                        {255, 255}, {256, 255}, {400, 144}, {420, 164}, {430, 174},
                        {512, 255}, {600, 88},  {768, 255}, {1000, 232}};
  for (const Case& c : cases) EXPECT_EQ(c.Status, ProcessStatusOf(c.Code)) << c.Code;
}

TEST(ExitMessageText, RunTimeErrors) {
  ResetExitState();
  EXPECT_EQ("", ExitMessageText(0));
  EXPECT_EQ("\nRunTime Error detected! #103 at 00000000\nInfo : File not open\n"
            "Please contact author !!\n" + HintLine() + "Exit code 103\n",
            ExitMessageText(103));
  // The address is shown as eight hex digits, 00001A2B, and the system error is added to the exit
  // code line as (#112).
  Exit.ErrorAddress = 0x1A2B;
  Exit.LastOsError = 112;
  EXPECT_EQ("\nRunTime Error detected! #101 at 00001A2B\nInfo : Disk write error\n"
            "Please contact author !!\n" + HintLine() + "Exit code 101 (#112)\n",
            ExitMessageText(101));
  // Clears the address and the system error again, so code 254 shows 00000000 and no number in
  // brackets.
  Exit = ExitState{};
  EXPECT_EQ("\nRunTime Error detected! #254 at 00000000\nInfo : Unknow Run-Time error!\n"
            "Please contact author !!\n" + HintLine() + "Exit code 254\n",
            ExitMessageText(254));
  EXPECT_NE(std::string::npos, ExitMessageText(216).find("Info : General Protection fault\n"));
  EXPECT_NE(std::string::npos, ExitMessageText(203).find("Info : Heap overflow error\n"));
}

TEST(ExitMessageText, ProgramErrors) {
  ResetExitState();
  // The qualified name is needed in a test body, where plain Run would find the member function of
  // the GoogleTest base class.
  tarvel::Run.ConfigFileName = "/srv/bbs/TARVEL.CTL";
  Config.ALLFILE = "C:\\BBS\\ALLFILES.LST";
  Config.FREQFILE = "C:\\BBS\\FREQ.TXT";
  Config.BBSPATH = "C:\\PB\\";
  Exit.MessageName = "C:\\BBS\\EXTRA.TXT";
  Exit.MemoryShortfall = 1234;
  // Set for all the cases, but it shows only in messages that carry it, such as 420 and 600, and
  // here never on the exit code line.
  Exit.LastOsError = 3;
  struct Case {
    int Code;
    const char* Message;
  };
  // Codes 549 and 1000 have no text of their own and still get the "Error : " line. Code 501
  // builds its file name from BBSPATH, and 560, 615 and 616 share MessageName.
  const Case cases[] = {
      {420, "Cannot find /srv/bbs/TARVEL.CTL ! (#3)"},
      {430, "Illegal command in ConfigFile !"},
      {402, "Not enough memory! (1234 Bytes needed!)"},
      {460, "BBS Path doesn't exists! : C:\\PB\\"},
      {501, "Cannot Open C:\\PB\\FILECFG.PRO (#3)"},
      {549, ""},
      {550, "Error in ToAddr nodenumber!"},
      {551, "Error in ToAddr nodenumber!"},
      {560, "File to be added to the AllFile doesn't exist! : C:\\BBS\\EXTRA.TXT"},
      {600, "Can't create Allfile : C:\\BBS\\ALLFILES.LST (#3)"},
      {613, "Error while creating C:\\BBS\\FREQ.TXT (#3)"},
      {615, "Error while creating C:\\BBS\\EXTRA.TXT (#3)"},
      {616, "Can't open AllTail : C:\\BBS\\EXTRA.TXT"},
      {1000, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ("\nError : " + std::string(c.Message) + "\n" + HintLine() + "Exit code " +
                  std::to_string(c.Code) + "\n",
              ExitMessageText(c.Code))
        << c.Code;
  }
}

TEST(ExitMessageText, WhileReadingTheConfigurationNamesTheLine) {
  ResetExitState();
  Exit.ReadingConfiguration = true;
  Exit.ConfigLineNumber = 17;
  Exit.ConfigLine = "FOOBAR\tC:\\X";
  // The line is shown as it was read, its TAB included.
  EXPECT_EQ("\nError : Illegal command in ConfigFile !\nAt Line #17 : FOOBAR\tC:\\X\n" +
                HintLine() + "Exit code 430\n",
            ExitMessageText(430));
  // A run-time error shows no configuration line.
  EXPECT_EQ(std::string::npos, ExitMessageText(100).find("At Line"));
}

TEST(RunExitProcedure, WritesTheMessageInColourAndReturnsTheStatus) {
  ResetExitState();
  RunOutputs outputs;
  std::string out;
  SetupConsoleMode(ConsoleMode{}, &out);
  // Declared after the string that receives the output, so it is destroyed first, while that
  // string still exists.
  tarvel::testing::ConsoleCaptureReset capture_reset_108;
  EXPECT_EQ(0, RunExitProcedure(0, outputs));
  EXPECT_EQ("", out);

  Exit.ReadingConfiguration = true;
  Exit.ConfigLineNumber = 2;
  // The escape byte must reach the log as '?', so that a configuration line cannot send control
  // sequences to the terminal.
  Exit.ConfigLine = "BAD \x1b[2J";
  LogText("Reading setup file (TARVEL.CTL) ...");
  RememberLogPosition();
  LogNewLine();
  LogNewLine();
  // 430 - 256 = 174. The two line ends logged above and the one that opens the message make the
  // three in the expected text.
  EXPECT_EQ(174, RunExitProcedure(430, outputs));
  EXPECT_EQ("Reading setup file (TARVEL.CTL) ...\n\n\nError : Illegal command in ConfigFile !\n"
            "At Line #2 : BAD ?[2J\n" + HintLine() + "Exit code 430\n",
            out);
}

}  // namespace
}  // namespace tarvel
