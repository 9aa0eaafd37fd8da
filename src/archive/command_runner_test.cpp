// command_runner_test.cpp -- Finding the program of a command and running it through the command processor.
#include "archive/command_runner.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "console/screen.h"
#include "test_support.h"

namespace tarvel {
namespace {

using testing::ScopedEnv;

using testing::ReadFileBytes;
using testing::ScratchDir;

/// A scratch tree with a program directory first on PATH and no COMSPEC.
class CommandRunnerTest : public ::testing::Test {
 protected:
  CommandRunnerTest()
      : path_value_((dir_ / "bin") + ":" + (getenv("PATH") ? getenv("PATH") : "/usr/bin:/bin")),
        path_("PATH", path_value_),
        comspec_("COMSPEC", nullptr) {
    dir_.MakeDir("bin");
    dir_.MakeDir("work");
    SetupConsoleMode(ConsoleMode{}, &console_);
  }

  /// A shell script that records its arguments (one per line) and the
  /// directory it ran in, then exits with `exit_code`.
  void WriteProgram(const std::string& name, int exit_code = 0) {
    dir_.Write(name, "#!/bin/sh\n{ echo \"" + name + "\"; pwd; for a in \"$@\"; do echo \"[$a]\"; done; } >> '" +
                         (dir_ / "calls.txt") + "'\nexit " + std::to_string(exit_code) + "\n");
    chmod((dir_ / name).c_str(), 0755);
  }
  std::string Calls() { return testing::PathExists(dir_.Path() / "calls.txt") ? ReadFileBytes(dir_ / "calls.txt") : ""; }

  ScratchDir dir_;
  std::string path_value_;
  ScopedEnv path_;
  ScopedEnv comspec_;
  std::string console_;
  testing::ConsoleCaptureReset console_reset_;
};

TEST_F(CommandRunnerTest, FindsTheProgramLikeTheCommandPrompt) {
  WriteProgram("work/ARJ.EXE.BAK");
  WriteProgram("work/LHARC.EXE");
  WriteProgram("work/Pkzip.Exe");
  WriteProgram("bin/arj");
  WriteProgram("bin/rar");
  WriteProgram("bin/RAR.EXE");
  WriteProgram("bin/zoo");
  dir_.MakeDir("util");
  WriteProgram("util/uc.exe");
  const std::string work = dir_ / "work";
  struct Case {
    std::string program;
    std::string shown;  // empty: not found
    std::string host;
  } cases[] = {
      // A name that begins the name of a program in the current directory.
      {"LHA", "LHARC.EXE", dir_ / "work/LHARC.EXE"},
      {"PKZIP.EXE", "Pkzip.Exe", dir_ / "work/Pkzip.Exe"},
      // ARJ.EXE.BAK begins with ARJ.EXE but is no program: PATH finds the host arj.
      {"ARJ.EXE", dir_ / "bin/arj", dir_ / "bin/arj"},
      // The name itself is tried before the name with .EXE.
      {"RAR", dir_ / "bin/rar", dir_ / "bin/rar"},
      {"ZOO.EXE", dir_ / "bin/zoo", dir_ / "bin/zoo"},
      // A name with its directory is looked up there and keeps it.
      {dir_ / "util/UC.EXE", dir_ / "util/uc.exe", dir_ / "util/uc.exe"},
      {"UC.EXE", "", ""},
      {"NOSUCH.EXE", "", ""},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    std::string shown = "stale";
    EXPECT_EQ(c.host, FindCommandProgram(c.program, work, shown)) << c.program;
    EXPECT_EQ(c.shown, shown) << c.program;
  }
}

TEST_F(CommandRunnerTest, RunsTheProgramInTheDirectoryAndReturnsItsExitCode) {
  WriteProgram("bin/pkzip", 3);
  EXPECT_EQ(3, RunCommand("PKZIP.EXE ALLFILES  @0ABC1234.TVL", dir_ / "work"));
  EXPECT_EQ("bin/pkzip\n" + (dir_ / "work") + "\n[ALLFILES]\n[@0ABC1234.TVL]\n", Calls());

  LastRunError = 0;
  EXPECT_EQ(-1, RunCommand("MISSING.EXE A B", dir_ / "work"));
  EXPECT_EQ(4, LastRunError);
  EXPECT_EQ(-1, RunCommand("PKZIP.EXE A", dir_ / "no/such/dir"));
  EXPECT_NE(0, LastRunError);
}

TEST_F(CommandRunnerTest, ComspecGetsTheCommandTextAsTyped) {
  // The program is always started through the command processor, .EXE too.
  WriteProgram("bin/cmd");
  WriteProgram("work/PKZIP.EXE");
  const std::string comspec = dir_ / "bin/cmd";
  ScopedEnv set_comspec("COMSPEC", comspec);
  EXPECT_EQ(0, RunCommand("pkzip.exe C:\\BBS\\ALLFILES @0ABC1234.TVL", dir_ / "work"));
  EXPECT_EQ("bin/cmd\n" + (dir_ / "work") + "\n[/C]\n[PKZIP.EXE C:\\BBS\\ALLFILES @0ABC1234.TVL]\n", Calls());
}

TEST_F(CommandRunnerTest, OwnArchiversComeAfterPathAndBeforeAHostToolOfOtherSyntax) {
  const std::string own = OwnArchiverDirectory();
  ASSERT_FALSE(own.empty()) << "the build tree has no archivers/ folder beside the program";
  ScopedEnv only_bin("PATH", dir_ / "bin");
  const std::string work = dir_ / "work";
  std::string shown;
  bool from_own = false;
  // Nothing on PATH: Tarvel's own wrapper.
  EXPECT_EQ(own + "pkzip", FindCommandProgram("PKZIP.EXE", work, shown, &from_own));
  EXPECT_TRUE(from_own);
  // A program the sysop put on PATH comes first.
  WriteProgram("bin/pkzip");
  EXPECT_EQ(dir_ / "bin/pkzip", FindCommandProgram("PKZIP.EXE", work, shown, &from_own));
  EXPECT_FALSE(from_own);
  // An "lha" that is jlha-utils' own program (the same file as its "jlha")
  // takes another command line: the wrapper is used instead.
  WriteProgram("bin/jlha");
  std::filesystem::create_symlink(dir_ / "bin/jlha", dir_.Path() / "bin/lha");
  EXPECT_EQ(own + "lha", FindCommandProgram("LHA.EXE", work, shown, &from_own));
  EXPECT_TRUE(from_own);
  std::filesystem::remove(dir_.Path() / "bin/lha");
  WriteProgram("bin/lha");
  EXPECT_EQ(dir_ / "bin/lha", FindCommandProgram("LHA", work, shown, &from_own));
  EXPECT_FALSE(from_own);
  // A DOS command processor runs DOS programs: the host wrappers are not for it.
  const std::string comspec = dir_ / "bin/cmd";
  ScopedEnv set_comspec("COMSPEC", comspec);
  EXPECT_EQ("", FindCommandProgram("ARC.EXE", work, shown, &from_own));
  std::filesystem::remove(dir_.Path() / "bin/pkzip");
  EXPECT_EQ("", FindCommandProgram("PKZIP.EXE", work, shown, &from_own));
}

TEST(QuoteForShell, LeavesPlainNamesAndQuotesTheRest) {
  struct Case {
    const char* word;
    const char* quoted;
  } cases[] = {
      {"/srv/bbs/ALLFILES", "/srv/bbs/ALLFILES"},
      {"@0ABC1234.TVL", "@0ABC1234.TVL"},
      {"C:\\BBS\\ALL", "'C:\\BBS\\ALL'"},
      {"two words", "'two words'"},
      {"a;rm -rf ~", "'a;rm -rf ~'"},
      {"$(touch x)`y`", "'$(touch x)`y`'"},
      {"it's", "'it'\\''s'"},
      {"*.LST", "'*.LST'"},
      {"", "''"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.quoted, QuoteForShell(c.word)) << c.word;
}

TEST_F(CommandRunnerTest, QuotedNamesReachTheProgramAsOneWordEach) {
  WriteProgram("bin/uc");
  const std::string name = "x;touch '" + (dir_ / "pwned") + "' $(touch pwned)";
  EXPECT_EQ(0, RunCommand("UC.EXE A ALL " + QuoteForShell(name), dir_ / "work"));
  EXPECT_EQ("bin/uc\n" + (dir_ / "work") + "\n[A]\n[ALL]\n[" + name + "]\n", Calls());
  EXPECT_FALSE(testing::PathExists(dir_.Path() / "pwned"));
  EXPECT_FALSE(testing::PathExists(dir_.Path() / "work/pwned"));
}

}  // namespace
}  // namespace tarvel
