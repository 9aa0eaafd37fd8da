// line_writers.h -- Writing lines into the list files and the area part files.
#pragma once

#include <string>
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

/// Creates the current area's part files (TEMPPATH, eight hexadecimal digits
/// of the current timestamp, ".ALL" / ".NEW"; the current directory when
/// TEMPPATH is empty) for each enabled list, unless the area is excluded
/// from the lists. Each is created exclusively, never through a link; a name
/// already taken moves on to the next number. Returns 0, or the OS error of
/// a part file that could not be created (the caller picks the exit code).
int CreateAreaPartFiles();
/// The name of a list's current area part file (empty when none was created).
const std::string& AreaPartName(ListKind list);
/// Closes (without checking) and deletes the area part files: the abort path.
void DiscardAreaPartFiles();

}  // namespace tarvel
