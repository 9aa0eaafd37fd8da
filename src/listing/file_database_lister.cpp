// file_database_lister.cpp -- Listing one area of the RemoteAccess file database into the lists and the announcement.
#include "listing/file_database_lister.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "announce/packet.h"
#include "areas/area_record.h"
#include "fs/file_helpers.h"
#include "listing/area_listing_common.h"
#include "listing/area_parts.h"
#include "listing/entry_format.h"
#include "listing/header_block.h"
#include "listing/json_list.h"
#include "render/reports.h"
#include "listing/side_outputs.h"
#include "render/line_writers.h"
#include "render/templates.h"
#include "util/bytes.h"
#include "util/config_record.h"
#include "util/datetime.h"
#include "util/run_end.h"
#include "util/run_state.h"
#include "util/text.h"

namespace tarvel {

namespace {

constexpr char kBlank = ' ';

/// The file entry being written; its lines come one by one out of the text.
struct DatabaseEntry {
  bool FirstLinePending = false;
  bool New = false;
  bool Announced = false;
  bool Missing = false;
  bool Boxed = false;
  size_t CounterWidth = 0;  // characters of the counter field opening the first line
};

/// The pass over the current area's file database: its two readers, the
/// record and entry in hand and the line buffers, kept from area to area so
/// the record loop reuses its buffers.
struct DatabasePass {
  ByteReader Headers;  // HDR\FDBn.HDR, read strictly forward
  DatabaseTextReader Texts;
  std::vector<char> OwnBlock;  // used only while the work buffer is not there
  FileDatabaseRecord Record;
  DatabaseEntry Entry;
  std::string Name, NameColumn, Prefix, Buffer, Piece, Out, Comment;
  std::string JsonLine;  // the description line being read, unwrapped, for the JSON list
  int ShownPercent = 0;
};
DatabasePass Pass;

std::string_view TrimTrailingBlanks(std::string_view text) {
  size_t end = text.find_last_not_of(kBlank);
  return end == std::string_view::npos ? std::string_view() : text.substr(0, end + 1);
}

std::span<char> TextBlock() {
  if (Derived.WorkBuffer.size() >= kWorkBufferSize) {
    return std::span<char>(Derived.WorkBuffer.data(), kWorkBufferSize);
  }
  Pass.OwnBlock.resize(kWorkBufferSize);
  return std::span<char>(Pass.OwnBlock);
}

// ---- comment records ------------------------------------------------------

void ListCommentLine(RunOutputs& out, AreaState& area, uint32_t record_position, std::string_view line, bool printed) {
  // The whole line is compared, before any cut at WRAP: a block line cut in
  // two would never be recognised, and a new block would be stacked on the
  // old one in every run.
  if (Config.ADDHEADER && SkipHeaderBlockCommentLine(area, record_position, line)) return;
  if (!printed) return;
  // A line longer than WRAP goes on in the next line, cut without regard
  // to words; a line of exactly WRAP characters stays one line.
  const size_t width = std::max<size_t>(Config.WRAP, 1);
  size_t at = 0;
  do {
    WriteAreaLine(out.AreaParts, area, ListKind::All, line.substr(at, width));
    at += width;
  } while (at < line.size());
}

void ListCommentRecord(RunOutputs& out, AreaState& area, uint32_t record_position) {
  const bool printed = !Config.KILLTEXT && ListEnabled(ListKind::All);
  // The text is read to show it, or to find the header block in it.
  if (!printed && !Config.ADDHEADER) return;
  std::string& text = Pass.Comment;
  text.clear();
  Pass.Texts.StartText(Pass.Record.TextPosition);
  char c;
  while (text.size() < kCommentTextLimit && Pass.Texts.NextChar(c)) text.push_back(c);
  // Lines end at CR; the LF of a CR LF pair goes with it. A lone CR (the
  // header block's own records end their lines so) keeps the character
  // after it. A text ending in its line end gives no extra empty line; an
  // empty text gives one empty line.
  size_t at = 0;
  do {
    const size_t cr = text.find('\r', at);
    const size_t end = cr == std::string::npos ? text.size() : cr;
    ListCommentLine(out, area, record_position, std::string_view(text).substr(at, end - at), printed);
    at = end;
    if (cr != std::string::npos) {
      ++at;
      if (at < text.size() && text[at] == '\n') ++at;
    }
  } while (at < text.size());
}

// ---- file records ---------------------------------------------------------

/// Writes one line of the current entry: the first with the entry prefix,
/// the others as continuation lines.
void EmitLine(RunOutputs& out, const AreaState& area, std::string_view line) {
  DatabaseEntry& entry = Pass.Entry;
  if (entry.FirstLinePending) {
    entry.FirstLinePending = false;
    std::string_view offered = line;
    offered.remove_prefix(std::min(entry.CounterWidth, offered.size()));
    OfferTopDownload(out.Side, Pass.Name, Pass.Record.DownloadCount, offered);
    Pass.Out.assign(Pass.Prefix);
    Pass.Out.append(line);
    WriteAreaLine(out.AreaParts, area, ListKind::All, Pass.Out);
    if (entry.New) WriteAreaLine(out.AreaParts, area, ListKind::New, Pass.Out);
    if (entry.Announced) {
      BuildAnnounceEntryLine(Pass.Out, Pass.Prefix, line);
      WriteAnnounceLine(out.Announce, Pass.Out);
    }
    return;
  }
  BuildListContinuationLine(Pass.Out, line);
  WriteAreaLine(out.AreaParts, area, ListKind::All, Pass.Out);
  if (entry.New) WriteAreaLine(out.AreaParts, area, ListKind::New, Pass.Out);
  if (entry.Announced) {
    BuildAnnounceContinuationLine(Pass.Out, line);
    WriteAnnounceLine(out.Announce, Pass.Out);
  }
}

/// The line buffer holds at most 255 characters: only a boxed indent wider
/// than the wrap width can push it there, and what would go beyond is
/// dropped rather than letting the buffer grow with every character.
void KeepBufferInCapacity() {
  if (Pass.Buffer.size() > kTextCapacity) Pass.Buffer.resize(kTextCapacity);
}

void StartBoxedLine() {
  if (Pass.Entry.Boxed) Pass.Buffer.insert(0, BoxedIndent(), kBlank);
  KeepBufferInCapacity();
}

/// Cuts a full line buffer at its last blank within the wrap width (the
/// piece keeps the blank), or after the wrap width when it has none.
void CutBuffer(RunOutputs& out, const AreaState& area, size_t width) {
  size_t cut = width;
  for (size_t p = width; p >= 1; --p) {
    if (Pass.Buffer[p - 1] == kBlank) {
      cut = p;
      break;
    }
  }
  Pass.Piece.assign(Pass.Buffer, 0, cut);
  Pass.Buffer.erase(0, cut);
  EmitLine(out, area, Pass.Piece);
  StartBoxedLine();
}

/// Streams the record's text into lines: CR ends a line, LF is ignored,
/// a line reaching the wrap width is cut.
void ListDescription(RunOutputs& out, const AreaState& area) {
  DatabaseEntry& entry = Pass.Entry;
  std::string& buffer = Pass.Buffer;
  buffer.clear();
  const bool counter = CounterFieldAdded();
  if (counter) {
    AppendCounterField(buffer, Pass.Record.DownloadCount);
    KeepBufferInCapacity();
    entry.CounterWidth = buffer.size();
  }
  const size_t width = WrapWidth();
  bool at_start = true;
  Pass.Texts.StartText(Pass.Record.TextPosition);
  Pass.JsonLine.clear();
  char c;
  while (Pass.Texts.NextChar(c)) {
    const bool first = at_start;
    at_start = false;
    if (c == '\n') continue;
    if (c == '\r') {
      AddJsonDescription(out.Side, Pass.JsonLine);
      Pass.JsonLine.clear();
    } else if (Pass.JsonLine.size() < kTextCapacity) {
      Pass.JsonLine.push_back(c);
    }
    if (c == '\r') {
      EmitLine(out, area, buffer);
      buffer.clear();
      StartBoxedLine();
      continue;
    }
    if (first && counter) entry.Boxed = Config.BOXCHAR.test(static_cast<unsigned char>(c));
    if (buffer.size() < kTextCapacity) buffer.push_back(c);
    if (buffer.size() >= width) CutBuffer(out, area, width);
  }
  if (!Pass.JsonLine.empty()) AddJsonDescription(out.Side, Pass.JsonLine);
  if (!IsBlankLine(buffer) || entry.FirstLinePending) EmitLine(out, area, buffer);
}

void ListFileRecord(RunOutputs& out, AreaState& area) {
  const FileDatabaseRecord& record = Pass.Record;
  DatabaseEntry& entry = Pass.Entry;
  entry = DatabaseEntry{};
  entry.FirstLinePending = true;
  Pass.Name = ApplyNameCase(record.Name);
  Pass.NameColumn.assign(Pass.Name);
  Pass.NameColumn.append(kEntryNameWidth - Pass.NameColumn.size(), kBlank);
  // The top-downloads table takes the name without the column's blanks.
  Pass.Name.resize(TrimTrailingBlanks(Pass.Name).size());

  if (record.Attributes & kRecordMissing) {
    // A missing file counts in no total and is never new or announced.
    entry.Missing = true;
    BuildMissingPrefix(Pass.Prefix, Pass.NameColumn);
    if (!Config.MISSINGFILE.empty()) AppendMissingLine(out.Side, area.Record, Pass.NameColumn);
  } else {
    const int64_t size = record.Size;
    const DateTime date = UnpackFileDate(record.FileDate);
    const EntryVerdict verdict = CountListedEntry(area, size, ToTimestamp(date));
    BuildEntryPrefix(Pass.Prefix, Pass.NameColumn, size, date);
    if (verdict.New) {
      entry.New = true;
      MarkNew(Pass.Prefix);
    }
    if (verdict.Announced) {
      StartAnnouncedEntry(out.Announce, area, kFileDatabaseTearLine, size);
      entry.Announced = true;
    }
  }
  if (Config.KILLMISS && entry.Missing) {
    FinishJsonEntry(out.Side);
    return;
  }
  if (JsonListWanted(out.Side)) {
    if (area.Flags.ExcludedFromLists) {
      FinishJsonEntry(out.Side);
    } else {
      JsonEntry& json = StartJsonEntry(out.Side);
      json.AreaNumber = area.Record.AreaNumber;
      json.AreaName = area.Record.Name;
      json.Name = Pass.Name;
      json.Missing = entry.Missing;
      json.Size = record.Size;
      json.Date = UnpackFileDate(record.FileDate);
      json.New = !entry.Missing && (int64_t(Run.Now) - ToTimestamp(json.Date)) / kSecondsPerDay <= Config.NEWDAYS;
      json.CdRom = area.Flags.IsCdRom;
      json.Downloads = record.DownloadCount;
      json.HostPath = HostPathOf(DiskPathOf(area.Record) + Pass.Name);
    }
  }
  ListDescription(out, area);
}

// ---- area start and end ---------------------------------------------------

void ListAllRecords(RunOutputs& out, AreaState& area) {
  uint32_t record_position = 0;
  std::string_view bytes;
  while (Pass.Headers.ReadRecord(kFileRecordSize, bytes)) {
    ++record_position;
    ShowAreaProgress(Pass.Headers.Position(), Pass.Headers.Size(), Pass.ShownPercent);
    DecodeFileRecord(bytes, Pass.Record);
    if (Pass.Record.Attributes & kRecordPassedOver) continue;
    if (Pass.Record.Name.empty()) ListCommentRecord(out, area, record_position);
    else ListFileRecord(out, area);
  }
  // A last record cut short by the end of the file is passed over: its
  // text position and its marks are not there to be trusted.
}

void FinishArea(RunOutputs& out, const AreaState& area, std::string_view header_path, std::string_view text_path) {
  const AreaTotals& sums = area.Sums;
  AddOverviewRow(out.Reports, area.Record.Name, sums.Bytes, sums.Files);
  if (Config.ADDHEADER) MaintainFileDatabaseHeaderBlock(area, header_path, text_path);
  ShowAreaDone();
  WriteAreaTails(out, area);
  if (sums.HasAnnouncedFiles && !Config.PKTPATH.empty()) {
    WriteAnnounceFooter(out.Announce, double(uint32_t(sums.AnnouncedBytes)), sums.AnnouncedFiles);
  }
  FinishAreaInList(out.Lists, out.AreaParts, area, ListKind::All);
  FinishAreaInList(out.Lists, out.AreaParts, area, ListKind::New);
}

}  // namespace

bool DecodeFileRecord(std::string_view bytes, FileDatabaseRecord& record) {
  if (bytes.size() < kFileRecordSize) return false;
  size_t length = ReadLittleByte(bytes, kRecordNameAt);
  if (length > kRecordNameCapacity) length = kRecordNameCapacity;
  record.Name.assign(bytes.substr(kRecordNameAt + 1, length));
  record.Size = int32_t(ReadLittleLong(bytes, kRecordSizeAt));
  record.FileDate = ReadLittleLong(bytes, kRecordFileDateAt);
  record.DownloadCount = ReadLittleWord(bytes, kRecordDownloadsAt);
  record.Attributes = ReadLittleByte(bytes, kRecordAttributesAt);
  record.TextPosition = int32_t(ReadLittleLong(bytes, kRecordTextPositionAt));
  return true;
}

void DatabaseTextReader::StartText(int32_t position) {
  // A negative offset (a damaged record) or one past the end has no text.
  ended_ = position < 0 || int64_t(position) >= bytes_.Size() || !bytes_.IsOpen();
  if (!ended_) bytes_.Seek(position);
}

void ListFileDatabaseArea(RunOutputs& out, AreaState& area) {
  area.Sums = AreaTotals{};
  area.HeaderBlockFound = false;
  Pass.Entry = DatabaseEntry{};
  Pass.ShownPercent = 0;
  CheckListDriveSpace(out.Lists);

  const std::string number = std::to_string(area.Record.AreaNumber);
  const std::string header_path = Config.FILESBBSPATH + "HDR\\FDB" + number + ".HDR";
  const std::string text_path = Config.FILESBBSPATH + "TXT\\FDB" + number + ".TXT";
  // A header or text file that exists but cannot be opened lists like an
  // area without records: the area header and tail show this area's zero
  // totals, never those of the area before.
  const bool opened = Pass.Headers.Open(header_path) == 0 &&
                      Pass.Texts.Open(text_path, TextBlock()) == 0;
  if (int error = CreateAreaPartFiles(out.AreaParts, area)) EndRun(error < 255 ? error : CodeNumber(ExitCode::DiskWrite), error);
  if (opened) ListAllRecords(out, area);
  FinishJsonEntry(out.Side);
  Pass.Headers.Close();
  Pass.Texts.Close();
  FinishArea(out, area, header_path, text_path);
}

}  // namespace tarvel
