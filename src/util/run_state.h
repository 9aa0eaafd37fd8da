// run_state.h -- Run-wide values: set by the run driver, counted into by the listers.
#pragma once

#include <cstdint>
#include <string>

namespace tarvel {

/// Run totals: every listed area adds to them (the newfiles totals count
/// new files only).
struct RunTotals {
  int32_t Files = 0;
  int32_t NewFiles = 0;
  double Bytes = 0;
  double NewBytes = 0;
  int32_t AnnouncedFiles = 0;
  int32_t AnnouncedBytes = 0;
};

struct RunState {
  std::string ConfigFileName = "TARVEL.CTL";  // fully expanded once read
  int64_t Now = 0;             // timestamp taken after the outputs are opened
  int64_t AnnounceSince = 0;   // files dated at or after this (up to Now) are announced
  RunTotals Totals;
  int32_t AreasListed = 0;     // areas handed to a lister
  double StartSeconds = 0;     // MonotonicSeconds() when the run started
  bool Started = false;        // the log's first line was written
  bool CheckOnly = false;      // --check: nothing is written
};
extern RunState Run;

/// True when a file of this date is announced by this run: dated at or
/// after the stored moment and not after the run's own moment. A file dated
/// ahead of the clock is thus announced once, by the first run after its
/// date has come, and not by every run until then.
inline bool IsInAnnounceWindow(int64_t stamp) { return stamp >= Run.AnnounceSince && stamp <= Run.Now; }

}  // namespace tarvel
