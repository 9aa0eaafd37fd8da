// layering_test.cpp -- The include check of CI passes on the sources and fails on an include that climbs.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "test_support.h"

namespace tarvel {
namespace {

namespace fs = std::filesystem;
using testing::RunProgram;
using testing::RunResult;
using testing::ScratchDir;
using testing::SystemTool;

const fs::path kSource = TARVEL_SOURCE_DIR;

// Takes the folder to check as a parameter but always runs the script from this source tree, so a
// scratch copy is judged by the same rules as the real sources. Callers look for python3 first and
// skip the test without it.
RunResult CheckIncludes(const fs::path& src) {
  return RunProgram(SystemTool("python3"), src.parent_path(),
                    {(kSource / "scripts" / "check-includes.py").string(), src.string()});
}

TEST(IncludeCheck, PassesOnTheSourcesAndFailsOnAPlantedClimb) {
  if (SystemTool("python3").empty()) GTEST_SKIP() << "python3 is not installed";
  RunResult own = CheckIncludes(kSource / "src");
  EXPECT_EQ(0, own.Status) << own.Output;

  ScratchDir dir;
  const fs::path copy = dir.Path() / "src";
  // The copy has to come before the write below, which replaces one of the copied files.
  fs::copy(kSource / "src", copy, fs::copy_options::recursive);
  // The old text is kept and the include goes on the end, so this one line is all that differs
  // from the tree that was checked above.
  dir.Write("src/console/screen.cpp", testing::ReadFileBytes(copy / "console/screen.cpp") +
                                          "#include \"driver/run.h\"\n");
  RunResult planted = CheckIncludes(copy);
  EXPECT_EQ(1, planted.Status) << planted.Output;
  // No line number is expected after the colon, since it depends on how long screen.cpp is.
  EXPECT_NE(std::string::npos, planted.Output.find("console/screen.cpp:")) << planted.Output;
  EXPECT_NE(std::string::npos, planted.Output.find("driver/run.h")) << planted.Output;
}

TEST(IncludeCheck, JudgesEachIncludeByTheFloorsOfBothFolders) {
  if (SystemTool("python3").empty()) GTEST_SKIP() << "python3 is not installed";
  struct Case {
    const char* Name;
    std::vector<std::pair<const char*, const char*>> Includes;  // file, header it includes
    bool Fails;
    // Empty for the cases that pass, where it is not looked at.
    const char* Names;  // a text the failure names
  };
  const std::vector<Case> cases = {
      {"downward, floor by floor", {{"driver/run.cpp", "listing/lister.h"}, {"listing/lister.cpp", "render/page.h"},
        {"render/page.cpp", "util/text.h"}, {"util/text.cpp", "platform/host.h"}}, false, ""},
      {"one way between folders of a floor", {{"config/reader.cpp", "areas/source.h"}}, false, ""},
      {"a header of its own folder", {{"util/text.cpp", "util/text.h"}}, false, ""},
      {"a test reaches anywhere", {{"util/text_test.cpp", "driver/run.h"}}, false, ""},
      {"a system header", {{"util/text.cpp", "vector"}}, false, ""},
      {"one floor up", {{"fs/file.cpp", "config/reader.h"}}, true, "fs/file.cpp:1: fs (floor 2) includes config/reader.h (floor 3)"},
      {"from the ground to the top", {{"platform/host.cpp", "driver/run.h"}}, true, "platform/host.cpp:1"},
      {"a header that climbs", {{"render/page.h", "listing/lister.h"}}, true, "render/page.h:1"},
      {"both ways on one floor", {{"config/reader.cpp", "areas/source.h"}, {"areas/source.cpp", "config/reader.h"}},
       true, "areas and config include each other"},
      {"a folder with no floor", {{"gui/window.cpp", "util/text.h"}}, true, "folder gui has no floor"},
  };
  // Every case starts with these headers. The folder gui is not among them, so it exists only in
  // the case that names it.
  const std::vector<const char*> headers = {"driver/run.h", "listing/lister.h", "render/page.h", "util/text.h",
                                            "platform/host.h", "config/reader.h", "areas/source.h", "fs/file.h"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    ScratchDir dir;
    for (const char* header : headers) dir.Write(std::string("src/") + header, "#pragma once\n");
    for (const auto& [file, header] : c.Includes) {
      // The std::string makes this a comparison of text, not of pointers.
      const std::string line = std::string(header) == "vector" ? "#include <vector>\n" : "#include \"" + std::string(header) + "\"\n";
      std::string path = std::string("src/") + file;
      std::string before = fs::exists(dir.Path() / path) ? testing::ReadFileBytes(dir.Path() / path) : "";
      dir.Write(path, line + before);
    }
    RunResult result = CheckIncludes(dir.Path() / "src");
    EXPECT_EQ(c.Fails ? 1 : 0, result.Status) << result.Output;
    // Python also exits with 1 on an uncaught exception, so the status alone does not show that
    // the include was refused; the text does.
    if (c.Fails) {
      EXPECT_NE(std::string::npos, result.Output.find(c.Names)) << result.Output;
    }
  }
}

}  // namespace
}  // namespace tarvel
