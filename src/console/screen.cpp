// screen.cpp -- The framed screen on a terminal, or plain log lines everywhere else.
#include "console/screen.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "platform/host.h"
#include "util/cp437.h"
#include "util/run_state.h"
#include "util/text.h"
#include "util/version.h"

namespace tarvel {

namespace {

constexpr int kColumns = 80;
constexpr int kMaxRows = 50;
constexpr int kTrackCells = 51;
constexpr int kTrackColumn = 15;

// PC colour number (low three bits) to the ANSI colour number.
constexpr int kAnsiOfPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};

struct Cell {
  char Ch = ' ';
  uint8_t Attr = 0x07;
};

struct ConsoleState {
  ConsoleMode Mode;
  std::string* Capture = nullptr;
  std::string* ErrorCapture = nullptr;
  bool CopyErrors = false;  // error and warning lines also go to standard error
  bool ErrorUtf8 = false;   // how standard error shows CP437 bytes 128-255
  int Warnings = 0;
  std::string Out;  // bytes not yet written
  uint8_t Colour = kLightGrey;
  int ProgressStep = 0;
  std::array<bool, kTrackCells> Drawn{};

  // Framed screen: what every cell holds, the attribute the terminal uses
  // now (-1 unknown) and the log cursor.
  std::array<std::array<Cell, kColumns>, kMaxRows> Screen{};
  int TerminalAttr = -1;
  int LogRow = 6, LogColumn = 1;
  int MarkRow = 0, MarkColumn = 0;  // remembered position, row 0 = none

  // Plain lines: the line being built, its cursor and the remembered
  // position in it.
  std::string Line;
  size_t LineCursor = 0;
  bool Marked = false;
  size_t MarkAt = 0;
  bool StatusWritten = false;
  int HeldNewLines = 0;    // line breaks after the mark, before its status came
  int AbsorbNewLines = 0;  // line breaks already printed for a status
};

ConsoleState Console;

int LogTop() { return 6; }
int LogBottom() { return Console.Mode.Rows - 6; }

/// Appends CP437 text as the console shows it. Control characters never
/// reach the terminal: they are shown as '?'. A TAB (as in a configuration
/// line shown after an error) stays a TAB in plain lines, where it is
/// harmless and the line reads as it stands in the file; in the window it
/// is a blank, since it would move the cursor out of the frame.
void AppendLineText(std::string& out, std::string_view text, bool keep_tabs, bool utf8) {
  // Printable ASCII goes out as it stands: runs of it are copied whole.
  auto plain = [](char c) { return c >= 32 && c < 127; };
  size_t i = 0;
  while (i < text.size()) {
    size_t run = i;
    while (run < text.size() && plain(text[run])) ++run;
    out.append(text.data() + i, run - i);
    if (run == text.size()) break;
    const char c = text[run];
    i = run + 1;
    auto b = static_cast<unsigned char>(c);
    if (b == '\t') {
      out.push_back(keep_tabs ? '\t' : ' ');
    } else if (b < 32 || b == 127) {
      out.push_back('?');
    } else if (b >= 128 && utf8) {
      AppendUtf8(out, Cp437CodePoint(b));
    } else {
      out.push_back(c);
    }
  }
}

void AppendDisplayText(std::string& out, std::string_view text) {
  AppendLineText(out, text, !Console.Mode.Framed, Console.Mode.Utf8);
}

void EmitText(std::string_view text) { AppendDisplayText(Console.Out, text); }

void Flush() {
  if (Console.Out.empty()) return;
  if (Console.Mode.Quiet) {
    Console.Out.clear();
  } else if (Console.Capture) {
    Console.Capture->append(Console.Out);
  } else {
    WriteConsoleBytes(Console.Out);
  }
  Console.Out.clear();
}

// ---- framed screen -------------------------------------------------------

/// The SGR sequence for a PC attribute. Without colour, cells on a light
/// background are shown in reverse video, so the frame and the progress
/// indicator still show (the reached cells are the ones not reversed).
std::string SgrOf(uint8_t attr) {
  int fg = attr & 0x0F, bg = (attr >> 4) & 0x07;
  if (!Console.Mode.Colour) return bg != 0 ? "\x1b[0;7m" : "\x1b[0m";
  std::string s = "\x1b[0;";
  s += std::to_string((fg & 8 ? 90 : 30) + kAnsiOfPc[fg & 7]);
  s += ";";
  s += std::to_string(40 + kAnsiOfPc[bg]);
  s += "m";
  return s;
}

void EmitAttr(uint8_t attr) {
  if (Console.TerminalAttr == attr) return;
  Console.Out += SgrOf(attr);
  Console.TerminalAttr = attr;
}

void EmitMove(int column, int row) {
  Console.Out += "\x1b[" + std::to_string(row) + ";" + std::to_string(column) + "H";
}

bool OnScreen(int column, int row) {
  return column >= 1 && column <= kColumns && row >= 1 && row <= Console.Mode.Rows;
}

/// Writes text on one row, cut at the right edge; the screen copy follows.
void PutText(int column, int row, uint8_t attr, std::string_view text) {
  if (row < 1 || row > Console.Mode.Rows || column > kColumns || text.empty()) return;
  if (column < 1) {
    size_t skip = size_t(1 - column);
    if (skip >= text.size()) return;
    text.remove_prefix(skip);
    column = 1;
  }
  text = text.substr(0, size_t(kColumns - column + 1));
  EmitMove(column, row);
  EmitAttr(attr);
  EmitText(text);
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    auto b = static_cast<unsigned char>(c);
    Console.Screen[row - 1][column - 1 + i] = Cell{b == '\t' ? ' ' : (b < 32 || b == 127) ? '?' : c, attr};
  }
}

/// Moves the log window up by one line (the terminal scrolls its region).
void ScrollLogWindow() {
  EmitMove(1, LogBottom());
  Console.Out += "\n";
  for (int r = LogTop(); r < LogBottom(); ++r) Console.Screen[r - 1] = Console.Screen[r];
  uint8_t blank_attr = uint8_t(Console.TerminalAttr < 0 ? 0x07 : Console.TerminalAttr);
  Console.Screen[LogBottom() - 1].fill(Cell{' ', blank_attr});
  if (Console.MarkRow != 0 && --Console.MarkRow < LogTop()) Console.MarkRow = 0;
}

void FramedNewLine() {
  Console.LogColumn = 1;
  if (Console.LogRow < LogBottom()) {
    ++Console.LogRow;
  } else {
    ScrollLogWindow();
  }
}

/// Writes text at the log cursor, continuing on the next line at the right edge.
void FramedLogText(std::string_view text, uint8_t colour) {
  uint8_t attr = MakeAttribute(colour, kBlack);
  while (!text.empty()) {
    if (Console.LogColumn > kColumns) FramedNewLine();
    size_t room = size_t(kColumns - Console.LogColumn + 1);
    std::string_view piece = text.substr(0, room);
    PutText(Console.LogColumn, Console.LogRow, attr, piece);
    Console.LogColumn += int(piece.size());
    text.remove_prefix(piece.size());
  }
}

std::string RestoreBytes(int cursor_row) {
  std::string s = "\x1b[r\x1b[0m\x1b[?25h";
  if (cursor_row > 0) s += "\x1b[" + std::to_string(cursor_row) + ";1H";
  return s;
}

// ---- plain lines ---------------------------------------------------------

void PlainEmitLine(int new_lines) {
  EmitText(Console.Line);
  Console.Out.append(size_t(new_lines), '\n');
  Console.Line.clear();
  Console.LineCursor = 0;
  Console.Marked = false;
  Console.StatusWritten = false;
}

/// A line held for its status is printed once anything else follows.
void PlainReleaseHeldLine() {
  if (Console.HeldNewLines > 0) {
    PlainEmitLine(Console.HeldNewLines);
    Console.HeldNewLines = 0;
  }
}

/// Writes over the line from its cursor, as a terminal would.
/// PlainOverwrite for a status that runs past the end of the line.
[[gnu::noinline]] void PlainOverwriteGrowing(std::string_view text, size_t at) {
  std::string& line = Console.Line;
  const size_t over = line.size() - at;
  line.replace(at, over, text.substr(0, over));
  line.append(text.substr(over));
}

void PlainOverwrite(std::string_view text) {
  std::string& line = Console.Line;
  const size_t at = std::min(Console.LineCursor, line.size());
  Console.LineCursor += text.size();
  if (text.size() <= line.size() - at) {
    // The common case, a percentage over the one before it: what covers no
    // more than the line holds is copied over in place, four to eight bytes
    // as two loads and two stores (which may overlap).
    char* to = line.data() + at;
    if (text.size() >= 4 && text.size() <= 8) {
      uint32_t head, tail;
      std::memcpy(&head, text.data(), 4);
      std::memcpy(&tail, text.data() + text.size() - 4, 4);
      std::memcpy(to, &head, 4);
      std::memcpy(to + text.size() - 4, &tail, 4);
    } else {
      std::char_traits<char>::move(to, text.data(), text.size());
    }
    return;
  }
  PlainOverwriteGrowing(text, at);
}

void PlainNewLine() {
  if (Console.Marked && !Console.StatusWritten) {
    // "Reading ... " then line breaks, the status follows later: keep the
    // line until it is known whether its status comes before anything else.
    ++Console.HeldNewLines;
    return;
  }
  if (Console.Line.empty() && Console.AbsorbNewLines > 0) {
    --Console.AbsorbNewLines;
    return;
  }
  PlainEmitLine(1);
  Console.AbsorbNewLines = 0;
}

void PlainFinish() {
  PlainReleaseHeldLine();
  if (!Console.Line.empty()) PlainEmitLine(1);
}

/// True when the locale asks for UTF-8 (LC_ALL, then LC_CTYPE, then LANG).
bool LocaleIsUtf8() {
  for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    std::string value = EnvironmentValue(name);
    if (value.empty()) continue;
    std::string upper = UpperCase(value);
    return upper.find("UTF-8") != std::string::npos || upper.find("UTF8") != std::string::npos;
  }
  return false;
}

char TrackChar(int cell) { return cell % 5 == 0 ? char(254) : char(196); }

}  // namespace

// ---- set-up --------------------------------------------------------------

void SetupConsoleMode(const ConsoleMode& mode, std::string* capture, std::string* error_capture) {
  Console = ConsoleState{};
  Console.Mode = mode;
  if (Console.Mode.Rows != 50) Console.Mode.Rows = 25;
  if (Console.Mode.Quiet) Console.Mode.Framed = false;
  Console.Capture = capture;
  Console.ErrorCapture = error_capture;
  if (capture) {
    Console.CopyErrors = error_capture != nullptr;
    Console.ErrorUtf8 = Console.Mode.Utf8;
  } else {
    // Standard error gets its own copy unless it already shows the log: a
    // "2>&1" log file or cron mail would hold every line twice, and on the
    // terminal of the framed screen the copy would garble the frame.
    Console.CopyErrors = Console.Mode.Quiet ||
                         (Console.Mode.Framed ? !ErrorIsTerminal() : !ErrorGoesWithOutput());
    Console.ErrorUtf8 = LocaleIsUtf8();
  }
  Console.LogRow = LogTop();
  if (!capture) InstallSignalHandlers(mode.Framed ? RestoreBytes(Console.Mode.Rows) + "\r\n" : "");
}

// On the framed screen the message scrolls into the bottom of the log
// window, so the boxes stay as they are; the terminal is restored after it.
void SetFatalSignalMessage(std::string_view text, SignalEnd which) {
  if (Console.Capture) return;
  const bool framed = Console.Mode.Framed;
  std::string bytes;
  if (framed) bytes = "\x1b[" + std::to_string(LogBottom()) + ";1H\x1b[0m\r\n";
  while (!text.empty()) {
    size_t nl = text.find('\n');
    AppendDisplayText(bytes, text.substr(0, nl));
    bytes += framed ? "\r\n" : "\n";
    if (nl == std::string_view::npos) break;
    text.remove_prefix(nl + 1);
  }
  if (framed) bytes += RestoreBytes(LogBottom() + 1);
  SetSignalRestoreBytes(bytes, which);
}

void SetupConsole(std::span<const std::string> args, bool plain_only) {
  ConsoleMode mode;
  for (const std::string& arg : args) {
    std::string upper = UpperCase(arg);
    // -MONO and -COLOR are accepted; colour is governed by NO_COLOR alone.
    if (upper.starts_with("-25LINES")) mode.Rows = 25;
    if (upper.starts_with("-50LINES")) mode.Rows = 50;
    if (upper == "-Q" || upper == "--QUIET") mode.Quiet = true;
  }
  mode.Colour = !ColourDisabled();
  mode.Framed = !mode.Quiet && !plain_only && OutputIsTerminal();
  if (mode.Framed) {
    // The layout never resizes the terminal. A terminal too small for 50
    // rows gets the 25-row layout; one smaller than 80 x 25 gets plain
    // lines, since cursor addressing outside it would garble the screen.
    int rows = 0, columns = 0;
    TerminalSize(rows, columns);
    if (rows > 0 && rows < mode.Rows) mode.Rows = 25;
    if ((rows > 0 && rows < 25) || (columns > 0 && columns < kColumns)) mode.Framed = false;
  }
  // A terminal is taken to show UTF-8. Plain lines (a log file, cron mail)
  // follow the locale: UTF-8 when it says so, otherwise the CP437 bytes as
  // they are, which a DOS-minded viewer shows correctly.
  mode.Utf8 = mode.Framed || LocaleIsUtf8();
  SetupConsoleMode(mode, nullptr);
}

int ScreenRows() { return Console.Mode.Rows; }
bool FramedScreen() { return Console.Mode.Framed; }

void SetupScreen() {
  if (!Console.Mode.Framed) return;
  Console.Out += "\x1b[0m\x1b[H\x1b[2J";
  Console.TerminalAttr = -1;
  Console.Out += "\x1b[" + std::to_string(LogTop()) + ";" + std::to_string(LogBottom()) + "r";
  FillRect(1, 1, kColumns, Console.Mode.Rows, 0x07, ' ');
  Console.Colour = kLightGrey;
  HideCursor();
  DrawBox(1, 1, kColumns, 4, 0x71, 0x71, false);
  WriteAt(3, 2, 0x71,
          std::string("Tarvel/2 ") + Strip(kVersionText, ' ', 'A') +
              " - The ultimate Allfile/Newfile generator!");
  WriteAt(3, 3, 0x71, "(C) The Tarvel developers - free software, without any warranty");
  Console.LogRow = LogTop();
  Console.LogColumn = 1;
  Console.MarkRow = 0;
  Flush();
}

void SetupProgressBox() {
  int r = Console.Mode.Rows;
  DrawBox(1, r - 4, kColumns, r, 0x71, 0x71, false);
  WriteAt(3, r - 3, 0x71, "Totals    : ");
  WriteAt(3, r - 2, 0x71, "Progress");
  WriteAt(3, r - 1, 0x71, "Indicator : ");
  WriteAt(kTrackColumn, r - 2, 0x70, "0%  10%  20%  30%  40%  50%  60%  70%  80%  90% 100% ");
  std::string track;
  for (int i = 0; i < kTrackCells; ++i) track.push_back(TrackChar(i));
  WriteAt(kTrackColumn, r - 1, 0x71, track);
  ShowTotals(0, 0, 0, 0);
}

// ---- drawing ---------------------------------------------------------------

void WriteAt(int column, int row, uint8_t attribute, std::string_view text) {
  if (!Console.Mode.Framed) return;
  PutText(column, row, attribute, text);
}

void FillRect(int left, int top, int right, int bottom, uint8_t attribute, char ch) {
  if (!Console.Mode.Framed) return;
  left = std::max(left, 1);
  right = std::min(right, kColumns);
  if (left > right) return;
  std::string row_text(size_t(right - left + 1), ch);
  for (int row = std::max(top, 1); row <= std::min(bottom, Console.Mode.Rows); ++row) {
    PutText(left, row, attribute, row_text);
  }
}

void DrawBox(int left, int top, int right, int bottom, uint8_t frame, uint8_t inside, bool shadow) {
  if (!Console.Mode.Framed || right <= left || bottom <= top) return;
  std::string edge(size_t(right - left - 1), char(205));
  WriteAt(left, top, frame, std::string(1, char(213)) + edge + char(184));
  WriteAt(left, bottom, frame, std::string(1, char(212)) + edge + char(190));
  for (int row = top + 1; row < bottom; ++row) {
    WriteAt(left, row, frame, std::string(1, char(179)));
    WriteAt(right, row, frame, std::string(1, char(179)));
  }
  uint8_t inside_attr = inside <= 15 ? uint8_t(inside * 16) : inside;
  FillRect(left + 1, top + 1, right - 1, bottom - 1, inside_attr, ' ');
  if (shadow) {
    auto darken = [](int column, int row) {
      if (!OnScreen(column, row)) return;
      char c = Console.Screen[row - 1][column - 1].Ch;
      PutText(column, row, 0x08, std::string_view(&c, 1));
    };
    for (int row = top + 1; row <= bottom + 1; ++row) darken(right + 1, row);
    for (int column = left + 1; column <= right + 1; ++column) darken(column, bottom + 1);
  }
}

void HideCursor() {
  if (Console.Mode.Framed) Console.Out += "\x1b[?25l";
}

void NormalCursor() {
  if (Console.Mode.Framed) Console.Out += "\x1b[?25h";
}

void DrawProgress(int percent) {
  if (percent % 2 != 0) return;
  int step = std::clamp(percent / 2, 0, kTrackCells - 1);
  // The indicator only grows: a smaller percentage redraws nothing.
  for (int i = Console.ProgressStep; i <= step; ++i) {
    Console.Drawn[size_t(i)] = true;
    WriteAt(kTrackColumn + i, Console.Mode.Rows - 1, 0x07, std::string(1, TrackChar(i)));
  }
  Console.ProgressStep = std::max(Console.ProgressStep, step);
  if (Console.Mode.Framed) Flush();
}

void ShowTotals(int32_t files, int32_t new_files, double bytes, double new_bytes) {
  if (!Console.Mode.Framed) return;
  int row = Console.Mode.Rows - 3;
  std::string file_text = IntToText(files) + " (" + IntToText(new_files) + " New) Files";
  std::string size_text = RealToText(bytes / 1048576.0, 1) + " (" +
                          RealToText(new_bytes / 1048576.0, 1) + " New) MB";
  // Padded to the next field so a shorter text never leaves old digits.
  WriteAt(kTrackColumn, row, 0x71, PadRight(file_text, 50 - kTrackColumn));
  WriteAt(50, row, 0x71, PadRight(size_text, kColumns - 50));
  Flush();
}

// ---- the log ----------------------------------------------------------------

void SetLogColour(uint8_t colour) { Console.Colour = colour; }
uint8_t LogColour() { return Console.Colour; }

void LogText(std::string_view text, uint8_t colour) {
  Console.Colour = colour;
  while (!text.empty()) {
    size_t nl = text.find('\n');
    std::string_view piece = text.substr(0, nl);
    if (!piece.empty()) {
      if (Console.Mode.Framed) {
        FramedLogText(piece, colour);
      } else {
        PlainReleaseHeldLine();
        Console.AbsorbNewLines = 0;
        PlainOverwrite(piece);
      }
    }
    if (nl == std::string_view::npos) break;
    LogNewLine();
    text.remove_prefix(nl + 1);
  }
}

void LogText(std::string_view text) { LogText(text, Console.Colour); }


void LogNewLine() {
  if (Console.Mode.Framed) {
    FramedNewLine();
    Flush();
  } else {
    PlainNewLine();
    Flush();
  }
}

void RememberLogPosition() {
  if (Console.Mode.Framed) {
    Console.MarkRow = Console.LogRow;
    Console.MarkColumn = Console.LogColumn;
  } else {
    PlainReleaseHeldLine();
    Console.Marked = true;
    Console.MarkAt = Console.LineCursor;
    Console.StatusWritten = false;
  }
}

namespace {

/// True when the text holds a byte below 32 or the 127 the display must not
/// get. A status of four to eight bytes (a percentage) is tested as one word.
bool HoldsControlBytes(std::string_view text) {
  if (text.size() >= 4 && text.size() <= 8) {
    constexpr uint64_t kOnes = 0x0101010101010101u, kHighBits = 0x8080808080808080u;
    // The first and the last four bytes (which may overlap) make the word.
    uint32_t head, tail;
    std::memcpy(&head, text.data(), 4);
    std::memcpy(&tail, text.data() + text.size() - 4, 4);
    const uint64_t word = head | uint64_t(tail) << 32;
    const uint64_t deletes = word ^ (0x7F * kOnes);  // a 127 becomes a zero byte
    // The top bit of each byte below 32 and of each zero byte is marked (a
    // borrow may mark a byte above such a byte too, never one alone).
    return (((word - 0x20 * kOnes) & ~word) | ((deletes - kOnes) & ~deletes)) & kHighBits;
  }
  return std::any_of(text.begin(), text.end(), [](char c) { return uint8_t(c) < 32 || uint8_t(c) == 127; });
}

}  // namespace

void LogData(std::string_view text, uint8_t colour) {
  // An area's name is shown for every area: it is copied only when it
  // holds a byte the display must not get.
  if (!HoldsControlBytes(text)) {
    LogText(text, colour);
    return;
  }
  LogText(SafeForDisplay(text), colour);
}

void LogStatus(std::string_view text, uint8_t colour) {
  // A status is copied only when it holds a byte the display must not get.
  if (HoldsControlBytes(text)) {
    LogSafeStatus(SafeForDisplay(text), colour);
    return;
  }
  LogSafeStatus(text, colour);
}

void LogSafeStatus(std::string_view safe, uint8_t colour) {
  if (Console.Mode.Framed) {
    if (Console.MarkRow != 0) {
      Console.LogRow = Console.MarkRow;
      Console.LogColumn = Console.MarkColumn;
    }
    FramedLogText(safe, colour);
    Console.Colour = colour;
    Flush();
    return;
  }
  Console.Colour = colour;
  if (!Console.Marked) {
    LogText(safe, colour);
    return;
  }
  Console.LineCursor = Console.MarkAt;
  PlainOverwrite(safe);
  Console.StatusWritten = true;
  if (Console.HeldNewLines > 0) {
    // The line breaks that followed the mark are printed now; the same
    // number of breaks after the status only moves past them again.
    int held = Console.HeldNewLines;
    Console.HeldNewLines = 0;
    PlainEmitLine(held);
    Console.AbsorbNewLines = held;
  }
}

bool LogAtLineStart() {
  if (Console.Mode.Framed) return Console.LogColumn == 1;
  return Console.Line.empty() || Console.HeldNewLines > 0;
}

void HomeLogCursor() {
  if (Console.Mode.Framed) {
    Console.LogRow = LogTop();
    Console.LogColumn = 1;
    Console.MarkRow = 0;
    EmitMove(1, LogTop());
    EmitAttr(MakeAttribute(kLightGrey, kBlack));
  } else {
    PlainFinish();
    Console.AbsorbNewLines = 0;
  }
  Flush();
}

void FlushConsole() {
  Flush();
}

void RestoreConsole() {
  if (Console.Mode.Framed) {
    // The prompt that follows starts below the last log line; the screen
    // is left as it stands.
    int row = Console.LogRow + (Console.LogColumn > 1 ? 1 : 0);
    row = std::min(row, Console.Mode.Rows - 5);
    Console.Out += RestoreBytes(row);
    Console.TerminalAttr = -1;
    Console.LogRow = row;
    Console.LogColumn = 1;
  } else {
    PlainFinish();
  }
  Flush();
}

// ---- warnings and the error stream -------------------------------------------

void CopyToErrorStream(std::string_view line) {
  if (!Console.CopyErrors) return;
  std::string bytes;
  AppendLineText(bytes, line, true, Console.ErrorUtf8);
  bytes.push_back('\n');
  if (Console.Capture) {
    if (Console.ErrorCapture) Console.ErrorCapture->append(bytes);
    return;
  }
  // What the log holds so far goes out first, so a terminal or a shared
  // file shows the lines in the order they happened.
  Flush();
  WriteErrorBytes(bytes);
}

void LogWarning(std::string_view text) {
  ++Console.Warnings;
  std::string line = "Warning : " + SafeForDisplay(text);
  uint8_t colour = Console.Colour;
  if (!LogAtLineStart()) LogNewLine();
  LogText(line, kLightRed);
  LogNewLine();
  Console.Colour = colour;
  CopyToErrorStream(line);
}

int WarningCount() { return Console.Warnings; }

bool QuietConsole() { return Console.Mode.Quiet; }

// ---- test views -------------------------------------------------------------

int ProgressLastStep() { return Console.ProgressStep; }

std::string ProgressCells() {
  std::string cells;
  for (bool drawn : Console.Drawn) cells.push_back(drawn ? '#' : '.');
  return cells;
}

std::string ScreenRowText(int row) {
  if (row < 1 || row > kMaxRows) return {};
  std::string text;
  for (const Cell& cell : Console.Screen[row - 1]) text.push_back(cell.Ch);
  return text;
}

uint8_t ScreenAttributeAt(int column, int row) {
  if (column < 1 || column > kColumns || row < 1 || row > kMaxRows) return 0;
  return Console.Screen[row - 1][column - 1].Attr;
}

}  // namespace tarvel
