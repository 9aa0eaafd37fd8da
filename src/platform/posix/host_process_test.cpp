// host_process_test.cpp -- The command processor, program search and facts about the host.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "platform/host.h"
#include "test_support.h"

namespace tarvel {
namespace {

using testing::ScopedEnv;

using testing::ReadFileBytes;
using testing::ScratchDir;

// Runs real child processes, with small shell scripts standing in for the command processor and
// the archivers. COMSPEC and PATH are set per test to steer which program is chosen, and the
// children leave files behind from which the tests read what they received or where they ran. The
// return value of a run tells whether the child could be started and awaited; the child's own
// status comes back separately in exit_code. Scripts get their mode through chmod, so the umask
// does not affect it.
void WriteProgram(const ScratchDir& dir, const std::string& name, const std::string& body, mode_t mode = 0755) {
  dir.Write(name, "#!/bin/sh\n" + body);
  chmod((dir / name).c_str(), mode);
}

TEST(RunCommandProcessor, HandsTheCommandTextToComspec) {
  ScratchDir dir;
  // Each argument is printed in its own brackets, so a command text split into several arguments
  // would show up as extra pairs.
  WriteProgram(dir, "cmd.sh", "for a in \"$@\"; do printf '[%s]' \"$a\"; done > '" + (dir / "args.txt") +
                                  "'\nexit 7\n");
  ScopedEnv comspec("COMSPEC", (dir / "cmd.sh").c_str());
  int exit_code = 0;
  ASSERT_EQ(0, RunCommandProcessor("ARJ.EXE a -e X.ARJ \"two words\" ; rm -rf x", exit_code));
  EXPECT_EQ(7, exit_code);
  EXPECT_EQ("[/C][ARJ.EXE a -e X.ARJ \"two words\" ; rm -rf x]", ReadFileBytes(dir / "args.txt"));
}

TEST(RunCommandProcessor, MissingComspecIsReported) {
  ScratchDir dir;
  // The value contains slashes, so it is used as a path and PATH is not searched.
  ScopedEnv comspec("COMSPEC", (dir / "NOCMD.EXE").c_str());
  int exit_code = 0;
  EXPECT_EQ(kErrFileNotFound, RunCommandProcessor("true", exit_code));
  // The run sets exit_code to -1 before anything can fail, which replaces the 0 given here.
  EXPECT_EQ(-1, exit_code);
}

TEST(RunCommandProcessor, ShellWhenNoComspec) {
  ScratchDir dir;
  ScopedEnv comspec("COMSPEC", nullptr);
  // A child ended by a signal reports 128 plus the signal number: SIGTERM is 15, so the kill case
  // gives 143.
  struct Case {
    std::string command;
    int exit_code;
  } cases[] = {
      {"true", 0},
      {"exit 3", 3},
      {"exit 255", 255},
      {"kill -TERM $$", 128 + 15},
      {"yes | head -n 1 > /dev/null", 0},  // the child gets the default SIGPIPE back
      {"printf 'ok' > '" + (dir / "out.txt") + "'", 0},
  };
  for (const Case& c : cases) {
    // No case expects -5, so a call that failed to set the status would be noticed.
    int exit_code = -5;
    EXPECT_EQ(0, RunCommandProcessor(c.command, exit_code)) << c.command;
    EXPECT_EQ(c.exit_code, exit_code) << c.command;
  }
  EXPECT_EQ("ok", ReadFileBytes(dir / "out.txt"));
}

TEST(RunCommandProcessorIn, StartsTheChildInTheDirectory) {
  ScratchDir dir;
  dir.MakeDir("Lists");
  ScopedEnv comspec("COMSPEC", nullptr);
  ScopedEnv drive("TARVEL_DRIVE_L", dir.Path().c_str());
  std::string host_cwd = CurrentDirectory('\0');
  int exit_code = -1;
  // The redirection target is relative, so the place where here.txt appears also proves the
  // child's directory.
  ASSERT_EQ(0, RunCommandProcessorIn("L:\\LISTS\\", "pwd > here.txt", exit_code));
  EXPECT_EQ(0, exit_code);
  EXPECT_EQ(dir / "Lists" + "\n", ReadFileBytes(dir / "Lists/here.txt"));
  EXPECT_EQ(host_cwd, CurrentDirectory('\0'));
  EXPECT_EQ(kErrPathNotFound, RunCommandProcessorIn("L:\\NONE", "true", exit_code));
  // The folder is checked before the spawn, so the 0 left by the earlier run is reset to -1 and no
  // child starts.
  EXPECT_EQ(-1, exit_code);
}

TEST(FindProgram, FindsHostProgramsForDosNames) {
  ScratchDir dir;
  WriteProgram(dir, "bin/arj", "exit 0\n");
  WriteProgram(dir, "bin/Pkzip", "exit 0\n");
  WriteProgram(dir, "bin/lha", "exit 0\n", 0644);  // not runnable
  WriteProgram(dir, "bin2/zoo", "exit 0\n");
  WriteProgram(dir, "bin2/arj", "exit 0\n");
  WriteProgram(dir, "cwd/ZOO", "exit 0\n");
  std::string old_cwd = CurrentDirectory('\0');
  // PATH holds only the two scratch folders, so an archiver installed on the host cannot answer
  // for RAR.EXE.
  ScopedEnv path("PATH", (dir / "bin" + ":" + dir / "bin2").c_str());
  struct Case {
    std::string name;
    std::string expected;
  } cases[] = {
      {"ARJ.EXE", dir / "bin/arj"},  // the first PATH entry wins
      {"arj", dir / "bin/arj"},
      {"PKZIP.EXE", dir / "bin/Pkzip"},
      {"pkzip.com", dir / "bin/Pkzip"},
      {"LHA.EXE", ""},
      {"RAR.EXE", ""},
      {"ZOO.BAT", dir / "cwd/ZOO"},  // the current directory comes first
      {dir / "bin2/ARJ.EXE", dir / "bin2/arj"},
      {dir / "bin2/RAR.EXE", ""},
      {"", ""},
  };
  // The current directory is searched before PATH, so ZOO.BAT, cut to ZOO, finds cwd/ZOO ahead of
  // bin2/zoo.
  ASSERT_EQ(0, ChangeDirectory(dir / "cwd"));
  for (const Case& c : cases) EXPECT_EQ(c.expected, FindProgram(c.name)) << c.name;
  ASSERT_EQ(0, ChangeDirectory(old_cwd));
}

TEST(HostFacts, ProgramDirectoryVersionMemoryEnvironment) {
  std::string program_dir = ProgramDirectory();
  ASSERT_FALSE(program_dir.empty());
  EXPECT_EQ('/', program_dir.back());
  EXPECT_TRUE(IsDirectory(program_dir));
  // Searching backwards from position 0 can match only at the start, so this is a prefix test.
  EXPECT_EQ(0u, HostVersionText().rfind("Linux ", 0)) << HostVersionText();
  EXPECT_GT(FreeMemoryBytes(), 0);
  ScopedEnv set("TARVEL_TEST_VALUE", "C:\\BBS");
  EXPECT_EQ("C:\\BBS", EnvironmentValue("TARVEL_TEST_VALUE"));
  ScopedEnv unset("TARVEL_TEST_VALUE", nullptr);
  // An unset variable reads as an empty string, so callers cannot tell it from one set to nothing.
  EXPECT_EQ("", EnvironmentValue("TARVEL_TEST_VALUE"));
}

}  // namespace
}  // namespace tarvel
