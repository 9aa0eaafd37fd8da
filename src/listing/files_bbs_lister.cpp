// files_bbs_lister.cpp -- Listing one FILES.BBS area into the lists and the announcement.
#include "listing/files_bbs_lister.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "announce/packet.h"
#include "areas/area_record.h"
#include "console/screen.h"
#include "fs/file_helpers.h"
#include "fs/text_reader.h"
#include "listing/area_listing_common.h"
#include "listing/area_parts.h"
#include "listing/directory_index.h"
#include "listing/entry_format.h"
#include "listing/header_block.h"
#include "listing/json_list.h"
#include "listing/read_ahead.h"
#include "render/reports.h"
#include "listing/side_outputs.h"
#include "platform/host.h"
#include "render/line_writers.h"
#include "render/templates.h"
#include "util/config_record.h"
#include "util/datetime.h"
#include "util/run_end.h"
#include "util/run_state.h"
#include "util/text.h"

namespace tarvel {

namespace {

constexpr char kBlank = ' ';

/// The last file entry of the area; continuation lines attach to it.
struct CurrentEntry {
  bool InNewfiles = false;
  bool InAnnouncement = false;
  bool Missing = false;
  bool Boxed = false;
  uint32_t DownloadCount = 0;
};

/// The pass over the current area's FILES.BBS: its reader, directory index,
/// last entry and line buffers, kept from area to area so the line loop
/// reuses the same buffers instead of allocating per line.
struct FilesBbsPass {
  TextReader Reader;
  DirectoryIndex Directory;
  CurrentEntry Entry;
  std::string Name, Description, Prefix, Out, Digits;
  std::string_view Line;  // the list line being listed (the reader's; holds until the next)
  DescriptionLines Lines;
  int ShownPercent = 0;
  std::string AreaHostPath;  // the area's directory as the JSON list names it
  int OpenError = 0;  // why the area's list could not be opened; 0 when it was
};
FilesBbsPass Pass;

bool IsMaximusList() {
  return Config.BbsType == kMaximus200 || Config.BbsType == kMaximus300;
}

std::string_view StripLeadingBlanks(std::string_view text) {
  size_t at = text.find_first_not_of(kBlank);
  return at == std::string_view::npos ? std::string_view() : text.substr(at);
}

void EraseLeadingBlanks(std::string& text) {
  size_t at = text.find_first_not_of(kBlank);
  text.erase(0, at == std::string::npos ? text.size() : at);
}

std::string_view TrimTrailingBlanks(std::string_view text) {
  size_t end = text.size();
  while (end > 0 && text[end - 1] == kBlank) --end;
  return text.substr(0, end);
}

void PadNameColumn(std::string& name) {
  if (name.size() > kEntryNameWidth) name.resize(kEntryNameWidth);
  name.append(kEntryNameWidth - name.size(), kBlank);
}

void ShowProgress() {
  ShowAreaProgress(Pass.Reader.Position(), Pass.Reader.Size(), Pass.ShownPercent);
}

// ---- writing an entry -----------------------------------------------------

/// A further description line, indented to the description column.
void WriteListContinuationLine(RunOutputs& out, const AreaState& area, ListKind list, const CutLine& line) {
  WriteAreaLine(out.AreaParts, area, list, {}, size_t(Derived.DescriptionColumn) + line.Lead, line.Text);
}

/// The first line and the non-blank further description lines of an entry.
void WriteEntryLines(RunOutputs& out, const AreaState& area, ListKind list) {
  const CutLine& first = Pass.Lines.Line[0];
  WriteAreaLine(out.AreaParts, area, list, Pass.Prefix, first.Lead, first.Text);
  for (size_t k = 1; k < Pass.Lines.TextEnd(); ++k) {
    if (!IsBlankLine(Pass.Lines.Line[k])) WriteListContinuationLine(out, area, list, Pass.Lines.Line[k]);
  }
}

/// Continuation lines of a long description: line 1 always, the others
/// when not blank.
void WriteContinuationLines(RunOutputs& out, const AreaState& area, ListKind list) {
  for (size_t k = 0; k < std::max<size_t>(1, Pass.Lines.TextEnd()); ++k) {
    if (k == 0 || !IsBlankLine(Pass.Lines.Line[k])) WriteListContinuationLine(out, area, list, Pass.Lines.Line[k]);
  }
}

void AnnounceEntry(RunOutputs& out, AreaState& area, int64_t size) {
  StartAnnouncedEntry(out.Announce, area, kFilesBbsTearLine, size);
  BuildAnnounceEntryLine(Pass.Out, Pass.Prefix, Pass.Lines.Line[0]);
  WriteAnnounceLine(out.Announce, Pass.Out);
  for (size_t k = 1; k < Pass.Lines.TextEnd(); ++k) {
    if (IsBlankLine(Pass.Lines.Line[k])) continue;
    BuildAnnounceContinuationLine(Pass.Out, Pass.Lines.Line[k]);
    WriteAnnounceLine(out.Announce, Pass.Out);
  }
}

// ---- the line kinds -------------------------------------------------------

void ListTextLine(RunOutputs& out, const AreaState& area, std::string_view line) {
  if (!Config.KILLTEXT) WriteAreaLine(out.AreaParts, area, ListKind::All, line);
  Pass.Entry.InNewfiles = false;
  Pass.Entry.InAnnouncement = false;
}

/// The end of the name field of a CD-ROM line. A fixed-column list gives
/// the name its 12 columns. A Maximus list ends the name at its first blank
/// and does not pad it, so counting 12 columns there would cut into the size
/// of "utils.zip 1234567 03-05-95 Tools"; for a name padded to 12 columns
/// both ways agree.
size_t CdRomNameEnd(std::string_view line) {
  if (IsMaximusList()) return std::min(line.find(kBlank), line.size());
  return std::min(kEntryNameWidth, line.size());
}

/// Reads size, date and description of a CD-ROM line (the name field
/// first): "UTILS.ZIP    1,234,567 03-05-95 Tools".
void ReadCdRomFields(std::string_view line, int64_t& size, DateTime& date) {
  std::string_view rest = StripLeadingBlanks(line.substr(CdRomNameEnd(line)));
  const size_t blank = rest.find(kBlank);
  Pass.Digits.clear();
  for (char c : rest.substr(0, blank)) {
    if (c >= '0' && c <= '9') Pass.Digits.push_back(c);
  }
  size = uint32_t(TextToLong(Pass.Digits));
  rest = blank == std::string_view::npos ? std::string_view() : StripLeadingBlanks(rest.substr(blank + 1));
  const std::string_view stamp = rest.substr(0, 8);
  auto field = [&stamp](size_t at) {
    return at < stamp.size() ? TextToSmall(stamp.substr(at, 2)) : uint16_t(0);
  };
  date = DateTime{};
  date.Month = field(0);
  date.Day = field(3);
  // Two-digit years below 80 are 20xx: no file of the DOS era is older than
  // 1980, and reading them as 19xx would date a disc of 2005 in 1905.
  const uint16_t year = field(6);
  date.Year = uint16_t(year < 80 ? 2000 + year : 1900 + year);
  // The line gives no time of day; the entry counts from midnight.
  date.Hour = date.Minute = date.Second = 0;
  Pass.Description.assign(StripLeadingBlanks(rest.substr(stamp.size())));
}

/// Removes the Maximus flags "/B ", "/T ", "/BT " and "/TB " from the front,
/// each tested once in this order.
void StripMaximusFlags(std::string& description) {
  EraseLeadingBlanks(description);
  for (std::string_view flag : {"/B ", "/T ", "/BT ", "/TB "}) {
    if (description.size() < flag.size()) continue;
    bool match = true;
    for (size_t i = 0; i < flag.size(); ++i) {
      if (UpperChar(description[i]) != flag[i]) { match = false; break; }
    }
    if (match) description.erase(0, flag.size());
  }
}

/// The name column and the description of a list line; the name as the
/// line spells it (a piece of the line).
std::string_view SplitNameAndDescription(std::string_view line, bool maximus) {
  if (maximus) {
    const size_t blank = line.find(kBlank);
    const std::string_view name = line.substr(0, std::min(blank, kEntryNameWidth));
    CopyInto(Pass.Name, name);
    CopyInto(Pass.Description, blank == std::string_view::npos ? std::string_view() : line.substr(blank + 1));
    return name;
  }
  const std::string_view name = line.substr(0, kEntryNameWidth);
  CopyInto(Pass.Name, name);
  PadNameColumn(Pass.Name);
  CopyInto(Pass.Description, line.size() > kEntryNameWidth + 1 ? line.substr(kEntryNameWidth + 1) : std::string_view());
  return name;
}

/// Look-up: one index of the directory per area, no search per file. The
/// entry on disk (its size, date and, for a Maximus list, its name), or
/// nullptr with `found` false.
const FoundEntry* LookUpOnDisk(std::string_view disk_name, bool maximus, bool& found, int64_t& size, DateTime& date) {
  const FoundEntry* on_disk = Pass.Directory.Find(disk_name);
  found = on_disk != nullptr;
  if (found) {
    size = on_disk->Size;
    date = UnpackFileDate(on_disk->PackedTime);
    if (maximus) CopyInto(Pass.Name, on_disk->Name);
  }
  return on_disk;
}

/// The entry's object in the JSON list.
void AddJsonEntry(RunOutputs& out, const AreaState& area, bool found, int64_t size, const DateTime& date, const FoundEntry* on_disk) {
  const CurrentEntry& entry = Pass.Entry;
  // The JSON list holds what the allfiles list shows, whether or not
  // ALLFILE is written in this run.
  if (area.Flags.ExcludedFromLists || (Config.KILLMISS && entry.Missing)) {
    FinishJsonEntry(out.Side);
  } else {
    JsonEntry& json = StartJsonEntry(out.Side);
    json.AreaNumber = area.Record.AreaNumber;
    json.AreaName = area.Record.Name;
    json.Name.assign(TrimTrailingBlanks(Pass.Name));
    json.Size = size;
    json.Date = date;
    json.Missing = entry.Missing;
    json.CdRom = area.Flags.IsCdRom;
    json.New = found && WithinNewDays(ToTimestamp(date));
    json.Downloads = entry.DownloadCount;
    json.HostPath = Pass.AreaHostPath + (on_disk != nullptr ? on_disk->Name : json.Name);
    AddJsonDescription(out.Side, Pass.Description);
  }
}

/// The download counter put in front of the description.
void AddCounterField() {
  CurrentEntry& entry = Pass.Entry;
  entry.Boxed = !Pass.Description.empty() &&
                Config.BOXCHAR.test(static_cast<unsigned char>(Pass.Description[0]));
  Pass.Out.clear();
  AppendCounterField(Pass.Out, entry.DownloadCount);
  Pass.Description.insert(0, Pass.Out);
  if (Pass.Description.size() > kTextCapacity) Pass.Description.resize(kTextCapacity);
}

void ListEntryLine(RunOutputs& out, AreaState& area, std::string_view line) {
  const AreaFlags& flags = area.Flags;
  CurrentEntry& entry = Pass.Entry;
  entry.InNewfiles = false;
  entry.InAnnouncement = false;
  entry.DownloadCount = 0;
  const bool maximus = IsMaximusList();

  const std::string_view name_field = SplitNameAndDescription(line, maximus);
  int64_t size = 0;
  DateTime date;
  if (flags.IsCdRom) ReadCdRomFields(line, size, date);
  // The look-up takes the name as the list spells it: an entry spelt
  // exactly so wins over other spellings (Readme.txt and README.TXT can
  // share a folder); the list shows the name in its configured case.
  const std::string_view disk_name = TrimTrailingBlanks(name_field);
  ApplyNameCaseTo(Pass.Name);
  if (Config.STRIPLEADING) EraseLeadingBlanks(Pass.Description);
  if (maximus) StripMaximusFlags(Pass.Description);

  bool found = true;
  const FoundEntry* on_disk = nullptr;
  if (!flags.IsCdRom) on_disk = LookUpOnDisk(disk_name, maximus, found, size, date);
  if (found && maximus) PadNameColumn(Pass.Name);

  EntryVerdict verdict;
  if (found) {
    verdict = CountListedEntry(area, size, ToTimestamp(date));
    entry.Missing = false;
    BuildEntryPrefix(Pass.Prefix, Pass.Name, size, date);
    if (!Config.FILESIDX.empty() && !flags.ExcludedFromFilesIdx) {
      AppendFilesIdxRecord(out.Side, std::string_view(Pass.Prefix).substr(0, Pass.Prefix.find(kBlank)),
                           area.Record.AreaNumber);
    }
  } else {
    entry.Missing = true;
    BuildMissingPrefix(Pass.Prefix, Pass.Name);
    if (!Config.MISSINGFILE.empty()) AppendMissingLine(out.Side, area.Record, Pass.Name);
  }

  if (CounterFieldExamined()) {
    entry.DownloadCount = ReadCounterField(Pass.Description);
    OfferTopDownload(out.Side, TrimTrailingBlanks(Pass.Name), entry.DownloadCount, Pass.Description);
  }
  if (JsonListWanted(out.Side)) AddJsonEntry(out, area, found, size, date, on_disk);
  if (CounterFieldAdded()) AddCounterField();
  CutDescriptionLines(Pass.Description, entry.Boxed, Pass.Lines);

  if (found) {
    if (verdict.Announced) {
      AnnounceEntry(out, area, size);
      entry.InAnnouncement = true;
    }
    if (verdict.New) {
      MarkNew(Pass.Prefix);
      WriteEntryLines(out, area, ListKind::New);
      entry.InNewfiles = true;
    }
  }
  if (ListEnabled(ListKind::All) && (!Config.KILLMISS || !entry.Missing)) {
    WriteEntryLines(out, area, ListKind::All);
  }
}

/// Where a line's kind is decided, a TAB counts as a blank: editors and
/// file-echo processors indent continuation lines with either.
/// The first character past the indent of blanks and TABs (the line's
/// size when there is none).
size_t SkipIndent(std::string_view line) {
  // Continuation lines are often indented by some thirty blanks: eight at
  // a time first, then byte by byte (TABs, and the last few blanks).
  constexpr uint64_t kEightBlanks = 0x2020202020202020u;
  size_t at = 0;
  for (uint64_t word; at + 8 <= line.size(); at += 8) {
    std::memcpy(&word, line.data() + at, 8);
    if (const uint64_t other = word ^ kEightBlanks; other != 0) {
      at += size_t(std::countr_zero(other)) / 8;  // the first byte that is no blank
      break;
    }
  }
  while (at < line.size() && (line[at] == kBlank || line[at] == '\t')) ++at;
  return at;
}

/// `marker` is where the marker character stands, past the leading blanks.
void ListContinuationLine(RunOutputs& out, const AreaState& area, std::string_view line, size_t marker) {
  const CurrentEntry& entry = Pass.Entry;
  // Past the leading blanks stands the marker character; the rest, blanks
  // included, is the text.
  std::string_view text = line.substr(marker);
  if (!text.empty()) text.remove_prefix(1);
  AddJsonDescription(out.Side, text);
  // A boxed entry's further lines stand behind its indent; the lines are
  // cut from the list line itself, which stays put until the next is read.
  CutDescriptionLines(text, entry.Boxed, Pass.Lines, entry.Boxed ? BoxedIndent() : 0);

  if (ListEnabled(ListKind::All) && (!Config.KILLMISS || !entry.Missing)) {
    WriteContinuationLines(out, area, ListKind::All);
  }
  if (ListEnabled(ListKind::New) && entry.InNewfiles && !entry.Missing) {
    WriteContinuationLines(out, area, ListKind::New);
  }
  if (AreaAnnounced(area.Flags) && entry.InAnnouncement && !entry.Missing) {
    for (size_t k = 0; k < std::max<size_t>(1, Pass.Lines.TextEnd()); ++k) {
      if (k > 0 && IsBlankLine(Pass.Lines.Line[k])) continue;
      BuildAnnounceContinuationLine(Pass.Out, Pass.Lines.Line[k]);
      WriteAnnounceLine(out.Announce, Pass.Out);
    }
  }
}

void ListLine(RunOutputs& out, AreaState& area, std::string_view line) {
  // An empty line counts as one that starts with a blank.
  const char first = line.empty() || line[0] == '\t' ? kBlank : line[0];
  const auto in_longdesc = [](char c) { return Config.LONGDESC.test(static_cast<unsigned char>(c)); };
  if (first != kBlank && !in_longdesc(first)) {
    if (first == '-' && IsMaximusList()) ListTextLine(out, area, line);  // a Maximus comment
    else ListEntryLine(out, area, line);
    return;
  }
  const size_t at = SkipIndent(line);
  if (at < line.size() && in_longdesc(line[at])) ListContinuationLine(out, area, line, at);
  else ListTextLine(out, area, line);
}

// ---- area start and end ---------------------------------------------------

/// Reads the whole file list; the number of lines read.
uint32_t ListAllLines(RunOutputs& out, AreaState& area) {
  uint32_t line_number = 0;
  while (Pass.Reader.ReadLine(Pass.Line)) {
    ++line_number;
    if (Config.ADDHEADER && SkipHeaderBlockLine(area, line_number, Pass.Line)) continue;
    ShowProgress();
    ListLine(out, area, Pass.Line);
  }
  return line_number;
}

void FinishArea(RunOutputs& out, const AreaState& area) {
  const AreaTotals& sums = area.Sums;
  AddOverviewRow(out.Reports, area.Record.Name, sums.Bytes, sums.Files);
  if (Pass.OpenError != 0) {
    ShowAreaDone("-- Unreadable #" + IntToText(Pass.OpenError) + " --");
    LogWarning(UnreadableListWarning(area.Record, Pass.OpenError));
  } else {
    ShowAreaDone();
  }
  if (Config.ADDHEADER) MaintainFilesBbsHeaderBlock(area);
  FinishAreaInList(out.Lists, out.AreaParts, area, ListKind::All);
  if (sums.HasAnnouncedFiles && !Config.PKTPATH.empty()) {
    WriteAnnounceFooter(out.Announce, double(uint32_t(sums.AnnouncedBytes)), sums.AnnouncedFiles);
  }
  FinishAreaInList(out.Lists, out.AreaParts, area, ListKind::New);
}

}  // namespace

void ListFilesBbsArea(RunOutputs& out, AreaState& area) {
  area.Sums = AreaTotals{};
  area.HeaderBlockFound = false;
  Pass.Entry = CurrentEntry{};
  Pass.ShownPercent = 0;
  const AreaRecord& record = area.Record;
  const std::string list_path = ExpandFullPath(DiskListPathOf(record));

  CheckListDriveSpace(out.Lists);

  // A list that exists but cannot be opened lists like an empty one: the
  // area header shows this area's zero totals, and no line is read. The
  // area's status and a warning say why, so its files never vanish from
  // the lists without a word.
  Pass.Reader.Close();
  // Opened once: the open that reads the list is the test that it can be
  // read (the open refuses a directory of that name, as DOS does).
  Pass.OpenError = Pass.Reader.Open(list_path);
  const bool opened = Pass.OpenError == 0;
  if (opened) Pass.Reader.SkipByteOrderMark();
  if (int error = CreateAreaPartFiles(out.AreaParts, area)) EndRun(error < 255 ? error : CodeNumber(ExitCode::DiskWrite), error);
  if (!area.Flags.IsCdRom) TakeDirectoryIndex(record.AreaNumber, DiskPathOf(record), Pass.Directory);
  if (JsonListWanted(out.Side)) Pass.AreaHostPath = HostPathOf(DiskPathOf(record));

  const uint32_t lines = opened ? ListAllLines(out, area) : 0;
  Pass.Reader.Close();
  FinishJsonEntry(out.Side);
  if (lines > 0) WriteAreaTails(out, area);
  FinishArea(out, area);
}

}  // namespace tarvel
