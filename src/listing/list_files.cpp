// list_files.cpp -- The allfiles and newfiles list files: names, heading, closing and the final move.
#include "listing/list_files.h"

#include "areas/area_record.h"
#include "fs/replacing_file.h"
#include "listing/area_parts.h"
#include "platform/host.h"
#include "util/config_record.h"
#include "util/datetime.h"
#include "util/run_end.h"
#include "util/run_state.h"
#include "util/text.h"
#include "util/version.h"

namespace tarvel {

namespace {

constexpr ListKind kBothLists[] = {ListKind::All, ListKind::New};

const std::string& ConfiguredNameOf(ListKind list) { return list == ListKind::All ? Config.ALLFILE : Config.NEWFILE; }
ReplacingFile& ListFileOf(ListFiles& lists, ListKind list) { return list == ListKind::All ? lists.AllList : lists.NewList; }

void WriteListHeading(ListFiles& lists, ListKind list) {
  const std::string title = (list == ListKind::All ? "Allfiles listing for " : "Newfiles listing for ") + Config.BBSNAME;
  const std::string created = std::string("Tarvel/2 ") + Strip(kVersionText, ' ', 'A') + " on " + LongDateText() +
                              " at " + TimeText() + std::string(10, ' ');
  WriteListLine(lists, list, '\xD5' + std::string(77, '\xCD') + '\xB8');
  WriteListLine(lists, list, '\xB3' + Centre(title, 77) + '\xB3');
  WriteListLine(lists, list, '\xB3' + std::string(11, ' ') + "Created by " + PadRight(created, 55) + '\xB3');
  WriteListLine(lists, list, '\xD4' + std::string(77, '\xCD') + '\xBE');
  WriteListLine(lists, list, "");
}

}  // namespace

std::string ListFileName(ListKind list) {
  const std::string& configured = ConfiguredNameOf(list);
  if (!ListEnabled(list)) return configured;
  // The expanded name keeps more than the 60 characters of a configured
  // name: on this host a full path can be longer, and cutting it would
  // write the list somewhere else.
  return CutText(ExpandFullPath(configured), kListNameCapacity);
}

std::string ListLocation(ListFiles& lists, ListKind list) {
  const OutputFile& file = ListFileOf(lists, list);
  if (!file.Name().empty()) return file.Name();
  return ListFileName(list);
}

std::string TemporaryListName(ListKind list) {
  return WorkingNameFor(ListFileName(list), list == ListKind::All ? 'A' : 'N');
}

void OpenListFiles(ListFiles& lists) {
  for (ListKind list : kBothLists) {
    if (!ListEnabled(list)) continue;
    const std::string final_name = ListFileName(list);
    ReplacingFile& file = ListFileOf(lists, list);
    if (int error = file.Open(final_name, TemporaryListName(list))) EndRun(list == ListKind::All ? ExitCode::CannotCreateAllFile : ExitCode::CannotCreateNewFile, error);
    WriteListHeading(lists, list);
  }
}

void CloseListFile(ListFiles& lists, ListKind list) {
  ReplacingFile& file = ListFileOf(lists, list);
  // Synced, so the rename at the end of the run never puts a list in place
  // whose bytes are not yet on the disk.
  if (!file.Pending()) return;
  if (int error = file.Finish()) {
    file.Abort();
    EndRun(ExitCode::DiskWrite, error);
  }
}

void MoveListsToFinalNames(ListFiles& lists) {
  // Each list is moved on its own, so one that cannot be moved does not keep
  // the other from its place. The old list stays under the final name until
  // the rename replaces it in one step; when the rename fails it stays there
  // untouched, and the run ends with the system error (as a run-time error:
  // 2 file not found, 5 access denied, ...) instead of claiming success.
  int first_error = 0;
  for (ListKind list : kBothLists) {
    if (!ListEnabled(list)) continue;
    CloseListFile(lists, list);
    ReplacingFile& file = ListFileOf(lists, list);
    if (!file.Pending()) continue;
    int error = file.Publish();
    if (error != 0 && first_error == 0) first_error = error;
  }
  if (first_error != 0) EndRun(first_error < 255 ? first_error : CodeNumber(ExitCode::DiskWrite), first_error);
}

void DiscardListFiles(ListFiles& lists) {
  for (ListKind list : kBothLists) ListFileOf(lists, list).Abort();
}

}  // namespace tarvel
