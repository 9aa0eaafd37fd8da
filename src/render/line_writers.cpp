// line_writers.cpp -- Lines into the list files.
#include "render/line_writers.h"

#include <algorithm>

#include "fs/replacing_file.h"
#include "util/config_record.h"
#include "util/text.h"

namespace tarvel {

namespace {

// Appends lines to one of two list files, where any kind other than All means NewList. A list that
// is not wanted, or whose file is not open, gets nothing and no error is raised.
OutputFile& ListFileOf(ListFiles& lists, ListKind list) { return list == ListKind::All ? lists.AllList : lists.NewList; }

}  // namespace

bool ListEnabled(ListKind list) {
  return list == ListKind::All ? Derived.AllListWanted : Derived.NewListWanted;
}

void WriteListLine(ListFiles& lists, ListKind list, std::string_view text) {
  if (!ListEnabled(list)) return;
  OutputFile& file = ListFileOf(lists, list);
  if (!file.IsOpen()) return;
  // The cut comes before WriteLine adds the line end, so an overlong line loses text but keeps its
  // CR LF.
  file.WriteLine(text.substr(0, std::min(text.size(), kTextCapacity)));
}

void WriteListLines(ListFiles& lists, ListKind list, std::string_view lines) {
  if (!ListEnabled(list)) return;
  OutputFile& file = ListFileOf(lists, list);
  if (!file.IsOpen()) return;
  file.Write(lines);
}

}  // namespace tarvel
