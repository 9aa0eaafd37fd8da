// templates.h -- Headers, tails, built-in layouts and @-macro substitution.
#pragma once

#include <functional>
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
/// Where lines of a template go, one line (without its line end) a call.
using LineSink = std::function<void(std::string_view line)>;

/// The area's header, straight into the list.
void WriteAreaHeader(ListFiles& lists, const AreaState& area, ListKind list, std::string_view area_template,
                     std::string_view header_dir, int exit_code);
/// The area's tail, into `into_part`: the area's part of the list.
void WriteAreaTail(const AreaState& area, ListKind list, std::string_view tail_template,
                   std::string_view tail_dir, int exit_code, const LineSink& into_part);
void WriteListHeader(ListFiles& lists, ListKind list);
/// The list's end: the total tail (its macros expanded from the run totals
/// and from `last_area`, the area the run read last) and the list tail.
void WriteListEnd(ListFiles& lists, const AreaState& last_area, ListKind list);

}  // namespace tarvel
