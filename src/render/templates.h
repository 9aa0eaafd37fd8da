// templates.h -- Headers, tails, built-in layouts and @-macro substitution.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "render/line_writers.h"

namespace tarvel {

/// Totals of the area in progress, read by the area header and tail macros.
struct AreaTotals {
  int32_t Files = 0;
  double Bytes = 0;
  int32_t NewFiles = 0;
  double NewBytes = 0;
  int32_t AnnouncedFiles = 0;
  int32_t AnnouncedBytes = 0;
  bool HasNewFiles = false;
  bool HasAnnouncedFiles = false;
};
extern AreaTotals AreaSums;

/// The names of the template macros, with their "@", in the order
/// ExpandMacros applies them.
std::span<const std::string_view> TemplateMacroNames();

void ReplaceMacro(std::string& line, std::string_view macro, std::string_view value);
void ExpandMacros(std::string& line, ListKind list);
void WriteAreaHeader(ListKind list, std::string_view area_template, std::string_view header_dir,
                     int exit_code);
void WriteAreaTail(ListKind list, std::string_view tail_template, std::string_view tail_dir,
                   int exit_code);
void WriteListHeader(ListKind list);
void WriteListEnd(ListKind list);

/// The end of the current area in one list: an empty line ends the area
/// part, the area header goes straight into the list (ALLAREA,
/// ALLAREAHDRPATH, 610 / NEWAREA, NEWAREAHDRPATH, 611), the part file is
/// copied behind it in blocks, and the part file is deleted. The newfiles
/// list takes header and part only when the area has new files
/// (AreaSums.HasNewFiles); otherwise its part file is just deleted. Nothing
/// happens for a list that is not enabled or an area excluded from the lists.
/// A failed write to the part file ends the run with 101.
void FinishAreaInList(ListKind list);

}  // namespace tarvel
