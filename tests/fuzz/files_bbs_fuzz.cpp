// files_bbs_fuzz.cpp -- Fuzz entry point: listing an arbitrary FILES.BBS into both lists and a packet.
//
// The first bytes choose the list style (lister_setup.h), one more bit the
// Maximus form; the rest is the area's FILES.BBS. The area directory holds
// a few files, so entries are found as well as missing. Every line kind,
// the CD-ROM fields, the counter field, the header block, the wrap and the
// announcement lines are reached this way.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "listing/files_bbs_lister.h"
#include "lister_setup.h"

namespace {

using namespace tarvel;

const fuzzing::FuzzDir& Tree() {
  static fuzzing::FuzzDir dir("filesbbs");
  static const bool made = [] {
    namespace fs = std::filesystem;
    struct File {
      const char* Name;
      size_t Size;
      int DaysOld;
    };
    for (File f : {File{"UTILS.ZIP", 1234, 1}, File{"GAME.ARJ", 98765, 20}, File{"readme.txt", 0, 400},
                   File{"A.B", 7, 2}}) {
      dir.Write(std::string("area/") + f.Name, std::string(f.Size, 'x'));
      fs::last_write_time(dir.Path() / "area" / f.Name,
                          fs::file_time_type::clock::now() - std::chrono::hours(24 * f.DaysOld));
    }
    fs::create_directories(dir.Path() / "out");
    return true;
  }();
  fuzzing::Require(made);
  return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fuzzing::FuzzDir& dir = Tree();
  static const bool env_set = setenv("TARVEL_STATE_DIR", (dir / "out").c_str(), 1) == 0;
  fuzzing::Require(env_set);
  fuzzing::SilenceConsole();
  fuzzing::InputBytes input{std::string_view(reinterpret_cast<const char*>(data), size)};
  fuzzing::ResetListerGlobals();
  Config.BbsType = (input.Rest.empty() || (input.Rest[0] & 1) == 0) ? kProBoard200 : kMaximus200;
  AreaState area;
  fuzzing::ApplyListerStyle(input, dir / "out/", area);

  dir.Write("area/FILES.BBS", input.Rest);
  area.Record.AreaNumber = 7;
  area.Record.Name = "Utilities";
  area.Record.Path = dir / "area/";
  area.Record.ListPath = area.Record.Path + "FILES.BBS";
  fuzzing::ListAreaAndDiscard([&area](RunOutputs& outputs) { ListFilesBbsArea(outputs, area); }, AbortCleanup);
  return 0;
}
