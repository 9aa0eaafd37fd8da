// entry_format_fuzz.cpp -- Fuzz entry point: columns, dates, counter field and wrap of file entries.
//
// The input sets the formatting switches of the configuration, then gives a
// file name, a size, a date and a description. The columns must keep their
// widths and the counter field must only ever be taken off the front.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "listing/entry_format.h"
#include "util/config_record.h"
#include "util/text.h"

namespace {

using namespace tarvel;

void Require(bool condition) {
  if (!condition) std::abort();
}

bool EndsWith(std::string_view text, std::string_view tail) {
  return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzing::InputBytes input{std::string_view(reinterpret_cast<const char*>(data), size)};
  Config = ConfigRecord{};
  Derived = ConfigCompanions{};
  Config.FILENAMECASE = input.Byte();
  Config.FILEDATE = input.Byte();
  Config.WRAP = input.Byte();
  Derived.DescriptionColumn = input.Byte();
  Config.LENGTHDWNLDCOUNTER = input.Byte();
  const uint8_t switches = input.Byte();
  Config.ADDDWNLDCOUNTER = switches & 1;
  Config.STRIPDWNLDCOUNTER = switches & 2;
  Config.FILLSPACEDWNLDCOUNTER = switches & 4;
  if (switches & 8) Config.BEGDWNLDCOUNTER = std::string(1, char(input.Byte()));
  if (switches & 16) Config.ENDDWNLDCOUNTER = std::string(1, char(input.Byte()));
  if (switches & 32) Config.BOXCHAR.set(input.Byte());
  if (switches & 64) Config.MISSING = std::string(input.Take(input.Byte() % 21));
  DateTime date;
  date.Year = input.Word();
  date.Month = input.Byte();
  date.Day = input.Byte();
  const int64_t file_size = input.Long();
  const std::string_view name = input.Piece();
  std::string description(input.Rest);

  const std::string cased = ApplyNameCase(name);
  Require(cased.size() <= kEntryNameWidth);

  std::string date_text;
  AppendFileDate(date_text, date, Config.FILEDATE);
  // Every sound date fills exactly the width of its form.
  const bool full_year = Config.FILEDATE > 11 || Config.FILEDATE % 6 <= 2;
  if (date.Day < 100 && date.Month < 100 && (!full_year || (date.Year >= 1000 && date.Year <= 9999)))
    Require(date_text.size() == FileDateWidth(Config.FILEDATE));

  std::string prefix;
  BuildEntryPrefix(prefix, cased, file_size, date);
  Require(prefix.size() >= kEntryNameWidth + kEntrySizeWidth + 1 + date_text.size() + 2);
  Require(prefix.substr(0, kEntryNameWidth).find(cased) == 0);
  Require(EndsWith(prefix, date_text + "  "));
  MarkNew(prefix);
  Require(prefix[prefix.size() - 2] == '*');

  std::string missing;
  BuildMissingPrefix(missing, cased);
  Require(missing.size() >= kEntryNameWidth);

  std::string out;
  const std::string before = description;
  uint32_t count = 0;
  if (CounterFieldExamined()) {
    count = ReadCounterField(description);
    Require(count <= 9999999);
    Require(EndsWith(before, description));
  }
  bool boxed = false;
  if (CounterFieldAdded()) {
    boxed = !description.empty() && Config.BOXCHAR.test(static_cast<unsigned char>(description[0]));
    AppendCounterField(out, count);
    Require(out.size() >= 3);
    description.insert(0, out);
    if (description.size() > kTextCapacity) description.resize(kTextCapacity);
  }

  DescriptionLines lines;
  CutDescriptionLines(description, boxed, lines);
  const size_t width = WrapWidth();
  Require(width >= 1);
  for (size_t k = 0; k + 1 < kDescriptionLineCount; ++k) {
    // A line is cut at a blank within the width, or not at all.
    const std::string line = JoinedLine(lines.Line[k]);
    if (line.size() > width) Require(line.substr(0, width).find(' ') == std::string::npos);
  }
  for (const CutLine& cut : lines.Line) {
    const std::string line = JoinedLine(cut);
    (void)IsBlankLine(line);
    BuildListContinuationLine(out, line);
    Require(out.size() == size_t(Derived.DescriptionColumn) + line.size());
    BuildAnnounceContinuationLine(out, line);
    Require(out.size() == kAnnounceIndent + line.size());
  }
  BuildAnnounceEntryLine(out, prefix, lines.Line[0]);
  BuildAnnounceEntryLine(out, missing, lines.Line[0]);
  BuildAnnounceEntryLine(out, "", lines.Line[0]);
  (void)BoxedIndent();
  return 0;
}
