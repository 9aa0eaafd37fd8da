// install_e2e_test.cpp -- The example BBS, and the program as `cmake --install` lays it out.
#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "test_support.h"

namespace tarvel {
namespace {

namespace fs = std::filesystem;
using testing::ReadFileBytes;
using testing::RunProgram;
using testing::RunResult;
using testing::ScratchDir;
using testing::SystemTool;

const fs::path kSource = TARVEL_SOURCE_DIR;

/// The local time now in the form TARVEL_NOW takes, so that two runs made
/// one after the other write the same headings and packet.
std::string NowText() {
  std::time_t t = std::time(nullptr);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", std::localtime(&t));
  return text;
}

/// Runs an example script: it builds the example BBS in `folder` and runs
/// `program` on it. Only the system's tools are on the PATH.
RunResult RunExample(const fs::path& script, const fs::path& folder, const std::string& program,
                     const std::string& now) {
  return RunProgram(SystemTool("bash"), folder.parent_path(), {script.string(), folder.string()},
                    {{"TARVEL_BINARY", program},
                     {"TARVEL_NOW", now},
                     {"PATH", "/usr/bin:/bin"},
                     {"TARVEL_STATE_DIR", ""},
                     {"LANG", "C"},
                     {"LC_ALL", ""}});
}

/// Every file the run wrote (lists, side lists, reports, packet), by name.
std::map<std::string, std::string> Outputs(const fs::path& folder) {
  std::map<std::string, std::string> files;
  for (const char* dir : {"c/BBS/LISTS", "c/BBS/OUTBOUND"})
    for (const auto& entry : fs::directory_iterator(folder / dir))
      files[std::string(dir) + "/" + entry.path().filename().string()] = ReadFileBytes(entry.path());
  return files;
}

TEST(ExampleBbs, ShowsEveryOutputFilled) {
  ScratchDir dir;
  RunResult r = RunExample(kSource / "examples/make-example.sh", dir / "bbs", TARVEL_BINARY, NowText());
  ASSERT_EQ(0, r.Status) << r.Output;
  const std::map<std::string, std::string> files = Outputs(dir / "bbs");
  std::vector<std::string> expected = {"ALLFILES.LST", "NEWFILES.LST", "FREQ.TXT", "MISSING.TXT"};
  for (const char* report : {"OVERVIEW", "TOPDL"})
    for (const char* form : {".ANS", ".ASC", ".AVT", ".RIP"}) expected.push_back(std::string(report) + form);
  for (const std::string& name : expected) {
    ASSERT_TRUE(files.count("c/BBS/LISTS/" + name)) << name;
    EXPECT_FALSE(files.at("c/BBS/LISTS/" + name).empty()) << name;
  }
  size_t packets = 0;
  for (const auto& [name, bytes] : files) packets += name.ends_with(".PKT");
  EXPECT_EQ(1u, packets);
  // The top-downloads report has its rows, most downloads first.
  const std::string& top = files.at("c/BBS/LISTS/TOPDL.ASC");
  ASSERT_NE(std::string::npos, top.find("DOOM19S.ZIP")) << top;
  EXPECT_LT(top.find("DOOM19S.ZIP"), top.find("PKZ204G.EXE"));
  // The sample templates fill the lists: no macro is left unexpanded.
  for (const char* list : {"ALLFILES.LST", "NEWFILES.LST"}) {
    const std::string& bytes = files.at(std::string("c/BBS/LISTS/") + list);
    EXPECT_EQ(std::string::npos, bytes.find('@')) << list;
    EXPECT_NE(std::string::npos, bytes.find("The Tarvel Example BBS")) << list;
  }
  EXPECT_NE(std::string::npos, files.at("c/BBS/LISTS/ALLFILES.LST").find("CD-ROM Shareware"));
}

// `cmake --install` puts everything in its place; the installed program,
// run by the installed example script, writes what the build tree's writes.
TEST(Install, InstalledProgramRunsTheExampleAsTheBuildTreeDoes) {
  ScratchDir dir;
  const fs::path prefix = dir / "prefix";
  RunResult install = RunProgram(TARVEL_CMAKE, TARVEL_BUILD_DIR, {"--install", ".", "--prefix", prefix.string()});
  ASSERT_EQ(0, install.Status) << install.Output;
  for (const char* file : {"bin/tarvel", "share/man/man1/tarvel.1", "share/man/man5/tarvel.ctl.5",
                           "share/doc/tarvel/examples/TARVEL.CTL", "share/doc/tarvel/examples/make-example.sh",
                           "share/doc/tarvel/examples/templates/ALLAREA.ASC", "share/doc/tarvel/examples/tarvel.cron",
                           "share/doc/tarvel/examples/tarvel.default", "lib/systemd/system/tarvel.service",
                           "lib/systemd/system/tarvel.timer"})
    EXPECT_TRUE(fs::exists(prefix / file)) << file;

  const std::string now = NowText();
  RunResult built = RunExample(kSource / "examples/make-example.sh", dir / "built", TARVEL_BINARY, now);
  ASSERT_EQ(0, built.Status) << built.Output;
  RunResult installed = RunExample(prefix / "share/doc/tarvel/examples/make-example.sh", dir / "installed",
                                   (prefix / "bin/tarvel").string(), now);
  ASSERT_EQ(0, installed.Status) << installed.Output;
  EXPECT_EQ(Outputs(dir / "built"), Outputs(dir / "installed"));
  // The example script checked the configuration with the installed
  // program before it ran it.
  EXPECT_NE(std::string::npos, installed.Output.find("check only, nothing written, 4 areas to be listed"))
      << installed.Output;

  // The installed units pass systemd's own check, their program and their
  // manual pages being the installed ones.
  const std::string analyze = SystemTool("systemd-analyze");
  if (analyze.empty()) GTEST_SKIP() << "systemd-analyze is not installed";
  const std::string unit = ReadFileBytes(prefix / "lib/systemd/system/tarvel.service");
  const std::string program = "/usr/bin/tarvel";
  ASSERT_NE(std::string::npos, unit.find(program));
  std::string local = unit;
  local.replace(local.find(program), program.size(), (prefix / "bin/tarvel").string());
  testing::ScratchDir units;
  units.Write("tarvel.service", local);
  fs::copy_file(prefix / "lib/systemd/system/tarvel.timer", units.Path() / "tarvel.timer");
  RunResult verify = RunProgram(analyze, units.Path(), {"verify", "tarvel.service", "tarvel.timer"},
                                {{"MANPATH", (prefix / "share/man").string()}, {"PATH", "/usr/bin:/bin"}});
  EXPECT_EQ(0, verify.Status) << verify.Output;
  EXPECT_EQ("", verify.Output);
}

}  // namespace
}  // namespace tarvel
