// report_writer.h -- Report lines with in-line colour codes, written in the ANSI, ASCII, AVATAR and RIPscrip forms.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fs/replacing_file.h"

namespace tarvel {

/// The first character of a five-character colour code: marker, foreground
/// (two characters, right-justified) and background (the same).
constexpr char kColourMarker = '\0';

/// The four files of one report and its RIP row counter. The files are
/// written under working names and take their final names (base name +
/// ".ANS", ".ASC", ".AVT", ".RIP") only once the report is complete.
struct ReportFiles {
  ReplacingFile Ansi, Ascii, Avatar, Rip;
  std::string BaseName;
  int32_t RipRow = 0;  // every line handed to the set counts, drawn or not
};

/// One report line in its four forms; Rip is empty when the line draws
/// nothing in RIPscrip.
struct ReportLineForms {
  std::string Ansi, Ascii, Avatar, Rip;
};

/// Renders a line (at most 255 characters, colour codes included) as the
/// `rip_row`-th line of a report.
void RenderReportLine(std::string_view text, int32_t rip_row, ReportLineForms& forms);
/// Renders the line and writes one line to each file of the set (the RIP
/// file only when the line draws something); the row counter advances.
void WriteReportLine(std::string_view text, ReportFiles& files);

/// Creates the four working files of a report under the base name; 0 or
/// the OS error of the first file that could not be created (nothing of
/// the set is left behind then).
int OpenReportFiles(ReportFiles& files, std::string_view base_name);
/// Puts the four working files on the disk, still under their working
/// names. A failed write removes them and ends the run with 101.
void FinishReportFiles(ReportFiles& files);
/// Gives the four finished files their final names, replacing older
/// reports. A failed rename removes the working files left and ends the
/// run with 101.
void PublishReportFiles(ReportFiles& files);
/// The first working names of a report's four files.
std::vector<std::string> ReportWorkingNames(std::string_view base_name);
/// FinishReportFiles, then PublishReportFiles.
void CloseReportFiles(ReportFiles& files);

/// The colour code of a foreground 0-31 and a background 0-7.
std::string MakeColourCode(uint8_t foreground, uint8_t background);
/// MakeColourCode added to the end of `out`.
void AppendColourCode(std::string& out, uint8_t foreground, uint8_t background);
/// ESC "[" and the attribute parts of a colour.
std::string AnsiColour(uint8_t foreground, uint8_t background);
/// The AVATAR attribute command: 22, 1 and the attribute byte.
std::string AvatarColour(uint8_t foreground, uint8_t background);
/// Runs of 4 to 255 equal characters replaced by 25, the character, the length.
std::string AvatarPack(std::string_view text);
/// Two base-36 digits of 0-1295.
std::string MegaNum(int32_t value);

}  // namespace tarvel
