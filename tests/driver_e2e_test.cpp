// driver_e2e_test.cpp -- The real program: command line, exit codes and the plain log of a run.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "bbs_tree.h"
#include "test_support.h"

namespace tarvel::testing {
namespace {

// Starts the real program as a process of its own in a scratch tree and judges it by what it
// leaves behind: the exit status, the log and the list files. Tests up to the small_bbs namespace
// write their configuration and area list by hand, map C: through TARVEL_DRIVE_C where they need a
// drive, and compare the status with the low byte of the exit code. The tests inside the namespace
// add lines to the ready-made tree of SmallBbs and hand the full code to ExpectEnded. Lists grow
// under working names such as ALLFILES.A$$ and appear as ALLFILES.LST once a run succeeds, so the
// failure tests look for leftovers under the working names and for old lists left unchanged.
const char* const kUsage =
    "TARVEL.EXE <ConfigFile>\n"
    "\n"
    "<ConfigFile> - The ConfigFile should be used, when not given\n"
    "               TARVEL.CTL will be taken as default.\n"
    "\n";

// The pinned clock makes the results repeatable: HELLO.ZIP of the small BBS is dated 2024-05-18,
// two days before this moment, and is therefore the "1 new file" of the expected summary. Moving
// either date can change that count.
const std::map<std::string, std::string> kPlainEnv = {{"LANG", "C"}, {"LC_ALL", ""},
                                                     {"TARVEL_NOW", "2024-05-20 12:00:00"}};

bool Contains(const std::string& haystack, std::string_view needle) {
  return haystack.find(needle) != std::string::npos;
}

TEST(TarvelCommandLine, UsageParameterShowsUsageAndEndsWithZero) {
  ScratchDir dir;
  // BOGUS is no keyword, so a run that read this file would end with an error. The case {"MY.CTL",
  // "/?"} thereby shows that a usage parameter wins even after a configuration name, before the
  // file is read.
  dir.Write("MY.CTL", "BOGUS\r\n");
  const std::vector<std::vector<std::string>> cases = {
      {"/?"}, {"?"}, {"-?"}, {"MY.CTL", "/?"}, {"-50LINES", "-?"}};
  for (const auto& args : cases) {
    RunResult run = RunTarvelBinary(dir.Path(), args, kPlainEnv);
    EXPECT_EQ(0, run.Status) << args.back();
    EXPECT_EQ(kUsage, run.Output) << args.back();
  }
}

TEST(TarvelCommandLine, MissingConfigurationEndsWith420) {
  ScratchDir dir;
  RunResult run = RunTarvelBinary(dir.Path(), {}, kPlainEnv);
  // A process hands only the low eight bits of its exit code to its parent, so 420 arrives as 420
  // - 256 = 164. The full number can be checked only in the log, which the last expectation here
  // does.
  EXPECT_EQ(420 & 0xFF, run.Status);
  std::string name = (dir.Path() / "TARVEL.CTL").string();
  EXPECT_TRUE(Contains(run.Output, "\nError : Cannot find " + name + " ! (#2)\n")) << run.Output;
  EXPECT_TRUE(run.Output.ends_with("Exit code 420\n")) << run.Output;
}

TEST(TarvelCommandLine, FirstNameThatIsNoOptionIsTheConfiguration) {
  ScratchDir dir;
  // Each file holds one unknown keyword, so the message names the file read.
  for (const char* name : {"MY.CTL", "OTHER.CTL", "TARVEL.CTL"}) {
    dir.Write(name, std::string("FROM_") + name + "\r\n");
  }
  struct Case {
    std::vector<std::string> Args;
    std::string Read;
  };
  // Options before or between the names are passed over, and with no name left TARVEL.CTL is the
  // default. The last case gives the file with its directory, yet the log is expected to show the
  // bare file name.
  const Case cases[] = {
      {{"-MONO", "MY.CTL", "OTHER.CTL"}, "MY.CTL"},
      {{"/h"}, "TARVEL.CTL"},
      {{"-x", "-25LINES"}, "TARVEL.CTL"},
      {{}, "TARVEL.CTL"},
      {{dir / "MY.CTL", "OTHER.CTL"}, "MY.CTL"},
  };
  for (const Case& c : cases) {
    RunResult run = RunTarvelBinary(dir.Path(), c.Args, kPlainEnv);
    // Status 174 (430 - 256) is the wanted result here: each configuration fails on its first
    // line, and the quoted FROM_ word proves which file was opened, not just which name was
    // printed.
    EXPECT_EQ(430 & 0xFF, run.Status) << c.Read;
    EXPECT_TRUE(Contains(run.Output, "Reading setup file (" + c.Read + ") ...")) << run.Output;
    EXPECT_TRUE(Contains(run.Output, "\nError : Illegal command in ConfigFile !\nAt Line #1 : FROM_" +
                                         c.Read + "\nExit code 430\n"))
        << run.Output;
  }
}

TEST(TarvelCommandLine, UnmappedDriveNamesTheVariableToSet) {
  ScratchDir dir;
  dir.Write("TARVEL.CTL", "BBS FLSEARCH.CTL\r\nBBSPATH Q:\\BBS\\\r\n");
  // Q: has no directory behind it, and the message has to name the variable that would supply one.
  // The exact exit code is left open; only success is ruled out.
  RunResult run = RunTarvelBinary(dir.Path(), {}, {{"TARVEL_DRIVE_Q", ""}, {"LANG", "C"}});
  EXPECT_NE(0, run.Status);
  EXPECT_TRUE(Contains(run.Output, "TARVEL_DRIVE_Q")) << run.Output;
}

/// A small FLSEARCH.CTL BBS: a listed area, one without directory, a blank
/// name and an area skipped by the selection lists.
void WriteSmallBbs(const ScratchDir& dir) {
  // FILES.BBS lists two files but only HELLO.ZIP is written to disk, so the summary counts one
  // file. Creating GONE.ZIP as well would break the expected log.
  dir.Write("FILES/ONE/FILES.BBS", CrLf({"HELLO.ZIP    Hello world", "GONE.ZIP     Not here"}));
  dir.Write("FILES/ONE/HELLO.ZIP", std::string(2048, 'h'));
  SetFileTime(dir.Path() / "FILES/ONE/HELLO.ZIP", 2024, 5, 18);
  // The position of a line is the area's number, so these are areas 1 to 4. The third has only
  // blanks for a name and gets no log line, yet it uses up its number, which is why the log goes
  // from 2 to 4. The name of the fourth carries a terminal escape sequence to show that the log
  // does not pass it through.
  dir.Write("FLSEARCH.CTL", CrLf({"FILES\\ONE 10 First Area", "FILES\\GONE 10 Gone Area",
                                  "FILES\\ONE  ", "FILES\\ONE 10 Skipped \x1b[2J Area"}));
  dir.MakeDir("LISTS");
  // The order of these lines matters: EXCLFILESIDXPB is the seventh, and the expected warning
  // quotes "Line #7". The 4 in the exclusion lines is the number of the area with the escape in
  // its name.
  dir.Write("TARVEL.CTL", CrLf({"BBS FLSEARCH.CTL", "BBSPATH .", "ALLFILE LISTS\\ALLFILES",
                                "NEWFILE LISTS\\NEWFILES", "FREQFILE LISTS\\FREQ.TXT",
                                "EXCLAREA 4", "EXCLFILESIDXPB 4", "EXCLPKT 4"}));
}

TEST(TarvelRun, PlainLogHasOneLinePerAreaAndNoEscapes) {
  ScratchDir dir;
  WriteSmallBbs(dir);
  RunResult run = RunTarvelBinary(dir.Path(), {}, kPlainEnv);
  ASSERT_EQ(0, run.Status) << run.Output;
  EXPECT_EQ(std::string::npos, run.Output.find('\x1b')) << run.Output;
  std::string pad = "                    ";  // names are padded to 40 columns
  // The escape byte is logged as one '?', so the fourth name is 17 characters long and takes 20 +
  // 3 blanks to fill its 40 columns. The text stops after "exit code 0, " because the running time
  // that follows differs from run to run; only its " seconds" ending is checked.
  std::string expected_log =
      "Reading setup file (TARVEL.CTL) ...(done)\n"
      "\n"
      "Warning : Line #7 : EXCLFILESIDXPB has no effect for this BBS type (only for ProBoard)\n"
      "Processing :     1 - First Area" + pad + "          (100%)\n"
      "Processing :     2 - Gone Area" + pad + "           -- No Path --\n"
      "Processing :     4 - Skipped ?[2J Area" + pad + "   -- Skip --\n"
      "Summary : 1 area listed, 1 file, 1 new file, 0 files announced, 0 archives made, 1 warning, "
      "exit code 0, ";
  // The comparison begins at the first setup line, so whatever the program prints ahead of it does
  // not matter. The assertion keeps substr from being called with npos, which would throw.
  size_t start = run.Output.find("Reading setup file");
  ASSERT_NE(std::string::npos, start) << run.Output;
  EXPECT_EQ(expected_log, run.Output.substr(start, expected_log.size()));
  EXPECT_TRUE(run.Output.ends_with(" seconds\n")) << run.Output;
  // The blank-named area has no FREQ line; the skipped one still has its own.
  EXPECT_EQ(CrLf({"FILES\\ONE\\", "FILES\\GONE\\", "FILES\\ONE\\"}),
            ReadFileBytes(dir.Path() / "LISTS/FREQ.TXT"));
  // Both lists must be there under their final names and the working name must be gone, which
  // shows that a finished run replaces the one by the other.
  EXPECT_TRUE(PathExists(dir.Path() / "LISTS/ALLFILES.LST"));
  EXPECT_TRUE(PathExists(dir.Path() / "LISTS/NEWFILES.LST"));
  EXPECT_FALSE(PathExists(dir.Path() / "LISTS/ALLFILES.A$$"));
}

/// Runs that end while the outputs are set up: each ends with its message
/// as the last lines of the log, the configuration line only while the
/// configuration is read, and no list begun before the failing step.
TEST(TarvelRun, OutputSetUpFailuresEndWithTheirMessage) {
  // Config holds the lines of TARVEL.CTL with the failing one last, since the trace label is taken
  // from its back(). Status is the low byte of the code, for example 612 & 0xFF = 100, while
  // Ending carries the full 612.
  struct Case {
    std::vector<std::string> Config;
    int Status;
    std::string Ending;  // the log from the message's empty line on
  };
  const std::string flsearch = "BBS FLSEARCH.CTL";
  const std::string all = "ALLFILE C:\\LISTS\\allfiles.txt";
  // Failures come from MISSDIR and NOWHERE, which are never created, while LISTS is. In the case
  // with both FREQFILE and MISSINGFILE the FREQFILE line comes first but the expected error is
  // that of MISSINGFILE, so the order of creation does not follow the order of the configuration.
  const Case cases[] = {
      {{flsearch, "BBSPATH C:\\NOWHERE\\", all}, 460 & 0xFF,
       "\nError : BBS Path doesn't exists! : C:\\NOWHERE\\\n"
       "At Line #2 : BBSPATH C:\\NOWHERE\\\nExit code 460\n"},
      {{flsearch, "BBSPATH C:\\", "ALLFILE C:\\MISSDIR\\allfiles.txt"}, 600 & 0xFF,
       "\nError : Can't create Allfile : C:\\MISSDIR\\ALLFILES.LST (#3)\n"
       "Could not create %/MISSDIR/ALLFILES.A$$\nExit code 600\n"},
      {{flsearch, "BBSPATH C:\\", "NEWFILE C:\\MISSDIR\\NEW"}, 601 & 0xFF,
       "\nError : Can't create Newfile : C:\\MISSDIR\\NEW.LST (#3)\n"
       "Could not create %/MISSDIR/NEW.N$$\nExit code 601\n"},
      // The side lists are created before the lists, in this order.
      {{flsearch, "BBSPATH C:\\", all, "FREQFILE C:\\MISSDIR\\FREQ.TXT",
        "MISSINGFILE C:\\MISSDIR\\MISSING.TXT"},
       612 & 0xFF,
       "\nError : Error while creating C:\\MISSDIR\\MISSING.TXT (#3)\n"
       "Could not create %/MISSDIR/MISSING.M$$\nExit code 612\n"},
      {{flsearch, "BBSPATH C:\\", all, "FREQFILE C:\\MISSDIR\\FREQ.TXT"}, 613 & 0xFF,
       "\nError : Error while creating C:\\MISSDIR\\FREQ.TXT (#3)\n"
       "Could not create %/MISSDIR/FREQ.F$$\nExit code 613\n"},
      {{"BBS PROBOARD200", "BBSPATH C:\\", all, "FILESIDX C:\\MISSDIR\\FILES.IDX"}, 614 & 0xFF,
       "\nError : Error while creating C:\\MISSDIR\\FILES.IDX (#3)\n"
       "Could not create %/MISSDIR/FILES.I$$\nExit code 614\n"},
      // A device under a list's name is never replaced by a file.
      {{flsearch, "BBSPATH C:\\", all, "MISSINGFILE /dev/full"}, 612 & 0xFF,
       "\nError : Error while creating /DEV/FULL (#5)\n"
       "Could not replace /dev/full: it is not a regular file\nExit code 612\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Config.back());
    ScratchDir dir;
    dir.Write("FILES/FILES.BBS", CrLf({"GONE.ZIP     Not on disk"}));
    dir.Write("FLSEARCH.CTL", CrLf({"C:\\FILES 10 The Area"}));
    dir.Write("FILECFG.PRO", "");
    dir.MakeDir("LISTS");
    dir.Write("TARVEL.CTL", CrLf(c.Config));
    std::map<std::string, std::string> env = kPlainEnv;
    // Maps C: to this case's scratch directory, so C:\MISSDIR\NEW.LST in a message and the path on
    // the "Could not create" line below it mean the same place.
    env["TARVEL_DRIVE_C"] = dir.Path().string();
    RunResult run = RunTarvelBinary(dir.Path(), {}, env);
    EXPECT_EQ(c.Status, run.Status);
    std::string ending = c.Ending;
    // The scratch path is known only at run time, so '%' holds its place in the table. Only the
    // first one is replaced, so an ending may contain at most one; those without any stay as they
    // are.
    if (size_t at = ending.find('%'); at != std::string::npos) ending.replace(at, 1, dir.Path().string());
    EXPECT_TRUE(run.Output.ends_with(ending)) << run.Output;
    if (c.Status != 101) {
      EXPECT_FALSE(PathExists(dir.Path() / "LISTS/ALLFILES.A$$"));
    }
  }
}

/// A run that ends with an error leaves no working list behind, and the old
/// list untouched.
TEST(TarvelRun, ErrorLeavesNoWorkingListAndTheOldListUntouched) {
  ScratchDir dir;
  dir.Write("FLSEARCH.CTL", CrLf({"C:\\FILES 10 The Area"}));
  dir.Write("LISTS/ALLFILES.LST", "the list of the last run\r\n");
  // ALLFILE points into an existing directory and NEWFILE into a missing one, so the run fails
  // over the second list although nothing is wrong with the first. The two checks on LISTS then
  // show that the first list neither stays half-made nor replaces the old one.
  dir.Write("TARVEL.CTL", CrLf({"BBS FLSEARCH.CTL", "BBSPATH C:\\", "BBSNAME Test",
                                "ALLFILE C:\\LISTS\\ALLFILES", "NEWFILE C:\\MISSDIR\\NEW"}));
  std::map<std::string, std::string> env = kPlainEnv;
  env["TARVEL_DRIVE_C"] = dir.Path().string();
  env["TARVEL_NOW"] = "2024-03-05 14:07:09";
  RunResult run = RunTarvelBinary(dir.Path(), {}, env);
  EXPECT_EQ(601 & 0xFF, run.Status);
  EXPECT_FALSE(PathExists(dir.Path() / "LISTS/ALLFILES.A$$"));
  EXPECT_EQ("the list of the last run\r\n", ReadFileBytes(dir.Path() / "LISTS/ALLFILES.LST"));
  // The line after the message names what could not be created.
  EXPECT_NE(std::string::npos, run.Output.find("\nCould not create " + (dir / "MISSDIR") + "/NEW.N$$\n")) << run.Output;
}

/// A run ended by a signal while it waits to read its configuration (a
/// FIFO that nobody writes to yet): the log still ends with the message. An
/// operator's stop ends with the shell's status for it, a crash with 216.
TEST(TarvelRun, SignalLeavesItsMessageInThePlainLog) {
  // A shell reports a process stopped by a signal as 128 plus the signal's number: SIGTERM is 15
  // and gives 143, SIGINT is 2 and gives 130. SIGSEGV would give 139 by that rule, but the program
  // reports it with its own code 216.
  struct Case {
    int Signal;
    int Status;
    const char* Ending;
  } cases[] = {
      {SIGTERM, 143, "\nRun interrupted by signal SIGTERM\nExit code 143\n"},
      {SIGINT, 130, "\nRun interrupted by signal SIGINT\nExit code 130\n"},
      {SIGSEGV, 216,
       "\nRunTime Error detected! #216 at 00000000\n"
       "Info : General Protection fault\nPlease contact author !!\n"
       "Exit code 216\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Signal);
    ScratchDir dir;
    std::string fifo = dir / "TARVEL.CTL";
    ASSERT_EQ(0, mkfifo(fifo.c_str(), 0600));
    // Started in the background because the test has to act while the program is still blocked on
    // the FIFO; a call that waits for the end of the run would never return.
    BackgroundRun run = StartTarvelBinary(dir.Path(), {}, {{"LANG", "C"}, {"TARVEL_STATE_DIR", dir.Path().string()}});
    // The FIFO opens for writing once the program has opened it to read,
    // well after its signal handlers are in place; it then waits for the
    // first line. A program that ended before is not waited for.
    int writer = -1;
    // With O_NONBLOCK, opening a FIFO for writing fails until some process has it open for
    // reading, so a successful open tells that the program has got that far. The loop gives up
    // after 1000 tries of 10 ms, about ten seconds.
    for (int tries = 0; tries < 1000 && writer < 0; ++tries) {
      writer = open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
      if (writer < 0) usleep(10000);
    }
    // A failure is recorded without leaving the test, so the signal is still sent and Wait still
    // collects the process.
    EXPECT_GE(writer, 0) << "the program never opened its configuration";
    kill(run.Pid, c.Signal);
    RunResult result = run.Wait();
    // The writing end must stay open until the program has ended. Closed earlier, it would give
    // the reader an end of file, and the program would go on with an empty configuration instead
    // of waiting for the signal.
    if (writer >= 0) close(writer);
    EXPECT_EQ(c.Status, result.Status);
    EXPECT_TRUE(result.Output.ends_with(c.Ending)) << result.Output;
  }
}

// ---------------------------------------------------------------------------
// The command line, the list files and the area loop on a small BBS of three areas.
namespace small_bbs {

using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;
namespace fs = std::filesystem;

// ---------------------------------------------------------------------------
// Command line

TEST(AcceptanceCommandLine, TakesTheFirstNameAndIgnoresOptions) {
  SmallBbs bbs;
  for (const char* name : {"TARVEL.CTL", "MY.CTL", "OTHER.CTL"}) {
    // All three files are valid here, so each run succeeds and the name on the setup line is what
    // tells them apart.
    bbs.Dir().Write(name, testing::CrLf(WithBbs({std::string("BBSNAME ") + name})));
  }
  struct Case {
    std::vector<std::string> Args;
    std::string Read;
  };
  // "/?x" must count as an ordinary option, not as the usage parameter, which has to match
  // exactly. "other.ctl" finds OTHER.CTL whatever the case of its letters, and the log repeats the
  // name as it was typed.
  const std::vector<Case> cases = {
      {{}, "TARVEL.CTL"},
      {{"-MONO", "MY.CTL", "OTHER.CTL"}, "MY.CTL"},
      {{"/h"}, "TARVEL.CTL"},
      {{"-x"}, "TARVEL.CTL"},
      {{"/?x"}, "TARVEL.CTL"},
      {{"-50LINES", "-COLOR", "OTHER.CTL", "-25LINES"}, "OTHER.CTL"},
      {{"other.ctl"}, "other.ctl"},
      {{bbs.Path("MY.CTL")}, "MY.CTL"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.Args));
    testing::RunResult run = bbs.RunWith(c.Args);
    EXPECT_EQ(0, run.Status) << run.Output;
    EXPECT_THAT(run.Output, HasSubstr("Reading setup file (" + c.Read + ") ...(done)"));
    // The capital letter matters: a successful run still has "exit code 0" in its summary, while
    // the separate "Exit code" line belongs to runs that end with an error.
    EXPECT_THAT(run.Output, Not(HasSubstr("Exit code")));
  }
}

TEST(AcceptanceCommandLine, UsageParameterShowsTheUsageAndDoesNothingElse) {
  SmallBbs bbs;
  // This configuration is valid and would create a list in C:\OUT, so the empty directory checked
  // below proves that the usage text was shown instead of a run. NOSUCH.CTL does not exist, and
  // even that must not turn the status into 420.
  bbs.Dir().Write("MY.CTL", testing::CrLf(WithBbs({"ALLFILE C:\\OUT\\ALL"})));
  const std::string usage =
      "TARVEL.EXE <ConfigFile>\n\n<ConfigFile> - The ConfigFile should be used, when not given\n"
      "               TARVEL.CTL will be taken as default.\n\n";
  const std::vector<std::vector<std::string>> cases = {
      {"/?"}, {"?"}, {"-?"}, {"MY.CTL", "/?"}, {"-MONO", "?", "MY.CTL"}, {"NOSUCH.CTL", "-?"}};
  for (const auto& args : cases) {
    SCOPED_TRACE(::testing::PrintToString(args));
    testing::RunResult run = bbs.RunWith(args);
    EXPECT_EQ(0, run.Status);
    EXPECT_EQ(usage, run.Output);
    EXPECT_TRUE(fs::is_empty(bbs.Path("out")));
  }
}

TEST(AcceptanceCommandLine, MissingSetupFileIsNamedInFull) {
  SmallBbs bbs;
  struct Case {
    std::vector<std::string> Args;
    std::string Name;
  };
  const std::vector<Case> cases = {
      {{}, "TARVEL.CTL"},
      {{"NOSUCH.CTL"}, "NOSUCH.CTL"},
  };
  for (const Case& c : cases) {
    testing::RunResult run = bbs.RunWith(c.Args);
    ExpectEnded(run, 420, "Cannot find " + bbs.Path(c.Name) + " ! (#2)");
  }
  // A directory of that name cannot be read as the setup file.
  bbs.Dir().MakeDir("DIR.CTL");
  // The name exists this time, so the message is the same as for a missing file but the number in
  // brackets is 5 instead of 2.
  ExpectEnded(bbs.RunWith({"DIR.CTL"}), 420, "Cannot find " + bbs.Path("DIR.CTL") + " ! (#5)");
}

// An error after the setup file: no setup line; a list created so far is
// removed with the run's other working files, and the old list is untouched.
TEST(AcceptanceListFiles, FailedCreationEndsTheRunAndLeavesNoWorkingList) {
  SmallBbs bbs;
  bbs.Dir().Write("out/ALLFILES.LST", "old list\r\n");
  testing::RunResult run =
      bbs.Run(WithBbs({"BBSNAME Test", "ALLFILE c:\\out\\allfiles.txt", "NEWFILE C:\\NOPE\\NEW"}));
  ExpectEnded(run, 601, "Can't create Newfile : C:\\NOPE\\NEW.LST (#3)");
  // The configured name c:\out\allfiles.txt stands for out/ALLFILES.LST: the path is turned into
  // capitals and the extension replaced, so this is the very list the failed run would have
  // written.
  EXPECT_EQ("old list\r\n", bbs.Read("out/ALLFILES.LST"));
  EXPECT_FALSE(bbs.Exists("out/ALLFILES.A$$"));

  // The same with the roles swapped: ALLFILE fails and NEWFILE is good, so it is the working file
  // of the new list that must not remain.
  run = bbs.Run(WithBbs({"ALLFILE C:\\NOPE\\ALL", "NEWFILE C:\\OUT\\NEW"}));
  ExpectEnded(run, 600, "Can't create Allfile : C:\\NOPE\\ALL.LST (#3)");
  EXPECT_FALSE(bbs.Exists("out/NEW.N$$"));
}

// ---------------------------------------------------------------------------
// List files

// Area templates that name a directory fail when the first area needs them.
TEST(AcceptanceListFiles, AreaTemplatesThatCannotBeOpenedEndTheRun) {
  SmallBbs bbs;
  bbs.Dir().MakeDir("tpl/TDIR");
  struct Case {
    std::string Line;
    int Code;
    std::string Message;
  };
  const std::vector<Case> cases = {
      {"ALLAREATAIL C:\\TPL\\TDIR", 549, ""},
      {"NEWAREATAIL C:\\TPL\\TDIR", 549, ""},
      {"ALLAREA C:\\TPL\\TDIR", 610, "Can't open AllArea : C:\\TPL\\TDIR (#5)"},
      {"NEWAREA C:\\TPL\\TDIR", 611, "Can't open NewArea : C:\\TPL\\TDIR (#5)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Line);
    testing::RunResult run =
        bbs.Run(WithBbs({"ALLFILE C:\\OUT\\ALL", "NEWFILE C:\\OUT\\NEW", c.Line}));
    ExpectEnded(run, c.Code, c.Message);
    // These runs end inside the area loop, before any list gets its final name. All four cases
    // share one tree, so a list left by one case would also fail the cases after it.
    EXPECT_FALSE(bbs.Exists("out/ALL.LST"));
    EXPECT_FALSE(bbs.Exists("out/NEW.LST"));
  }
}


// A tail that names a directory passes the setup check but cannot be read
// at the end: the run ends there, its working lists are removed and the old
// lists stay in place.
TEST(AcceptanceListFiles, FailedEndLeavesTheOldListsAndNoWorkingFiles) {
  SmallBbs bbs;
  bbs.Dir().MakeDir("tpl/TAILDIR");
  const std::vector<std::string> lists = {"ALLFILE C:\\OUT\\ALL", "NEWFILE C:\\OUT\\NEW"};
  // A run without the bad tail comes first to show that the set-up itself works, so the later
  // failures can only come from the tail line.
  ASSERT_EQ(0, bbs.Run(WithBbs(lists)).Status);
  const std::string complete_all = bbs.Read("out/ALL.LST");
  // Short marker texts replace the finished lists. Without them a list wrongly written by the next
  // run could look the same as the one left by the first.
  bbs.Dir().Write("out/ALL.LST", "old all\r\n");
  bbs.Dir().Write("out/NEW.LST", "old new\r\n");

  std::vector<std::string> lines = WithBbs(lists);
  lines.push_back("NEWTAIL c:\\tpl\\taildir");
  ExpectEnded(bbs.Run(lines), 617, "Can't open NewTail : C:\\TPL\\TAILDIR");
  EXPECT_FALSE(complete_all.empty());
  EXPECT_FALSE(bbs.Exists("out/ALL.A$$"));
  EXPECT_FALSE(bbs.Exists("out/NEW.N$$"));
  // Only the tail of the new list is bad, yet the complete list must stay old too: neither list is
  // put in place when the end of one of them fails.
  EXPECT_EQ("old all\r\n", bbs.Read("out/ALL.LST"));
  EXPECT_EQ("old new\r\n", bbs.Read("out/NEW.LST"));

  // Overwrites the NEWTAIL line instead of adding another, so each run has one bad tail and the
  // code tells which: 617 for NEWTAIL, 616 for ALLTAIL.
  lines.back() = "ALLTAIL C:\\TPL\\TAILDIR";
  ExpectEnded(bbs.Run(lines), 616, "Can't open AllTail : C:\\TPL\\TAILDIR");
  EXPECT_EQ("old all\r\n", bbs.Read("out/ALL.LST"));
  EXPECT_EQ("old new\r\n", bbs.Read("out/NEW.LST"));
}


TEST(AcceptanceListFiles, HeadingAndEndOfARunWithoutListedAreas) {
  SmallBbs bbs;
  const std::string full_name = "The Thirty-Five Character BBS Name!";  // 35
  ASSERT_EQ(35u, full_name.size());
  struct Case {
    std::vector<std::string> Lines;
    std::string Name;
    std::string AllHead;  // lines of the allfiles list after its heading
    std::string NewEnd;   // end of the newfiles list
  };
  // The two templates are treated differently: the expected head keeps "@NAME" as written, while
  // the total tail has @TOTFILE replaced by 0.
  bbs.Dir().Write("tpl/HEAD.ASC", "Welcome @NAME\r\n\r\n");
  bbs.Dir().Write("tpl/NTT.ASC", "new total @TOTFILE\r\n");
  const std::string zero = testing::CrLf({"", "0 Files, 0.0 MegaBytes"});
  // The second case adds "XYZ" to a name of 35 characters and expects it cut back to 35. The third
  // expects the blanks around the name to go and the two inside it to stay. The exclusions cover
  // all three areas, so only heading and totals remain, and NEWTOTALTAIL takes the place of the
  // standard total line.
  const std::vector<Case> cases = {
      {{"EXCL 1-2000"}, "Quillmark Development!", "", zero},
      {{"BBSNAME " + full_name + "XYZ", "EXCL 1-3"}, full_name, "", zero},
      {{"BBSNAME   Two  Spaces  ", "ALLHEAD c:\\tpl\\head.asc", "NEWTOTALTAIL C:\\TPL\\NTT.ASC",
        "EXCL 1-3"},
       "Two  Spaces",
       "Welcome @NAME\r\n\r\n",
       "new total 0\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    std::vector<std::string> lines = WithBbs(c.Lines);
    lines.push_back("ALLFILE C:\\OUT\\ALLFILES");
    lines.push_back("NEWFILE C:\\OUT\\NEWFILES.TXT");
    testing::RunResult run = bbs.Run(lines);
    ASSERT_EQ(0, run.Status) << run.Output;
    EXPECT_EQ(ListHeadingText("Allfiles", c.Name) + c.AllHead + zero, bbs.Read("out/ALLFILES.LST"));
    EXPECT_EQ(ListHeadingText("Newfiles", c.Name) + c.NewEnd, bbs.Read("out/NEWFILES.LST"));
    EXPECT_FALSE(bbs.Exists("out/ALLFILES.A$$"));
    EXPECT_FALSE(bbs.Exists("out/NEWFILES.N$$"));
  }
  // An empty area list gives the same lists.
  bbs.Dir().Write("bbs/FLSEARCH.CTL", "");
  testing::RunResult run = bbs.Run(WithBbs({"ALLFILE C:\\OUT\\ALLFILES"}));
  ASSERT_EQ(0, run.Status) << run.Output;
  EXPECT_EQ(ListHeadingText("Allfiles", "Quillmark Development!") + zero, bbs.Read("out/ALLFILES.LST"));
}

TEST(AcceptanceListFiles, OnlyTheConfiguredListsAreWrittenUnderTheirFinalNames) {
  SmallBbs bbs;
  struct Case {
    std::vector<std::string> Lines;
    std::vector<std::string> Files;  // everything in C:\OUT afterwards
  };
  // The extension given is replaced by LST, and of several only the last: A.B.C becomes A.B.LST. A
  // repeated ALLFILE overrides the earlier one, so X is never written. $[tvl_out] is filled from
  // the environment variable TVL_OUT regardless of case.
  const std::vector<Case> cases = {
      {{"NEWFILE C:\\OUT\\new.txt"}, {"NEW.LST"}},
      {{"ALLFILE c:\\out\\allfiles.txt"}, {"ALLFILES.LST"}},
      {{"ALLFILE C:\\OUT\\A.B.C", "NEWFILE C:\\OUT\\N"}, {"A.B.LST", "N.LST"}},
      {{"ALLFILE C:\\OUT\\X", "ALLFILE C:\\OUT\\Y"}, {"Y.LST"}},
      {{"ALLFILE $[tvl_out]\\ALL"}, {"ALL.LST"}},
      {{}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.Lines));
    // The whole content of the directory is compared, so files of the previous case have to go
    // first.
    fs::remove_all(bbs.Path("out"));
    bbs.Dir().MakeDir("out");
    testing::RunResult run = bbs.Run(WithBbs(c.Lines), {}, {{"TVL_OUT", "C:\\OUT"}});
    ASSERT_EQ(0, run.Status) << run.Output;
    std::vector<std::string> files;
    for (const auto& e : fs::directory_iterator(bbs.Path("out"))) files.push_back(e.path().filename());
    // A directory iterator returns its entries in no defined order; the expected names are listed
    // alphabetically.
    std::sort(files.begin(), files.end());
    EXPECT_EQ(c.Files, files);
  }
}

// ---------------------------------------------------------------------------
// The area loop as the log, the FREQ list and the missing-file list show it

TEST(AcceptanceAreaLoop, BlankNamesMissingDirectoriesAndCdRomAreas) {
  SmallBbs bbs;
  // The empty second line gets no area but still uses up number 2, so Gone Area is 3 and Charlie
  // Tools is 4. C:\GONE is the directory that does not exist.
  bbs.Dir().Write("bbs/FLSEARCH.CTL",
                  "C:\\A1 10 Alpha Uploads\r\n\r\nC:\\GONE 10 Gone Area\r\n"
                  "C:\\A3 10 Charlie Tools\r\n");
  struct Case {
    std::vector<std::string> Lines;
    std::string Gone;  // status of area 3
  };
  for (const Case& c : std::vector<Case>{{{}, "-- No Path --"},
                                         {{"INCLCDROM 3"}, "-- No List --"},
                                         {{"EXCLAREA 3", "EXCLPKT 3", "EXCLFILESIDXPB 3"},
                                          "-- Skip --"}}) {
    SCOPED_TRACE(::testing::PrintToString(c.Lines));
    std::vector<std::string> lines = WithBbs(c.Lines);
    lines.push_back("FREQFILE C:\\OUT\\FREQ.TXT");
    lines.push_back("ALLFILE C:\\OUT\\ALL");
    testing::RunResult run = bbs.Run(lines);
    ASSERT_EQ(0, run.Status) << run.Output;
    EXPECT_EQ("", LogLineOf(run.Output, 2));
    // "Gone Area" has 9 characters, and 31 blanks bring it to the 40 columns of the name field.
    EXPECT_EQ("Processing :     3 - Gone Area" + std::string(31, ' ') + c.Gone,
              LogLineOf(run.Output, 3));
    EXPECT_THAT(LogLineOf(run.Output, 4), StartsWith("Processing :     4 - Charlie Tools "));
    // The FREQ list names the directory of area 3 in all three cases: neither its absence nor
    // these exclusions take it out.
    EXPECT_EQ("C:\\A1\\\r\nC:\\GONE\\\r\nC:\\A3\\\r\n", bbs.Read("out/FREQ.TXT"));
    // The numbers are positions in the names passed here, not area numbers: "1 3" means that Alpha
    // Uploads and Charlie Tools are in the list and Gone Area is not, although Charlie Tools is
    // area 4.
    EXPECT_EQ("1 3", Which(bbs.Read("out/ALL.LST"), {"Alpha Uploads", "Gone Area", "Charlie Tools"}));
  }
}

TEST(AcceptanceAreaLoop, MissingFileListGrowsUnlessKilledAndEmptySideListsVanish) {
  SmallBbs bbs;
  bbs.Dir().Write("A1/FILES.BBS", "ONE.ZIP      Here\r\nLOST.ZIP     Not here\r\n");
  const std::string old_line = "an older missing line\r\n";
  struct Case {
    std::vector<std::string> Lines;
    bool KeepsOld;
  };
  for (const Case& c : std::vector<Case>{{{}, true}, {{"KILLMISSINGFILE"}, false}}) {
    // Written anew for each case, since the run before has changed the file.
    bbs.Dir().Write("out/MISS.TXT", old_line);
    std::vector<std::string> lines = WithBbs(c.Lines);
    lines.push_back("MISSINGFILE C:\\OUT\\MISS.TXT");
    testing::RunResult run = bbs.Run(lines);
    ASSERT_EQ(0, run.Status) << run.Output;
    const std::string missing = bbs.Read("out/MISS.TXT");
    EXPECT_EQ(c.KeepsOld, missing.rfind(old_line, 0) == 0) << missing;
    EXPECT_THAT(missing, HasSubstr("LOST.ZIP"));
    // The old line plus the one for LOST.ZIP makes two; with KILLMISSINGFILE the old line is
    // dropped and one remains.
    EXPECT_EQ(c.KeepsOld ? 2u : 1u, size_t(std::count(missing.begin(), missing.end(), '\n')));
  }
  // Nothing missing, nothing requested: both side lists are removed.
  bbs.Dir().Write("A1/FILES.BBS", "ONE.ZIP      Here\r\n");
  fs::remove(bbs.Path("out/MISS.TXT"));
  // EXCLFREQ takes all three areas out of the FREQ list, and A1 now lists only a file that is
  // there, so both side lists end up with nothing in them.
  testing::RunResult run = bbs.Run(WithBbs({"EXCLFREQ 1-3", "MISSINGFILE C:\\OUT\\MISS.TXT",
                                            "KILLMISSINGFILE", "FREQFILE C:\\OUT\\FREQ.TXT"}));
  ASSERT_EQ(0, run.Status) << run.Output;
  EXPECT_FALSE(bbs.Exists("out/MISS.TXT"));
  EXPECT_FALSE(bbs.Exists("out/FREQ.TXT"));
}

TEST(AcceptanceAreaLoop, NormalRunEndsWithoutMessage) {
  SmallBbs bbs;
  testing::RunResult run = bbs.Run(WithBbs({"ALLFILE C:\\OUT\\ALL", "NEWFILE C:\\OUT\\NEW"}));
  EXPECT_EQ(0, run.Status);
  EXPECT_THAT(run.Output, Not(HasSubstr("Error")));
  EXPECT_THAT(run.Output, Not(HasSubstr("Exit code")));
  EXPECT_THAT(run.Output, HasSubstr("Reading setup file (TARVEL.CTL) ...(done)"));
  for (int i = 1; i <= 3; ++i) {
    const std::string& name = kSmallBbsAreas[size_t(i - 1)].Name;
    // The padding is 40 minus the length of the name, computed without a sign: a name in
    // kSmallBbsAreas longer than 40 characters would wrap around to a huge count and make the
    // string constructor throw.
    EXPECT_THAT(LogLineOf(run.Output, i),
                StartsWith("Processing :     " + std::to_string(i) + " - " + name +
                           std::string(40 - name.size(), ' ') + "(100%"));
  }
}

}  // namespace small_bbs

}  // namespace
}  // namespace tarvel::testing
