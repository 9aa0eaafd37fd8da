// area_decoders.h -- Turning the bytes of one BBS area definition into an AreaRecord.
//
// The decoders take bytes, never a file, so that tests and fuzzers can feed
// them memory. A record shorter than its layout reads as zero bytes beyond
// its end; no decoder reads outside the bytes it is given. They fill Name,
// Path (with its trailing "\" and, where the package wants it, upper case),
// AccessLevel, the group data and ListPath as the file holds it; the rules
// that need the file system (a missing Maximus list, the FILES.n search) are
// applied by the area source.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "areas/area_record.h"

namespace tarvel {

// Record sizes of the fixed-record area files.
constexpr size_t kFileCfgProRecordSize = 266;  // ProBoard FILECFG.PRO
constexpr size_t kFileCfgDatRecordSize = 234;  // QuickBBS FILECFG.DAT
constexpr size_t kFlSearchBbsRecordSize = 253; // SuperBBS FLSEARCH.BBS
constexpr size_t kFilesRa1RecordSize = 126;    // RemoteAccess 1.11 FILES.RA
constexpr size_t kFilesRa2RecordSize = 168;    // RemoteAccess 2.x FILES.RA
constexpr size_t kFilesRdxEntrySize = 2;       // RemoteAccess 2.50 FILES.RDX
constexpr size_t kFAreaIdxRecordSize = 24;     // Maximus 3 FAREA.IDX
constexpr size_t kFAreaDatHeaderSize = 4;      // Maximus 3 FAREA.DAT file header
constexpr size_t kFAreaFixedSize = 64;         // Maximus 3 fixed part read per area
constexpr size_t kAreaDatReadSize = 828;       // Maximus 2 bytes read per area
// FLSEARCH.CTL states no count: its sets cover every area number a source
// can have, so that a selection line works for any line of the list.
constexpr uint32_t kFlSearchCtlAreaCount = 65535;

/// Record size of a fixed-record BBS type (0 for the others).
size_t FixedRecordSize(uint8_t bbs_type);

/// One record of FILECFG.PRO, FILECFG.DAT, FLSEARCH.BBS or FILES.RA.
void DecodeFixedAreaRecord(uint8_t bbs_type, std::string_view record, AreaRecord& area);

/// Maximus 2 AREA.DAT: the record length stated in the first record.
uint16_t AreaDatRecordLength(std::string_view first_record);
/// Maximus 2 AREA.DAT: the short name an "@" selection names.
std::string AreaDatShortName(std::string_view record);
void DecodeAreaDatRecord(std::string_view record, AreaRecord& area);

/// Maximus 3 FAREA.IDX: the stored name hash of one record.
uint32_t FAreaIdxNameHash(std::string_view record);

/// The fixed part of one Maximus 3 FAREA.DAT record.
struct FAreaHeader {
  uint16_t HeaderLen = 0;
  uint16_t OverrideCount = 0;
  uint16_t HeapLen = 0;
  uint16_t PathOffset = 0;
  uint16_t ListPathOffset = 0;
  uint16_t NameOffset = 0;
};
FAreaHeader DecodeFAreaHeader(std::string_view fixed);
/// Fills the area from its string heap (texts outside the heap are empty).
void DecodeFAreaHeap(const FAreaHeader& header, std::string_view heap, AreaRecord& area);

/// One line of FLSEARCH.CTL: directory, level, name.
void DecodeFlSearchLine(std::string_view line, AreaRecord& area);

/// The directory rule shared by the packages: "\" appended unless empty.
std::string DirectoryWithBackslash(std::string_view path);

}  // namespace tarvel
