// screen.h -- The framed screen, the scrolling log window and the progress display.
//
// On a terminal the screen is drawn with escape sequences (CP437 shown as
// UTF-8, the log window a scroll region). Otherwise only plain lines are
// written: every log line once, complete, without escape sequences.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/host.h"

namespace tarvel {

// PC text colours.
constexpr uint8_t kBlack = 0, kBlue = 1, kGreen = 2, kCyan = 3, kRed = 4, kMagenta = 5,
                  kBrown = 6, kLightGrey = 7, kDarkGrey = 8, kLightBlue = 9, kLightGreen = 10,
                  kLightCyan = 11, kLightRed = 12, kLightMagenta = 13, kYellow = 14, kWhite = 15;

constexpr uint8_t MakeAttribute(uint8_t foreground, uint8_t background) {
  return uint8_t(background * 16 + foreground);
}

/// Console set-up from the command line (-25LINES, -50LINES, -MONO, -COLOR,
/// -q) and the terminal; decides between the framed screen and plain lines.
/// With `plain_only` plain lines are written even on a terminal.
void SetupConsole(std::span<const std::string> args, bool plain_only = false);
/// The message a signal of that kind shows after the terminal is restored
/// (the process then ends at once, without the exit procedure).
void SetFatalSignalMessage(std::string_view text, SignalEnd which = SignalEnd::Crash);
/// Number of screen rows (25 or 50).
int ScreenRows();
/// True when the framed screen is drawn.
bool FramedScreen();

void SetupScreen();
void SetupProgressBox();
void WriteAt(int column, int row, uint8_t attribute, std::string_view text);
void FillRect(int left, int top, int right, int bottom, uint8_t attribute, char ch);
void DrawBox(int left, int top, int right, int bottom, uint8_t frame, uint8_t inside, bool shadow);
void HideCursor();
void NormalCursor();
void DrawProgress(int percent);
/// Rewrites the totals line of the progress box.
void ShowTotals(int32_t files, int32_t new_files, double bytes, double new_bytes);

// ---- the log window ----------------------------------------------------

/// Text colour of the log window (foreground; the background stays black).
void SetLogColour(uint8_t colour);
uint8_t LogColour();
/// Writes text at the log cursor in a colour (bytes from BBS data are made
/// harmless first: pass them through SafeForDisplay or use LogData).
void LogText(std::string_view text, uint8_t colour);
void LogText(std::string_view text);
/// Bytes that come from BBS data: control characters are shown harmless.
void LogData(std::string_view text, uint8_t colour);
/// Ends the current log line.
void LogNewLine();
/// Remembers the log cursor; later status texts go there.
void RememberLogPosition();
/// Writes a status text at the remembered position (on a terminal it
/// overwrites what stood there; in plain mode it becomes the line's status,
/// shown when the line ends).
void LogStatus(std::string_view text, uint8_t colour);
/// LogStatus for a text known to hold no control byte nor 127 (the list
/// pass's percentages, shown for nearly every line of a list).
void LogSafeStatus(std::string_view safe, uint8_t colour);
/// Flushes what is buffered for the console.
void FlushConsole();
/// Restores the terminal (scroll region, cursor, colours); safe to call twice.
void RestoreConsole();
/// True when the log cursor stands at the start of a line.
bool LogAtLineStart();
/// Puts the log cursor (and the terminal's) at the top-left corner of the
/// log window, so that a child program's output starts there; in plain mode
/// it ends the line being written.
void HomeLogCursor();

// ---- warnings and the error stream -------------------------------------------

/// One "Warning : " line for something the sysop should mend although the
/// run goes on: written to the log on a line of its own and to standard
/// error, and counted for the run's summary. `text` is what follows
/// "Warning : "; bytes from BBS data in it are made harmless.
void LogWarning(std::string_view text);
/// Number of warnings given so far in this run.
int WarningCount();
/// Copies one line (without its line break) to standard error, so that a
/// cron job's error stream holds every "Error : " and "Warning : " line. It
/// is left out where standard error already shows the log: the very file
/// or pipe standard output goes to, or the terminal the framed screen is on.
void CopyToErrorStream(std::string_view line);
/// True with -q: nothing reaches standard output; warnings and errors still
/// go to standard error.
bool QuietConsole();

// ---- settings and state, for tests ------------------------------------------

/// How the console shows its output, decided once at start.
struct ConsoleMode {
  bool Framed = false;  // the framed screen on a terminal, else plain lines
  int Rows = 25;        // layout height R
  bool Colour = true;   // colour sequences (off with NO_COLOR)
  bool Utf8 = true;     // CP437 bytes 128-255 shown as UTF-8
  bool Quiet = false;   // nothing on standard output (-q)
};
/// Starts the console in a given mode; with `capture` every byte goes there
/// instead of to standard output, and with `error_capture` the lines for
/// standard error go there (without it they are dropped while capturing).
void SetupConsoleMode(const ConsoleMode& mode, std::string* capture = nullptr,
                      std::string* error_capture = nullptr);
/// The last indicator step drawn (0-50) and the 51 cells: '#' drawn, '.' not.
int ProgressLastStep();
std::string ProgressCells();
/// What the framed screen holds (CP437 bytes, 80 per row) and the attribute of a cell.
std::string ScreenRowText(int row);
uint8_t ScreenAttributeAt(int column, int row);

}  // namespace tarvel
