// entry_format.h -- The columns, date forms, counter field and wrap of one file entry.
//
// Shared by both listers and the announcement. Every routine that runs once
// per file writes into a caller's buffer, so the listers can reuse their
// strings from line to line.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "util/datetime.h"

namespace tarvel {

constexpr size_t kEntryNameWidth = 12;
constexpr size_t kEntrySizeWidth = 8;
constexpr size_t kMissingWidth = 22;
/// A blank, the name column and the size column.
constexpr size_t kAnnounceIndent = 22;
constexpr size_t kDescriptionLineCount = 6;

/// The name converted by FILENAMECASE (upper, lower, name case), cut to 12.
std::string ApplyNameCase(std::string_view name);
/// The same, in place.
void ApplyNameCaseTo(std::string& name);

/// Width of the date text of a FILEDATE form (11, 10, 9 or 8).
size_t FileDateWidth(uint8_t form);
/// Appends the date in the FILEDATE form.
void AppendFileDate(std::string& out, const DateTime& date, uint8_t form);

/// The entry prefix: name left-aligned in 12, size right-aligned in 8 (wider
/// when it has more digits), a blank, the date in the FILEDATE form, two blanks.
void BuildEntryPrefix(std::string& prefix, std::string_view name, int64_t size,
                      const DateTime& date);
/// The prefix of a missing file: the name in 12, the MISSING text centred in 22.
void BuildMissingPrefix(std::string& prefix, std::string_view name);
/// Puts the new mark "*" on the next-to-last character of a prefix.
void MarkNew(std::string& prefix);

/// True when descriptions are examined for a counter field: both markers
/// are configured and ADDDWNLDCOUNTER or STRIPDWNLDCOUNTER is set.
bool CounterFieldExamined();
/// True when ADDDWNLDCOUNTER takes effect (markers set, STRIP not set).
bool CounterFieldAdded();
/// Reads and removes a counter field at the start of the description; the
/// count, 0 when there is none (the description then stays as it was).
uint32_t ReadCounterField(std::string& description);
/// Appends the counter field: begin marker, the count right-aligned in
/// LENGTHDWNLDCOUNTER (blank or zero fill), end marker, a blank.
void AppendCounterField(std::string& out, uint32_t count);
/// LENGTHDWNLDCOUNTER + 3 blanks: the indent of a boxed description.
size_t BoxedIndent();

/// The most characters a description line holds: WRAP - (description column - 1).
size_t WrapWidth();
/// Cuts text at the last blank within the first `width` characters; a
/// text shorter than `width`, or one without such a blank, is not cut.
void WrapText(std::string_view text, size_t width, std::string_view& line,
              std::string_view& rest);

/// One line of a cut description: `Lead` blanks, then `Text`, a piece of the
/// text that was cut (so it is valid only while that text is unchanged).
/// Nothing is copied while cutting; the writers put the blanks and the
/// piece straight into their output.
struct CutLine {
  size_t Lead = 0;
  std::string_view Text;
};
/// The line as one string (blanks and text).
std::string JoinedLine(const CutLine& line);

/// The six description lines of an entry (lines 1 to 5 wrapped, line 6 the
/// rest however long). A boxed description gets BoxedIndent() blanks in
/// front of every rest before it is wrapped again. `first_lead` blanks
/// stand before `text` (a boxed continuation line's indent), counted
/// rather than copied.
struct DescriptionLines {
  std::array<CutLine, kDescriptionLineCount> Line;
  // Line[IndentFrom] onwards are just the indent IndentOf: most texts take
  // one line, and the lines behind it are then already as they should be.
  size_t IndentFrom = kDescriptionLineCount, IndentOf = 0;
  /// The lines from here on hold no text (so they are blank lines).
  size_t TextEnd() const { return IndentFrom; }
};
void CutDescriptionLines(std::string_view text, bool boxed, DescriptionLines& lines, size_t first_lead = 0);
/// True when a line is empty or all blanks (such lines 2-6 are not written).
bool IsBlankLine(std::string_view line);
inline bool IsBlankLine(const CutLine& line) { return line.Text.empty() || IsBlankLine(line.Text); }

/// Description-column blanks followed by the line.
void BuildListContinuationLine(std::string& out, std::string_view line);
/// " ", the name and size columns of the prefix, " ", the first description line.
void BuildAnnounceEntryLine(std::string& out, std::string_view prefix, std::string_view first_line);
void BuildAnnounceEntryLine(std::string& out, std::string_view prefix, const CutLine& first_line);
/// The announcement indent (22 blanks) followed by the line.
void BuildAnnounceContinuationLine(std::string& out, std::string_view line);
void BuildAnnounceContinuationLine(std::string& out, const CutLine& line);

}  // namespace tarvel
