// abort_cleanup_test.cpp -- The clean-up before a disk-space exit.
#include "driver/exit_procedure.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <set>

#include "announce/packet.h"
#include "areas/area_record.h"
#include "console/screen.h"
#include "listing/list_files.h"
#include "listing/side_outputs.h"
#include "listing/area_parts.h"
#include "test_support.h"
#include "util/config_record.h"

namespace tarvel {
namespace {

std::set<std::string> NamesIn(const std::filesystem::path& dir) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) names.insert(entry.path().filename().string());
  return names;
}

// The clean-up runs by itself and as the exit procedure of a disk-space
// exit: either way the run's working files go, the older list and the
// missing lines of earlier runs stay, and nothing is left open.
TEST(AbortCleanup, RemovesWhatThisRunWroteAndKeepsEarlierMissingLines) {
  struct Case {
    const char* What;
    std::function<void(RunOutputs&)> End;
  };
  const Case cases[] = {
      {"AbortCleanup", [](RunOutputs& outputs) { AbortCleanup(outputs); }},
      {"exit 405", [](RunOutputs& outputs) { EXPECT_EQ(405 & 0xFF, RunExitProcedure(CodeNumber(ExitCode::LowSpaceAllFile), outputs)); }},
      {"exit 406", [](RunOutputs& outputs) { EXPECT_EQ(406 & 0xFF, RunExitProcedure(CodeNumber(ExitCode::LowSpaceNewFile), outputs)); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    // The console output goes to a buffer that outlives the test.
    static std::string console;
    SetupConsoleMode(ConsoleMode{}, &console);
    testing::ScratchDir dir;
    // The packet's serial file stays out of the program's own directory.
    testing::ScratchDir state;
    struct StateDir {
      explicit StateDir(const std::string& path) { setenv("TARVEL_STATE_DIR", path.c_str(), 1); }
      ~StateDir() { unsetenv("TARVEL_STATE_DIR"); }
    } state_dir(state.Path().string());
    dir.Write("MISSING.TXT", "C:\\OLD\\GONE.ZIP     (Area #3 : Earlier run)\r\n");
    dir.Write("ALLFILES.LST", "the list of the last run\r\n");
    Config = ConfigRecord{};
    Derived = ConfigCompanions{};
    RunOutputs outputs;
    Config.ALLFILE = dir / "ALLFILES.LST";
    Config.NEWFILE = dir / "NEWFILES.LST";
    Config.TEMPPATH = dir / "";
    Config.PKTPATH = dir / "";
    Config.MISSINGFILE = dir / "MISSING.TXT";
    Config.FREQFILE = dir / "FREQ.TXT";
    Derived.AllListWanted = Derived.NewListWanted = true;

    OpenListFiles(outputs.Lists);
    OpenSideOutputs(outputs.Side);
    CreatePacket(outputs.Announce);
    AreaState area;
    area.Record.AreaNumber = 1;
    area.Record.Name = "This run";
    area.Record.Path = "C:\\FILES\\";
    ASSERT_EQ(0, CreateAreaPartFiles(outputs.AreaParts, area));
    WriteAreaLine(outputs.AreaParts, area, ListKind::All, "an entry");
    WriteAreaLine(outputs.AreaParts, area, ListKind::New, "a new entry");
    AppendMissingLine(outputs.Side, area.Record, "LOST.ZIP    ");
    WriteFreqLine(outputs.Side, area.Record);
    EXPECT_GT(NamesIn(dir.Path()).size(), 5u);

    c.End(outputs);
    EXPECT_EQ((std::set<std::string>{"ALLFILES.LST", "MISSING.TXT"}), NamesIn(dir.Path()));
    EXPECT_EQ("the list of the last run\r\n", testing::ReadFileBytes(dir / "ALLFILES.LST"));
    EXPECT_EQ("C:\\OLD\\GONE.ZIP     (Area #3 : Earlier run)\r\n", testing::ReadFileBytes(dir / "MISSING.TXT"));
    EXPECT_FALSE(outputs.AreaParts.All.IsOpen());
    EXPECT_FALSE(outputs.AreaParts.New.IsOpen());
    EXPECT_FALSE(outputs.Announce.Open);
    EXPECT_FALSE(outputs.Side.Missing.IsOpen());
  }
}

}  // namespace
}  // namespace tarvel
