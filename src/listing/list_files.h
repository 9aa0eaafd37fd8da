// list_files.h -- The allfiles and newfiles list files: temporary names, heading, final names.
#pragma once

#include <string>

#include "render/line_writers.h"

namespace tarvel {

/// The full name of a wanted list: ALLFILE or NEWFILE expanded (a list that
/// is not wanted keeps its configured name).
std::string ListFileName(ListKind list);
/// Where a list is written: its open working file, else its full name.
std::string ListLocation(ListFiles& lists, ListKind list);
/// Creates each wanted list under its temporary name beside its full name
/// and writes the heading (600/601 on failure).
void OpenListFiles(ListFiles& lists);
/// Closes a list after its end was written (101 when a write failed).
void CloseListFile(ListFiles& lists, ListKind list);
/// The temporary name of a list (".A$$" / ".N$$").
std::string TemporaryListName(ListKind list);
/// Gives every closed list its final name (the old list replaced in one rename).
void MoveListsToFinalNames(ListFiles& lists);
/// Closes (without checking) and deletes every list still being written
/// under its temporary name: the abort path (the area parts are dropped
/// with the rest of the run's outputs, see DiscardAreaPartFiles).
void DiscardListFiles(ListFiles& lists);

}  // namespace tarvel
