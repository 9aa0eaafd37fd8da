// side_outputs.h -- Missing-file list, file-request list, ProBoard FILES.IDX, top-downloads table.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "areas/area_record.h"
#include "fs/replacing_file.h"
#include "listing/json_list.h"
#include "render/reports.h"

namespace tarvel {

/// The run's side lists: each function below writes the set it is given.
struct SideOutputFiles {
  ReplacingFile Missing, Freq, FilesIdx, Json;
  int64_t MissingStartSize = 0;  // length of the missing-file list before this run
  // The final names. Each list is written under a working name and takes
  // its final name at the end of the run; a missing-file list that grows
  // from run to run starts as a copy of the older one.
  std::string MissingName, FreqName, FilesIdxName, JsonName;
  bool MissingAppended = false;
  std::string MissingAreaPath, MissingHostPath;  // the last area path shown as a host path
  std::vector<TopDownloadEntry> TopTable;  // TOPFILES entries, see TopDownloadTable()
  JsonPendingEntry JsonPending;  // the JSON list's entry being gathered
};

/// Run sequence steps 8-10: missing-file list (612), FREQ list (613), FILES.IDX (614).
void OpenSideOutputs(SideOutputFiles& side);
/// Writes the area's path to the FREQ list.
void WriteFreqLine(SideOutputFiles& side, const AreaRecord& area);
/// A missing file of the area: its path, name (as the list column shows
/// it), area number and area name.
void AppendMissingLine(SideOutputFiles& side, const AreaRecord& area, std::string_view name);
void AppendFilesIdxRecord(SideOutputFiles& side, std::string_view name, uint16_t area_number);
void OfferTopDownload(SideOutputFiles& side, std::string_view name, uint32_t count, std::string_view description);
/// The top-downloads table: TOPFILES entries (at most 100) in descending
/// order of count, entries never filled empty with count 0; none when
/// TOPFILES is 0.
const std::vector<TopDownloadEntry>& TopDownloadTable(SideOutputFiles& side);
/// Finishing step 3: written out under the working names (101 on failure).
void CloseSideOutputs(SideOutputFiles& side);
/// Each list takes its final name; an empty one is deleted together with
/// the older list it replaces (101 on failure).
void PublishSideOutputs(SideOutputFiles& side);
/// The first working names of the configured side lists.
std::vector<std::string> SideOutputWorkingNames();
/// For AbortCleanup: closes and removes what this run wrote; the older
/// lists stay as they were.
void AbortSideOutputs(SideOutputFiles& side);

}  // namespace tarvel
