// line_writers.h -- Writing lines into the list files and the area part files.
#pragma once

#include <string_view>

#include "fs/output_file.h"

namespace tarvel {

enum class ListKind { All, New };

/// The open list files (temporary names) and the current area's part files.
struct ListOutputs {
  OutputFile AllList, NewList;
  OutputFile AllPart, NewPart;
};
extern ListOutputs Lists;

/// Whether a list is wanted (AllListWanted / NewListWanted).
bool ListEnabled(ListKind list);
/// Appends text and CR LF to the list file when the list is enabled.
void WriteListLine(ListKind list, std::string_view text);
/// Writes text and CR LF to the list's area part file when the list is
/// enabled and the current area is not excluded from the lists.
void WriteAreaLine(ListKind list, std::string_view text);

}  // namespace tarvel
