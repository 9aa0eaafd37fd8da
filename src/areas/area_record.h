// area_record.h -- The area in progress and its per-area flags.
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
};

/// Flags of the area in progress, recomputed for every area.
struct AreaFlags {
  bool ExcludedFromLists = false;
  bool ExcludedFromFilesIdx = false;
  bool ExcludedFromPacket = false;
  bool ExcludedFromFreq = false;
  bool SkipArea = false;
  bool IsCdRom = false;  // not cleared between areas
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

extern AreaRecord Area;
extern AreaFlags Flags;

}  // namespace tarvel
