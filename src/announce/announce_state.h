// announce_state.h -- ANNOUNCE.TVL: when each configuration last announced.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tarvel {

struct AnnounceState;  // packet.h

/// The stored moment of this configuration, or `fallback` when none.
int64_t ReadAnnounceSince(const std::string& config_file_name, int64_t fallback);
/// Writes the new state file with this configuration's moment (every other
/// line kept) under its working name; PublishAnnounceState puts it in place.
void PrepareAnnounceState(AnnounceState& announce, const std::string& config_file_name, int64_t moment);
/// The state written by PrepareAnnounceState replaces the older one (101 on failure).
void PublishAnnounceState(AnnounceState& announce);
/// PrepareAnnounceState, then PublishAnnounceState.
void WriteAnnounceState(AnnounceState& announce, const std::string& config_file_name, int64_t moment);
/// Removes the working files of the state files that earlier runs left
/// (ANNOUNCE.$$$, MSGID.$$$ and their variants); the names removed.
std::vector<std::string> RemoveStateLeftovers();
/// Removes a state written but not published.
void DiscardAnnounceState(AnnounceState& announce);

/// The directory that holds the state files, in host form ending in "/":
/// TARVEL_STATE_DIR when set; else the program's own directory when an
/// ANNOUNCE.TVL is there; else $XDG_STATE_HOME/tarvel (by default
/// ~/.local/state/tarvel), which is made when missing.
std::string StateDirectory();
/// The same folder, never made: for reading the state (a missing folder
/// holds no state), so that a run that only looks writes nothing.
std::string StateDirectoryName();
/// Replaces a small state file of StateDirectory() in one step: the content
/// goes to `temp_name`, is flushed to the disk and renamed over `file_name`,
/// so at every moment either the old or the new file exists. 0 or the OS
/// error (the old file is then untouched and the temporary file removed).
int ReplaceStateFile(std::string_view file_name, std::string_view temp_name, std::string_view content);

}  // namespace tarvel
