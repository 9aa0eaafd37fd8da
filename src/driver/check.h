// check.h -- The dry run (--check): what a run would do, shown without writing anything.
#pragma once

#include <cstdint>
#include <string>

namespace tarvel {

/// After the configuration is read: shows every area with its host
/// directory, list file and status, every output with its host path, the
/// announcement window and the archivers. Reads only; writes no file,
/// takes no lock and changes no state.
void ShowCheck();

/// The warning for the first area met on a drive letter without its mapping.
std::string UnmappedDriveWarning(char drive, uint16_t area_number);

}  // namespace tarvel
