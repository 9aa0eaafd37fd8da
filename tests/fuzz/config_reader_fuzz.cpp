// config_reader_fuzz.cpp -- Fuzz entry point: reading an arbitrary TARVEL.CTL.
//
// The input is the whole setup file, read from the working directory. That
// directory holds a BBS directory with a small area file of every package,
// a file directory and a template, so BBS, BBSPATH, the directory and file
// keywords and the area and group lists can all be reached. A bad line
// ends the run with its code; nothing may crash or read out of bounds.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "areas/area_source.h"
#include "areas/area_test_writers.h"
#include "config/config_reader.h"
#include "driver/exit_procedure.h"
#include "fuzz_support.h"
#include "util/config_record.h"

namespace {

using namespace tarvel;
using namespace tarvel::testing;

void Require(bool condition) {
  if (!condition) std::abort();
}

const fuzzing::FuzzDir& Tree() {
  static fuzzing::FuzzDir dir("config");
  static const bool made = [] {
    dir.Write("files/FILES.BBS", "UTILS.ZIP Tools\r\n");
    dir.Write("head.asc", "head\r\n");
    std::string pro;
    for (int i = 1; i <= 3; ++i) pro += ProBoardRecord({"Area " + std::to_string(i), "", "C:\\F\\", 10, {1, 2, 0, 0}, 0});
    dir.Write("bbs/FILECFG.PRO", pro);
    dir.Write("bbs/FILECFG.DAT", QuickBbsRecord({"Quick", "C:\\Q\\", "", 5}));
    dir.Write("bbs/FLSEARCH.BBS", SuperBbsRecord({"Super", "C:\\S\\", "", 5}));
    // 504 bytes: four 1.11 records or three 2.x records.
    dir.Write("bbs/FILES.RA", RemoteAccess2Record({"Ra", "C:\\R\\", 5, 1, 0, {}}) +
                                  RemoteAccess2Record({"Rb", "C:\\R\\", 5, 2, 1, {}}) +
                                  RemoteAccess2Record({"Rc", "C:\\R\\", 5, 3, 0, {}}));
    std::string rdx;
    for (uint16_t k : {1, 0, 3, 2}) AppendWord(rdx, k);
    dir.Write("bbs/FILES.RDX", rdx);
    dir.Write("bbs/AREA.DAT", AreaDatRecord({"UTILS", "C:\\U\\", "", "Utilities", 0}, 828) +
                                  AreaDatRecord({"GAMES", "C:\\G\\", "", "Games", 0}, 828));
    dir.Write("bbs/FAREA.DAT", FAreaDatHeader() + FAreaRecord("Utilities", "C:\\U", "") + FAreaRecord("Games", "C:\\G", ""));
    dir.Write("bbs/FAREA.IDX", FAreaIdxRecord("UTILS", 0x1234) + FAreaIdxRecord("GAMES", 0x5678));
    dir.Write("bbs/FLSEARCH.CTL", "C:\\F 10 Files\r\nC:\\G 20 Games\r\n");
    return true;
  }();
  Require(made);
  return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fuzzing::FuzzDir& dir = Tree();
  fuzzing::SilenceConsole();
  dir.Write("TARVEL.CTL", std::string_view(reinterpret_cast<const char*>(data), size));
  ResetAreaSource();
  Exit = ExitState{};
  // The working directory is the tree only while the file is read, so that
  // the fuzzer's own relative paths (corpus, crash files) stay as given.
  const std::filesystem::path saved_cwd = std::filesystem::current_path();
  std::filesystem::current_path(dir.Path());
  std::string name = "TARVEL.CTL";
  try {
    ReadConfiguration(name);
    ApplyBbsTypeLimits();
    Require(Config.BbsType != kBbsNone);
    Require(Config.LENGTHDWNLDCOUNTER != 0);
    Require(Config.FILEDATE <= 11);
    Require(Config.WRAP >= 34);
  } catch (const RunEnded& ended) {
    Require(ended.Code >= 100);
  }
  ResetAreaSource();
  std::filesystem::current_path(saved_cwd);
  return 0;
}
