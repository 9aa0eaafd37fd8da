// reports.h -- The file-area overview report and the top-downloads report.
#pragma once

#include <cstdint>
#include <string>
#include <span>
#include <string_view>
#include <vector>

#include "render/report_writer.h"

namespace tarvel {

/// One entry of the top-downloads table.
struct TopDownloadEntry {
  std::string Name;         // at most 12 characters
  uint32_t Count = 0;       // 32 bits: busy files pass 65,535 downloads
  std::string Description;  // at most 48 characters
};

/// The file sets of the two reports: each function below writes the set it is given.
struct ReportOutputs {
  ReportFiles Overview;      // the file-area overview (AREAOVERVIEW)
  ReportFiles TopDownloads;  // the top-downloads report (TOPDOWNLOAD)
};

/// A report's configured name with its directory kept and its extension
/// dropped: the base name of its four files.
std::string ReportBaseName(std::string_view configured);

/// Run step 7: when AREAOVERVIEW is set, creates the overview report's four
/// files under its base name and writes the head; a file that cannot be
/// created ends the run with 620.
void OpenOverviewReport(ReportOutputs& reports);
/// The row of one processed area; nothing while the overview report is not open.
void AddOverviewRow(ReportOutputs& reports, std::string_view area_name, double area_bytes, int32_t area_files);
/// Finishing step 1: the total row of the run totals and the footer; the
/// four files are put on the disk under their working names.
void FinishOverviewReport(ReportOutputs& reports);
/// Finishing step 2: when TOPDOWNLOAD is set, the whole top-downloads report
/// from the top-downloads table, under its base name; a file that cannot be
/// created ends the run with 621. The files stay under their working names.
void WriteTopDownloadReport(ReportOutputs& reports, std::span<const TopDownloadEntry> table);
/// The first working names of the configured reports' files.
std::vector<std::string> ReportsWorkingNames();
/// Both reports take their final names (101 when a rename fails).
void PublishReports(ReportOutputs& reports);

}  // namespace tarvel
