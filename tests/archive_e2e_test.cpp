// archive_e2e_test.cpp -- The real binary packing its lists with the real zip.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include "test_support.h"

namespace tarvel {
namespace {

using testing::PathExists;
using testing::ReadFileBytes;

bool HaveProgram(const char* name) {
  return std::system(("command -v " + std::string(name) + " >/dev/null 2>&1").c_str()) == 0;
}

/// Runs a shell command and returns what it wrote to standard output.
std::string ShellOutput(const testing::ScratchDir& dir, const std::string& command) {
  const std::string out = dir / "shell.out";
  std::system((command + " > '" + out + "' 2>&1").c_str());
  return ReadFileBytes(out);
}

TEST(PackLists, RealZipPacksBothListsAndKillallLeavesOnlyTheArchive) {
  if (!HaveProgram("zip") || !HaveProgram("unzip")) GTEST_SKIP() << "zip and unzip are not installed";
  testing::ScratchDir root;
  root.MakeDir("OUT");
  root.Write("BBS/FLSEARCH.CTL", testing::CrLf({"C:\\FILES\\UTILS 10 Utilities"}));
  root.Write("FILES/UTILS/UTILS.ZIP", std::string(1000, 'x'));
  testing::SetFileTime(root.Path() / "FILES/UTILS/UTILS.ZIP", 1995, 3, 15);
  root.Write("FILES/UTILS/FILES.BBS", testing::CrLf({"UTILS.ZIP    Great tools for everyone"}));
  // PKZIP.EXE is found as the host program "pkzip": here the real zip,
  // which reads the names to pack from standard input.
  root.Write("bin/pkzip", "#!/bin/sh\nexec zip -q \"$1\" -@ < \"${2#@}\"\n");
  chmod((root / "bin/pkzip").c_str(), 0755);
  root.Write("TARVEL.CTL", testing::CrLf({"BBS FLSEARCH.CTL", "BBSPATH C:\\BBS\\", "ALLFILE C:\\OUT\\ALLFILES",
                                           "NEWFILE C:\\OUT\\NEWFILES", "NEWDAYS 10", "ALLPACK ZIP", "KILLALL",
                                           "NEWPACK ZIP", "COMPNEWFILE C:\\OUT\\NEWPACK.ZIP"}));
  const char* path = getenv("PATH");
  testing::RunResult run = testing::RunTarvelBinary(
      root.Path(), {},
      {{"TARVEL_NOW", "1995-03-20 12:00:00"},
       {"TARVEL_DRIVE_C", root.Path().string()},
       {"TARVEL_STATE_DIR", root.Path().string()},
       {"COMSPEC", ""},
       {"PATH", (root / "bin") + ":" + (path ? path : "/usr/bin:/bin")}});
  ASSERT_EQ(0, run.Status) << run.Output;

  EXPECT_FALSE(PathExists(root.Path() / "OUT/ALLFILES.LST"));  // KILLALL
  EXPECT_FALSE(PathExists(root.Path() / "OUT/ALLFILES.A$$"));
  EXPECT_FALSE(PathExists(root.Path() / "OUT/NEWFILES.N$$"));
  ASSERT_TRUE(PathExists(root.Path() / "OUT/NEWFILES.LST"));
  const std::string all = ShellOutput(root, "unzip -p '" + (root / "OUT/ALLFILES.zip") + "' ALLFILES.LST");
  EXPECT_NE(std::string::npos, all.find("Allfiles listing for")) << all;
  EXPECT_NE(std::string::npos, all.find("UTILS.ZIP")) << all;
  EXPECT_EQ(ReadFileBytes(root / "OUT/NEWFILES.LST"),
            ShellOutput(root, "unzip -p '" + (root / "OUT/NEWPACK.zip") + "' NEWFILES.LST"));
  EXPECT_EQ("ALLFILES.LST\n", ShellOutput(root, "unzip -Z1 '" + (root / "OUT/ALLFILES.zip") + "'"));
  for (const auto& entry : std::filesystem::directory_iterator(root.Path() / "OUT"))
    EXPECT_NE(".TVL", entry.path().extension().string()) << entry.path();  // no response file left
}

}  // namespace
}  // namespace tarvel
