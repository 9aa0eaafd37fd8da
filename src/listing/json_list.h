// json_list.h -- JSONFILE: every entry of the allfiles list as one JSON object per line.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "util/datetime.h"

namespace tarvel {

/// One file entry as the JSON list gives it. Texts are CP437 as read; the
/// writer turns them into UTF-8.
struct JsonEntry {
  uint32_t AreaNumber = 0;
  std::string AreaName;
  std::string Name;          // without the name column's blanks
  int64_t Size = 0;          // not written for a missing file
  DateTime Date;             // local time; not written for a missing file
  std::vector<std::string> Description;  // the entry's own lines, unwrapped
  bool New = false;
  bool Missing = false;
  bool CdRom = false;
  uint32_t Downloads = 0;
  std::string HostPath;      // where the file is (or would be) on this machine
};

/// The entry being gathered: it is written when the next one starts or the
/// area ends.
struct JsonPendingEntry {
  bool Open = false;
  JsonEntry Entry;
};

struct SideOutputFiles;

/// True when the run writes a JSON list.
bool JsonListWanted(const SideOutputFiles& side);
/// Writes the pending entry (if any) and starts a new one, which is written
/// when the next one starts or the area ends.
JsonEntry& StartJsonEntry(SideOutputFiles& side);
/// A further description line of the pending entry (none pending: nothing).
void AddJsonDescription(SideOutputFiles& side, std::string_view line);
/// Writes the pending entry; called at the end of every area.
void FinishJsonEntry(SideOutputFiles& side);
/// The object's line, without its line end.
std::string JsonEntryLine(const JsonEntry& entry);

}  // namespace tarvel
