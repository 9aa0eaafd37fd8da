// lister_setup.h -- The configuration and outputs both area listers run with under the fuzzers.
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "announce/packet.h"
#include "areas/area_record.h"
#include "driver/exit_procedure.h"
#include "fuzz_support.h"
#include "listing/area_parts.h"
#include "listing/list_files.h"
#include "listing/side_outputs.h"
#include "render/line_writers.h"
#include "render/templates.h"
#include "util/config_record.h"
#include "util/run_state.h"

namespace tarvel::fuzzing {

inline void Require(bool condition) {
  if (!condition) std::abort();
}

// 1 March 1995, noon.
constexpr int32_t kListerNow = 794059200;

inline int DescriptionColumnFor(uint8_t file_date) {
  switch (file_date) {
    case 1: case 2: case 7: case 8: return 33;
    case 3: case 9: return 32;
    case 4: case 5: case 10: case 11: return 31;
    default: return 34;
  }
}

/// Every global a lister reads or writes, back to its start.
inline void ResetListerGlobals() {
  Config = ConfigRecord{};
  Derived = ConfigCompanions{};
  Exit = ExitState{};
  Run = RunState{};
}

/// Takes the list style from the front of the input (13 bytes): the style
/// and output switches, date form, name case, wrap, counter length, new
/// days, message size, top files, long-description and box characters and
/// how many days back announcements reach. Outputs go to `out` (a host
/// directory ending in "/"); the CD-ROM mark goes to the area.
inline void ApplyListerStyle(InputBytes& input, const std::string& out, AreaState& area) {
  const uint8_t style = input.Byte();
  const uint8_t outputs = input.Byte();
  area.Flags.IsCdRom = style & 2;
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
  Config.WRAP = wrap < 34 ? 79 : wrap;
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

  Config.ALLFILE = out + "ALLFILES.LST";
  Config.NEWFILE = out + "NEWFILES.LST";
  Config.TEMPPATH = out;
  Derived.AllListWanted = !(outputs & 8);
  Derived.NewListWanted = !(outputs & 16);
  if (outputs & 32) Config.PKTPATH = out;
  if (outputs & 64) Config.MISSINGFILE = out + "MISSING.TXT";
  Run.Now = kListerNow;
  Run.AnnounceSince = kListerNow - 86400 * int32_t(input.Byte());
}

/// Opens the outputs, lists the area and throws everything away again. No
/// list content may end the run: only a full disk or a failed write does.
template <class ListArea>
void ListAreaAndDiscard(ListArea list_area, void (*abort_cleanup)(RunOutputs&)) {
  RunOutputs outputs;
  try {
    OpenListFiles(outputs.Lists);
    OpenSideOutputs(outputs.Side);
    if (!Config.PKTPATH.empty()) CreatePacket(outputs.Announce);
    list_area(outputs);
  } catch (const RunEnded& ended) {
    Require(ended.Code == 101 || ended.Code == 405 || ended.Code == 406);
  }
  abort_cleanup(outputs);
  if (!Config.MISSINGFILE.empty()) {
    std::error_code ignored;
    std::filesystem::remove(Config.MISSINGFILE, ignored);
  }
}

}  // namespace tarvel::fuzzing
