// templates.cpp -- List headers and tails, area headers and tails, built-in layouts and @-macros.
#include "render/templates.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <iterator>
#include <utility>

#include "areas/area_record.h"
#include "fs/file_helpers.h"
#include "fs/text_reader.h"
#include "util/config_record.h"
#include "util/datetime.h"
#include "util/run_end.h"
#include "util/run_state.h"
#include "util/text.h"

namespace tarvel {

namespace {

// Macros are searched only in this many leading characters of a line.
constexpr size_t kMacroWindow = 150;

// Code page 437 box and shade characters of the built-in layouts.
constexpr char kLightDownRight = '\xDA', kLightDownLeft = '\xBF';
constexpr char kLightUpRight = '\xC0', kLightUpLeft = '\xD9';
constexpr char kLightHorizontal = '\xC4', kLightVertical = '\xB3';
constexpr char kLightVerticalRight = '\xC3', kLightVerticalLeft = '\xB4';
constexpr char kLightUpHorizontal = '\xC1', kLightDownHorizontal = '\xC2';
constexpr char kDoubleHorizontal = '\xCD';
constexpr char kDownSingleRightDouble = '\xD5', kDownSingleLeftDouble = '\xB8';
constexpr char kUpSingleRightDouble = '\xD4', kUpSingleLeftDouble = '\xBE';
constexpr char kDownSingleHorizontalDouble = '\xD1', kUpSingleHorizontalDouble = '\xCF';
constexpr char kVerticalSingleRightDouble = '\xC6', kVerticalSingleLeftDouble = '\xB5';
constexpr char kShadeLight = '\xB0', kShadeMedium = '\xB1', kShadeDark = '\xB2', kFullBlock = '\xDB';

std::string Repeat(char c, size_t n) { return std::string(n, c); }

// Light to dark shades, `n` of each, and the reverse.
std::string ShadesUp(size_t n) {
  return Repeat(kShadeLight, n) + Repeat(kShadeMedium, n) + Repeat(kShadeDark, n) + Repeat(kFullBlock, n);
}
std::string ShadesDown(size_t n) {
  return Repeat(kFullBlock, n) + Repeat(kShadeDark, n) + Repeat(kShadeMedium, n) + Repeat(kShadeLight, n);
}

double UnitDivisor() {
  switch (Config.NOTATION) {
    case kNotationBytes: return 1;
    case kNotationKilobytes: return 1024;
    default: return 1024.0 * 1024.0;
  }
}

std::string WholeUnits(double bytes) { return IntToText(int64_t(std::floor(bytes / UnitDivisor()))); }
std::string KiloBytesDown(double bytes) { return IntToText(int64_t(std::floor(bytes / 1024))); }

// "3 Files, 1.5 kiloBytes": the totals line of the area tail and the list end.
void PutTotalsLine(std::string& out, int32_t files, double bytes) {
  char digits[16];
  out.assign(digits, size_t(std::to_chars(digits, digits + sizeof digits, files).ptr - digits));
  out += " Files, ";
  switch (Config.NOTATION) {
    case kNotationBytes: out += RealToText(bytes, 0); out += " Bytes"; break;
    case kNotationKilobytes: out += RealToText(bytes / 1024, 1); out += " kiloBytes"; break;
    default: out += RealToText(bytes / (1024.0 * 1024.0), 1); out += " MegaBytes"; break;
  }
}

std::string TotalsLine(int32_t files, double bytes) {
  std::string line;
  PutTotalsLine(line, files, bytes);
  return line;
}

bool IsNewList(ListKind list) { return list == ListKind::New; }
int32_t AreaFilesFor(const AreaTotals& sums, ListKind list) { return IsNewList(list) ? sums.NewFiles : sums.Files; }
double AreaBytesFor(const AreaTotals& sums, ListKind list) { return IsNewList(list) ? sums.NewBytes : sums.Bytes; }

/// The lines of a template that go straight into the list.
LineSink IntoList(ListFiles& lists, ListKind list) {
  return [&lists, list](std::string_view text) { WriteListLine(lists, list, text); };
}

// Writes every line of a template (cut to 255 characters), with the macros
// expanded when asked. A template that cannot be opened ends the run with the
// code, its name kept for the message (one that fails while being read ends
// it as every read error does).
void CopyTemplate(const AreaState& area, ListKind list, const std::string& name, bool expand, const LineSink& sink,
                  int exit_code) {
  TextReader reader;
  if (int error = reader.Open(name)) {
    Exit.MessageName = name;
    EndRun(exit_code, error);
  }
  std::string line;
  while (reader.ReadLine(line, kTextCapacity)) {
    if (expand) ExpandMacros(area, line, list);
    sink(line);
  }
}

// The per-area file of a directory ("HDR12.ASC"), or the template when the
// directory is not set or holds no such file.
std::string PerAreaOr(const AreaRecord& area, const std::string& directory, const char* prefix,
                      std::string_view template_name) {
  if (!directory.empty()) {
    std::string own = directory + prefix + IntToText(area.AreaNumber) + ".ASC";
    if (FileExists(own)) return own;
  }
  return std::string(template_name);
}

// Copies the area's own file of a directory, or else the template, with the
// macros expanded; false when there is neither, so that the caller writes
// its default in their place.
bool CopyAreaTemplate(const AreaState& area, ListKind list, std::string_view directory, const char* prefix,
                      std::string_view template_name, const LineSink& sink, int exit_code) {
  if (directory.empty() && template_name.empty()) return false;  // the usual case, asked for every area
  const std::string name = PerAreaOr(area.Record, std::string(directory), prefix, template_name);
  if (name.empty()) return false;
  CopyTemplate(area, list, name, true, sink, exit_code);
  return true;
}

/// Writes a header of fixed lines around the area's name, centred in
/// `width`, as one block: the fixed parts are made once per layout, and the
/// lines (79 characters at most, each with its CR LF) go to the list in one
/// write.
void WriteNamedHeader(ListFiles& lists, ListKind list, std::string_view before, std::string_view name, size_t width,
                      std::string_view after) {
  static std::string block;
  block.assign(before);
  AppendCentred(block, name.substr(0, width), width);
  block.append(after);
  WriteListLines(lists, list, block);
}

constexpr std::string_view kCrLf = "\r\n";

void WriteLayoutA(ListFiles& lists, const AreaRecord& area, ListKind list) {
  static const std::string before = kLightDownRight + Repeat(kLightHorizontal, 77) + kLightDownLeft + "\r\n" +
                                    std::string(1, kLightVertical) + " " + ShadesUp(4) + "  ";
  static const std::string after = "  " + ShadesDown(4) + " " + kLightVertical + "\r\n" + kLightUpRight +
                                   Repeat(kLightHorizontal, 77) + kLightUpLeft + "\r\n\r\n";
  WriteNamedHeader(lists, list, before, area.Name, 39, after);
}

void WriteLayoutB(ListFiles& lists, const AreaRecord& area, ListKind list) {
  const char d = kDoubleHorizontal;
  const std::string bar(1, kLightVertical);
  static const std::string before = kDownSingleRightDouble + Repeat(d, 18) + kDownSingleHorizontalDouble +
                                    Repeat(d, 38) + kDownSingleHorizontalDouble + Repeat(d, 19) +
                                    kDownSingleLeftDouble + std::string(kCrLf) + bar + "    " + ShadesUp(3) + "  " + bar;
  static const std::string after =
      bar + "  " + ShadesDown(3) + "     " + bar + std::string(kCrLf) + kVerticalSingleRightDouble + Repeat(d, 11) +
      kDownSingleHorizontalDouble + Repeat(d, 6) + kUpSingleHorizontalDouble + kDownSingleHorizontalDouble +
      Repeat(d, 10) + kDownSingleHorizontalDouble + Repeat(d, 26) + kUpSingleHorizontalDouble + Repeat(d, 19) +
      kVerticalSingleLeftDouble + std::string(kCrLf) + bar + " File Name " + bar + "  Size " + bar + "  Date    " + bar +
      "  Description" + Repeat(' ', 33) + bar + std::string(kCrLf) + kUpSingleRightDouble + Repeat(d, 11) +
      kUpSingleHorizontalDouble + Repeat(d, 7) + kUpSingleHorizontalDouble + Repeat(d, 10) +
      kUpSingleHorizontalDouble + Repeat(d, 46) + kUpSingleLeftDouble + std::string(kCrLf) + std::string(kCrLf);
  WriteNamedHeader(lists, list, before, area.Name, 38, after);
}

void WriteLayoutC(ListFiles& lists, const AreaState& area, ListKind list) {
  const char d = kDoubleHorizontal, s = kLightHorizontal;
  const std::string bar(1, kLightVertical);
  static const std::string top = kDownSingleRightDouble + Repeat(d, 7) + kDownSingleHorizontalDouble + Repeat(d, 69) +
                                 kDownSingleLeftDouble + std::string(kCrLf);
  static const std::string rule = kLightVerticalRight + Repeat(s, 7) + kLightUpHorizontal + Repeat(s, 14) +
                                  kLightDownHorizontal + Repeat(s, 31) + kLightDownHorizontal + Repeat(s, 22) +
                                  kLightVerticalLeft + std::string(kCrLf);
  static const std::string left = bar + " " + ShadesUp(5) + " " + bar;
  static const std::string right = bar + " " + ShadesDown(5) + " " + bar + std::string(kCrLf);
  static const std::string bottom = kUpSingleRightDouble + Repeat(d, 22) + kUpSingleHorizontalDouble + Repeat(d, 31) +
                                    kUpSingleHorizontalDouble + Repeat(d, 22) + kUpSingleLeftDouble +
                                    std::string(kCrLf) + std::string(kCrLf);
  static std::string block;
  block.assign(top);
  block += bar;
  block += " #";
  block += PadRight(IntToText(area.Record.AreaNumber), 5);
  block += bar;
  AppendCentred(block, std::string_view(area.Record.Name).substr(0, 48), 48);
  block += "Access Level : ";
  block += PadRight(IntToText(area.Record.AccessLevel), 6);
  block += bar;
  block += kCrLf;
  block += rule;
  block += left;
  // This line counts in kilobytes whatever the size unit of the totals is.
  const std::string summary =
      KiloBytesDown(AreaBytesFor(area.Sums, list)) + " KBytes in " + IntToText(AreaFilesFor(area.Sums, list)) + " Files";
  AppendCentred(block, summary, 31);
  block += right;
  block += bottom;
  WriteListLines(lists, list, block);
}

void WriteLayoutD(const AreaState& area, ListKind list, const LineSink& out) {
  const char d = kDoubleHorizontal;
  const std::string bar(1, kLightVertical);
  static const std::string top = kDownSingleRightDouble + Repeat(d, 77) + kDownSingleLeftDouble;
  static const std::string bottom = kUpSingleRightDouble + Repeat(d, 77) + kUpSingleLeftDouble;
  static std::string middle;
  const std::string summary = area.Record.Name + " contains " + KiloBytesDown(AreaBytesFor(area.Sums, list)) + "kB in " +
                              IntToText(AreaFilesFor(area.Sums, list)) + " files";
  middle.assign(bar);
  AppendCentred(middle, summary, 77);
  middle += bar;
  out("");
  out(top);
  out(middle);
  out(bottom);
}

void WriteAreaTotals(const AreaState& area, ListKind list, const LineSink& out) {
  // Every area's tail: the line is made in a buffer kept from area to area.
  static std::string line;
  PutTotalsLine(line, AreaFilesFor(area.Sums, list), AreaBytesFor(area.Sums, list));
  out("");
  out(line);
}

// The formatted value of "@(kind width[,fill])": `form` is the text between
// the kind letter and ")" as the upper-case working copy has it.
std::string FormatMacroValue(char kind, std::string_view form, std::string_view value) {
  std::string_view width_text = form;
  // A comma with nothing after it fills with blanks, as no comma does.
  char fill = ' ';
  size_t comma = form.find(',');
  if (comma != std::string_view::npos) {
    width_text = form.substr(0, comma);
    if (comma + 1 < form.size()) fill = form[comma + 1];
  }
  int32_t width = TextToLong(width_text);
  if (width < 0) width = 0;
  if (width > int32_t(kTextCapacity)) width = int32_t(kTextCapacity);
  switch (kind) {
    case 'L': return FitRight(value, fill, size_t(width));
    case 'R': return FitLeft(value, fill, size_t(width));
    default: return Centre(value, size_t(width), fill);
  }
}

}  // namespace

void ReplaceMacro(std::string& line, std::string_view macro, std::string_view value) {
  if (!macro.empty() && macro.front() == '@') macro.remove_prefix(1);
  if (macro.empty()) return;
  const std::string name = UpperCase(macro);
  std::string work = UpperCase(std::string_view(line).substr(0, std::min(line.size(), kMacroWindow)));
  for (;;) {
    // Always the first occurrence: an empty value joins the text on both
    // sides of the macro, which may form the name anew.
    size_t p = work.find(name);
    if (p == std::string::npos) return;
    char before = p == 0 ? '\0' : work[p - 1];
    size_t start = 0, end = p + name.size();
    std::string replacement;
    bool is_macro = false;
    if (before == '@') {
      start = p - 1;
      replacement = value;
      is_macro = true;
    } else if (before == ')') {
      size_t open = work.rfind('(', p - 1);
      if (open != std::string::npos && open + 1 < p - 1) {
        char kind = work[open + 1];
        if (kind == 'L' || kind == 'R' || kind == 'C') {
          // The character in front of "(" (normally the "@") goes too.
          start = open == 0 ? 0 : open - 1;
          replacement = FormatMacroValue(kind, std::string_view(work).substr(open + 2, p - 1 - (open + 2)), value);
          is_macro = true;
        }
      }
    }
    if (!is_macro) {
      // The hit is spoilt in the working copy so the next search passes it;
      // a name that starts with a blank needs another mark, or the search
      // would find the same place for ever.
      work[p] = name.front() == ' ' ? '\x01' : ' ';
      continue;
    }
    line.replace(start, end - start, replacement);
    if (line.size() > kTextCapacity) line.resize(kTextCapacity);
    // Blanks stand for the inserted value so it is never searched again. The
    // working copy keeps its window: text that a longer value pushes past
    // the 150th character of the line is no longer searched.
    work.replace(start, end - start, replacement.size(), ' ');
    work.resize(std::min({work.size(), line.size(), kMacroWindow}));
  }
}

namespace {

// The order matters: a value that holds the text of a later macro is
// expanded by that later pass.
constexpr std::string_view kMacroNames[] = {
    "@AREAFILE", "@AREANEWFILE", "@TOTFILE", "@TOTNEWFILE", "@AREASIZE", "@AREANEWSIZE", "@TOTSIZE", "@TOTNEWSIZE",
    "@TIME",     "@DATE",        "@AREANUM", "@NAME",       "@DESCPATH", "@PATH",        "@SEC",
};

}  // namespace

std::span<const std::string_view> TemplateMacroNames() { return kMacroNames; }

void ExpandMacros(const AreaState& area, std::string& line, [[maybe_unused]] ListKind list) {
  const AreaRecord& record = area.Record;
  const std::string values[] = {
      IntToText(area.Sums.Files),
      IntToText(area.Sums.NewFiles),
      IntToText(Run.Totals.Files),
      IntToText(Run.Totals.NewFiles),
      WholeUnits(area.Sums.Bytes),
      WholeUnits(area.Sums.NewBytes),
      RealToText(Run.Totals.Bytes / UnitDivisor(), 1),
      RealToText(Run.Totals.NewBytes / UnitDivisor(), 1),
      TimeText(),
      LongDateText(),
      IntToText(record.AreaNumber),
      record.Name,
      record.ListPath,
      record.Path,
      IntToText(record.AccessLevel),
  };
  static_assert(std::size(values) == std::size(kMacroNames));
  for (size_t i = 0; i < std::size(kMacroNames); ++i) ReplaceMacro(line, kMacroNames[i], values[i]);
}

void WriteAreaHeader(ListFiles& lists, const AreaState& area, ListKind list, std::string_view area_template,
                     std::string_view header_dir, int exit_code) {
  switch (Config.TYPEOFAREAHEADER) {
    case 0:
      if (!CopyAreaTemplate(area, list, header_dir, "HDR", area_template, IntoList(lists, list), exit_code) &&
          !Config.EXCLDEFAULTAREAHDR)
        WriteLayoutA(lists, area.Record, list);
      break;
    case 1: WriteLayoutA(lists, area.Record, list); break;
    case 2: WriteLayoutB(lists, area.Record, list); break;
    case 3: WriteLayoutC(lists, area, list); break;
    default: break;
  }
}

void WriteAreaTail(const AreaState& area, ListKind list, std::string_view tail_template, std::string_view tail_dir,
                   int exit_code, const LineSink& into_part) {
  switch (Config.TYPEOFAREAHEADER) {
    case 0:
      if (!CopyAreaTemplate(area, list, tail_dir, "TAI", tail_template, into_part, exit_code) &&
          !Config.NOAREATOTALS)
        WriteAreaTotals(area, list, into_part);
      break;
    case 1: WriteAreaTotals(area, list, into_part); break;
    case 2: WriteLayoutD(area, list, into_part); break;
    default: break;  // layout C carries the area's totals in its header
  }
}

void WriteListHeader(ListFiles& lists, ListKind list) {
  if (!ListEnabled(list)) return;
  const std::string& head = IsNewList(list) ? Config.NEWHEAD : Config.ALLHEAD;
  if (head.empty()) return;
  // A header that vanished after the configuration was read ends the run
  // with the code that reports a missing header file, rather than leaving
  // a list without its header.
  CopyTemplate(AreaState{}, list, head, false, IntoList(lists, list), IsNewList(list) ? 531 : 530);
}

void WriteListEnd(ListFiles& lists, const AreaState& last_area, ListKind list) {
  if (!ListEnabled(list)) return;
  const bool is_new = IsNewList(list);
  const int exit_code = is_new ? 617 : 616;
  const std::string& total_tail = is_new ? Config.NEWTOTALTAIL : Config.ALLTOTALTAIL;
  if (total_tail.empty()) {
    WriteListLine(lists, list, "");
    if (!Config.NOTOTALS)
      WriteListLine(lists, list, is_new ? TotalsLine(Run.Totals.NewFiles, Run.Totals.NewBytes)
                                 : TotalsLine(Run.Totals.Files, Run.Totals.Bytes));
  } else {
    CopyTemplate(last_area, list, total_tail, true, IntoList(lists, list), exit_code);
  }
  const std::string& tail = is_new ? Config.NEWTAIL : Config.ALLTAIL;
  if (!tail.empty()) {
    WriteListLine(lists, list, "");
    CopyTemplate(last_area, list, tail, false, IntoList(lists, list), exit_code);
  }
}

}  // namespace tarvel
