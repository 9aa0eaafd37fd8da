// area_decoders.cpp -- Turning the bytes of one BBS area definition into an AreaRecord.
#include "areas/area_decoders.h"

#include <algorithm>

#include "util/bytes.h"
#include "util/config_record.h"
#include "util/text.h"

namespace tarvel {

namespace {

// NUL-terminated texts are taken up to 255 characters. A text that lacks
// its NUL ends with its own field (and never runs past the record or heap it
// stands in): damage in one field does not pull the next into it.
constexpr size_t kZeroTextLimit = 255;

std::string Cut(std::string text, size_t capacity) {
  if (text.size() > capacity) text.resize(capacity);
  return text;
}

std::string ZeroText(std::string_view data, size_t at, size_t field_size = kZeroTextLimit) {
  return Cut(ReadZeroTerminated(data, at, field_size), kAreaPathCapacity);
}

// A length byte larger than its field is damage: the text is cut to the
// field's own capacity rather than running into the fields after it. Where
// the width of a package's field is not known beyond its offset (the list
// fields of QuickBBS and SuperBBS), the field runs up to the next field read
// or to the end of the record, so that no text that fits there is cut.
std::string PascalText(std::string_view data, size_t at, size_t capacity) {
  return Cut(ReadPascal(data, at, capacity), kAreaPathCapacity);
}

/// The directory in upper case, as the lists show it; the spelling the
/// source gives is kept for the look-ups when it differs.
void KeepDiskSpelling(AreaRecord& area, std::string directory) {
  // Made in place: a directory is decoded for every area.
  area.Path.assign(directory, 0, std::min(directory.size(), kTextCapacity));
  UpperCaseInPlace(area.Path);
  if (area.Path != directory) area.DiskPath = std::move(directory);
}

}  // namespace

std::string DirectoryWithBackslash(std::string_view path) {
  // A path already at its capacity still gets its "\": without it every
  // name built from the directory would be wrong.
  std::string result(path);
  if (!result.empty() && result.back() != '\\') result.push_back('\\');
  return result;
}

size_t FixedRecordSize(uint8_t bbs_type) {
  switch (bbs_type) {
    case kProBoard130:
    case kProBoard200: return kFileCfgProRecordSize;
    case kQuickBbs276:
    case kQuickBbs280: return kFileCfgDatRecordSize;
    case kSuperBbs100: return kFlSearchBbsRecordSize;
    case kRemoteAccess111: return kFilesRa1RecordSize;
    case kRemoteAccess200:
    case kRemoteAccess250: return kFilesRa2RecordSize;
    default: return 0;
  }
}

void DecodeFixedAreaRecord(uint8_t bbs_type, std::string_view r, AreaRecord& area) {
  area.ClearFields();
  switch (bbs_type) {
    case kProBoard130:
    case kProBoard200:
      area.Name = ZeroText(r, 0, 80);
      area.ListPath = ZeroText(r, 80, 80);
      area.Path = ZeroText(r, 160, 80);
      area.AccessLevel = ReadLittleWord(r, 240);
      if (bbs_type == kProBoard200) {
        for (size_t i = 0; i < 4; ++i) area.Groups.Groups[i] = ReadLittleByte(r, 253 + i);
        area.Groups.AllGroups = ReadLittleByte(r, 257) != 0;
      }
      break;
    case kQuickBbs276:
    case kQuickBbs280:
      area.Name = PascalText(r, 0, 66);
      area.Path = PascalText(r, 67, 66);
      area.ListPath = PascalText(r, 134, 69);  // up to the level at 204
      area.AccessLevel = ReadLittleWord(r, 204);
      break;
    case kSuperBbs100:
      area.Name = PascalText(r, 0, 60);
      area.Path = PascalText(r, 61, 79);
      area.AccessLevel = ReadLittleWord(r, 141);  // signed in SuperBBS; the bits are kept
      area.ListPath = PascalText(r, 155, 97);  // up to the record's end
      break;
    case kRemoteAccess111:
      area.Name = PascalText(r, 0, 30);
      area.Path = PascalText(r, 32, 40);
      area.AccessLevel = ReadLittleWord(r, 114);
      break;
    case kRemoteAccess200:
    case kRemoteAccess250:
      area.Name = PascalText(r, 4, 40);
      area.Path = PascalText(r, 46, 40);
      area.Groups.Groups[0] = ReadLittleWord(r, 111);
      area.Groups.AllGroups = (ReadLittleByte(r, 113) & 1) != 0;
      area.AccessLevel = ReadLittleWord(r, 128);
      for (size_t i = 0; i < 3; ++i) area.Groups.Groups[1 + i] = ReadLittleWord(r, 148 + 2 * i);
      break;
    default:
      break;
  }
  area.Path = DirectoryWithBackslash(area.Path);
}

uint16_t AreaDatRecordLength(std::string_view first_record) { return ReadLittleWord(first_record, 4); }

std::string AreaDatShortName(std::string_view record) {
  return ReadZeroTerminated(record, 8, 40);
}

void DecodeAreaDatRecord(std::string_view r, AreaRecord& area) {
  area.ClearFields();
  area.Name = ZeroText(r, 718, 80);
  KeepDiskSpelling(area, DirectoryWithBackslash(ZeroText(r, 398, 80)));
  area.ListPath = ZeroText(r, 638, 80);
  area.AccessLevel = ReadLittleWord(r, 798);  // a signed "priv" in Maximus; the bits are kept
}

uint32_t FAreaIdxNameHash(std::string_view record) { return ReadLittleLong(record, 16); }

FAreaHeader DecodeFAreaHeader(std::string_view fixed) {
  FAreaHeader h;
  h.HeaderLen = ReadLittleWord(fixed, 0);
  h.OverrideCount = ReadLittleWord(fixed, 2);
  h.HeapLen = ReadLittleWord(fixed, 4);
  h.PathOffset = ReadLittleWord(fixed, 12);
  h.ListPathOffset = ReadLittleWord(fixed, 16);
  h.NameOffset = ReadLittleWord(fixed, 18);
  return h;
}

void DecodeFAreaHeap(const FAreaHeader& header, std::string_view heap, AreaRecord& area) {
  area.ClearFields();
  // Offset 0 is the empty text; an offset at or beyond the heap's end names
  // nothing the record holds, so that text is empty too.
  auto text = [&](uint16_t offset) { return offset == 0 ? std::string() : ZeroText(heap, offset); };
  area.Name = text(header.NameOffset);
  KeepDiskSpelling(area, DirectoryWithBackslash(text(header.PathOffset)));
  area.ListPath = text(header.ListPathOffset);
}

void DecodeFlSearchLine(std::string_view line, AreaRecord& area) {
  area.ClearFields();
  // Each step takes the text before the next space; with no space there the
  // piece is empty and nothing is removed, so a line without any space gives
  // no directory, level 0 and the whole line as the name.
  auto take_word = [](std::string_view& rest) {
    size_t space = rest.find(' ');
    if (space == std::string_view::npos) return std::string_view();
    std::string_view word = rest.substr(0, space);
    rest.remove_prefix(space + 1);
    return word;
  };
  auto trim = [](std::string_view s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
  };
  std::string_view rest = line;
  std::string_view directory = take_word(rest);
  std::string with_backslash;
  with_backslash.reserve(kAreaPathCapacity + 1);
  with_backslash.assign(directory.substr(0, std::min(directory.size(), kAreaPathCapacity)));
  if (!with_backslash.empty() && with_backslash.back() != '\\') with_backslash.push_back('\\');
  KeepDiskSpelling(area, std::move(with_backslash));
  area.ListPath = area.Path + "FILES.BBS";
  if (!area.DiskPath.empty()) area.DiskListPath = area.DiskPath + "FILES.BBS";
  rest = trim(rest);
  area.AccessLevel = TextToSmall(take_word(rest));
  rest = trim(rest);
  area.Name = Cut(std::string(rest), kAreaPathCapacity);
}

}  // namespace tarvel
