// header_block.cpp -- The decorative header block kept at the top of each area's own file list.
//
// The block is the sysop's own file list, so every change to it is made so
// that nothing of the list can be lost: a new block goes into a new file
// beside the list (created exclusively), which takes the list's name in one
// rename only once it is complete and on the disk; a refresh rewrites only
// bytes that were checked to be the block's own. Nothing here ends the run:
// a block that cannot be written is left out with a log line.
#include "listing/header_block.h"

#include <cmath>
#include <span>

#include "areas/area_record.h"
#include "console/screen.h"
#include "fs/file_helpers.h"
#include "fs/replacing_file.h"
#include "listing/file_database_lister.h"
#include "platform/host.h"
#include "render/templates.h"
#include "util/bytes.h"
#include "util/config_record.h"
#include "util/text.h"

namespace tarvel {

namespace {

constexpr size_t kBlockWidth = 79;
constexpr std::string_view kCrLf = "\r\n";
constexpr char kCr = '\r';
constexpr std::string_view kTemporaryExtension = ".TVL";
constexpr size_t kCopyBlockSize = kWorkBufferSize;

/// n copies of a character.
std::string Repeated(size_t n, char c = ' ') { return std::string(n, c); }

const std::string kShade4Up = Repeated(4, '\xB0') + Repeated(4, '\xB1') + Repeated(4, '\xB2') + Repeated(4, '\xDB');
const std::string kShade4Down = Repeated(4, '\xDB') + Repeated(4, '\xB2') + Repeated(4, '\xB1') + Repeated(4, '\xB0');
const std::string kShade3Up = Repeated(3, '\xB0') + Repeated(3, '\xB1') + Repeated(3, '\xB2') + Repeated(3, '\xDB');
const std::string kShade3Down = Repeated(3, '\xDB') + Repeated(3, '\xB2') + Repeated(3, '\xB1') + Repeated(3, '\xB0');
const std::string kShade5Up = Repeated(5, '\xB0') + Repeated(5, '\xB1') + Repeated(5, '\xB2') + Repeated(5, '\xDB');
const std::string kShade5Down = Repeated(5, '\xDB') + Repeated(5, '\xB2') + Repeated(5, '\xB1') + Repeated(5, '\xB0');

/// The first line of each block: it has no fields, so it is what
/// recognises a block on later runs.
const std::string kFirstLine[] = {
    "",
    " \xDA" + Repeated(76, '\xC4') + "\xBF",
    " \xD5" + Repeated(18, '\xCD') + "\xD1" + Repeated(37, '\xCD') + "\xD1" + Repeated(19, '\xCD') + "\xB8",
    " \xD5" + Repeated(7, '\xCD') + "\xD1" + Repeated(68, '\xCD') + "\xB8",
};

uint8_t ConfiguredType() {
  if (!Config.ADDHEADER || Config.TYPEOFAREAHEADER < 1 || Config.TYPEOFAREAHEADER > 3) return 0;
  return Config.TYPEOFAREAHEADER;
}

uint32_t BlockLength(uint8_t type) { return type == 1 ? 3 : 5; }

/// A name byte that would end a line or the file (NUL, LF, CR, Ctrl-Z)
/// shows as a blank: written as it is, it would split a block line, the
/// block would no longer be recognised and every run would add another.
std::string BlockName(std::string_view name) {
  std::string out(name);
  for (char& c : out) {
    if (c == '\0' || c == '\n' || c == '\r' || c == '\x1A') c = ' ';
  }
  return out;
}

void LogLeftOut(std::string_view path, std::string_view reason) {
  if (!LogAtLineStart()) LogNewLine();
  LogText("Header block not written into ", kLightRed);
  LogData(path, kLightRed);
  LogText(std::string(" (") + std::string(reason) + ")", kLightRed);
  LogNewLine();
}

void LogLeftOut(std::string_view path, int os_error) { LogLeftOut(path, ErrorNumberText(os_error)); }

std::string TemporaryNameOf(std::string_view path) {
  return PathPart(path, 1) + PathPart(path, 2) + std::string(kTemporaryExtension);
}

/// Reads exactly buffer.size() bytes from the current position; false when
/// the file is shorter or the read fails.
bool ReadExactly(HostFile& file, std::span<char> buffer) {
  size_t done = 0;
  while (done < buffer.size()) {
    size_t got = 0;
    if (ReadHostFile(file, buffer.subspan(done), got) != 0 || got == 0) return false;
    done += got;
  }
  return true;
}

/// Writes `head` and then all of `original` into a new file beside
/// `target_path`, and gives it the name `target_path` once it is complete
/// and on the disk. On any failure the new file is removed and the target
/// is left as it was. Empty or the reason for the log.
std::string ReplaceWithHeadAdded(std::string_view target_path, HostFile& original, std::string_view head) {
  const std::string temporary = TemporaryNameOf(target_path);
  if (UpperCase(temporary) == UpperCase(target_path)) return "its own name ends in " + std::string(kTemporaryExtension);
  int64_t original_size = 0;
  if (int error = SizeOfHostFile(original, original_size)) return ErrorNumberText(error);
  // An existing file of that name may be the sysop's own, or what a broken
  // earlier run left: it is never written; the next free name is taken.
  // A block left out is no failure of the run: nothing of it may show up
  // in the message of a later error.
  ReplacingFile fresh;
  auto give_up = [&](std::string reason) {
    fresh.Abort();
    ClearOutputFailure();
    return reason;
  };
  if (int error = fresh.Open(target_path, temporary)) return give_up(ErrorNumberText(error));
  int64_t start = 0;  // where the copy of the original begins (past a mark put into the head)
  if (int error = TellHostFile(original, start)) return give_up(ErrorNumberText(error));
  fresh.Write(head);
  std::vector<char> buffer(kCopyBlockSize);
  int64_t copied = 0;
  for (;;) {
    size_t got = 0;
    if (int error = ReadHostFile(original, buffer, got)) return give_up(ErrorNumberText(error));
    if (got == 0) break;
    fresh.Write(std::string_view(buffer.data(), got));
    copied += int64_t(got);
  }
  // A list that grew or shrank while it was copied (a BBS adding an upload
  // at this moment) would lose that change by the rename.
  int64_t size_now = 0;
  if (SizeOfHostFile(original, size_now) != 0 || size_now != original_size || start + copied != original_size) {
    return give_up("it changed while being copied");
  }
  // The new list replaces the BBS's own: it keeps the old one's access, so
  // the BBS can still write its uploads into it.
  if (int error = fresh.CopyAccessFrom(original)) return give_up(ErrorNumberText(error));
  if (int error = fresh.Finish()) return give_up(ErrorNumberText(error));
  original.Close();
  if (int error = fresh.Publish()) return give_up(ErrorNumberText(error));
  return {};
}

// ---- FILES.BBS --------------------------------------------------------------

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

/// The length of a UTF-8 byte-order mark at the start of the open list (0
/// when there is none); the file is left positioned just after it. The
/// block goes behind the mark, which must stay the file's first bytes.
int64_t SkipListMark(HostFile& list) {
  char first[3] = {};
  if (ReadExactly(list, first) && std::string_view(first, 3) == kByteOrderMark) return 3;
  SeekHostFile(list, 0);
  return 0;
}

void InsertFilesBbsBlock(const std::string& list_path, const std::vector<std::string>& lines) {
  HostFile original;
  if (int error = OpenHostFile(list_path, OpenMode::Read, original)) return LogLeftOut(list_path, error);
  std::string head(SkipListMark(original) != 0 ? kByteOrderMark : std::string_view());
  for (const std::string& line : lines) head.append(line).append(kCrLf);
  head.append(kCrLf);  // the empty line that parts the block from the list
  const std::string failure = ReplaceWithHeadAdded(list_path, original, head);
  if (!failure.empty()) LogLeftOut(list_path, failure);
}

/// True when `bytes` holds line `expected`'s length of line characters
/// followed by `line_end`, and, unless `expected` is empty, exactly it.
bool IsBlockLine(std::string_view bytes, std::string_view expected, std::string_view line_end) {
  if (bytes.size() != kBlockWidth + line_end.size()) return false;
  if (bytes.substr(kBlockWidth) != line_end) return false;
  const std::string_view text = bytes.substr(0, kBlockWidth);
  if (text.find_first_of(std::string_view("\r\n\x1A\0", 4)) != std::string_view::npos) return false;
  return expected.empty() || text == expected;
}

/// The first four lines of block 3 as they stand at `at` in an open file,
/// each followed by `line_end`, rewritten in place with `lines` when they are
/// in the form insertion wrote them (lines 1 and 3 have no fields and must be
/// exactly the block's) and a figure changed. A failure is logged as a
/// block left out.
void RewriteBlockLines(HostFile& file, std::string_view path, int64_t at, const std::vector<std::string>& lines,
                       std::string_view line_end) {
  constexpr size_t kRewritten = 4;
  const size_t line_bytes = kBlockWidth + line_end.size();
  std::string on_disk(line_bytes * kRewritten, '\0');
  bool in_form = SeekHostFile(file, at) == 0 && ReadExactly(file, on_disk);
  for (size_t k = 0; in_form && k < kRewritten; ++k) {
    const std::string_view expected = k % 2 == 0 ? std::string_view(lines[k]) : std::string_view();
    in_form = IsBlockLine(std::string_view(on_disk).substr(k * line_bytes, line_bytes), expected, line_end);
  }
  if (!in_form) return LogLeftOut(path, "its block has been changed");
  std::string fresh;
  for (size_t k = 0; k < kRewritten; ++k) fresh.append(lines[k]).append(line_end);
  if (fresh == on_disk) return;
  int error = SeekHostFile(file, at);
  if (!error) error = WriteHostFile(file, fresh);
  if (!error) error = SyncHostFile(file);
  if (int close_error = file.Close(); !error) error = close_error;
  if (error) LogLeftOut(path, error);
}

/// Block 3 carries the area's figures: its first four lines are rewritten
/// in place (the file keeps its size, its owner and its rights). Only bytes
/// that are the block's own, in the form insertion wrote them, are
/// rewritten, and only when a figure changed. The first line has no
/// fields, so even a write broken off half-way leaves a block that the next
/// run recognises and rewrites whole.
void RefreshFilesBbsBlock(const std::string& list_path, const std::vector<std::string>& lines) {
  HostFile list;
  if (int error = OpenHostFile(list_path, OpenMode::ReadWrite, list)) return LogLeftOut(list_path, error);
  const int64_t start = SkipListMark(list);
  RewriteBlockLines(list, list_path, start, lines, kCrLf);
}

// ---- file database ----------------------------------------------------------

uint32_t TextPositionOf(std::string_view records, size_t index) {
  return ReadLittleLong(records, index * kFileRecordSize + kRecordTextPositionAt);
}

void AppendCommentRecord(std::string& out, uint32_t text_position) {
  const size_t start = out.size();
  out.append(kFileRecordSize, '\0');
  std::string position;
  AppendLong(position, text_position);
  out.replace(start + kRecordTextPositionAt, position.size(), position);
}

/// A new block: its lines go behind the end of the text file, its comment
/// records in front of the header file's records. The text file only
/// grows, and is cut back to its old end when the header file cannot be
/// replaced, so no record ever points at a text that is not there.
void InsertDatabaseBlock(std::string_view header_path, std::string_view text_path,
                         const std::vector<std::string>& lines) {
  HostFile text;
  if (int error = OpenHostFile(text_path, OpenMode::ReadWrite, text)) return LogLeftOut(text_path, error);
  int64_t text_size = 0;
  if (int error = SizeOfHostFile(text, text_size)) return LogLeftOut(text_path, error);
  if (text_size > int64_t(UINT32_MAX) - int64_t(lines.size() + 2) * int64_t(kBlockWidth + 1)) {
    return LogLeftOut(text_path, "it is too large");
  }
  HostFile header;
  if (int error = OpenHostFile(header_path, OpenMode::Read, header)) return LogLeftOut(header_path, error);

  // A text runs to the next zero byte: a last text that ends with the file
  // must get its zero first, or it would run on into the block.
  std::string texts;
  if (text_size > 0) {
    char last = '\0';
    int error = SeekHostFile(text, text_size - 1);
    if (!error && !ReadExactly(text, std::span<char>(&last, 1))) error = kErrReadFault;
    if (error) return LogLeftOut(text_path, error);
    if (last != '\0') texts.push_back('\0');
  }
  std::string records;
  for (const std::string& line : lines) {
    AppendCommentRecord(records, uint32_t(text_size) + uint32_t(texts.size()));
    texts.append(line).push_back(kCr);
  }
  // The empty comment that parts the block from the area's records.
  AppendCommentRecord(records, uint32_t(text_size) + uint32_t(texts.size()));
  texts.push_back('\0');

  int error = SeekHostFile(text, text_size);
  if (!error) error = WriteHostFile(text, texts);
  if (!error) error = SyncHostFile(text);
  std::string failure = error ? ErrorNumberText(error) : std::string();
  if (failure.empty()) failure = ReplaceWithHeadAdded(header_path, header, records);
  if (failure.empty()) {
    if (int close_error = text.Close()) LogLeftOut(text_path, close_error);
    return;
  }
  TruncateHostFile(text, text_size);
  SyncHostFile(text);
  LogLeftOut(header_path, failure);
}

/// Block 3 in a database: the texts of records 2 and 4 are rewritten in
/// place, after checking that records 1 to 4 are the block's comment
/// records with their texts one after the other, as insertion wrote them.
void RefreshDatabaseBlock(std::string_view header_path, std::string_view text_path,
                          const std::vector<std::string>& lines) {
  constexpr size_t kLineBytes = kBlockWidth + 1;
  constexpr size_t kChecked = 4;
  HostFile header;
  if (int error = OpenHostFile(header_path, OpenMode::Read, header)) return LogLeftOut(header_path, error);
  std::string records(kFileRecordSize * kChecked, '\0');
  bool in_form = ReadExactly(header, records);
  header.Close();
  uint32_t first = in_form ? TextPositionOf(records, 0) : 0;
  for (size_t k = 0; in_form && k < kChecked; ++k) {
    in_form = records[k * kFileRecordSize] == '\0' && TextPositionOf(records, k) == first + k * kLineBytes;
  }
  if (!in_form) return LogLeftOut(header_path, "its block has been changed");

  HostFile text;
  if (int error = OpenHostFile(text_path, OpenMode::ReadWrite, text)) return LogLeftOut(text_path, error);
  // Lines 1 and 3 are checked equal, so writing all four changes just the
  // texts of records 2 and 4.
  RewriteBlockLines(text, text_path, first, lines, "\r");
}

std::vector<std::string> AreaBlock(const AreaState& area, uint8_t type) {
  return BuildHeaderBlockLines(type, area.Record.AreaNumber, area.Record.Name, area.Record.AccessLevel,
                               area.Sums.Bytes, area.Sums.Files);
}

}  // namespace

std::vector<std::string> BuildHeaderBlockLines(uint8_t type, uint16_t area_number, std::string_view name,
                                               uint16_t access_level, double bytes, int32_t files) {
  const std::string shown = BlockName(name);
  switch (type) {
    case 1:
      return {kFirstLine[1], " \xB3 " + kShade4Up + " " + Centre(shown, 40) + " " + kShade4Down + " \xB3",
              " \xC0" + Repeated(76, '\xC4') + "\xD9"};
    case 2:
      return {kFirstLine[2],
              " \xB3" + Repeated(4) + kShade3Up + Repeated(2) + "\xB3" + Centre(shown, 37) + "\xB3" + Repeated(2) + kShade3Down + Repeated(5) +
                  "\xB3",
              " \xC6" + Repeated(11, '\xCD') + "\xD1" + Repeated(6, '\xCD') + "\xCF\xD1" + Repeated(10, '\xCD') + "\xD1" +
                  Repeated(25, '\xCD') + "\xCF" + Repeated(19, '\xCD') + "\xB5",
              " \xB3 File Name \xB3  Size \xB3  Date    \xB3  Description" + Repeated(32) + "\xB3",
              " \xD4" + Repeated(11, '\xCD') + "\xCF" + Repeated(7, '\xCD') + "\xCF" + Repeated(10, '\xCD') + "\xCF" + Repeated(45, '\xCD') +
                  "\xBE"};
    case 3: {
      const int64_t kb = bytes > 0 ? int64_t(std::floor(bytes / 1024)) : 0;
      const std::string figures = IntToText(kb) + " KBytes in " + IntToText(files) + " Files";
      return {kFirstLine[3],
              " \xB3 #" + PadRight(IntToText(area_number), 5) + "\xB3" + Centre(shown, 47) + "Access Level : " +
                  PadRight(IntToText(access_level), 6) + "\xB3",
              " \xC3" + Repeated(7, '\xC4') + "\xC1" + Repeated(14, '\xC4') + "\xC2" + Repeated(30, '\xC4') + "\xC2" + Repeated(22, '\xC4') +
                  "\xB4",
              " \xB3 " + kShade5Up + " \xB3" + Centre(figures, 30) + "\xB3 " + kShade5Down + " \xB3",
              " \xD4" + Repeated(22, '\xCD') + "\xCF" + Repeated(30, '\xCD') + "\xCF" + Repeated(22, '\xCD') + "\xBE"};
    }
    default:
      return {};
  }
}

bool SkipHeaderBlockLine(AreaState& area, uint32_t line_number, std::string_view line) {
  const uint8_t type = ConfiguredType();
  if (type == 0) return false;
  if (line_number == 1 && line == kFirstLine[type]) area.HeaderBlockFound = true;
  return area.HeaderBlockFound && line_number <= BlockLength(type);
}

void MaintainFilesBbsHeaderBlock(const AreaState& area) {
  const uint8_t type = ConfiguredType();
  if (type == 0) return;
  const std::string list_path = ExpandFullPath(DiskListPathOf(area.Record));
  const std::vector<std::string> lines = AreaBlock(area, type);
  if (!area.HeaderBlockFound) InsertFilesBbsBlock(list_path, lines);
  else if (type == 3) RefreshFilesBbsBlock(list_path, lines);
}

bool SkipHeaderBlockCommentLine(AreaState& area, uint32_t record_position, std::string_view line) {
  const uint8_t type = ConfiguredType();
  if (type == 0) return false;
  if (record_position == 1 && line == kFirstLine[type]) area.HeaderBlockFound = true;
  return area.HeaderBlockFound && record_position <= BlockLength(type);
}

void MaintainFileDatabaseHeaderBlock(const AreaState& area, std::string_view header_path,
                                     std::string_view text_path) {
  const uint8_t type = ConfiguredType();
  if (type == 0) return;
  const std::vector<std::string> lines = AreaBlock(area, type);
  if (!area.HeaderBlockFound) InsertDatabaseBlock(header_path, text_path, lines);
  else if (type == 3) RefreshDatabaseBlock(header_path, text_path, lines);
}

}  // namespace tarvel
