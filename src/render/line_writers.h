// line_writers.h -- Writing lines into the list files.
#pragma once

#include <string>
#include <string_view>

#include "fs/replacing_file.h"

namespace tarvel {

enum class ListKind { All, New };

/// The open list files (under their working names until the run's end).
struct ListFiles {
  ReplacingFile AllList, NewList;
};

/// Whether a list is wanted (AllListWanted / NewListWanted).
bool ListEnabled(ListKind list);
/// Appends text and CR LF to the list file when the list is enabled.
void WriteListLine(ListFiles& lists, ListKind list, std::string_view text);
/// Appends whole lines, each of at most 255 characters and already ending
/// in CR LF, as they stand, when the list is enabled.
void WriteListLines(ListFiles& lists, ListKind list, std::string_view lines);

}  // namespace tarvel
