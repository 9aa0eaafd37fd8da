// area_test_writers.h -- Writers that build BBS area files field by field for the tests.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "util/bytes.h"

namespace tarvel::testing {

struct ProBoardArea {
  std::string Name, ListPath, Path;
  uint16_t Level = 0;
  std::array<uint8_t, 4> Groups{};
  uint8_t AllGroups = 0;
};
/// One 266-byte FILECFG.PRO record.
inline std::string ProBoardRecord(const ProBoardArea& a) {
  std::string r;
  AppendFixed(r, a.Name, 80);      // 0
  AppendFixed(r, a.ListPath, 80);  // 80
  AppendFixed(r, a.Path, 80);      // 160
  AppendWord(r, a.Level);          // 240
  AppendFixed(r, "", 11);          // 242: flags, cdrom, maxfiles, maxkb, notops, free
  for (uint8_t g : a.Groups) AppendByte(r, g);  // 253
  AppendByte(r, a.AllGroups);      // 257
  AppendFixed(r, "", 8);           // 258: minimum age, flags, date format
  return r;
}

struct QuickBbsArea {
  std::string Name, Path, ListPath;
  uint16_t Level = 0;
};
/// One 234-byte FILECFG.DAT record.
inline std::string QuickBbsRecord(const QuickBbsArea& a) {
  std::string r;
  AppendPascal(r, a.Name, 66);      // 0
  AppendPascal(r, a.Path, 66);      // 67
  AppendPascal(r, a.ListPath, 66);  // 134
  AppendFixed(r, "", 3);            // 201: flags
  AppendWord(r, a.Level);           // 204
  AppendFixed(r, "", 28);           // 206
  return r;
}

struct SuperBbsArea {
  std::string Name, Path, ListPath;
  uint16_t Level = 0;
};
/// One 253-byte FLSEARCH.BBS record.
inline std::string SuperBbsRecord(const SuperBbsArea& a) {
  std::string r;
  AppendPascal(r, a.Name, 60);      // 0
  AppendPascal(r, a.Path, 79);      // 61
  AppendWord(r, a.Level);           // 141
  AppendFixed(r, "", 12);           // 143: flags, private levels, attributes, age
  AppendPascal(r, a.ListPath, 67);  // 155
  AppendFixed(r, "", 30);           // 223: required rate, spare
  return r;
}

struct RemoteAccessArea {
  std::string Name, Path;
  uint16_t Level = 0;
  uint16_t Group = 0;
  uint8_t Attribute = 0;  // RemoteAccess 2.x: bit 0 = all groups
  std::array<uint16_t, 3> AltGroups{};
};
/// One 126-byte RemoteAccess 1.11 FILES.RA record.
inline std::string RemoteAccess1Record(const RemoteAccessArea& a) {
  std::string r;
  AppendPascal(r, a.Name, 30);  // 0
  AppendByte(r, 0);             // 31: attribute
  AppendPascal(r, a.Path, 40);  // 32
  AppendFixed(r, "", 41);       // 73
  AppendWord(r, a.Level);       // 114
  AppendFixed(r, "", 10);       // 116
  return r;
}
/// One 168-byte RemoteAccess 2.x FILES.RA record.
inline std::string RemoteAccess2Record(const RemoteAccessArea& a) {
  std::string r;
  AppendFixed(r, "", 4);        // 0
  AppendPascal(r, a.Name, 40);  // 4
  AppendByte(r, 0);             // 45: attribute
  AppendPascal(r, a.Path, 40);  // 46
  AppendFixed(r, "", 24);       // 87: kill days, password, move area, age, convert
  AppendWord(r, a.Group);       // 111
  AppendByte(r, a.Attribute);   // 113
  AppendFixed(r, "", 14);       // 114
  AppendWord(r, a.Level);       // 128
  AppendFixed(r, "", 18);       // 130
  for (uint16_t g : a.AltGroups) AppendWord(r, g);  // 148
  AppendFixed(r, "", 14);       // 154: device, free space
  return r;
}

struct MaximusArea {
  std::string ShortName, Path, ListPath, Name;
  uint16_t Level = 0;
};
/// One AREA.DAT record of `length` bytes (at least 800).
inline std::string AreaDatRecord(const MaximusArea& a, uint16_t length) {
  std::string r;
  AppendFixed(r, "ADAT", 4);        // 0: id
  AppendWord(r, length);            // 4
  AppendWord(r, 0);                 // 6: area number
  AppendFixed(r, a.ShortName, 40);  // 8
  AppendFixed(r, "", 350);          // 48: message area fields
  AppendFixed(r, a.Path, 80);       // 398
  AppendFixed(r, "", 160);          // 478: upload path, file bar
  AppendFixed(r, a.ListPath, 80);   // 638
  AppendFixed(r, a.Name, 80);       // 718
  AppendWord(r, a.Level);           // 798
  if (length > r.size()) AppendFixed(r, "", length - r.size());
  return r;
}

/// The fixed part of a FAREA.DAT record.
struct FAreaFixed {
  uint16_t HeaderLen = 64, OverrideCount = 0, HeapLen = 0;
  uint16_t PathOffset = 0, ListPathOffset = 0, NameOffset = 0;
};
inline std::string FAreaFixedPart(const FAreaFixed& f) {
  std::string r;
  AppendWord(r, f.HeaderLen);       // 0
  AppendWord(r, f.OverrideCount);   // 2
  AppendWord(r, f.HeapLen);         // 4
  AppendFixed(r, "", 6);            // 6
  AppendWord(r, f.PathOffset);      // 12
  AppendWord(r, 0);                 // 14
  AppendWord(r, f.ListPathOffset);  // 16
  AppendWord(r, f.NameOffset);      // 18
  if (f.HeaderLen > r.size()) AppendFixed(r, "", f.HeaderLen - r.size());
  return r;
}
/// A whole FAREA.DAT record: fixed part, 8-byte override blocks, then a heap
/// holding the three texts (offset 0 of the heap is an empty text; an empty
/// text is given offset 0).
inline std::string FAreaRecord(std::string_view name, std::string_view path, std::string_view list,
                               uint16_t header_len = 64, uint16_t overrides = 0) {
  std::string heap(1, '\0');
  auto place = [&](std::string_view text) -> uint16_t {
    if (text.empty()) return 0;
    uint16_t at = uint16_t(heap.size());
    heap.append(text);
    heap.push_back('\0');
    return at;
  };
  FAreaFixed f;
  f.HeaderLen = header_len;
  f.OverrideCount = overrides;
  f.PathOffset = place(path);
  f.ListPathOffset = place(list);
  f.NameOffset = place(name);
  f.HeapLen = uint16_t(heap.size());
  return FAreaFixedPart(f) + std::string(8 * size_t(overrides), 'o') + heap;
}
/// The 4-byte FAREA.DAT file header.
inline std::string FAreaDatHeader() {
  std::string r;
  AppendLong(r, 0x1a01953au);
  return r;
}
/// One 24-byte FAREA.IDX record.
inline std::string FAreaIdxRecord(std::string_view name, uint32_t hash, uint32_t offset = 0) {
  std::string r;
  AppendFixed(r, name, 16);  // 0
  AppendLong(r, hash);       // 16
  AppendLong(r, offset);     // 20
  return r;
}

}  // namespace tarvel::testing
