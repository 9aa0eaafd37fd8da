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

extern AreaRecord Area;
extern AreaFlags Flags;

}  // namespace tarvel
