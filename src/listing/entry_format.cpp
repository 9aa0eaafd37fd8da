// entry_format.cpp -- The columns, date forms, counter field and wrap of one file entry.
#include "listing/entry_format.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstring>

#include "util/config_record.h"
#include "util/text.h"

namespace tarvel {

namespace {

constexpr char kBlank = ' ';

/// Two digits at `at` (a value above 99 gives all its digits); the end.
char* PutTwoDigits(char* at, unsigned value) {
  if (value < 10) *at++ = '0';
  return std::to_chars(at, at + 12, value).ptr;
}

// Month names of the Mon forms. A month of 0 (a zero packed date) shows as
// three blanks; a month above 12 can only come from a damaged packed date and
// shows as "???", so the column keeps its width and the damage is visible.
std::string_view MonthText(unsigned month) {
  if (month == 0) return "   ";
  if (month > 12) return "???";
  return kMonthAbbreviations[month];
}


}  // namespace

void ApplyNameCaseTo(std::string& name) {
  switch (Config.FILENAMECASE) {
    case 1:
      for (char& c : name) {
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
      }
      break;
    case 2: name = NameCase(name); break;
    default: UpperCaseInPlace(name); break;
  }
  if (name.size() > kEntryNameWidth) name.resize(kEntryNameWidth);
}

std::string ApplyNameCase(std::string_view name) {
  std::string converted;
  switch (Config.FILENAMECASE) {
    case 1: converted = LowerCase(name); break;
    case 2: converted = NameCase(name); break;
    default: converted = UpperCase(name); break;
  }
  if (converted.size() > kEntryNameWidth) converted.resize(kEntryNameWidth);
  return converted;
}

size_t FileDateWidth(uint8_t form) {
  if (form > 11) form = 0;
  switch (form % 6) {
    case 0: return 11;          // DD-Mon-YYYY
    case 1: case 2: return 10;  // DD-MM-YYYY, MM-DD-YYYY
    case 3: return 9;           // DD-Mon-YY
    default: return 8;          // DD-MM-YY, MM-DD-YY
  }
}

namespace {

// The most characters a date text can take: a damaged date shows every
// digit of its fields (five each) with two separators.
constexpr size_t kLongestDateText = 17;

/// Writes the date in the FILEDATE form at `at`; the end.
char* PutFileDate(char* at, const DateTime& date, uint8_t form) {
  if (form > 11) form = 0;
  const char separator = form < 6 ? '-' : '/';
  const int kind = form % 6;
  const bool month_first = kind == 2 || kind == 5;
  const bool month_name = kind == 0 || kind == 3;
  const bool full_year = kind <= 2;
  if (month_first) {
    at = PutTwoDigits(at, date.Month);
    *at++ = separator;
    at = PutTwoDigits(at, date.Day);
  } else {
    at = PutTwoDigits(at, date.Day);
    *at++ = separator;
    if (month_name) {
      const std::string_view month = MonthText(date.Month);
      at = std::copy(month.begin(), month.end(), at);
    } else {
      at = PutTwoDigits(at, date.Month);
    }
  }
  *at++ = separator;
  if (full_year) return std::to_chars(at, at + 12, unsigned(date.Year)).ptr;
  return PutTwoDigits(at, date.Year % 100u);
}

/// The date texts of the days seen lately. The files of a BBS share few
/// days, and every entry line carries one, so each day's text is made once
/// and copied after that. One per thread: only the lister formats entries,
/// but the tests call in from wherever they run.
struct DateTextCache {
  struct Slot {
    uint64_t Key = 0;  // 0: empty
    uint8_t Size = 0;
    char Text[kLongestDateText + 7];
  };
  std::array<Slot, 256> Slots{};
};

std::string_view CachedDateText(const DateTime& date, uint8_t form) {
  thread_local DateTextCache cache;
  const uint64_t key = uint64_t(date.Year) << 40 | uint64_t(date.Month) << 24 | uint64_t(date.Day) << 8 |
                       uint64_t(form) << 1 | 1u;
  DateTextCache::Slot& slot = cache.Slots[(date.Day + 31u * date.Month + 373u * date.Year + 7u * form) & 255u];
  if (slot.Key != key) {
    slot.Key = key;
    slot.Size = uint8_t(PutFileDate(slot.Text, date, form) - slot.Text);
  }
  return std::string_view(slot.Text, slot.Size);
}

}  // namespace

void AppendFileDate(std::string& out, const DateTime& date, uint8_t form) {
  char text[kLongestDateText + 7];
  out.append(text, PutFileDate(text, date, form));
}

void BuildEntryPrefix(std::string& prefix, std::string_view name, int64_t size,
                      const DateTime& date) {
  // Put together in place, on a line of blanks, and assigned once: every
  // entry has a prefix. The pieces of fixed size are copied whole.
  static constexpr char kPairs[] =
      "0001020304050607080910111213141516171819202122232425262728293031323334353637383940414243444546474849"
      "5051525354555657585960616263646566676869707172737475767778798081828384858687888990919293949596979899";
  char text[kEntryNameWidth + 24 + 1 + kLongestDateText + 7 + 2];
  std::memset(text, kBlank, sizeof text);
  name = name.substr(0, kEntryNameWidth);
  if (name.size() >= 8) {  // two overlapping pieces of eight
    std::memcpy(text, name.data(), 8);
    std::memcpy(text + name.size() - 8, name.data() + name.size() - 8, 8);
  } else {
    for (size_t i = 0; i < name.size(); ++i) text[i] = name[i];
  }
  // The size right-aligned in eight columns, wider when it has more digits.
  static constexpr uint64_t kPowersOfTen[] = {1u,
                                              10u,
                                              100u,
                                              1000u,
                                              10000u,
                                              100000u,
                                              1000000u,
                                              10000000u,
                                              100000000u,
                                              1000000000u,
                                              10000000000u,
                                              100000000000u,
                                              1000000000000u,
                                              10000000000000u,
                                              100000000000000u,
                                              1000000000000000u,
                                              10000000000000000u,
                                              100000000000000000u,
                                              1000000000000000000u,
                                              10000000000000000000u};
  const uint64_t magnitude = size < 0 ? uint64_t(0) - uint64_t(size) : uint64_t(size);
  // Digits from the bit width (1233 / 4096 is just above log10 2), one
  // fewer when the number stays below that power of ten.
  const size_t guess = (size_t(std::bit_width(magnitude | 1)) * 1233) >> 12;
  size_t length = guess + ((magnitude | 1) >= kPowersOfTen[guess] ? 1 : 0) + (size < 0 ? 1 : 0);
  char* at = text + kEntryNameWidth + std::max(length, kEntrySizeWidth);
  char* digit = at;
  uint64_t rest = magnitude;
  for (; rest >= 100; rest /= 100) {  // two digits a step
    digit -= 2;
    std::memcpy(digit, kPairs + 2 * (rest % 100), 2);
  }
  if (rest >= 10) {
    digit -= 2;
    std::memcpy(digit, kPairs + 2 * rest, 2);
  } else {
    *--digit = char('0' + rest);
  }
  if (size < 0) *--digit = '-';
  ++at;  // the blank before the date
  const std::string_view date_text = CachedDateText(date, Config.FILEDATE);
  std::memcpy(at, date_text.data(), kLongestDateText + 7);  // the whole slot; the rest is blanked below
  at += date_text.size();
  at[0] = at[1] = kBlank;
  CopyInto(prefix, std::string_view(text, size_t(at + 2 - text)));
}

void BuildMissingPrefix(std::string& prefix, std::string_view name) {
  prefix.assign(name.substr(0, kEntryNameWidth));
  prefix.append(kEntryNameWidth - prefix.size(), kBlank);
  prefix.append(Centre(Config.MISSING, kMissingWidth));
}

void MarkNew(std::string& prefix) {
  if (prefix.size() > 2) prefix[prefix.size() - 2] = '*';
}

bool CounterFieldExamined() {
  return !Config.BEGDWNLDCOUNTER.empty() && !Config.ENDDWNLDCOUNTER.empty() &&
         (Config.ADDDWNLDCOUNTER || Config.STRIPDWNLDCOUNTER);
}

bool CounterFieldAdded() {
  return Config.ADDDWNLDCOUNTER && !Config.STRIPDWNLDCOUNTER &&
         !Config.BEGDWNLDCOUNTER.empty() && !Config.ENDDWNLDCOUNTER.empty();
}

uint32_t ReadCounterField(std::string& description) {
  if (Config.BEGDWNLDCOUNTER.empty() || Config.ENDDWNLDCOUNTER.empty()) return 0;
  const char begin = Config.BEGDWNLDCOUNTER[0];
  const char end = Config.ENDDWNLDCOUNTER[0];
  size_t at = description.find_first_not_of(kBlank);
  if (at == std::string::npos || description[at] != begin) return 0;
  ++at;
  const size_t digits_start = at;
  constexpr size_t kMostCollected = 7;
  while (at - digits_start < kMostCollected && at < description.size() &&
         (description[at] == kBlank || (description[at] >= '0' && description[at] <= '9')) &&
         description[at] != end) {
    ++at;
  }
  if (at >= description.size() || description[at] != end) return 0;
  const int32_t count =
      TextToLong(std::string_view(description).substr(digits_start, at - digits_start));
  ++at;
  while (at < description.size() && description[at] == kBlank) ++at;
  description.erase(0, at);
  return count < 0 ? 0 : uint32_t(count);
}

size_t BoxedIndent() { return size_t(Config.LENGTHDWNLDCOUNTER) + 3; }

void AppendCounterField(std::string& out, uint32_t count) {
  out.append(Config.BEGDWNLDCOUNTER.substr(0, 1));
  const std::string digits = std::to_string(count);
  const size_t width = Config.LENGTHDWNLDCOUNTER;
  if (digits.size() < width) {
    out.append(width - digits.size(), Config.FILLSPACEDWNLDCOUNTER ? kBlank : '0');
  }
  out.append(digits);
  out.append(Config.ENDDWNLDCOUNTER.substr(0, 1));
  out.push_back(kBlank);
}

size_t WrapWidth() {
  const int width = int(Config.WRAP) - (Derived.DescriptionColumn - 1);
  return width < 1 ? 1 : size_t(width);
}

void WrapText(std::string_view text, size_t width, std::string_view& line,
              std::string_view& rest) {
  line = text;
  rest = {};
  if (text.size() < width) return;
  for (size_t p = width; p >= 1; --p) {
    if (text[p - 1] == kBlank) {
      line = text.substr(0, p);
      rest = text.substr(p);
      return;
    }
  }
}

// The text still to cut is `lead` blanks followed by `rest`: the indent of a
// boxed entry (and any blanks a cut left at the front) is counted, never
// copied, and a line is only a count and a piece of the text. Cuts as
// WrapText does: at the last blank within the width, or nowhere when there
// is none.
void CutDescriptionLines(std::string_view text, bool boxed, DescriptionLines& lines, size_t first_lead) {
  const size_t width = WrapWidth();
  const size_t indent = boxed ? BoxedIndent() : 0;
  size_t lead = first_lead;
  std::string_view rest = text;
  for (size_t k = 0; k < kDescriptionLineCount; ++k) {
    CutLine& line = lines.Line[k];
    // This line gets its own value: the run of indent lines starts later.
    if (k >= lines.IndentFrom) lines.IndentFrom = k + 1;
    if (k + 1 == kDescriptionLineCount || lead + rest.size() < width) {
      line = CutLine{lead, rest};
      if (indent < width) {
        // The text is used up: every further line is just the indent.
        const size_t filled = lines.IndentOf == indent ? lines.IndentFrom : kDescriptionLineCount;
        for (size_t j = k + 1; j < filled; ++j) lines.Line[j] = CutLine{indent, {}};
        lines.IndentFrom = k + 1;
        lines.IndentOf = indent;
        return;
      }
      lead = indent;
      rest = {};
      continue;
    }
    size_t p = width;
    while (p >= 1 && p > lead && rest[p - 1 - lead] != kBlank) --p;
    if (p == 0) {  // no blank to cut at: the whole text is the line
      line = CutLine{lead, rest};
      lead = indent;
      rest = {};
    } else if (p <= lead) {  // the cut falls in the leading blanks
      line = CutLine{p, {}};
      lead = indent + (lead - p);
    } else {
      line = CutLine{lead, rest.substr(0, p - lead)};
      rest.remove_prefix(p - lead);
      lead = indent;
    }
  }
}

std::string JoinedLine(const CutLine& line) {
  std::string joined(line.Lead, kBlank);
  joined.append(line.Text);
  return joined;
}

bool IsBlankLine(std::string_view line) {
  for (char c : line) {
    if (c != kBlank) return false;
  }
  return true;
}

void BuildListContinuationLine(std::string& out, std::string_view line) {
  out.assign(size_t(Derived.DescriptionColumn), kBlank);
  out.append(line);
}

void BuildAnnounceEntryLine(std::string& out, std::string_view prefix, const CutLine& first_line) {
  // The prefix ends in: blank, date, two blanks. What stands before that
  // blank is the name and size columns (wider when the size has more digits).
  const size_t tail = FileDateWidth(Config.FILEDATE) + 3;
  out.assign(1, kBlank);
  out.append(prefix.substr(0, prefix.size() > tail ? prefix.size() - tail : 0));
  out.append(1 + first_line.Lead, kBlank);
  out.append(first_line.Text);
}

void BuildAnnounceEntryLine(std::string& out, std::string_view prefix, std::string_view first_line) {
  BuildAnnounceEntryLine(out, prefix, CutLine{0, first_line});
}

void BuildAnnounceContinuationLine(std::string& out, const CutLine& line) {
  out.assign(kAnnounceIndent + line.Lead, kBlank);
  out.append(line.Text);
}

void BuildAnnounceContinuationLine(std::string& out, std::string_view line) {
  BuildAnnounceContinuationLine(out, CutLine{0, line});
}

}  // namespace tarvel
