// templates.h -- Headers, tails, built-in layouts and @-macro substitution.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "areas/area_record.h"
#include "render/line_writers.h"

namespace tarvel {

/// The names of the template macros, with their "@", in the order
/// ExpandMacros applies them.
std::span<const std::string_view> TemplateMacroNames();

void ReplaceMacro(std::string& line, std::string_view macro, std::string_view value);
/// Expands the macros of a template line from the area's record and totals
/// and the run totals.
void ExpandMacros(const AreaState& area, std::string& line, ListKind list);
void WriteAreaHeader(const AreaState& area, ListKind list, std::string_view area_template,
                     std::string_view header_dir, int exit_code);
void WriteAreaTail(const AreaState& area, ListKind list, std::string_view tail_template,
                   std::string_view tail_dir, int exit_code);
void WriteListHeader(ListKind list);
/// The list's end: the total tail (its macros expanded from the run totals
/// and from `last_area`, the area the run read last) and the list tail.
void WriteListEnd(const AreaState& last_area, ListKind list);

/// The end of the current area in one list: an empty line ends the area
/// part, the area header goes straight into the list (ALLAREA,
/// ALLAREAHDRPATH, 610 / NEWAREA, NEWAREAHDRPATH, 611), the part file is
/// copied behind it in blocks, and the part file is deleted. The newfiles
/// list takes header and part only when the area has new files
/// (Sums.HasNewFiles); otherwise its part file is just deleted. Nothing
/// happens for a list that is not enabled or an area excluded from the lists.
/// A failed write to the part file ends the run with 101.
void FinishAreaInList(const AreaState& area, ListKind list);

}  // namespace tarvel
