// report_writer.cpp -- Rendering report lines in the four display forms and writing them to a report's files.
#include "render/report_writer.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "platform/host.h"
#include "util/run_end.h"
#include "util/text.h"

namespace tarvel {

namespace {

constexpr size_t kCodeLength = 5;
constexpr size_t kLineCapacity = kTextCapacity;
// A line of 255 characters holds at most 51 codes.
constexpr size_t kMaxCodes = kLineCapacity / kCodeLength + 1;

constexpr const char* kAnsiForeground[16] = {"30;", "34;", "32;", "36;", "31;", "35;", "33;", "37;",
                                             "30;", "34;", "32;", "36;", "31;", "35;", "33;", "37;"};
constexpr const char* kAnsiBackground[8] = {"40m", "44m", "42m", "46m", "41m", "45m", "43m", "47m"};
constexpr std::string_view kMegaDigits = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
constexpr int32_t kMegaNumLimit = 36 * 36 - 1;
constexpr char kAvatarRepeat = 25;
constexpr size_t kAvatarMinRun = 4;
constexpr size_t kAvatarMaxRun = 255;

// Working names: the extension's last character becomes "$".
struct ReportForm {
  ReplacingFile ReportFiles::*File;
  const char* Extension;
  const char* WorkingExtension;
};
constexpr ReportForm kForms[] = {
    {&ReportFiles::Ansi, ".ANS", ".AN$"},
    {&ReportFiles::Ascii, ".ASC", ".AS$"},
    {&ReportFiles::Avatar, ".AVT", ".AV$"},
    {&ReportFiles::Rip, ".RIP", ".RI$"},
};

struct ColourCode {
  size_t Position = 0;  // 0-based, in the text without codes
  uint8_t Foreground = 0;
  uint8_t Background = 0;
};

/// A colour field: leading blanks skipped, then digits; empty or anything
/// else counts as 0.
unsigned ReadColourField(std::string_view field) {
  size_t i = 0;
  while (i < field.size() && field[i] == ' ') ++i;
  if (i == field.size()) return 0;
  unsigned value = 0;
  for (; i < field.size(); ++i) {
    if (field[i] < '0' || field[i] > '9') return 0;
    value = value * 10 + unsigned(field[i] - '0');
  }
  return value;
}

/// Splits a line into its text and its codes. Every code is honoured, even
/// beyond ten on a line, so no colour change is lost. A colour number out
/// of range wraps (foreground modulo 32, background modulo 8), so the
/// sequences always name a real colour.
size_t ExtractCodes(std::string_view line, std::string& text, std::array<ColourCode, kMaxCodes>& codes) {
  text.clear();
  size_t count = 0;
  size_t i = 0;
  while (i < line.size()) {
    size_t marker = line.find(kColourMarker, i);
    if (marker == std::string_view::npos) marker = line.size();
    text.append(line.substr(i, marker - i));
    if (marker == line.size()) break;
    std::string_view rest = line.substr(marker + 1);
    std::string_view fg = rest.substr(0, 2);
    std::string_view bg = rest.substr(fg.size(), 2);
    if (count < codes.size()) {
      codes[count++] = {text.size(), uint8_t(ReadColourField(fg) % 32), uint8_t(ReadColourField(bg) % 8)};
    }
    i = marker + 1 + fg.size() + bg.size();
  }
  return count;
}

/// A report line's form put together in a fixed buffer. The longest form
/// has a known bound (a RIP line of 255 characters, every one escaped, and
/// its 52 codes), so every line fits; should one not, the form is cut at
/// the buffer's end rather than written past it.
class FormBuffer {
 public:
  static constexpr size_t kCapacity = 4096;

  void Clear() { size_ = 0; }
  size_t Size() const { return size_; }
  std::string_view View() const { return {data_, size_}; }
  void Add(char c) {
    if (size_ < kCapacity) data_[size_++] = c;
  }
  void Add(char first, char second) {
    if (size_ + 2 > kCapacity) {
      Add(first);
      return;
    }
    data_[size_] = first;
    data_[size_ + 1] = second;
    size_ += 2;
  }
  void Add(std::string_view text) {
    const size_t n = std::min(text.size(), kCapacity - size_);
    std::memcpy(data_ + size_, text.data(), n);
    size_ += n;
  }
  void Cut(size_t length) { size_ = std::min(size_, length); }

 private:
  char data_[kCapacity];
  size_t size_ = 0;
};

// The bound the buffer is sized for.
static_assert(18 + kMaxCodes * 26 + 2 * kLineCapacity <= FormBuffer::kCapacity);
static_assert(kMaxCodes * 22 + kLineCapacity <= FormBuffer::kCapacity);

// Two digits reach 1295 only. A RIP row after the 161st, or a cell past
// the 161st column, would need a third digit that no RIPscrip reader takes:
// larger values are drawn at 1295 ("ZZ"), so the file stays readable and
// the report goes on.
template <typename Out>
void AppendMega(Out& out, int64_t value) {
  if (value < 0) value = 0;
  if (value > kMegaNumLimit) value = kMegaNumLimit;
  out.Add(kMegaDigits[size_t(value / 36)], kMegaDigits[size_t(value % 36)]);
}


/// The ANSI sequence of a colour into `out` (at most 12 bytes); its length.
size_t PutAnsiColour(char* out, uint8_t foreground, uint8_t background) {
  foreground %= 32;
  size_t n = 0;
  out[n++] = '\x1B';
  out[n++] = '[';
  out[n++] = (foreground % 16) < 8 ? '0' : '1';
  out[n++] = ';';
  if (foreground >= 16) {
    out[n++] = '5';
    out[n++] = ';';
  }
  std::memcpy(out + n, kAnsiForeground[foreground % 16], 3);
  n += 3;
  std::memcpy(out + n, kAnsiBackground[background % 8], 3);
  return n + 3;
}

void AppendAnsiColour(std::string& out, uint8_t foreground, uint8_t background) {
  char sequence[12];
  out.append(sequence, PutAnsiColour(sequence, foreground, background));
}

void AppendAnsiColour(FormBuffer& out, uint8_t foreground, uint8_t background) {
  char sequence[12];
  out.Add(std::string_view(sequence, PutAnsiColour(sequence, foreground, background)));
}

char AvatarAttribute(uint8_t foreground, uint8_t background) {
  foreground %= 32;
  return char(foreground % 16 + 16u * (background % 8) + (foreground >= 16 ? 128u : 0u));
}

void AppendAvatarColour(std::string& out, uint8_t foreground, uint8_t background) {
  out += char(22);
  out += char(1);
  out += AvatarAttribute(foreground, background);
}

/// Runs of four and more equal characters packed as AVATAR repeats.
template <typename Out>
void AvatarPackInto(std::string_view text, Out& out) {
  size_t plain = 0;  // where the characters not yet copied begin
  size_t i = 0;
  while (i < text.size()) {
    size_t run = 1;
    while (i + run < text.size() && run < kAvatarMaxRun && text[i + run] == text[i]) ++run;
    if (run >= kAvatarMinRun) {
      out.Add(text.substr(plain, i - plain));
      out.Add(kAvatarRepeat);
      out.Add(text[i]);
      out.Add(char(run));
      plain = i + run;
    }
    i += run;
  }
  out.Add(text.substr(plain));
}

/// std::string seen as a form's output.
struct StringOut {
  std::string& Text;
  void Add(char c) { Text += c; }
  void Add(std::string_view text) { Text.append(text); }
  void Add(char first, char second) {
    Text += first;
    Text += second;
  }
};

void RenderAnsi(std::string_view text, const ColourCode* codes, size_t count, FormBuffer& out) {
  out.Clear();
  size_t done = 0;
  for (size_t k = 0; k < count; ++k) {
    out.Add(text.substr(done, codes[k].Position - done));
    done = codes[k].Position;
    // A steady colour right after a blinking one starts from light grey on
    // black. Nothing is carried across line ends: every coloured line
    // begins with its own code, and its "0;" or "1;" clears blinking.
    if (codes[k].Foreground < 16 && k > 0 && codes[k - 1].Foreground >= 16) AppendAnsiColour(out, 7, 0);
    AppendAnsiColour(out, codes[k].Foreground, codes[k].Background);
  }
  out.Add(text.substr(done));
  out.Cut(kLineCapacity);
}

void RenderAvatar(std::string_view text, const ColourCode* codes, size_t count, FormBuffer& work,
                  FormBuffer& out) {
  work.Clear();
  size_t done = 0;
  for (size_t k = 0; k < count; ++k) {
    work.Add(text.substr(done, codes[k].Position - done));
    done = codes[k].Position;
    work.Add(char(22));
    work.Add(char(1));
    work.Add(AvatarAttribute(codes[k].Foreground, codes[k].Background));
  }
  work.Add(text.substr(done));
  work.Cut(kLineCapacity);
  out.Clear();
  AvatarPackInto(work.View(), out);
}

bool IsRipRemoved(char c) { return (c >= 1 && c <= 5) || c == 12; }
bool IsRipEscaped(char c) { return c == '|' || c == '!' || c == '\\'; }


void RenderRip(std::string_view text, ColourCode* codes, size_t count, int32_t row, FormBuffer& clean_buffer,
               FormBuffer& out) {
  out.Clear();
  out.Add(row == 1 ? std::string_view("!|E|1K|w0010271610") : std::string_view("!"));
  // Control characters the RIP text window would act on are dropped; the
  // codes behind them move left with the text. Most lines hold none.
  std::string_view clean = text;
  if (std::any_of(text.begin(), text.end(), IsRipRemoved)) {
    clean_buffer.Clear();
    size_t k = 0;
    size_t kept = 0;  // where the characters not yet copied begin
    for (size_t i = 0; i < text.size(); ++i) {
      for (; k < count && codes[k].Position <= i; ++k) codes[k].Position = clean_buffer.Size() + (i - kept);
      if (!IsRipRemoved(text[i])) continue;
      clean_buffer.Add(text.substr(kept, i - kept));
      kept = i + 1;
    }
    clean_buffer.Add(text.substr(kept));
    clean = clean_buffer.View();
    for (; k < count; ++k) codes[k].Position = clean.size();
  }

  const int64_t top = 8 * (int64_t(row) - 1);
  const int64_t bottom = 8 * int64_t(row);
  for (size_t k = 0; k < count; ++k) {
    const size_t p = codes[k].Position;
    const size_t end = k + 1 < count ? codes[k + 1].Position : clean.size();
    if (p >= clean.size() || end <= p) continue;
    const std::string_view segment = clean.substr(p, end - p);
    // Each character takes one cell, an escaped one too.
    const size_t width = segment.size();
    const int64_t left = 8 * int64_t(p);
    out.Add("|S01");
    AppendMega(out, codes[k].Background);
    out.Add("|B");
    AppendMega(out, left);
    AppendMega(out, top);
    AppendMega(out, left + 8 * int64_t(width));
    AppendMega(out, bottom);
    out.Add("|c");
    AppendMega(out, codes[k].Foreground);
    out.Add("|@");
    AppendMega(out, left);
    AppendMega(out, top);
    // In a text parameter "|" would start the next command and "!" and "\"
    // are the terminal's own: RIPscrip has them escaped with a backslash.
    size_t plain = 0;
    for (size_t i = 0; i < segment.size(); ++i) {
      const char c = segment[i];
      if (!IsRipEscaped(c)) continue;
      out.Add(segment.substr(plain, i - plain));
      out.Add('\\', c);
      plain = i + 1;
    }
    out.Add(segment.substr(plain));
  }
  if (out.Size() == 1) out.Clear();
}

void AbortReportFiles(ReportFiles& files) {
  for (const ReportForm& form : kForms) (files.*form.File).Abort();
}

[[noreturn]] void EndReportWithError(ReportFiles& files, int error) {
  AbortReportFiles(files);
  Exit.MessageName = files.BaseName + ".*";
  EndRun(ExitCode::DiskWrite, error);
}

}  // namespace

namespace {

/// Renders a line and hands each form, as a view into buffers kept from
/// line to line (a report writes one line per area), to `take(form, text)`.
template <typename Take>
void RenderForms(std::string_view text, int32_t rip_row, Take take) {
  static std::string plain;
  static FormBuffer form, work;
  std::array<ColourCode, kMaxCodes> codes;
  if (text.size() > kLineCapacity) text = text.substr(0, kLineCapacity);
  const size_t count = ExtractCodes(text, plain, codes);
  RenderAnsi(plain, codes.data(), count, form);
  take(&ReportFiles::Ansi, form.View());
  take(&ReportFiles::Ascii, std::string_view(plain));
  RenderAvatar(plain, codes.data(), count, work, form);
  take(&ReportFiles::Avatar, form.View());
  RenderRip(plain, codes.data(), count, rip_row, work, form);
  take(&ReportFiles::Rip, form.View());
}

}  // namespace

void RenderReportLine(std::string_view text, int32_t rip_row, ReportLineForms& forms) {
  RenderForms(text, rip_row, [&forms](ReplacingFile ReportFiles::*form, std::string_view rendered) {
    std::string& into = form == &ReportFiles::Ansi    ? forms.Ansi
                        : form == &ReportFiles::Ascii ? forms.Ascii
                        : form == &ReportFiles::Avatar ? forms.Avatar
                                                       : forms.Rip;
    into.assign(rendered);
  });
}

void WriteReportLine(std::string_view text, ReportFiles& files) {
  files.RipRow++;
  RenderForms(text, files.RipRow, [&files](ReplacingFile ReportFiles::*form, std::string_view rendered) {
    // The RIP file gets only the lines that draw something.
    if (form == &ReportFiles::Rip && rendered.empty()) return;
    (files.*form).WriteLine(rendered);
  });
}

int OpenReportFiles(ReportFiles& files, std::string_view base_name) {
  files.BaseName.assign(base_name);
  files.RipRow = 0;
  for (const ReportForm& form : kForms) {
    ReplacingFile& file = files.*form.File;
    if (int error = file.Open(files.BaseName + form.Extension, files.BaseName + form.WorkingExtension)) {
      AbortReportFiles(files);
      return error;
    }
  }
  return 0;
}

void FinishReportFiles(ReportFiles& files) {
  for (const ReportForm& form : kForms) {
    if (int error = (files.*form.File).Finish()) EndReportWithError(files, error);
  }
}

void PublishReportFiles(ReportFiles& files) {
  for (const ReportForm& form : kForms) {
    ReplacingFile& file = files.*form.File;
    if (!file.Pending()) continue;
    if (int error = file.Publish()) EndReportWithError(files, error);
  }
}

std::vector<std::string> ReportWorkingNames(std::string_view base_name) {
  std::vector<std::string> names;
  for (const ReportForm& form : kForms) names.push_back(std::string(base_name) + form.WorkingExtension);
  return names;
}

void CloseReportFiles(ReportFiles& files) {
  FinishReportFiles(files);
  PublishReportFiles(files);
}

namespace {

/// A colour number as its code field: two columns, blank-padded on the
/// left (three for a number above 99); the number of characters put.
size_t PutColourField(char* to, uint8_t value) {
  size_t n = 0;
  if (value >= 100) to[n++] = char('0' + value / 100);
  to[n++] = value >= 10 ? char('0' + value / 10 % 10) : ' ';
  to[n++] = char('0' + value % 10);
  return n;
}

}  // namespace

void AppendColourCode(std::string& out, uint8_t foreground, uint8_t background) {
  char code[7];
  code[0] = kColourMarker;
  size_t n = 1;
  n += PutColourField(code + n, foreground);
  n += PutColourField(code + n, background);
  out.append(code, n);
}

std::string MakeColourCode(uint8_t foreground, uint8_t background) {
  std::string code;
  AppendColourCode(code, foreground, background);
  return code;
}

std::string AnsiColour(uint8_t foreground, uint8_t background) {
  std::string out;
  AppendAnsiColour(out, foreground, background);
  return out;
}

std::string AvatarColour(uint8_t foreground, uint8_t background) {
  std::string out;
  AppendAvatarColour(out, foreground, background);
  return out;
}

std::string AvatarPack(std::string_view text) {
  std::string out;
  StringOut sink{out};
  AvatarPackInto(text, sink);
  return out;
}

std::string MegaNum(int32_t value) {
  std::string out;
  StringOut sink{out};
  AppendMega(sink, value);
  return out;
}

}  // namespace tarvel
