// files_bbs_fuzz.cpp -- Fuzz entry point: listing an arbitrary FILES.BBS into both lists and a packet.
//
// The first bytes choose the list style (fixed columns or Maximus, CD-ROM
// or disk, counter field, header block, wrap, date form ...); the rest is
// the area's FILES.BBS. The area directory holds a few files, so entries
// are found as well as missing. Every line kind, the CD-ROM fields, the
// counter field, the wrap and the announcement lines are reached this way.
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "announce/packet.h"
#include "areas/area_record.h"
#include "config/config_record.h"
#include "driver/exit_procedure.h"
#include "driver/list_files.h"
#include "driver/run_state.h"
#include "fuzz_support.h"
#include "listing/files_bbs_lister.h"
#include "listing/side_outputs.h"
#include "render/line_writers.h"
#include "render/templates.h"

namespace {

using namespace tarvel;

void Require(bool condition) {
  if (!condition) std::abort();
}

// 1 March 1995, noon: the area's files are a day to a year older.
constexpr int32_t kNow = 794059200;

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
  Require(made);
  return dir;
}

int DescriptionColumnFor(uint8_t file_date) {
  switch (file_date) {
    case 1: case 2: case 7: case 8: return 33;
    case 3: case 9: return 32;
    case 4: case 5: case 10: case 11: return 31;
    default: return 34;
  }
}

void ResetGlobals() {
  Config = ConfigRecord{};
  Derived = ConfigCompanions{};
  Exit = ExitState{};
  Area = AreaRecord{};
  Flags = AreaFlags{};
  Lists = ListOutputs{};
  SideOutputs = SideOutputFiles{};
  Announce = AnnounceState{};
  AreaSums = AreaTotals{};
  Run = RunState{};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fuzzing::FuzzDir& dir = Tree();
  static const bool env_set = setenv("TARVEL_STATE_DIR", (dir / "out").c_str(), 1) == 0;
  Require(env_set);
  fuzzing::SilenceConsole();
  fuzzing::InputBytes input{std::string_view(reinterpret_cast<const char*>(data), size)};
  ResetGlobals();

  const uint8_t style = input.Byte();
  const uint8_t outputs = input.Byte();
  Config.BbsType = (style & 1) ? kMaximus200 : kProBoard200;
  Flags.IsCdRom = style & 2;
  Config.STRIPLEADING = style & 4;
  Config.KILLTEXT = style & 8;
  Config.KILLMISS = style & 16;
  Config.ADDDWNLDCOUNTER = style & 32;
  Config.STRIPDWNLDCOUNTER = style & 64;
  Config.ADDHEADER = style & 128;
  Config.FILLSPACEDWNLDCOUNTER = outputs & 1;
  Config.TYPEOFAREAHEADER = (outputs >> 1) & 3;
  Config.FILEDATE = input.Byte() % 12;
  Config.FILENAMECASE = input.Byte() % 3;
  const uint8_t wrap = input.Byte();
  Config.WRAP = wrap < 20 ? 79 : wrap;
  Config.LENGTHDWNLDCOUNTER = input.Byte() % 10;
  if (Config.LENGTHDWNLDCOUNTER == 0) Config.LENGTHDWNLDCOUNTER = 2;
  Config.NEWDAYS = input.Byte();
  Config.MAXMESSAGESIZE = input.Byte() % 65;
  Config.TOPFILES = input.Byte() % 101;
  Config.LONGDESC.set(uint8_t(input.Byte()));
  Config.BOXCHAR.set(uint8_t(input.Byte()));
  Config.BEGDWNLDCOUNTER = "[";
  Config.ENDDWNLDCOUNTER = "]";
  if (Config.ADDDWNLDCOUNTER && Config.STRIPDWNLDCOUNTER) Config.ADDDWNLDCOUNTER = false;
  Derived.DescriptionColumn = DescriptionColumnFor(Config.FILEDATE);
  Derived.WorkBuffer.assign(kWorkBufferSize, 0);

  Config.ALLFILE = dir / "out/ALLFILES.LST";
  Config.NEWFILE = dir / "out/NEWFILES.LST";
  Config.TEMPPATH = dir / "out/";
  Derived.AllListWanted = !(outputs & 8);
  Derived.NewListWanted = !(outputs & 16);
  if (outputs & 32) Config.PKTPATH = dir / "out/";
  if (outputs & 64) Config.MISSINGFILE = dir / "out/MISSING.TXT";
  Run.Now = kNow;
  Run.AnnounceSince = kNow - 86400 * int32_t(input.Byte());

  dir.Write("area/FILES.BBS", input.Rest);
  Area.AreaNumber = 7;
  Area.Name = "Utilities";
  Area.Path = dir / "area/";
  Area.ListPath = Area.Path + "FILES.BBS";

  try {
    OpenListFiles();
    OpenSideOutputs();
    if (!Config.PKTPATH.empty()) CreatePacket();
    ListFilesBbsArea();
  } catch (const RunEnded& ended) {
    // Nothing in a list may end the run: only a full disk or a failed
    // write does.
    Require(ended.Code == 101 || ended.Code == 405 || ended.Code == 406);
  }
  AbortCleanup();
  std::filesystem::remove(dir.Path() / "out/MISSING.TXT");
  return 0;
}
