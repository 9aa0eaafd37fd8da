// area_record.h -- An area's record, its per-area flags and totals, and the state of the area being listed.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace tarvel {

constexpr size_t kAreaNameCapacity = 40;
constexpr size_t kAreaPathCapacity = 100;

/// Group data of an area record (ProBoard 2.00, RemoteAccess 2.x only).
struct AreaGroups {
  /// ProBoard 2.00: the all-groups byte is non-zero; RemoteAccess 2.x: bit 0
  /// of the attribute byte. The area then belongs to every group.
  bool AllGroups = false;
  /// ProBoard: four one-byte groups; RemoteAccess: primary and three
  /// alternative 16-bit groups. 0 means no group.
  std::array<uint16_t, 4> Groups{};
};

struct AreaRecord {
  uint16_t AreaNumber = 0;
  uint16_t AccessLevel = 0;
  std::string Name;      // at most kAreaNameCapacity
  std::string Path;      // ends in "\" unless empty
  std::string ListPath;  // the FILES.BBS style list of the area
  // Path and ListPath spelt as the source spells them (Path is upper case
  // for some sources, as the lists show it): the look-ups on the disk use
  // these, so folders that differ only in letter case stay apart. Empty
  // when the source spells them as Path and ListPath.
  std::string DiskPath;
  std::string DiskListPath;
  AreaGroups Groups;
  /// Empties every field an area file fills; the area number stays, and
  /// the texts keep their storage for the next area.
  void ClearFields() {
    AccessLevel = 0;
    Name.clear();
    Path.clear();
    ListPath.clear();
    DiskPath.clear();
    DiskListPath.clear();
    Groups = AreaGroups{};
  }
};

/// Flags of an area, recomputed for every area read.
struct AreaFlags {
  bool ExcludedFromLists = false;
  bool ExcludedFromFilesIdx = false;
  bool ExcludedFromPacket = false;
  bool ExcludedFromFreq = false;
  bool SkipArea = false;
  bool IsCdRom = false;
  /// Marks the area skipped: every exclusion flag and SkipArea set.
  void MarkSkipped() {
    ExcludedFromLists = ExcludedFromFilesIdx = ExcludedFromPacket = ExcludedFromFreq = SkipArea = true;
  }
};

/// The area's directory and list as the disk look-ups use them.
inline const std::string& DiskPathOf(const AreaRecord& area) {
  return area.DiskPath.empty() ? area.Path : area.DiskPath;
}
inline const std::string& DiskListPathOf(const AreaRecord& area) {
  return area.DiskListPath.empty() ? area.ListPath : area.DiskListPath;
}

/// Totals of the area being listed, read by the area header and tail macros.
struct AreaTotals {
  int32_t Files = 0;
  double Bytes = 0;
  int32_t NewFiles = 0;
  double NewBytes = 0;
  int32_t AnnouncedFiles = 0;
  int32_t AnnouncedBytes = 0;
  bool HasNewFiles = false;
  bool HasAnnouncedFiles = false;
};

/// The area being listed: the driver owns one for the run, reads each area
/// into it and hands it to the lister, which passes it on to the templates,
/// the line writers, the header block and the side lists. Between areas it
/// keeps the last area read and the totals of the last area listed (the
/// list's total tail expands its macros from them).
struct AreaState {
  AreaRecord Record;
  AreaFlags Flags;
  AreaTotals Sums;
  /// The area's own file list begins with the header block this program put
  /// there (seen on its first line or record while the area is read).
  bool HeaderBlockFound = false;
};

}  // namespace tarvel
