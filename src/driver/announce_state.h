// announce_state.h -- ANNOUNCE.TVL: when each configuration last announced.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tarvel {

/// The stored moment of this configuration, or `fallback` when none.
int32_t ReadAnnounceSince(const std::string& config_file_name, int32_t fallback);
/// Rewrites the state file with this configuration's moment (every other line kept).
void WriteAnnounceState(const std::string& config_file_name, int32_t moment);

/// The directory that holds the state files, in host form ending in "/":
/// the program's own directory, or TARVEL_STATE_DIR when that is set.
std::string StateDirectory();
/// Replaces a small state file of StateDirectory() in one step: the content
/// goes to `temp_name`, is flushed to the disk and renamed over `file_name`,
/// so at every moment either the old or the new file exists. 0 or the OS
/// error (the old file is then untouched and the temporary file removed).
int ReplaceStateFile(std::string_view file_name, std::string_view temp_name, std::string_view content);

}  // namespace tarvel
