// archive_e2e_test.cpp -- The real binary packing its lists with the host's real archivers.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <tuple>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "bbs_tree.h"
#include "test_support.h"

namespace tarvel {
namespace {

namespace fs = std::filesystem;
using testing::BbsTree;
using testing::PathExists;
using testing::ReadFileBytes;

/// The Debian archivers, by their full names; the programs reach them only
/// through a scratch folder of links to them, which is their whole PATH.
const char* const kTools[] = {"/usr/bin/arj", "/usr/bin/arc", "/usr/bin/zip", "/usr/bin/unzip",
                              "/usr/bin/jlha", "/usr/bin/lha"};

std::string MissingTool() {
  for (const char* tool : kTools)
    if (access(tool, X_OK) != 0) return tool;
  return {};
}

/// Runs a shell command line (the tools by full name) and returns its
/// output; `status` gets its exit status.
std::string Shell(const BbsTree& tree, const std::string& command, int* status = nullptr) {
  const std::string out = tree / "shell.out";
  const int result = std::system((command + " > '" + out + "' 2>&1").c_str());
  if (status) *status = WIFEXITED(result) ? WEXITSTATUS(result) : -1;
  return ReadFileBytes(out);
}

struct Packer {
  const char* Pack;       // ALLPACK value
  const char* Extension;  // of the archive on disk, as the tool writes it
  const char* Test;       // the tool's own test command; the archive follows
  const char* Extract;    // extracts every member into the current directory
};
const Packer kPackers[] = {
    {"ARJ", ".arj", "/usr/bin/arj t", "/usr/bin/arj e -y"},
    {"ZIP", ".ZIP", "/usr/bin/unzip -t", "/usr/bin/unzip -o -j"},
    {"LHA", ".LZH", "/usr/bin/lha t", "/usr/bin/lha e"},
    {"ARC", ".arc", "/usr/bin/arc t", "/usr/bin/arc e"},
};

std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

/// A BBS with one area, the lists and up to two files to add in C:\OUT,
/// and PATH = a folder of links to the real tools.
struct RealPackBbs : BbsTree {
  RealPackBbs() {
    FlSearchArea("UTILS", 10, "Utilities", {"UTILS.ZIP    Great tools for everyone", "OLD.ZIP      An old one"});
    File("UTILS/UTILS.ZIP", 1000, 1995, 3, 15);
    File("UTILS/OLD.ZIP", 500, 1990, 1, 1);
    Write("OUT/README.TXT", "Read me first\r\n");
    Write("OUT/RULES.TXT", std::string(3000, 'r') + "\r\n");
    MakeDir("TOOLS");
    for (const char* tool : kTools) fs::create_symlink(tool, Path() / "TOOLS" / fs::path(tool).filename());
  }
  testing::RunResult Pack(const std::vector<std::string>& lines) {
    Config(std::vector<std::string>{"BBS FLSEARCH.CTL", "BBSPATH C:\\BBS\\", "ALLFILE C:\\OUT\\ALLFILES",
                                    "NEWFILE C:\\OUT\\NEWFILES", "NEWDAYS 10"} + lines);
    return Run({}, {{"PATH", *this / "TOOLS"}, {"COMSPEC", ""}});
  }
};

TEST(RealArchivers, PackBothListsWithTheAddedFilesAndKillLeavesOnlyTheArchives) {
  if (std::string missing = MissingTool(); !missing.empty()) GTEST_SKIP() << missing << " is not installed";
  for (const Packer& packer : kPackers) {
    for (const std::vector<std::string> added : {std::vector<std::string>{"README.TXT"},
                                                 std::vector<std::string>{"README.TXT", "RULES.TXT"}}) {
      SCOPED_TRACE(std::string(packer.Pack) + " with " + std::to_string(added.size()) + " added file(s)");
      RealPackBbs t;
      // The lists as they come out unpacked, to compare the members with.
      ASSERT_EQ(0, t.Pack({}).Status);
      const std::string all = t.Read("OUT/ALLFILES.LST"), fresh = t.Read("OUT/NEWFILES.LST");
      ASSERT_NE(std::string::npos, all.find("UTILS.ZIP"));
      ASSERT_NE(std::string::npos, fresh.find("UTILS.ZIP"));
      // Last night's archives are in the way: an archiver must not add to them.
      t.Write("OUT/ALLFILES" + std::string(packer.Extension), "last night");
      t.Write("OUT/NEWPACK" + std::string(packer.Extension), "last night");
      std::vector<std::string> lines = {"ALLPACK " + std::string(packer.Pack), "NEWPACK " + std::string(packer.Pack),
                                        "COMPNEWFILE C:\\OUT\\NEWPACK", "KILLALL", "KILLNEW"};
      for (const std::string& name : added) {
        lines.push_back("ADDALLFILE C:\\OUT\\" + name);
        lines.push_back("ADDNEWFILE C:\\OUT\\" + name);
      }
      const testing::RunResult run = t.Pack(lines);
      ASSERT_EQ(0, run.Status) << run.Output;
      EXPECT_EQ(std::string::npos, run.Output.find("Warning")) << run.Output;

      const std::string all_archive = "ALLFILES" + std::string(packer.Extension);
      const std::string new_archive = "NEWPACK" + std::string(packer.Extension);
      std::vector<std::string> expected = {all_archive, new_archive, "README.TXT", "RULES.TXT"};
      std::sort(expected.begin(), expected.end());
      EXPECT_EQ(expected, t.Names("OUT")) << run.Output;

      for (const auto& [archive, list_name, list] :
           {std::tuple{all_archive, "ALLFILES.LST", all}, std::tuple{new_archive, "NEWFILES.LST", fresh}}) {
        SCOPED_TRACE(archive);
        int status = -1;
        const std::string tested = Shell(t, std::string(packer.Test) + " '" + (t / ("OUT/" + archive)) + "'", &status);
        EXPECT_EQ(0, status) << tested;
        const std::string into = "X-" + archive;
        t.MakeDir(into);
        Shell(t, "cd '" + (t / into) + "' && " + packer.Extract + " '" + (t / ("OUT/" + archive)) + "'", &status);
        std::vector<std::string> members = {list_name};
        members.insert(members.end(), added.begin(), added.end());
        std::sort(members.begin(), members.end());
        EXPECT_EQ(members, t.Names(into));
        EXPECT_EQ(list, t.Read(into + "/" + list_name));
        for (const std::string& name : added) EXPECT_EQ(t.Read("OUT/" + name), t.Read(into + "/" + name)) << name;
      }
    }
  }
}

TEST(RealArchivers, SelfExtractingFormsKeepThePlainArchiveAndTheList) {
  if (std::string missing = MissingTool(); !missing.empty()) GTEST_SKIP() << missing << " is not installed";
  struct Case {
    const char* Pack;
    const char* Archive;
    const char* Why;
  } cases[] = {
      // Debian's arj makes a self-extractor for Linux, which is removed.
      {"ARJ", "ALLFILES.arj", "ARJ.EXE made a self-extractor for this host, not for DOS"},
      {"ZIP", "ALLFILES.ZIP", "no program on this host makes the DOS form (ZIP2EXE.EXE was not found)"},
      {"LHA", "ALLFILES.LZH", "no program on this host makes the DOS form (LHA is Tarvel's own wrapper)"},
      {"ARC", "ALLFILES.arc", "no program on this host makes the DOS form (MKSARC.EXE was not found)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Pack);
    RealPackBbs t;
    t.Write("OUT/ALLFILES.EXE", "last night's");
    const testing::RunResult run = t.Pack({"ALLPACK " + std::string(c.Pack), "ALLSFX", "KILLALL"});
    ASSERT_EQ(0, run.Status) << run.Output;
    std::vector<std::string> expected = {c.Archive, "ALLFILES.EXE", "ALLFILES.LST", "NEWFILES.LST", "README.TXT",
                                         "RULES.TXT"};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(expected, t.Names("OUT"));
    EXPECT_EQ("last night's", t.Read("OUT/ALLFILES.EXE"));
    const std::string archive = "C:\\OUT\\ALLFILES." + std::string(c.Archive).substr(9);
    std::string upper = archive;
    for (char& ch : upper) ch = char(std::toupper(static_cast<unsigned char>(ch)));
    EXPECT_NE(std::string::npos, run.Output.find("Warning : C:\\OUT\\ALLFILES.LST is packed into " + upper +
                                                  ", not into the self-extracting C:\\OUT\\ALLFILES.EXE: " + c.Why +
                                                  "\n"))
        << run.Output;
  }
}

TEST(RealArchivers, InstalledProgramFindsItsWrappersAfterThePrefixMoved) {
  if (access("/usr/bin/zip", X_OK) != 0 || access("/usr/bin/unzip", X_OK) != 0) GTEST_SKIP() << "zip is not installed";
  RealPackBbs t;
  const testing::RunResult install =
      testing::RunProgram(TARVEL_CMAKE, TARVEL_BUILD_DIR, {"--install", ".", "--prefix", t / "PREFIX"});
  ASSERT_EQ(0, install.Status) << install.Output;
  EXPECT_TRUE(t.Exists("PREFIX/libexec/tarvel/archivers/pkzip"));
  EXPECT_TRUE(t.Exists("PREFIX/libexec/tarvel/archivers/lha"));
  // The installed tree, moved elsewhere, still finds its wrappers.
  fs::rename(t.Path() / "PREFIX", t.Path() / "MOVED");
  t.Config({"BBS FLSEARCH.CTL", "BBSPATH C:\\BBS\\", "ALLFILE C:\\OUT\\ALLFILES", "ALLPACK ZIP", "KILLALL"});
  const testing::RunResult run = testing::RunProgram(t / "MOVED/bin/tarvel", t.Path(), {"TARVEL.CTL"},
                                                     {{"TARVEL_NOW", t.Now},
                                                      {"TARVEL_DRIVE_C", t.Path().string()},
                                                      {"TARVEL_STATE_DIR", t.Path().string()},
                                                      {"PATH", t / "TOOLS"},
                                                      {"COMSPEC", ""}});
  ASSERT_EQ(0, run.Status) << run.Output;
  EXPECT_FALSE(t.Exists("OUT/ALLFILES.LST")) << run.Output;
  int status = -1;
  EXPECT_EQ("ALLFILES.LST\n", Shell(t, "/usr/bin/unzip -Z1 '" + (t / "OUT/ALLFILES.ZIP") + "'", &status));
  EXPECT_EQ(0, status);
}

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
