// line_writers.cpp -- Lines into the list files and the current area's part files.
#include "render/line_writers.h"

#include <algorithm>
#include <vector>

#include "areas/area_record.h"
#include "config/config_record.h"
#include "driver/exit_procedure.h"
#include "platform/host.h"
#include "render/templates.h"
#include "util/datetime.h"
#include "util/text.h"

namespace tarvel {

namespace {

// Names of the current area's part files, kept so the area end can copy
// and delete them.
std::string part_names[2];

// A name already taken in the temporary directory (a stale part file, or
// anything another user left in a shared directory) is skipped, never
// reused; this many numbers are tried before giving up.
constexpr int kPartNameTries = 1000;

int ListIndex(ListKind list) { return list == ListKind::All ? 0 : 1; }

OutputFile& ListFileOf(ListKind list) { return list == ListKind::All ? Lists.AllList : Lists.NewList; }
OutputFile& PartFileOf(ListKind list) { return list == ListKind::All ? Lists.AllPart : Lists.NewPart; }

std::string TempDirectoryPrefix() {
  const std::string& dir = Config.TEMPPATH;
  if (dir.empty() || dir.back() == '\\' || dir.back() == '/') return dir;
  return dir + "\\";
}

int CreatePartFile(ListKind list) {
  OutputFile& part = PartFileOf(list);
  part = OutputFile{};
  std::string& name = part_names[ListIndex(list)];
  name.clear();
  const std::string prefix = TempDirectoryPrefix();
  const char* extension = list == ListKind::All ? ".ALL" : ".NEW";
  uint32_t number = uint32_t(NowTimestamp());
  int error = 0;
  for (int attempt = 0; attempt < kPartNameTries; ++attempt, ++number) {
    std::string candidate = prefix + HexLong(number) + extension;
    error = part.Open(candidate, OpenMode::CreateNew);
    if (error == 0) {
      name = std::move(candidate);
      return 0;
    }
    if (error != kErrFileExists) return error;
  }
  return error;
}

// Streams a closed part file behind what the list holds so far. A part
// that cannot be read back would leave a hole in the list, so that ends
// the run as a read error rather than passing unnoticed.
void CopyPartInto(OutputFile& list_file, const std::string& name) {
  HostFile source;
  if (int error = OpenHostFile(name, OpenMode::Read, source)) EndRun(100, error);
  std::vector<char> local;
  std::span<char> block;
  if (Derived.WorkBuffer.size() >= kWorkBufferSize) {
    block = std::span<char>(Derived.WorkBuffer.data(), kWorkBufferSize);
  } else {
    local.resize(kWorkBufferSize);
    block = std::span<char>(local);
  }
  for (;;) {
    size_t got = 0;
    if (int error = ReadHostFile(source, block, got)) EndRun(100, error);
    if (got == 0) break;
    list_file.Write(std::string_view(block.data(), got));
  }
}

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

void WriteAreaLine(ListKind list, std::string_view text) {
  if (!ListEnabled(list) || Flags.ExcludedFromLists) return;
  OutputFile& part = PartFileOf(list);
  if (!part.IsOpen()) return;
  part.WriteLine(text.substr(0, std::min(text.size(), kTextCapacity)));
}

int CreateAreaPartFiles() {
  if (Flags.ExcludedFromLists) return 0;
  for (ListKind list : {ListKind::All, ListKind::New}) {
    if (!ListEnabled(list)) continue;
    if (int error = CreatePartFile(list)) return error;
  }
  return 0;
}

const std::string& AreaPartName(ListKind list) { return part_names[ListIndex(list)]; }

void DiscardAreaPartFiles() {
  for (ListKind list : {ListKind::All, ListKind::New}) {
    PartFileOf(list) = OutputFile{};
    std::string& name = part_names[ListIndex(list)];
    if (!name.empty()) DeleteHostFile(name);
    name.clear();
  }
}

void FinishAreaInList(ListKind list) {
  if (!ListEnabled(list) || Flags.ExcludedFromLists) return;
  OutputFile& part = PartFileOf(list);
  std::string& name = part_names[ListIndex(list)];
  if (part.IsOpen()) {
    WriteAreaLine(list, "");
    CloseOutputOrEnd(part);
  }
  if (list == ListKind::All || AreaSums.HasNewFiles) {
    if (list == ListKind::All)
      WriteAreaHeader(list, Config.ALLAREA, Config.ALLAREAHDRPATH, 610);
    else
      WriteAreaHeader(list, Config.NEWAREA, Config.NEWAREAHDRPATH, 611);
    if (!name.empty()) CopyPartInto(ListFileOf(list), name);
  }
  if (!name.empty()) DeleteHostFile(name);
  name.clear();
}

}  // namespace tarvel
