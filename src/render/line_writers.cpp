// line_writers.cpp -- Lines into the list files.
#include "render/line_writers.h"

#include <algorithm>

#include "fs/replacing_file.h"
#include "util/config_record.h"
#include "util/text.h"

namespace tarvel {

namespace {

OutputFile& ListFileOf(ListKind list) { return list == ListKind::All ? Lists.AllList : Lists.NewList; }

}  // namespace

bool ListEnabled(ListKind list) {
  return list == ListKind::All ? Derived.AllListWanted : Derived.NewListWanted;
}

void WriteListLine(ListKind list, std::string_view text) {
  if (!ListEnabled(list)) return;
  OutputFile& file = ListFileOf(list);
  if (!file.IsOpen()) return;
  file.WriteLine(text.substr(0, std::min(text.size(), kTextCapacity)));
}

}  // namespace tarvel
