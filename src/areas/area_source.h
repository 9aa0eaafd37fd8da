// area_source.h -- Opening the BBS's area files and reading one area at a time.
#pragma once

#include <cstdint>
#include <vector>

#include "areas/area_record.h"

namespace tarvel {

/// Opens the area source once both BBS and BBSPATH are known (later calls
/// return at once): counts the areas and, for Maximus, fills the area-name
/// table.
void OpenAreaSource();
bool AreaSourceOpen();
/// The number of areas the open source counted (0 while it is not open).
uint32_t AreaSourceCount();
/// Reads the next area into `area` (its number is its place in the source),
/// classifies it into `flags` and applies the list rule.
void ReadNextArea(AreaRecord& area, AreaFlags& flags);
bool MoreAreas();
/// Position reached in the area file, as a rounded whole percentage.
int AreaProgress();

enum class AreaUsability { Usable, NoPath, NoList, UnmappedDrive };
/// The checks for an area with a name that is not skipped; marks the area
/// skipped when it is not usable.
AreaUsability CheckAreaUsable(const AreaRecord& area, AreaFlags& flags);
/// What the last CheckAreaUsable found beyond its answer: the drive letter
/// of an unmapped drive (also for a CD-ROM area that is read all the same).
struct AreaCheckDetail {
  char Drive = '\0';
};
AreaCheckDetail LastAreaCheckDetail();

/// Maximus area-name hashes, one per area (area n at index n-1); exists only
/// while the configuration is read.
extern std::vector<uint32_t> AreaNameTable;
void ReleaseAreaNameTable();

/// Closes the source and forgets it (tests).
void ResetAreaSource();

}  // namespace tarvel
