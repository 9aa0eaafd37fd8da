// side_outputs.h -- Missing-file list, file-request list, ProBoard FILES.IDX, top-downloads table.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fs/output_file.h"

namespace tarvel {

/// One entry of the top-downloads table.
struct TopDownloadEntry {
  std::string Name;         // at most 12 characters
  uint32_t Count = 0;       // 32 bits: busy files pass 65,535 downloads
  std::string Description;  // at most 48 characters
};

struct SideOutputFiles {
  OutputFile Missing, Freq, FilesIdx;
  int64_t MissingStartSize = 0;  // length of the missing-file list before this run
  // The final names. A list that replaces an older one is written under a
  // temporary name (the OutputFile's name) and renamed when it is closed;
  // a missing-file list that grows from run to run is appended in place.
  std::string MissingName, FreqName, FilesIdxName;
  bool MissingAppended = false;
  std::vector<TopDownloadEntry> TopTable;  // TOPFILES entries, see TopDownloadTable()
};
extern SideOutputFiles SideOutputs;

/// Run sequence steps 8-10: missing-file list (612), FREQ list (613), FILES.IDX (614).
void OpenSideOutputs();
/// Writes the area's path to the FREQ list.
void WriteFreqLine(std::string_view path);
void AppendMissingLine(std::string_view path, std::string_view name, uint16_t area_number,
                       std::string_view area_name);
void AppendFilesIdxRecord(std::string_view name, uint16_t area_number);
void OfferTopDownload(std::string_view name, uint32_t count, std::string_view description);
/// The top-downloads table: TOPFILES entries (at most 100) in descending
/// order of count, entries never filled empty with count 0; none when
/// TOPFILES is 0.
const std::vector<TopDownloadEntry>& TopDownloadTable();
/// Finishing step 3: closed, deleted when empty.
void CloseSideOutputs();
/// For AbortCleanup: closes and removes what this run wrote.
void AbortSideOutputs();

}  // namespace tarvel
