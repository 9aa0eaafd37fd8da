// side_outputs.h -- Missing-file list, file-request list, ProBoard FILES.IDX, top-downloads table.
#pragma once

#include <cstdint>
#include <string_view>

#include "fs/output_file.h"

namespace tarvel {

struct SideOutputFiles {
  OutputFile Missing, Freq, FilesIdx;
  int64_t MissingStartSize = 0;  // length of the missing-file list before this run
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
/// Finishing step 3: closed, deleted when empty.
void CloseSideOutputs();
/// For AbortCleanup: closes and removes what this run wrote.
void AbortSideOutputs();

}  // namespace tarvel
