// area_listing_common.cpp -- Steps the FILES.BBS and the file-database listers share.
#include "listing/area_listing_common.h"

#include <climits>
#include <cstdint>

#include "announce/packet.h"
#include "areas/area_record.h"
#include "console/screen.h"
#include "fs/file_helpers.h"
#include "platform/host.h"
#include "listing/area_parts.h"
#include "listing/list_files.h"
#include "render/line_writers.h"
#include "render/templates.h"
#include "util/config_record.h"
#include "util/datetime.h"
#include "util/run_end.h"
#include "util/run_state.h"
#include "util/text.h"

namespace tarvel {

namespace {

constexpr int64_t kLeastFreeSpace = 500000;

const ReplacingFile& ListFileOf(const ListFiles& lists, ListKind list) {
  return list == ListKind::All ? lists.AllList : lists.NewList;
}

/// The free bytes where a list is written; -1 (unknown) for a list not written.
/// An open list is asked through its file, so the question costs no walk
/// of its path for every area.
int64_t ListFreeSpace(ListFiles& lists, ListKind list) {
  if (!ListEnabled(list)) return -1;
  const ReplacingFile& file = ListFileOf(lists, list);
  if (file.IsOpen()) {
    const int64_t free = file.FreeSpace();
    if (free >= 0) return free;
  }
  return FreeSpaceOf(ListLocation(lists, list));
}

void StopWhenLow(int64_t free, ExitCode code) {
  // An unknown amount (-1) is no reason to stop a run.
  if (free < 0 || free > kLeastFreeSpace) return;
  // The exit procedure closes and deletes what this run was writing.
  EndRun(code);
}

}  // namespace

void CheckListDriveSpace(ListFiles& lists) {
  const int64_t all_free = ListFreeSpace(lists, ListKind::All);
  StopWhenLow(all_free, ExitCode::LowSpaceAllFile);
  // Both lists in one folder have the same free space: it is asked once.
  // The folders are compared in place: an open list's name is at hand.
  std::string all_kept, new_kept;
  auto location = [&lists](ListKind list, std::string& kept) -> std::string_view {
    const ReplacingFile& file = ListFileOf(lists, list);
    if (!file.Name().empty()) return file.Name();
    kept = ListLocation(lists, list);
    return kept;
  };
  const bool one_folder = ListEnabled(ListKind::All) && ListEnabled(ListKind::New) &&
                          FolderPart(location(ListKind::All, all_kept)) == FolderPart(location(ListKind::New, new_kept));
  StopWhenLow(one_folder ? all_free : ListFreeSpace(lists, ListKind::New), ExitCode::LowSpaceNewFile);
}

std::string UnreadableListWarning(const AreaRecord& area, int os_error) {
  std::string host;
  if (ResolveHostPath(ExpandFullPath(area.ListPath), host) != 0) host = area.ListPath;
  return "Area " + IntToText(area.AreaNumber) + " (" + area.Name + "): " + host + " cannot be read (#" +
         IntToText(os_error) + "); it is listed as an empty area";
}

PercentWindow PercentWindowAt(int64_t position, int64_t size) {
  constexpr int64_t kNowhere = INT64_MIN, kEverywhere = INT64_MAX;
  if (size <= 0) return {100, kNowhere, kEverywhere};
  // The percentage is (position * 100 + size / 2) / size, rounded down; it
  // reaches p from the first position with position * 100 >= p * size - size / 2.
  const int64_t half = size / 2;
  auto first_with = [&](int64_t percent) {
    const int64_t least = percent * size - half;
    // Rounded up, for negative amounts too (positions below 0 show 0%).
    return least <= 0 ? -(-least / 100) : (least + 99) / 100;
  };
  int64_t percent = (position * 100 + half) / size;
  if (position < 0) percent = 0;
  if (percent >= 100) return {100, first_with(100), kEverywhere};
  if (percent <= 0) return {0, kNowhere, first_with(1)};
  return {int(percent), first_with(percent), first_with(percent + 1)};
}

namespace {

// "(  0%)" .. "(100%)", made once: a small area shows a new percentage for
// nearly every line.
constexpr size_t kPercentTextSize = 6;
struct PercentTexts {
  char Text[101][kPercentTextSize];
};
constexpr PercentTexts MakePercentTexts() {
  PercentTexts texts{};
  for (int percent = 0; percent <= 100; ++percent) {
    char* status = texts.Text[percent];
    status[0] = '(';
    status[1] = status[2] = status[3] = ' ';
    status[4] = '%';
    status[5] = ')';
    for (int at = 3, rest = percent; at >= 1; --at, rest /= 10) {
      status[at] = char('0' + rest % 10);
      if (rest < 10) break;
    }
  }
  return texts;
}
constexpr PercentTexts kPercentTexts = MakePercentTexts();
static_assert(kPercentTexts.Text[5][3] == '5' && kPercentTexts.Text[100][1] == '1' && kPercentTexts.Text[42][2] == '4');

/// The percentage window ShowAreaProgress worked out last, and the size of
/// the file it is for (each thread that shows progress keeps its own).
struct ProgressMemory {
  int64_t Size = -1;
  PercentWindow Window;
};
thread_local ProgressMemory t_progress;

[[gnu::noinline]] void ShowNewProgress(int64_t position, int64_t size, int& shown_percent) {
  ProgressMemory& memory = t_progress;
  if (size != memory.Size || position < memory.Window.From || position >= memory.Window.To) {
    memory.Window = PercentWindowAt(position, size);
    memory.Size = size;
  }
  const int percent = memory.Window.Percent;
  if (percent == shown_percent) return;
  shown_percent = percent;
  LogSafeStatus(std::string_view(kPercentTexts.Text[percent], kPercentTextSize), kLightGrey);
}

}  // namespace

void ShowAreaProgress(int64_t position, int64_t size, int& shown_percent) {
  // Called for every line of a list: while the position stays within the
  // positions of the percentage already shown, there is nothing to do.
  const ProgressMemory& memory = t_progress;
  if (size == memory.Size && position >= memory.Window.From && position < memory.Window.To &&
      memory.Window.Percent == shown_percent)
    return;
  ShowNewProgress(position, size, shown_percent);
}

void ShowAreaDone(std::string_view status) {
  LogStatus(status, kLightGrey);
  LogNewLine();
  ShowTotals(Run.Totals.Files, Run.Totals.NewFiles, Run.Totals.Bytes, Run.Totals.NewBytes);
}

void AddToByteCount(int32_t& total, int64_t bytes) {
  total = int32_t(uint32_t(total) + uint32_t(uint64_t(bytes)));
}

bool AreaAnnounced(const AreaFlags& flags) { return !Config.PKTPATH.empty() && !flags.ExcludedFromPacket; }

// Whole days since the file's date at most NEWDAYS: its age is below
// NEWDAYS + 1 days. A file dated ahead of the clock counts as new. Asked
// without a division, as it is for every file.
bool WithinNewDays(int64_t stamp) { return Run.Now - stamp < (int64_t(Config.NEWDAYS) + 1) * kSecondsPerDay; }

EntryVerdict CountListedEntry(AreaState& area, int64_t size, int64_t stamp) {
  EntryVerdict verdict;
  AreaTotals& sums = area.Sums;
  sums.Files++;
  sums.Bytes += double(size);
  Run.Totals.Files++;
  Run.Totals.Bytes += double(size);
  if (ListEnabled(ListKind::New) && WithinNewDays(stamp)) {
    verdict.New = true;
    sums.HasNewFiles = true;
    sums.NewFiles++;
    sums.NewBytes += double(size);
    Run.Totals.NewFiles++;
    Run.Totals.NewBytes += double(size);
  }
  verdict.Announced = IsInAnnounceWindow(stamp) && AreaAnnounced(area.Flags);
  return verdict;
}

void StartAnnouncedEntry(AnnounceState& announce, AreaState& area, std::string_view tear_line, int64_t size) {
  AreaTotals& sums = area.Sums;
  // Checked before each entry only, so an entry and its continuation lines
  // always stay in one message.
  SplitFullMessage(announce, tear_line);
  if (!sums.HasAnnouncedFiles) {
    WriteAnnounceHeading(announce, area.Record.Name);
    sums.HasAnnouncedFiles = true;
  }
  sums.AnnouncedFiles++;
  AddToByteCount(sums.AnnouncedBytes, size);
  Run.Totals.AnnouncedFiles++;
  AddToByteCount(Run.Totals.AnnouncedBytes, size);
}

void WriteAnnounceLine(AnnounceState& announce, std::string& text) {
  text.push_back('\r');
  WriteAnnounceText(announce, text);
}

void WriteAreaTails(RunOutputs& out, const AreaState& area) {
  // What a line sink needs is held here and the sink keeps only its address:
  // a sink of one pointer lives inside the std::function, so no area's tail
  // costs an allocation.
  struct TailTarget {
    AreaPartFiles& Parts;
    const AreaState& Area;
    ListKind List;
  };
  TailTarget all{out.AreaParts, area, ListKind::All}, fresh{out.AreaParts, area, ListKind::New};
  const auto into_part = [&all, &fresh](ListKind list) {
    const TailTarget* target = list == ListKind::All ? &all : &fresh;
    return [target](std::string_view line) { WriteAreaLine(target->Parts, target->Area, target->List, line); };
  };
  if (ListEnabled(ListKind::All)) {
    WriteAreaTail(area, ListKind::All, Config.ALLAREATAIL, Config.ALLAREATAILPATH,
                  CodeNumber(ExitCode::AreaTailMissing), into_part(ListKind::All));
  }
  if (ListEnabled(ListKind::New) && area.Sums.HasNewFiles) {
    WriteAreaTail(area, ListKind::New, Config.NEWAREATAIL, Config.NEWAREATAILPATH,
                  CodeNumber(ExitCode::AreaTailMissing), into_part(ListKind::New));
  }
}

}  // namespace tarvel
