// reports.cpp -- Writing the file-area overview report and the top-downloads report in their four forms.
#include "render/reports.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <string>

#include "fs/file_helpers.h"
#include "util/config_record.h"
#include "util/datetime.h"
#include "util/run_end.h"
#include "util/run_state.h"
#include "util/text.h"

namespace tarvel {


namespace {

constexpr size_t kOverviewNameWidth = 45;
constexpr size_t kTopDescriptionCapacity = 48;

constexpr char kRule = '\xC4';          // ─
constexpr char kTopJunction = '\xC2';   // ┬
constexpr char kMidJunction = '\xC5';   // ┼
constexpr char kBottomJunction = '\xC1';  // ┴
constexpr std::string_view kBar = "\xB3";  // │

constexpr std::string_view kTitle = " --- Filearea Overview Report";
// What follows the program's name in the last line of both reports; short
// enough that the line fits an 80-column screen.
constexpr std::string_view kCreatedBy = "This list was created by ";
constexpr std::string_view kProgramName = "Tarvel/2";
constexpr std::string_view kReportCopyright = " (C) The Tarvel developers";

std::string Rule(std::initializer_list<size_t> widths, char junction) {
  std::string rule = " ";
  bool first = true;
  for (size_t width : widths) {
    if (!first) rule += junction;
    rule.append(width, kRule);
    first = false;
  }
  return rule;
}

/// Colour code k (1-based) of a report's colour pairs.
template <size_t N>
std::string Colour(const std::array<uint8_t, N>& foreground, const std::array<uint8_t, N>& background, size_t k) {
  return MakeColourCode(foreground[k - 1], background[k - 1]);
}

std::string OverviewColour(size_t k) { return Colour(Config.OverviewForeground, Config.OverviewBackground, k); }
std::string TopColour(size_t k) { return Colour(Config.TopForeground, Config.TopBackground, k); }

/// Texts from BBS data with the colour marker made a blank, so a damaged
/// area name or description cannot turn the bytes behind it into colours.
std::string WithoutMarkers(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c == kColourMarker) c = ' ';
  }
  return out;
}

/// The five head lines both reports share, in the colour of the title.
void WriteReportTitle(ReportFiles& files, const std::string& title_colour) {
  WriteReportLine("\x0C", files);
  WriteReportLine(title_colour + std::string(kTitle), files);
  WriteReportLine(title_colour, files);
  WriteReportLine(title_colour + " Created : " + ShortDateText(), files);
  WriteReportLine(title_colour, files);
}

void WriteReportFooter(ReportFiles& files, const std::string& colour) {
  WriteReportLine("", files);
  WriteReportLine(colour + std::string(kCreatedBy) + std::string(kProgramName) + std::string(kReportCopyright),
                  files);
}

std::string OverviewRule(char junction) { return Rule({45, 14, 15}, junction); }
std::string TopRule(char junction) { return Rule({4, 14, 6, 48}, junction); }

/// Creates a report's four files under the base name of its configured
/// name; a file that cannot be created ends the run with the code, the
/// base name kept for the message.
void OpenReport(ReportFiles& files, std::string_view configured, ExitCode code) {
  const std::string base = ReportBaseName(configured);
  if (int error = OpenReportFiles(files, base)) {
    Exit.MessageName = base;
    EndRun(code, error);
  }
}

}  // namespace

std::string ReportBaseName(std::string_view configured) {
  return CutText(PathPart(configured, 1) + PathPart(configured, 2), kPathCapacity);
}

void OpenOverviewReport(ReportOutputs& reports) {
  if (Config.AREAOVERVIEW.empty()) return;
  OpenReport(reports.Overview, Config.AREAOVERVIEW, ExitCode::CannotCreateOverview);
  WriteReportTitle(reports.Overview, OverviewColour(1));
  WriteReportLine(OverviewColour(2) + OverviewRule(kTopJunction), reports.Overview);
  WriteReportLine(OverviewColour(3) + PadRight(" FileArea Name", 46) + OverviewColour(2) + std::string(kBar) + OverviewColour(3) + "  Size (kB)   " +
                      OverviewColour(2) + std::string(kBar) + OverviewColour(3) + "  # of Files   ",
                  reports.Overview);
  WriteReportLine(OverviewColour(2) + OverviewRule(kMidJunction), reports.Overview);
}

/// Appends a number blank-padded on the left to `width` columns.
void AppendNumber(std::string& out, int64_t value, size_t width) {
  char digits[24];
  const size_t length = size_t(std::to_chars(digits, digits + sizeof digits, value).ptr - digits);
  if (length < width) out.append(width - length, ' ');
  out.append(digits, length);
}

void AppendOverviewColour(std::string& out, size_t k) {
  AppendColourCode(out, Config.OverviewForeground[k - 1], Config.OverviewBackground[k - 1]);
}

// A run adds one row per area: it is put together in one buffer kept from
// row to row.
void AddOverviewRow(ReportOutputs& reports, std::string_view area_name, double area_bytes, int32_t area_files) {
  if (!reports.Overview.Ansi.IsOpen()) return;
  static std::string row;
  const int64_t kilobytes = area_bytes > 0 ? int64_t(area_bytes / 1024) : 0;
  row.clear();
  AppendOverviewColour(row, 4);
  row += ' ';
  const size_t name_at = row.size();
  row.append(area_name.substr(0, std::min(area_name.size(), kOverviewNameWidth)));
  for (size_t i = name_at; i < row.size(); ++i) {
    if (row[i] == kColourMarker) row[i] = ' ';
  }
  row.append(name_at + kOverviewNameWidth - row.size(), ' ');
  AppendOverviewColour(row, 2);
  row += kBar;
  AppendOverviewColour(row, 5);
  AppendNumber(row, kilobytes, 11);
  row += "   ";
  AppendOverviewColour(row, 2);
  row += kBar;
  AppendOverviewColour(row, 6);
  AppendNumber(row, area_files, 10);
  row += "   ";
  WriteReportLine(row, reports.Overview);
}

void FinishOverviewReport(ReportOutputs& reports) {
  if (!reports.Overview.Ansi.IsOpen()) return;
  WriteReportLine(OverviewColour(2) + OverviewRule(kMidJunction), reports.Overview);
  WriteReportLine(OverviewColour(3) + " " + PadRight(" Total:", kOverviewNameWidth) + OverviewColour(2) + std::string(kBar) + OverviewColour(5) +
                      PadLeft(RealToText(Run.Totals.Bytes / 1024 / 1024, 0), 10) + " MB " + OverviewColour(2) +
                      std::string(kBar) + OverviewColour(6) + PadLeft(IntToText(Run.Totals.Files), 10) + "   ",
                  reports.Overview);
  WriteReportFooter(reports.Overview, OverviewColour(1));
  FinishReportFiles(reports.Overview);
}

void WriteTopDownloadReport(ReportOutputs& reports, std::span<const TopDownloadEntry> table) {
  if (Config.TOPDOWNLOAD.empty()) return;
  ReportFiles& files = reports.TopDownloads;
  OpenReport(files, Config.TOPDOWNLOAD, ExitCode::CannotCreateTopDownload);
  const std::string bar(kBar);
  WriteReportTitle(files, TopColour(1));
  WriteReportLine(TopColour(2) + TopRule(kTopJunction), files);
  WriteReportLine(TopColour(3) + "   # " + TopColour(2) + bar + TopColour(3) + " File Name    " + TopColour(2) + bar + TopColour(3) + " #DL  " + TopColour(2) +
                      bar + TopColour(3) + PadRight(" Description", 48),
                  files);
  WriteReportLine(TopColour(2) + TopRule(kMidJunction), files);
  int32_t rank = 0;
  for (const TopDownloadEntry& entry : table) {
    if (entry.Name.empty()) continue;
    ++rank;
    WriteReportLine(TopColour(4) + PadLeft(IntToText(rank), 4) + " " + TopColour(2) + bar + TopColour(5) + " " +
                        PadRight(WithoutMarkers(entry.Name), 13) + TopColour(6) + TopColour(2) + bar +
                        PadLeft(IntToText(entry.Count), 5) + " " + TopColour(2) + bar + TopColour(7) + " " +
                        WithoutMarkers(CutText(entry.Description, kTopDescriptionCapacity)),
                    files);
  }
  WriteReportLine(TopColour(2) + TopRule(kBottomJunction), files);
  WriteReportFooter(files, TopColour(1));
  FinishReportFiles(files);
}

std::vector<std::string> ReportsWorkingNames() {
  std::vector<std::string> names;
  for (const std::string* configured : {&Config.AREAOVERVIEW, &Config.TOPDOWNLOAD}) {
    if (configured->empty()) continue;
    for (std::string& name : ReportWorkingNames(ReportBaseName(*configured))) names.push_back(std::move(name));
  }
  return names;
}

void PublishReports(ReportOutputs& reports) {
  PublishReportFiles(reports.Overview);
  PublishReportFiles(reports.TopDownloads);
}

}  // namespace tarvel
